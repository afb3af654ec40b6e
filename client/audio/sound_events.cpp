/*
 * Reads sounds.json files, merges them layer by layer and draws one sound for an event from a
 * seed. The codecs turn a file into definitions, which apply() adds to per-event lists under a
 * numeric id. Once the last layer is in, finish() resolves entries that name other events and
 * fixes the weight of each entry, so that choose() only walks ready tables. Entries, targets and
 * weights share the same indexes, so an apply() after finish() calls for another finish() before
 * the next draw.
 */
#include "client/audio/sound_events.hpp"

#include "client/audio/audio_error.hpp"
#include "client/audio/layer_entry.hpp"
#include "client/resources/layers.hpp"
#include "platform/json/record.hpp"

#include <algorithm>
#include <limits>

namespace client::audio {

namespace json = platform::json;

namespace {

enum class EntryType : std::uint8_t { File, Event };
constexpr auto json_enum(EntryType) {
    return std::array{json::Variant{EntryType::File, "file"},
                      json::Variant{EntryType::Event, "event"}};
}

struct EntryRecord {
    std::string name;
    float volume = 1.0f;
    float pitch = 1.0f;
    std::int32_t weight = 1;
    bool stream = false;
    std::int32_t attenuation_distance = 16;
    bool preload = false;
    EntryType type = EntryType::File;

    static constexpr std::string_view json_name = "Sound";
    void fields(auto& v) {
        v("name", name);
        v("volume", volume, json::defaulted);
        v("pitch", pitch, json::defaulted);
        v("weight", weight, json::defaulted);
        v("stream", stream, json::defaulted);
        v("attenuation_distance", attenuation_distance, json::defaulted);
        v("preload", preload, json::defaulted);
        v("type", type, json::defaulted);
    }
};

struct EventRecord {
    bool replace = false;
    std::optional<std::string> subtitle;
    std::vector<SoundEntry> sounds;

    static constexpr std::string_view json_name = "SoundEvent";
    void fields(auto& v) {
        v("replace", replace, json::defaulted);
        v("subtitle", subtitle);
        v("sounds", sounds, json::defaulted);
    }
};

// Stands in targets_ for a file entry and for an event entry whose name is not in ids_.
constexpr std::uint32_t no_target = std::numeric_limits<std::uint32_t>::max();
// Bounds the recursion in pick(), which starts at depth 0: depth 16 still draws, depth 17 gives
// nothing. Cycles are already cut by the weights from finish(), so this limits long chains.
constexpr int max_event_depth = 16;

}  // namespace

}  // namespace client::audio

// An entry is a file name alone or an object with the name and its options.
template <>
struct platform::json::Codec<client::audio::SoundEntry> {
    static tl::expected<void, Error> read(Reader& reader, client::audio::SoundEntry& out) {
        // A bare string sets the name alone; the other fields keep the values `out` came with.
        if (TRY(reader.peek()) == Reader::Next::String) {
            out.name = std::string(TRY(reader.read_string()));
            return {};
        }
        client::audio::EntryRecord record;
        TRY(platform::json::read(reader, record));
        out.name = std::move(record.name);
        out.volume = record.volume;
        out.pitch = record.pitch;
        out.weight = record.weight;
        out.attenuation_distance = record.attenuation_distance;
        out.stream = record.stream;
        out.event = record.type == client::audio::EntryType::Event;
        return {};
    }
    static void write(Writer& writer, const client::audio::SoundEntry& entry) {
        writer.string(entry.name);
    }
};

template <>
struct platform::json::Codec<client::audio::SoundEventDefinition> {
    static tl::expected<void, Error> read(Reader& reader,
                                          client::audio::SoundEventDefinition& out) {
        client::audio::EventRecord record;
        TRY(platform::json::read(reader, record));
        out.replace = record.replace;
        out.sounds = std::move(record.sounds);
        return {};
    }
    static void write(Writer& writer, const client::audio::SoundEventDefinition&) { writer.null(); }
};

