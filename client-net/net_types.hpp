#pragma once
// Small records that travel inside the messages to the game thread.

#include "calyra-buf/primitives.hpp"

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace client_net {

using calyra_buf::Uuid;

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
// Made, copied, moved and destroyed out of line (net_types.cpp): written
// inline, every message, look and dialog that holds items would expand them
// over its strings and lists. Made as {item, count, name, model, ...}, each
// part optional from the right.
struct ItemView {
    std::string item;
    std::int32_t count = 1;
    std::optional<std::string> name;
    std::optional<std::string> model;
    CustomModelData custom_model_data;
    std::optional<ItemDamage> damage;
    bool glint = false;

    ItemView();
    explicit ItemView(std::string item, std::int32_t count = 1,
                      std::optional<std::string> name = std::nullopt,
                      std::optional<std::string> model = std::nullopt,
                      CustomModelData custom_model_data = {},
                      std::optional<ItemDamage> damage = std::nullopt, bool glint = false);
    ItemView(const ItemView&);
    ItemView(ItemView&&) noexcept;
    ItemView& operator=(const ItemView&);
    ItemView& operator=(ItemView&&) noexcept;
    ~ItemView();
    friend bool operator==(const ItemView&, const ItemView&);
};
}  // namespace client_net
