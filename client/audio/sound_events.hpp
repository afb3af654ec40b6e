#pragma once
// Sound events: the sounds.json files of every resource layer merged as the
// game merges them, and the weighted choice of one sound with the seed the
// server (or the interface) gives, so every player hears the same variant.

#include "client/render/game_random.hpp"
#include "platform/base/text_hash.hpp"
#include "platform/json/error.hpp"

#include <tl/expected.hpp>

#include <cstdint>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

namespace client::resources {
class ResourceLayers;
}

namespace client::audio {

struct SoundEntry {
    // A file "namespace:path" under sounds/, or with `event` another event.
    std::string name;
    float volume = 1.0f;
    float pitch = 1.0f;
    std::int32_t weight = 1;
    std::int32_t attenuation_distance = 16;
    bool stream = false;
    bool event = false;
    bool operator==(const SoundEntry&) const = default;
};

struct SoundEventDefinition {
    bool replace = false;
    std::vector<SoundEntry> sounds;
    bool operator==(const SoundEventDefinition&) const = default;
};

// One sounds.json: event paths (without namespace) to their definitions.
using SoundDefinitionsFile = std::map<std::string, SoundEventDefinition>;
tl::expected<SoundDefinitionsFile, platform::json::Error> parse_sounds_json(std::string_view text);

// The game's seeded generator, whose bounded draw picks an event's sound.
using render::GameRandom;

struct ChosenSound {
    std::string path;  // "assets/<namespace>/sounds/<path>.ogg"
    float volume = 1.0f;
    float pitch = 1.0f;
    std::int32_t attenuation_distance = 16;
    bool stream = false;
};

class SoundEvents {
public:
    // One file of the namespace, laid over what lower layers defined: an
    // event marked `replace` drops the sounds it had, others add to them.
    void apply(std::string_view ns, SoundDefinitionsFile file);
    // Weights of entries that name other events follow from those events;
    // call once every layer is applied.
    void finish();

    std::size_t size() const { return entries_.size(); }
    std::optional<std::uint32_t> id_of(std::string_view event) const;
    // Nothing when the event has no sound to choose (no entries, all weights
    // 0, or an entry naming an unknown event was drawn).
    std::optional<ChosenSound> choose(std::uint32_t id, std::uint64_t seed) const;

private:
    std::optional<ChosenSound> pick(std::uint32_t id, GameRandom& random, int depth) const;

    platform::TextMap<std::uint32_t> ids_;
    std::vector<std::vector<SoundEntry>> entries_;
    // Per entry: the event an event entry names, when it exists, and the
    // weight the entry has in its event's draw.
    std::vector<std::vector<std::uint32_t>> targets_;
    std::vector<std::vector<std::int32_t>> weights_;
    std::vector<std::int32_t> totals_;
};

// Every namespace's sounds.json from every layer, bottom first. A file that
// is too large or does not parse is skipped; `warn` receives one line each.
SoundEvents load_sound_events(const resources::ResourceLayers& layers,
                              const std::function<void(const std::string&)>& warn);

inline constexpr std::uint64_t max_definitions_bytes = 16 * 1024 * 1024;

}  // namespace client::audio
