#pragma once
// Small operations the renderer and the menus share: free ranges of the
// section mesh buffers, the section queues, text style inheritance, and the
// pair of resource stacks the GUI atlas reads from.

#include "client/resources/layers.hpp"
#include "client/shell/dialog.hpp"

#include <cstdint>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <utility>
#include <variant>
#include <vector>

namespace client::shell {

using resources::ClientError;

// ---- free ranges -------------------------------------------------------

struct FreeRange {
    std::uint32_t start = 0;
    std::uint32_t length = 0;
    bool operator==(const FreeRange&) const = default;
};
// Ordered by start, no empty range, no two ranges touching.
using FreeRangeList = std::vector<FreeRange>;
void release_range(FreeRangeList& list, std::uint32_t start, std::uint32_t length);

// ---- section queues ----------------------------------------------------

struct SectionPos {
    std::int32_t x = 0, y = 0, z = 0;
    bool operator==(const SectionPos&) const = default;
};

bool section_in_view(SectionPos p, SectionPos centre, std::uint8_t radius);
// The index of the nearest entry in view (the earliest of equals).
std::optional<std::size_t> nearest_section_in_view(std::span<const SectionPos> waiting,
                                                   SectionPos centre, std::uint8_t radius);

// The meshed sections of one column: each slot's `has_mesh` byte is 1 when set.
template <class Slot>
class FlaggedSections {
public:
    FlaggedSections(std::span<Slot> slots, std::int32_t x, std::int32_t lowest, std::int32_t z)
        : slots_(slots), x_(x), lowest_(lowest), z_(z) {}
    std::optional<std::pair<SectionPos, Slot*>> next() {
        while (index_ < slots_.size()) {
            const std::size_t i = index_++;
            if (slots_[i].has_mesh == 1)
                return std::pair{SectionPos{x_, lowest_ + static_cast<std::int32_t>(i), z_},
                                 &slots_[i]};
        }
        return std::nullopt;
    }

private:
    std::span<Slot> slots_;
    std::size_t index_ = 0;
    std::int32_t x_, lowest_, z_;
};

// ---- text style inheritance --------------------------------------------

// A text component as the network side decodes it.
struct TextComponent;
struct PlayerProfile;

namespace font {
struct Resource {
    std::string id;
};
struct AtlasSprite {
    std::string atlas;
    std::string sprite;
};
struct PlayerHead {
    std::shared_ptr<const PlayerProfile> profile;
    bool hat = false;
};
}  // namespace font
using FontDescription = std::variant<font::Resource, font::AtlasSprite, font::PlayerHead>;

struct SpanStyle {
    std::optional<std::uint32_t> colour;
    std::optional<std::uint32_t> shadow_colour;
    std::optional<bool> bold, italic, underlined, strikethrough, obfuscated;
    std::optional<UiClickEvent> click_event;
    // Set with or without a component; the component is immutable and shared.
    std::optional<std::shared_ptr<const TextComponent>> hover;
    std::optional<std::string> insertion;
    std::optional<FontDescription> font;
};

SpanStyle merge_style(const SpanStyle& child, const SpanStyle& parent);

// ---- game resource sources ---------------------------------------------

inline constexpr std::string_view hud_sprite_prefix = "assets/minecraft/textures/gui/sprites/hud/";

// The GUI atlas's source: HUD sprites from the client jar alone, every
// other path from the full stack.
class GameResourceLayers final : public resources::ResourceSource {
public:
    GameResourceLayers(resources::ResourceLayers full, resources::ResourceLayers jar_only)
        : full_(std::move(full)), jar_only_(std::move(jar_only)) {}

    tl::expected<std::optional<resources::Bytes>, ClientError> read(
        std::string_view path) const override;
    tl::expected<std::vector<resources::Bytes>, ClientError> read_every_layer(
        std::string_view path) const override;
    std::vector<std::string> namespaces() const override { return {"minecraft"}; }

private:
    const resources::ResourceLayers& route(std::string_view path) const {
        return path.starts_with(hud_sprite_prefix) ? jar_only_ : full_;
    }
    resources::ResourceLayers full_;
    resources::ResourceLayers jar_only_;
};

tl::expected<GameResourceLayers, ClientError> load_game_resource_layers(
    const resources::LayerInputs& inputs);

}  // namespace client::shell
