#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <span>
#include <vector>

namespace qor_app {

// An immutable byte buffer that is shared, not copied, when a value holding
// it is copied: scenes travel between the core queue, the main thread and the
// upload queue with megabytes of terrain and model data inside.
class Bytes {
public:
    Bytes() = default;
    explicit Bytes(std::vector<std::uint8_t> data);
    Bytes(const void* data, std::size_t size);

    const std::uint8_t* data() const { return data_ ? data_->data() : nullptr; }
    std::size_t size() const { return data_ ? data_->size() : 0; }
    bool empty() const { return size() == 0; }
    std::span<const std::uint8_t> span() const { return {data(), size()}; }
    std::uint8_t operator[](std::size_t i) const { return (*data_)[i]; }

    // By content; two handles on one buffer compare equal without a scan.
    friend bool operator==(const Bytes& a, const Bytes& b);

private:
    std::shared_ptr<const std::vector<std::uint8_t>> data_;
};

}  // namespace qor_app
