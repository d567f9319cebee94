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
    // Copies of this many bytes or more get pages of their own, returned to
    // the system as soon as the last holder lets go: a chunk's mesh is made
    // on one thread and let go on another, and on the heap it stayed with
    // the first thread's arena, beside its GPU copy, until a trim.
    static constexpr std::size_t kOwnPagesFrom = 16 * 1024;

    Bytes() = default;
    explicit Bytes(std::vector<std::uint8_t> data);
    Bytes(const void* data, std::size_t size);

    const std::uint8_t* data() const { return data_.get(); }
    std::size_t size() const { return size_; }
    bool empty() const { return size_ == 0; }
    std::span<const std::uint8_t> span() const { return {data(), size()}; }
    std::uint8_t operator[](std::size_t i) const { return data_.get()[i]; }

    // How many values hold this buffer (0 for no bytes): shows whether a
    // copy was let go.
    long holders() const { return data_.use_count(); }

    // By content; two handles on one buffer compare equal without a scan.
    friend bool operator==(const Bytes& a, const Bytes& b);

private:
    std::shared_ptr<const std::uint8_t> data_;
    std::size_t size_ = 0;
};

}  // namespace qor_app
