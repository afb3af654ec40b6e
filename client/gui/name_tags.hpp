#pragma once
// Name tags over the players: each player's name in its team's prefix,
// suffix and colour, laid out once as camera-facing label quads and kept
// by name until the teams, the GUI textures or the local player's name
// change; each frame only the instances (where a label stands, and how it
// faces the camera) are made again, one hash lookup per tag.

#include "client/gui/text_measure.hpp"
#include "client/gui/text_textures.hpp"
#include "client/gui/translations.hpp"
#include "client/gui/world_text.hpp"
#include "platform/base/text_hash.hpp"

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

namespace client::gui {

struct HudScoreboard;

struct NameTagRequest {
    std::string_view name;
    std::array<float, 3> position{};  // the anchor, relative to the camera
    float distance_sq = 0;
    bool crouching = false;
    bool normal = true;  // false for the local player and marked players
};

struct NameTagLabel {
    NameTagLabel();
    NameTagLabel(const NameTagLabel&);
    NameTagLabel& operator=(const NameTagLabel&);
    NameTagLabel(NameTagLabel&&) noexcept;
    NameTagLabel& operator=(NameTagLabel&&) noexcept;
    ~NameTagLabel();

    std::optional<std::vector<WorldQuad>> see_through_quads;  // none until laid out
    std::vector<WorldQuad> normal_quads;
    bool refresh = false;         // obfuscated text: laid out again on each request
    std::uint8_t visibility = 0;  // 0 hidden, 1 shown, 2 no team
};

struct NameTagInstance {
    std::array<float, 4> axis_x{}, axis_y{}, axis_z{};  // the fourth lane repeats the third
    std::array<float, 4> position{};
    std::uint64_t label = 0;
    float distance_sq = 0;
    bool crouching = false;
};

struct NameTagCacheKey {
    std::optional<std::string> local_player;
    std::uint64_t scoreboard_stamp = 0;
    std::uint64_t texture_stamp = 0;
    bool operator==(const NameTagCacheKey&) const = default;
};

struct NameTagState {
    std::array<float, 4> rotation{0, 0, 0, 1};  // the billboard quaternion x, y, z, w
    platform::TextMap<std::size_t> label_index;
    std::vector<NameTagLabel> labels;
    std::vector<NameTagInstance> instances;
    std::optional<NameTagCacheKey> key;  // none: never set
    std::uint64_t layouts = 0;           // labels laid out so far
    // The frame's order of the standing tags and its textures, with the
    // room they grew to.
    std::vector<const NameTagInstance*> standing;
    std::vector<TextureKey> keys;
};

// The frame's start: the rotation stored, the instances emptied, and the
// labels dropped when the teams, the textures or the local player changed.
void prepare_name_tags(NameTagState& state, std::array<float, 4> rotation,
                       const std::optional<std::string>& local_player,
                       std::uint64_t scoreboard_stamp, std::uint64_t texture_stamp);

// What laying out a label needs.
struct NameTagText {
    GuiTextState& text;
    const HudScoreboard& scoreboard;
    TextureRegistry* registry = nullptr;
};

// The stamp of the scoreboard's last change, which the labels are laid out
// against.
std::uint64_t scoreboard_stamp(const HudScoreboard& scoreboard);

// One name tag for this frame.
void cached_text_layout(NameTagState& state, NameTagText context, const NameTagRequest& request,
                        bool show_teamless);

// A laid-out text as world-text quads: its background, its glyphs, then
// its underline and strikethrough bars.
std::vector<WorldQuad> label_quads(const TextLayout& layout, TextureRegistry* registry);

// The label's quads placed by the instance, onto the list on `layer`; with
// a key, only the quads of that texture.
void append_instance_label_quads(std::span<const WorldQuad> quads, const NameTagInstance& instance,
                                 WorldQuadKind layer, const TextureKey* only,
                                 std::vector<WorldQuad>& out);

// The frame's name-tag quads: the see-through layers farthest first, then
// the depth-tested layers texture by texture (a crouching player's tag
// only in its see-through look). Empties the instances.
void name_tag_world_quads(NameTagState& state, std::vector<WorldQuad>& out);

}  // namespace client::gui
