#pragma once
// Small records that travel inside the messages to the game thread.

#include "client-net/uuid.hpp"

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace client_net {

// A monotonic-clock instant, taken once per run of the reporting system.
struct EventTime {
    std::uint64_t seconds = 0;
    std::uint32_t nanos = 0;
    bool operator==(const EventTime&) const = default;
};

struct SkinRecord {
    Uuid uuid;
    std::string name;
    std::optional<std::string> skin_url;
    std::uint8_t slim = 0;
    std::uint8_t signed_ = 0;
};

// What the game thread needs to draw an item, already reduced to plain values.
struct CustomModelData {
    std::vector<float> floats;
    std::vector<bool> flags;
    std::vector<std::string> strings;
    std::vector<std::int32_t> colors;
    bool operator==(const CustomModelData&) const = default;
};
struct ItemDamage {
    std::int32_t damage = 0;
    std::int32_t max_damage = 0;
    bool operator==(const ItemDamage&) const = default;
};
struct ItemView {
    std::string item;
    std::int32_t count = 1;
    std::optional<std::string> name;
    std::optional<std::string> model;
    CustomModelData custom_model_data;
    std::optional<ItemDamage> damage;
    bool glint = false;
    bool operator==(const ItemView&) const = default;
};
}  // namespace client_net
