#pragma once
// Which block states are drawn with a block-entity model (chests, shulker
// boxes, banners, player heads, decorated pots), told by the block's name
// and property values once per state while the block models are baked.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace client::render {

struct BlockEntityModelRef {
    // The numbers are stored and compared; 5 is not produced.
    enum class Tag : std::uint8_t {
        Chest = 0,
        TrappedChest = 1,
        EnderChest = 2,
        CopperChest = 3,
        ShulkerBox = 4,
        Banner = 6,
        PlayerHead = 7,
        DecoratedPot = 8,
    };
    Tag tag = Tag::Chest;
    std::string_view texture_name{};  // copper chests: "copper", "copper_exposed", ...
    std::uint8_t chest_type = 0;      // 0 single, 1 left, 2 right
    std::uint8_t facing = 0;          // direction: 0 down, 1 up, 2 north, 3 south, 4 west, 5 east
    bool has_colour = false;          // shulker boxes
    std::uint64_t colour = 0;         // dye index
    bool on_wall = false;             // banners and heads
    std::uint8_t rotation = 0;        // standing banners and heads, 0 to 255

    bool operator==(const BlockEntityModelRef&) const = default;
};

using StateProperties = std::vector<std::pair<std::string, std::string>>;

// `name` is the block's namespaced name ("minecraft:chest").
std::optional<BlockEntityModelRef> block_entity_model_ref(std::string_view name,
                                                          const StateProperties& properties);
// "down" 0 ... "east" 5; 255 for anything else.
std::uint8_t direction_from_name(std::string_view name);
// "white" 0 ... "black" 15.
std::optional<std::uint64_t> dye_colour_from_name(std::string_view name);

}  // namespace client::render
