#pragma once
// The block records of the world relay: one chunk section's block states,
// and one block entity as the game thread draws it.

#include "client-net/net_types.hpp"

#include <array>
#include <cstdint>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <variant>
#include <vector>

namespace client_net {

inline constexpr std::size_t kSectionBlocks = 4096;

// The block states of a section as the session core keeps them: a palette
// and the indices into it, `bits` wide, `per_word` of them in each 64-bit
// word, never spanning two. The global palette has no list: its stored
// values are the state ids themselves, those from `global_states` on read
// as air. Index y * 256 + z * 16 + x, local coordinates 0 to 15.
struct PalettedSection {
    std::vector<std::uint16_t> palette;
    bool global = false;
    std::uint16_t global_states = 0;
    std::vector<std::uint64_t> words;
    std::uint8_t bits = 0;
    std::uint8_t per_word = 0;
    // Entries at and past this index read as air.
    std::uint16_t entries = 0;

    std::uint16_t state(std::uint32_t index) const;
    // Every state in index order, word by word.
    void unpack(std::span<std::uint32_t, kSectionBlocks> out) const;
    bool operator==(const PalettedSection&) const = default;
};

// The block states of one section, bottom section first in a column. A
// section of one state travels without a container; any other shares its
// packed container, which nobody changes once the relay has made it.
struct SectionRecord {
    struct Uniform {
        std::uint16_t state = 0;
        bool operator==(const Uniform&) const = default;
    };
    struct Paletted {
        std::shared_ptr<const PalettedSection> section;
        bool operator==(const Paletted& o) const {
            return section == o.section || (section && o.section && *section == *o.section);
        }
    };
    std::variant<Uniform, Paletted> states;

    // The state at local coordinates 0 to 15 (others read as air).
    std::uint16_t state_at(std::uint32_t x, std::uint32_t y, std::uint32_t z) const;
    std::uint16_t state_at(std::uint32_t index) const;
    // The bytes the record keeps beside itself.
    std::size_t heap_bytes() const;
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

using BlockEntityLookVariant =
    std::variant<block_entity_look::Plain, block_entity_look::Sign, block_entity_look::Banner,
                 block_entity_look::Skull, block_entity_look::ItemHolder,
                 block_entity_look::DecoratedPot>;

// Copied, moved and destroyed out of line, as the entity look is. Built,
// read and visited as the variant it is.
struct BlockEntityLook : BlockEntityLookVariant {
    using BlockEntityLookVariant::BlockEntityLookVariant;
    BlockEntityLook() = default;
    BlockEntityLook(const BlockEntityLook&);
    BlockEntityLook(BlockEntityLook&&) noexcept;
    BlockEntityLook& operator=(const BlockEntityLook&);
    BlockEntityLook& operator=(BlockEntityLook&&) noexcept;
    ~BlockEntityLook();
};

struct BlockEntityRecord {
    BlockEntityLook look;
    std::string kind;
    std::int32_t x = 0, y = 0, z = 0;
};

}  // namespace client_net
