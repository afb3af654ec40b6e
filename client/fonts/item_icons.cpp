/*
 * Turns an item slot into an icon in the GUI atlas through a chain of caches. A stack key leads to
 * a state and an entry index; on a miss, the item definition is evaluated into a list of models,
 * which are loaded, costed and baked into an entry that equal lists share. The entry's textures
 * are then decoded, its mesh drawn and the image placed in the atlas. Unfinished work is kept in
 * the cache and taken up again when the slot asks on a later frame. Entries are referred to by
 * index, so whatever empties the entry list must also empty the maps that hold indices.
 */
#include "client/fonts/item_icons.hpp"

#include "client/fonts/item_nodes.hpp"
#include "client/fonts/texts.hpp"
#include "client/gui/asset.hpp"
#include "client/items/texts.hpp"

#include <fmt/format.h>

#include <algorithm>
#include <bit>
#include <span>

namespace client::fonts {

namespace {

// Length-prefixed, so that no text can pass for another part of a key.
void put_text(std::string& out, std::string_view text) {
    fmt::format_to(std::back_inserter(out), "{}:{}", text.size(), text);
}

std::optional<std::string> read_text(const ItemIconCache& cache, const std::string& path) {
    if (cache.reader == nullptr) return std::nullopt;
    auto bytes = cache.reader->read(path);
    if (!bytes || !*bytes) return std::nullopt;
    return std::string((*bytes)->begin(), (*bytes)->end());
}

std::optional<IconNode> load_definition(ItemIconCache& cache, const std::string& model_id) {
    // A definition that could not be read is stored as an empty value, so a hit may be a
    // remembered failure and the file is not read again.
    if (const auto it = cache.definitions.find(model_id); it != cache.definitions.end())
        return it->second;
    if (cache.definitions.size() >= max_icon_cache_keys) cache.definitions.clear();
    std::optional<IconNode> out;
    if (auto text = read_text(cache, gui::asset_path(model_id, "items", ".json")))
        if (auto node = read_items_file(*text, *cache.item_models)) out = std::move(*node);
    cache.definitions.emplace(model_id, out);
    // Returned by value, so the caller's node survives a later clearing of the map.
    return out;
}

items::ItemWork& work_of(ItemIconCache& cache) {
    return cache.work != nullptr ? *cache.work : cache.own_work;
}

LoadedIconModel& load_model(ItemIconCache& cache, const std::string& name) {
    // A null model is remembered like a loaded one, which keeps a broken file from being read for
    // each stack that names it.
    if (const auto it = cache.models.find(name); it != cache.models.end()) return it->second;
    auto model = cache.item_models->load_model(name, *cache.reader, work_of(cache).refusals);
    return cache.models.emplace(name, LoadedIconModel{std::move(model), std::nullopt})
        .first->second;
}

// What the loaded model costs a stack; none while its textures decode.
const std::optional<items::StackCost>& model_cost(ItemIconCache& cache, LoadedIconModel& loaded) {
    // An empty cost is not final: it is asked for again on each call until the textures it depends
    // on are decoded. The model must not be null here.
    if (!loaded.cost)
        loaded.cost =
            cache.item_models->cost(*loaded.model, [&](std::string_view name, bool* decoding) {
                return load_item_texture(cache, name, decoding);
            });
    return loaded.cost;
}

}  // namespace

// Builds the key from the parts of the slot that tell icons apart; the custom name is not among
// them, so renamed stacks share an icon. A plain stack of one minecraft:stone, without damage or
// custom data, gives "15:minecraft:stone|FBSC|-|1".
std::string stack_key(const ItemSlotView& slot) {
    std::string out;
    put_text(out, slot.item_model ? *slot.item_model : slot.item_id.value_or(""));
    out += '|';
    const auto& cmd = slot.custom_model_data;
    out += 'F';
    // Floats are written as their bit patterns, so 1.0 becomes ",3f800000" and no two different
    // values can round to the same text.
    for (float f : cmd.floats)
        fmt::format_to(std::back_inserter(out), ",{:08x}", std::bit_cast<std::uint32_t>(f));
    out += 'B';
    for (bool b : cmd.flags) out += b ? '1' : '0';
    out += 'S';
    for (const std::string& s : cmd.strings) put_text(out, s);
    out += 'C';
    for (std::int32_t c : cmd.colors) fmt::format_to(std::back_inserter(out), ",{}", c);
    out += '|';
    if (slot.damage)
        fmt::format_to(std::back_inserter(out), "{}/{}", slot.damage->first, slot.damage->second);
    else
        out += '-';
    fmt::format_to(std::back_inserter(out), "|{}", slot.count);
    return out;
}

std::shared_ptr<const RgbaImage> load_item_texture(ItemIconCache& cache, std::string_view name,
                                                   bool* decoding) {
    if (cache.reader == nullptr) return nullptr;
    return items::item_texture(work_of(cache), *cache.reader, name, decoding);
}

namespace {

// Whether the entry's textures are all decoded (or cannot be read): the
// entry keeps them then. Their decodes start here.
bool textures_decoded(ItemIconCache& cache, ItemIconEntry& entry) {
    const std::span<const std::string> names = entry.mesh->texture_names();
    // The textures are stored all at once or not at all, so equal sizes mean the work is done. A
    // mesh without textures passes at once.
    if (entry.textures.size() == names.size()) return true;
    bool decoding = false;
    std::vector<std::shared_ptr<const RgbaImage>> textures;
    textures.reserve(names.size());
    for (const std::string& name : names)
        textures.push_back(load_item_texture(cache, name, &decoding));
    // Tested after the loop rather than inside it, so that one pass has asked for every texture
    // and the decodes can overlap. The partial list is dropped and asked for again next time.
    if (decoding) return false;
    entry.textures = std::move(textures);
    return true;
}

}  // namespace

// Only regions at or below the first icon row are dropped from the queue. Those above it belong to
// the rest of the atlas and must still be uploaded.
void restart_icon_area(gui::GuiAtlas& area) {
    area.packer.restart(gui::gui_atlas_packed_height);
    std::erase_if(area.pending,
                  [](const gui::AtlasRegion& r) { return r.y >= gui::gui_atlas_packed_height; });
}

void set_icon_scale(ItemIconCache& cache, gui::GuiAtlas& icon_area, std::uint32_t scale) {
    cache.icon_scale = scale;
    // Meshes and textures do not depend on the scale and stay; only the placed images go. A
    // drawing under way has the old size, so it is dropped too.
    for (ItemIconEntry& e : cache.entries) e.rendered.reset();
    cache.drawing.reset();
    restart_icon_area(icon_area);
    ++cache.icon_generation;
}

void replace_icon_reader(ItemIconCache& cache, const ResourceReader* reader,
                         gui::GuiAtlas& icon_area) {
    ItemIconCache fresh;
    fresh.reader = reader;
    fresh.item_models = cache.item_models;
    fresh.work = cache.work;
    fresh.own_work = std::move(cache.own_work);
    fresh.icon_scale = cache.icon_scale;
    // Carried on rather than restarted at 0, so that a rectangle handed out under the old reader
    // cannot seem current.
    fresh.icon_generation = cache.icon_generation + 1;
    cache = std::move(fresh);
    restart_icon_area(icon_area);
}

// Looks the stack up or builds its entry, then decodes, draws and places the icon. A waiting
// result is not cached, so the same slot comes back through here and continues; the other outcomes
// are remembered.
ItemIconResult gui_item_icon(ItemIconCache& cache, const ItemSlotView& slot,
                             gui::GuiAtlas& icon_area) {
    constexpr ItemIconResult waiting{icon_waiting, {}};
    items::ItemWork& work = work_of(cache);
    const std::string key = stack_key(slot);
    // State 1 (no icon) is the default, so each early return below that sets nothing, such as a
    // missing reader or an unreadable definition, is remembered as a failure.
    std::uint32_t state = 1;
    std::size_t index = 0;
    if (const auto it = cache.stack_keys.find(key); it != cache.stack_keys.end()) {
        std::tie(state, index) = it->second;
    } else {
        if (!work.time.left()) return waiting;
        const items::ItemWorkTime::Stretch stretch(work.time);
        bool wait = false;
        [&] {
            if (cache.reader == nullptr || cache.item_models == nullptr) return;
            const std::string model_id = slot.item_model ? *slot.item_model : *slot.item_id;
            const std::optional<IconNode> definition = load_definition(cache, model_id);
            if (!definition || !*definition) return;
            std::vector<ModelReference> references;
            bool special = false;
            cache.item_models->evaluate(**definition, slot, references, special);
            if (references.empty()) {
                // A tree that picked no model draws nothing, unless it reached a special node,
                // which counts as having no icon.
                state = special ? 1 : 0;
                return;
            }
            std::string list_key = items::model_use_key(references);
            const std::string definition_path = gui::asset_path(model_id, "items", ".json");
            const auto refuse = [&] {
                work.refusals.report(definition_path,
                                     items::texts::stack_over_budget(definition_path));
            };
            // Stacks with different keys can pick the same models with the same use key, for
            // example two counts of one item. They share one entry and so one image in the atlas.
            // A refusal is still reported here under this stack's own definition path.
            if (const auto shared = cache.model_list_keys.find(list_key);
                shared != cache.model_list_keys.end()) {
                if (cache.entries[shared->second].over_budget) refuse();
                state = 2, index = shared->second;
                return;
            }
            // The definition is evaluated again on each frame the slot waits, and the list key
            // tells whether the build under way is this one. If so, the models loaded so far are
            // kept; a different list starts from nothing.
            if (!cache.build || cache.build->list_key != list_key) {
                cache.build = IconBuild{};
                cache.build->list_key = std::move(list_key);
                cache.build->references = std::move(references);
            }
            IconBuild& build = *cache.build;
            // Each piece of work (a model, a texture) begun within the
            // frame's item time finishes; what is left waits for the next
            // frames, with the slot.
            bool worked = false;
            // Pausing needs at least one finished piece of work, so each call moves the build on
            // even when the time is short. With models A and B, if A uses up the time, this call
            // stores A and the next one starts at B.
            const auto pause = [&] {
                if (!worked || !stretch.over()) return false;
                wait = true;
                return true;
            };
            // Every model of the list is loaded and costed before any is
            // baked, each reference counted, so that a refused list bakes
            // and draws nothing of its own.
            while (!build.mesh && !build.over_budget &&
                   build.models.size() < build.references.size()) {
                if (pause()) return;
                LoadedIconModel& loaded =
                    load_model(cache, build.references[build.models.size()].model_id);
                worked = true;
                if (loaded.model) {
                    const std::optional<items::StackCost>& cost = model_cost(cache, loaded);
                    if (!cost) {
                        // Its textures are on their way. Those of the models
                        // after it start decoding too, while the frame has
                        // time, so that the list waits for them together.
                        for (std::size_t i = build.models.size() + 1;
                             i < build.references.size() && !stretch.over(); ++i)
                            if (LoadedIconModel& later =
                                    load_model(cache, build.references[i].model_id);
                                later.model)
                                model_cost(cache, later);
                        // The model is not added to the list yet, so the next call takes it from
                        // the cache and asks for its cost again.
                        wait = true;
                        return;
                    }
                    build.cost += *cost;
                    // Going over the budget ends the loop, so the models after this one are not
                    // loaded for the build.
                    build.over_budget = !items::within_stack_budget(build.cost);
                } else {
                    build.failed = true;
                }
                // Null models are added as well: the list must stay in step with the references,
                // both to find the next one to load and to match tints to models when baking.
                build.models.push_back(loaded.model);
            }
            if (!build.mesh) {
                build.mesh = cache.item_models->new_mesh();
                if (build.over_budget) {
                    refuse();
                    cache.item_models->bake(*build.mesh, *cache.item_models->missing_model(), {});
                } else {
                    for (std::size_t i = 0; i < build.models.size(); ++i)
                        if (build.models[i])
                            cache.item_models->bake(*build.mesh, *build.models[i],
                                                    build.references[i].tints);
                }
                build.models.clear();
                worked = true;
            }
            // An empty mesh gets no entry, and the stack remembers only its state. A model that
            // failed to load makes that state 1 instead of 0. A refused list keeps its entry
            // whatever the missing model holds.
            if (!build.over_budget && build.mesh->vertex_count() == 0) {
                state = special || build.failed ? 1 : 0;
                cache.build.reset();
                return;
            }
            // The mesh, the flag and the key are taken out before the reset, since build refers
            // into cache.build and is dangling after it.
            ItemIconEntry entry;
            entry.mesh = std::move(build.mesh);
            entry.over_budget = build.over_budget;
            list_key = std::move(build.list_key);
            cache.build.reset();
            // The maps hold indices into the entries, so they are emptied together; a kept index
            // would show another item's icon. The atlas rows restart with them, and the new
            // generation marks the old rectangles as stale.
            if (cache.entries.size() >= max_icon_cache_keys) {
                cache.entries.clear();
                cache.model_list_keys.clear();
                cache.stack_keys.clear();
                cache.drawing.reset();
                restart_icon_area(icon_area);
                ++cache.icon_generation;
            }
            cache.entries.push_back(std::move(entry));
            index = cache.entries.size() - 1;
            cache.model_list_keys.emplace(std::move(list_key), index);
            state = 2;
        }();
        if (wait) return waiting;
        // Clearing the stack keys alone loses little: the entries stay, and the model-list keys
        // lead back to them after a new evaluation.
        if (cache.stack_keys.size() >= max_icon_cache_keys) cache.stack_keys.clear();
        cache.stack_keys.emplace(key, std::pair{state, index});
    }
    if (state != 2 || index >= cache.entries.size()) return {state == 0 ? 0u : 1u, {}};
    ItemIconEntry& entry = cache.entries[index];
    if (entry.rendered) return *entry.rendered;
    if (!textures_decoded(cache, entry)) return waiting;
    if (!work.time.left()) return waiting;
    const items::ItemWorkTime::Stretch stretch(work.time);
    // A drawing begun for this entry on an earlier frame is continued; one for another entry is
    // replaced. At scale 3 the image is 48 pixels square.
    if (!cache.drawing || cache.drawing->entry != index)
        cache.drawing = EntryDrawing{
            index,
            cache.item_models->start_drawing(*entry.mesh, entry.textures, 16 * cache.icon_scale)};
    if (!cache.drawing->drawing->draw(stretch.deadline())) return waiting;
    const RgbaImage image = cache.drawing->drawing->image();
    cache.drawing.reset();
    auto placed =
        gui::atlas_insert(icon_area, {image.width, image.height, image.pixels}, texts::icon_label);
    // An image the atlas had no room for becomes state 1 and is remembered, so it is not drawn
    // again until the scale changes or the entries are dropped.
    entry.rendered = placed ? ItemIconResult{2, *placed} : ItemIconResult{1, {}};
    return *entry.rendered;
}

}  // namespace client::fonts
