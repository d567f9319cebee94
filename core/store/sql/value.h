#pragma once

#include <concepts>
#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <type_traits>
#include <variant>
#include <vector>

namespace qor_editor::sql {

using Blob = std::vector<std::uint8_t>;
// Bytes bound where they lie, without a copy: they must outlive the
// statement's use (an update of a big blob the caller keeps).
struct BlobView {
    std::span<const std::uint8_t> bytes;
};

// A blob of that many zero bytes, bound without a buffer: room that
// overwriteBlob then fills in place. SQLite builds a row with a big blob
// bound whole in a buffer of its own first, fresh memory of the blob's size.
struct ZeroBlob {
    std::uint64_t bytes = 0;
};

// One value bound to a statement parameter. Values never become SQL text.
class Value {
public:
    using Storage = std::variant<std::monostate, std::int64_t, double, std::string, Blob, BlobView, ZeroBlob>;

    Value() = default;
    Value(std::nullptr_t) {}
    template <std::integral T>
        requires(std::is_signed_v<T> || sizeof(T) < sizeof(std::int64_t))
    Value(T v) : v_(static_cast<std::int64_t>(v)) {}
    template <std::floating_point T>
    Value(T v) : v_(static_cast<double>(v)) {}
    Value(std::string v) : v_(std::move(v)) {}
    Value(std::string_view v) : v_(std::string(v)) {}
    Value(const char* v) : v_(std::string(v)) {}
    Value(Blob v) : v_(std::move(v)) {}
    Value(BlobView v) : v_(v) {}
    Value(ZeroBlob v) : v_(v) {}

    const Storage& get() const { return v_; }
    bool isNull() const { return std::holds_alternative<std::monostate>(v_); }

private:
    Storage v_;
};

}  // namespace qor_editor::sql
