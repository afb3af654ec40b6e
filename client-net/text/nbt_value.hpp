#pragma once
// The value tree of the server's network NBT as the network side reads it:
// twelve kinds in tag order, lists of full values (mixed-kind lists arrive
// with each element wrapped in a one-entry compound under the empty key),
// compounds keeping their entries in arrival order.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <variant>
#include <vector>

namespace client_net {

struct ProxyNbtValue;
struct ProxyNbtEntry;
using ProxyNbtList = std::vector<ProxyNbtValue>;
using ProxyNbtCompound = std::vector<ProxyNbtEntry>;

struct ProxyNbtValue {
    // In tag order: the index is the NBT tag number minus one.
    using Data = std::variant<std::int8_t, std::int16_t, std::int32_t, std::int64_t, float, double,
                              std::vector<std::int8_t>, std::string, ProxyNbtList, ProxyNbtCompound,
                              std::vector<std::int32_t>, std::vector<std::int64_t>>;
    Data data;

    template <class T>
    const T* as() const {
        return std::get_if<T>(&data);
    }
    const ProxyNbtCompound* compound() const { return as<ProxyNbtCompound>(); }
    const std::string* string() const { return as<std::string>(); }
    const ProxyNbtList* list() const { return as<ProxyNbtList>(); }
    // The first entry under exactly this key; nothing on a non-compound.
    const ProxyNbtValue* get(std::string_view key) const;
    // Byte, short, int, long, float or double.
    bool is_numeric() const { return data.index() <= 5; }
    // A numeric value as a double.
    std::optional<double> number() const;
    // A one-entry compound under the empty key stands for its value (once).
    const ProxyNbtValue& unwrapped() const;
};

struct ProxyNbtEntry {
    std::string key;
    ProxyNbtValue value;
};

}  // namespace client_net
