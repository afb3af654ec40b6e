#pragma once
// The block records of the world relay: one chunk section's block states,
// and one block entity as the game thread draws it.

#include "client-net/net_types.hpp"

#include <array>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <variant>
#include <vector>

namespace client_net {

inline constexpr std::size_t kSectionBlocks = 4096;

// The block states of one section, bottom section first in a column. A
// section of one state travels without an array.
struct SectionRecord {
    struct Uniform {
        std::uint16_t state = 0;
        bool operator==(const Uniform&) const = default;
    };
    // Index y * 256 + z * 16 + x, local coordinates 0 to 15.
    struct Full {
        std::vector<std::uint32_t> states;
        bool operator==(const Full&) const = default;
    };
    std::variant<Uniform, Full> states;
    bool operator==(const SectionRecord&) const = default;
};

// Sign sides are read by the text code, which knows the messages; each side
// sits in its own allocation so this header does not need to.
struct SignSide;

namespace block_entity_look {
struct Plain {};
struct Sign {
    std::shared_ptr<const SignSide> front;
    std::shared_ptr<const SignSide> back;
};
struct BannerLayer {
    std::string pattern;
    std::string colour;
    bool operator==(const BannerLayer&) const = default;
};
struct Banner {
    std::vector<BannerLayer> layers;
};
struct Skull {
    std::optional<SkinRecord> skin;
};
struct ItemHolder {
    std::vector<std::optional<ItemView>> slots;
};
struct DecoratedPot {
    std::array<std::string, 4> sherds;
};
}  // namespace block_entity_look

using BlockEntityLook =
    std::variant<block_entity_look::Plain, block_entity_look::Sign, block_entity_look::Banner,
                 block_entity_look::Skull, block_entity_look::ItemHolder,
                 block_entity_look::DecoratedPot>;

struct BlockEntityRecord {
    BlockEntityLook look;
    std::string kind;
    std::int32_t x = 0, y = 0, z = 0;
};

}  // namespace client_net
