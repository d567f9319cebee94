/*
 * Folds fields one by one into a running seed through chained add calls, with containers and
 * optionals passing their contents back through add; the order of the calls affects the result.
 */
#pragma once

#include <array>
#include <cstddef>
#include <functional>
#include <optional>
#include <set>
#include <string>

namespace qor_app {

// Field-by-field hashing for the value records: equal values hash alike, and
// a zero float or real hashes the same whichever its sign bit.
class ValueHash {
public:
    template <class T>
    ValueHash& add(const T& value) {
        mix(std::hash<T>{}(value));
        return *this;
    }
    ValueHash& add(double value) {
        mix(std::hash<double>{}(value == 0 ? 0.0 : value));
        return *this;
    }
    ValueHash& add(float value) { return add(static_cast<double>(value)); }
    template <class T, std::size_t N>
    ValueHash& add(const std::array<T, N>& values) {
        for (const T& v : values) {
            add(v);
        }
        return *this;
    }
    template <class T>
    ValueHash& add(const std::optional<T>& value) {
        // Presence is mixed in even when empty, so (none, 5) feeds 0, 1, 5 and (5, none) feeds 1,
        // 5, 0.
        mix(value.has_value() ? 1 : 0);
        if (value) {
            add(*value);
        }
        return *this;
    }
    template <class T>
    ValueHash& add(const std::set<T>& values) {
        // The size marks where a set ends: without it {1}, {2, 3} and {1, 2}, {3} would hash
        // alike.
        mix(values.size());
        for (const T& v : values) {
            add(v);
        }
        return *this;
    }
    std::size_t value() const { return seed_; }

private:
    void mix(std::size_t h) { seed_ ^= h + 0x9e3779b97f4a7c15ULL + (seed_ << 6) + (seed_ >> 2); }
    std::size_t seed_ = 0;
};

}  // namespace qor_app