namespace client::audio {

tl::expected<SoundDefinitionsFile, json::Error> parse_sounds_json(std::string_view text) {
    return json::from_json<SoundDefinitionsFile>(text);
}

// The order of calls decides the result, so lower layers must come first. With two sounds from a
// lower layer and one here, the event ends up with three, or with one if it is marked `replace`.
void SoundEvents::apply(std::string_view ns, SoundDefinitionsFile file) {
    for (auto& [path, definition] : file) {
        const std::string name = fmt::format("{}:{}", ns, path);
        // A new id is the index the next list will get, so the emplace_back below has to follow
        // each fresh name. For a known name the offered value is ignored.
        auto [it, fresh] = ids_.try_emplace(name, static_cast<std::uint32_t>(entries_.size()));
        if (fresh) entries_.emplace_back();
        auto& entries = entries_[it->second];
        if (definition.replace) entries.clear();
        for (SoundEntry& entry : definition.sounds) entries.push_back(std::move(entry));
    }
}

// Rebuilds targets_, weights_ and totals_ from entries_ on each call. Names are resolved only here
// because an entry can name an event that a later file or namespace defines.
void SoundEvents::finish() {
    const std::size_t n = entries_.size();
    targets_.assign(n, {});
    weights_.assign(n, {});
    for (std::size_t id = 0; id < n; ++id)
        for (const SoundEntry& e : entries_[id]) {
            std::uint32_t target = no_target;
            if (e.event)
                if (auto t = id_of(resources::resource_location_parse(e.name))) target = *t;
            targets_[id].push_back(target);
        }

    // Totals in post-order without recursion: a chain of events in a pack
    // can be as long as the file allows. An event met again while still open
    // is part of a cycle and weighs nothing there.
    enum : std::uint8_t { Unseen, Open, Done };
    std::vector<std::uint8_t> mark(n, Unseen);
    totals_.assign(n, 0);
    std::vector<std::pair<std::uint32_t, std::size_t>> stack;
    for (std::uint32_t root = 0; root < n; ++root) {
        if (mark[root] != Unseen) continue;
        mark[root] = Open;
        stack.emplace_back(root, 0);
        while (!stack.empty()) {
            // These are references into the top pair, and emplace_back may move the vector's
            // storage, so neither is touched after the push. `next` is advanced before it, so the
            // walk resumes at the following entry.
            auto& [id, next] = stack.back();
            if (next < entries_[id].size()) {
                const std::uint32_t target = targets_[id][next++];
                if (target != no_target && mark[target] == Unseen) {
                    mark[target] = Open;
                    stack.emplace_back(target, 0);
                }
                continue;
            }
            // Each known target has been visited by now: it is Done, or Open if it lies on the
            // current path. A file entry counts its own weight, with a negative one taken as 0; an
            // event entry counts its target's total instead of its own weight. A file of weight 3
            // beside an event totalling 5 gives weights 3 and 5 and a total of 8.
            std::int64_t sum = 0;
            auto& weights = weights_[id];
            for (std::size_t k = 0; k < entries_[id].size(); ++k) {
                const std::uint32_t target = targets_[id][k];
                std::int32_t w = 0;
                if (!entries_[id][k].event)
                    w = std::max(entries_[id][k].weight, 0);
                else if (target != no_target && mark[target] == Done)
                    w = totals_[target];
                // The total stays a valid bound of the draw.
                w = static_cast<std::int32_t>(
                    std::min<std::int64_t>(w, std::numeric_limits<std::int32_t>::max() - sum));
                // With the sum at 2147483640, a weight of 10 is cut to 7, and later entries get 0.
                weights.push_back(w);
                sum += w;
            }
            totals_[id] = static_cast<std::int32_t>(sum);
            mark[id] = Done;
            stack.pop_back();
        }
    }
}

std::optional<std::uint32_t> SoundEvents::id_of(std::string_view event) const {
    const auto it = ids_.find(event);
    if (it == ids_.end()) return std::nullopt;
    return it->second;
}

std::optional<ChosenSound> SoundEvents::choose(std::uint32_t id, std::uint64_t seed) const {
    // Also covers a call before finish(), when totals_ is still empty.
    if (id >= totals_.size()) return std::nullopt;
    GameRandom random(static_cast<std::int64_t>(seed));
    return pick(id, random, 0);
}

// Subtracts the weights in turn until the drawn number falls below zero. With weights 3, 0 and 5,
// a draw of 4 goes to 1, 1 and then -4, so the third entry wins. An entry of weight 0 cannot turn
// the number negative, so it is never chosen.
std::optional<ChosenSound> SoundEvents::pick(std::uint32_t id, GameRandom& random,
                                             int depth) const {
    if (depth > max_event_depth || totals_[id] <= 0) return std::nullopt;
    std::int32_t left = random.next_int(totals_[id]);
    const auto& entries = entries_[id];
    for (std::size_t k = 0; k < entries.size(); ++k) {
        const SoundEntry& e = entries[k];
        left -= weights_[id][k];
        if (left >= 0) continue;
        const std::uint32_t target = targets_[id][k];
        if (!e.event)
            return ChosenSound{resources::resource_location_affixed("sounds", e.name, ".ogg"),
                               e.volume, e.pitch, e.attenuation_distance, e.stream};
        // The target is a real id here, since an unresolved event entry weighs 0. The inner draw
        // goes on with the same generator rather than starting again from the seed.
        auto chosen = pick(target, random, depth + 1);
        if (chosen) {
            // Volume and pitch multiply along the chain: 0.5 here over 0.8 in the inner sound
            // gives 0.4. The attenuation distance stays that of the inner sound.
            chosen->volume *= e.volume;
            chosen->pitch *= e.pitch;
            chosen->stream = chosen->stream || e.stream;
        }
        return chosen;
    }
    return std::nullopt;
}

SoundEvents load_sound_events(const resources::ResourceLayers& layers,
                              const std::function<void(const std::string&)>& warn) {
    SoundEvents events;
    for (const std::string& ns : layers.resource_namespaces()) {
        const std::string path = fmt::format("assets/{}/sounds.json", ns);
        for (const resources::IndexEntry* entry : layers.find_resource_all_layers(path)) {
            const std::string_view layer = layers.layer_label(entry->layer);
            // The size is checked first so that a file over the limit is skipped before its bytes
            // are requested.
            auto size = layer_entry_size(layers, *entry);
            if (!size) {
                warn(warning_sound_definitions(layer, path, size.error().display()));
                continue;
            }
            if (*size > max_definitions_bytes) {
                warn(warning_sound_definitions(
                    layer, path, definitions_too_large(*size, max_definitions_bytes)));
                continue;
            }
            auto bytes = layers.read_layer_entry(path, *entry);
            if (!bytes) {
                warn(warning_sound_definitions(layer, path, bytes.error().display()));
                continue;
            }
            auto file = parse_sounds_json(
                std::string_view(reinterpret_cast<const char*>(bytes->data()), bytes->size()));
            if (!file) {
                warn(warning_sound_definitions(layer, path, file.error().display()));
                continue;
            }
            events.apply(ns, std::move(*file));
        }
    }
    events.finish();
    return events;
}

}  // namespace client::audio
