#include "main/shell/store/bytes.h"

#include <algorithm>

namespace qor_app {

Bytes::Bytes(std::vector<std::uint8_t> data) {
    if (!data.empty()) {
        data_ = std::make_shared<const std::vector<std::uint8_t>>(std::move(data));
    }
}

Bytes::Bytes(const void* data, std::size_t size) {
    if (data != nullptr && size > 0) {
        const auto* first = static_cast<const std::uint8_t*>(data);
        data_ = std::make_shared<const std::vector<std::uint8_t>>(first, first + size);
    }
}

bool operator==(const Bytes& a, const Bytes& b) {
    if (a.data_ == b.data_) {
        return true;
    }
    return std::ranges::equal(a.span(), b.span());
}

}  // namespace qor_app
