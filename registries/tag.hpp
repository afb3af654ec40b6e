#pragma once
// A fixed set of values of one registry, compiled into the program as its
// ids in ascending order. Small sets are scanned, larger ones searched.

#include "registries/registry.hpp"

#include <cstdint>
#include <span>

namespace registries {

template <Registry T>
class RegistryTag {
public:
    constexpr RegistryTag() = default;
    constexpr explicit RegistryTag(std::span<const std::uint32_t> members) : members_(members) {}

    // The ids, ascending.
    constexpr std::span<const std::uint32_t> members() const noexcept { return members_; }
    constexpr std::size_t size() const noexcept { return members_.size(); }

    constexpr bool contains(T value) const noexcept { return contains_id(registry_id(value)); }

    constexpr bool contains_id(std::uint32_t id) const noexcept {
        const std::size_t n = members_.size();
        if (n == 0) return false;
        if (n <= 64) {
            for (std::uint32_t m : members_)
                if (m == id) return true;
            return false;
        }
        std::size_t start = 0;
        std::size_t size = n;
        while (size > 1) {
            const std::size_t half = size / 2;
            if (members_[start + half] <= id) start += half;
            size -= half;
        }
        return members_[start] == id;
    }

private:
    std::span<const std::uint32_t> members_;
};

}  // namespace registries
