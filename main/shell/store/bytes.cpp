/*
 * Fills the shared buffer behind Bytes, either by taking over a vector or by copying raw memory.
 * Empty input leaves the null pointer and size 0 of a default Bytes.
 */
#include "main/shell/store/bytes.h"

#include <sys/mman.h>

#include <algorithm>
#include <cstring>

namespace qor_app {

Bytes::Bytes(std::vector<std::uint8_t> data) {
    if (!data.empty()) {
        size_ = data.size();
        auto held = std::make_shared<const std::vector<std::uint8_t>>(std::move(data));
        // Points at the bytes but shares ownership of the vector, so the vector lives as long as
        // any holder.
        data_ = std::shared_ptr<const std::uint8_t>(held, held->data());
    }
}

Bytes::Bytes(const void* data, std::size_t size) {
    if (data == nullptr || size == 0) {
        return;
    }
    if (size >= kOwnPagesFrom) {
        void* pages = mmap(nullptr, size, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
        if (pages != MAP_FAILED) {
            std::memcpy(pages, data, size);
            size_ = size;
            // The deleter captures the size because munmap needs the length as well as the
            // address.
            data_ = std::shared_ptr<const std::uint8_t>(
                static_cast<const std::uint8_t*>(pages),
                [size](const std::uint8_t* p) { munmap(const_cast<std::uint8_t*>(p), size); });
            return;
        }
    }
    // Reached by small copies and by large ones whose mapping failed.
    const auto* first = static_cast<const std::uint8_t*>(data);
    *this = Bytes(std::vector<std::uint8_t>(first, first + size));
}

bool operator==(const Bytes& a, const Bytes& b) {
    if (a.data_ == b.data_ && a.size_ == b.size_) {
        return true;
    }
    return std::ranges::equal(a.span(), b.span());
}

}  // namespace qor_app
