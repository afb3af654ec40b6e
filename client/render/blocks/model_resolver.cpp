/*
 * Turns block model names into elements whose faces name sprites. Files are read into raw_, and a
 * walk over the parent chain there builds the model kept in resolved_. A single name reads its
 * files as the walk needs them; resolve_all reads them first, wave by wave, then walks on the
 * workers with reading_ off, so that the shared maps do not change under them. Results, failures
 * and loops are folded into the resolver's members on the calling thread, between or after the
 * parallel steps.
 */
#include "client/render/blocks/model_resolver.hpp"

#include "client/resources/blockstate.hpp"

#include <algorithm>
#include <cmath>
#include <limits>
#include <unordered_set>

namespace client::render {

namespace {

// Bounds both the walk and the number of prefetch waves, so that the two reach equally deep.
constexpr std::size_t max_chain = resources::max_model_parents;
constexpr std::string_view missing_sprite = "quenk:missing";

// A loop of names, started at its smallest, its first name repeated at the end.
std::string loop_text(std::span<const std::string_view> names, std::string_view prefix) {
    // Starting at the smallest name gives one text for a loop wherever it was entered: b, c, a and
    // c, a, b both become "a -> b -> c -> a". The names must not be empty, or the modulo below
    // divides by zero.
    const auto first = std::min_element(names.begin(), names.end()) - names.begin();
    std::string out;
    for (std::size_t k = 0; k <= names.size(); ++k) {
        if (k) out += " -> ";
        out += prefix;
        out += names[(static_cast<std::size_t>(first) + k) % names.size()];
    }
    return out;
}

}  // namespace

// The results 0 to 5 are also the directions resolve_element counts through; 255 matches none of
// them, so a face under an unknown name is left out.
std::uint8_t face_direction(std::string_view name) {
    if (name == "down" || name == "bottom") return 0;
    if (name == "up" || name == "top") return 1;
    if (name == "north") return 2;
    if (name == "south") return 3;
    if (name == "west") return 4;
    if (name == "east") return 5;
    return 255;
}

TextureRef resolve_texture_variable(const TextureMap& textures, std::string_view name,
                                    TextureLoops* loops) {
    if (name.starts_with('#')) name.remove_prefix(1);
    std::vector<std::string> loop;
    const auto value = resources::follow_texture_references(
        name,
        [&](std::string_view n) -> std::optional<resources::TextureValue> {
            // Answers one step of the chain; follow_texture_references does the walking and finds
            // the loops.
            const auto found = textures.find(n);
            if (found == textures.end()) return std::nullopt;
            const resources::RawTexture& t = *found->second;
            return resources::TextureValue{t.text, t.sprite_form, t.force_translucent};
        },
        loops != nullptr ? &loop : nullptr);
    // The loop stays empty when no list was given, so the null pointer is not followed here.
    if (!loop.empty()) loops->push_back(std::move(loop));
    if (!value) return {std::string(missing_sprite), false};
    // The translucent flag counts only for a texture written in its sprite form.
    return {resources::resource_location_parse(value->text),
            value->sprite_form && value->force_translucent};
}

std::optional<ResolvedFace> resolve_face(const resources::RawElement& element,
                                         std::uint8_t direction, const TextureMap& textures,
                                         TextureLoops* loops) {
    // Compared by direction and not by name, so "bottom" finds the down face too; if an element
    // gives both spellings, the first one stored wins.
    const auto found = std::find_if(element.faces.begin(), element.faces.end(), [&](const auto& f) {
        return face_direction(f.first) == direction;
    });
    if (found == element.faces.end()) return std::nullopt;
    const resources::RawFace& raw = found->second;
    ResolvedFace face;
    face.direction = direction;
    face.texture = resolve_texture_variable(textures, raw.texture, loops);
    face.uv = raw.uv;
    // An unknown cullface name gives 255, the same as having none.
    face.cull = raw.cullface ? face_direction(*raw.cullface) : std::uint8_t{255};
    face.rotation = resources::quarter_turns(raw.rotation);
    // A negative index means untinted, just like a missing one.
    face.tinted = raw.tintindex && *raw.tintindex >= 0;
    face.tintindex = raw.tintindex.value_or(-1);
    return face;
}

ResolvedElement resolve_element(const resources::RawElement& element, const TextureMap& textures,
                                TextureLoops* loops) {
    ResolvedElement out;
    // Counting directions, not the element's own entries, is what puts the faces in direction
    // order.
    for (std::uint8_t d = 0; d < 6; ++d)
        if (auto face = resolve_face(element, d, textures, loops))
            out.faces.push_back(std::move(*face));
    if (const auto& r = element.rotation) {
        ElementRotationSpec spec;
        spec.origin = Float3{r->origin[0], r->origin[1], r->origin[2]};
        // Without an axis the spec keeps its default; the single angle and the three angles are
        // both handed on.
        if (r->axis) spec.axis = *r->axis;
        spec.angle = r->angle;
        spec.angles = {r->x, r->y, r->z};
        spec.rescale = r->rescale;
        out.rotation = element_rotation(spec, block_rotation_rules);
    }
    out.from = {element.from[0], element.from[1], element.from[2]};
    out.to = {element.to[0], element.to[1], element.to[2]};
    out.shade = element.shade;
    return out;
}

// Static and without access to the resolver's maps, so that workers can run it at once; store()
// applies the result afterwards.
ModelResolver::ReadResult ModelResolver::read_model(const resources::ResourceLayers& layers,
                                                    resources::ModelRefusals& refusals,
                                                    const std::string& name) {
    const auto colon = name.find(':');
    // Only a name with a namespace counts as built in: "minecraft:builtin/entity" does,
    // "builtin/entity" does not.
    const bool builtin = colon != std::string::npos &&
                         std::string_view(name).substr(colon + 1).starts_with("builtin/");
    std::string path = resources::resource_location_affixed("models", name, ".json");
    auto read = resources::read_block_model_json(layers, path, refusals);
    ReadResult out;
    out.refused = refusals.stand_in(path);
    if (read && *read) {
        out.model = std::make_shared<const resources::RawModel>(std::move(**read));
    } else if (read) {
        // The read succeeded but gave no model. Built-in names have no file to miss, and a refused
        // file is reported as refused instead.
        out.unreadable = !builtin && !out.refused;
    } else if (layers.from_pack(path)) {
        // A failed file from a pack is kept apart from the unreadable ones, with its reason,
        // because it makes the block flat.
        out.broken_path = path;
        out.broken_reason = read.error().display();
    } else {
        out.unreadable = true;
    }
    // Moved last, since the lookups above still need the path.
    if (out.refused) out.path = std::move(path);
    return out;
}

void ModelResolver::store(const std::string& name, ReadResult result) {
    if (result.unreadable) unreadable_.insert(name);
    if (!result.broken_path.empty()) {
        broken_files_.emplace(result.broken_path, std::move(result.broken_reason));
        broken_models_.insert(name);
    }
    if (result.refused) {
        refused_files_.emplace(result.path,
                               resources::model_refused_line(result.path, *result.refused));
        // No copy could stand in for the refused file, so the model counts as broken.
        if (result.refused->from == resources::ModelStandIn::From::None)
            broken_models_.insert(name);
    }
    // A miss is stored as a null model, so the same file is not looked for again.
    raw_.insert_or_assign(name, std::move(result.model));
}

// Null has two meanings, told apart by `known`: not read yet, or read with nothing usable. The
// pointer stays good while raw_ grows, as the map holds shared pointers to the models.
const resources::RawModel* ModelResolver::cached(const std::string& name, bool& known) const {
    const auto found = raw_.find(name);
    known = found != raw_.end();
    return known ? found->second.get() : nullptr;
}

ResolvedModel ModelResolver::resolve_uncached(std::string_view name, Loops& loops) {
    ResolvedModel out;
    std::vector<const resources::RawModel*> chain;
    std::vector<std::string> names;
    std::string current(name);
    while (chain.size() < max_chain) {
        // A chain back to a model already walked repeats itself: what it
        // gives is what the walk so far gives.
        const auto again = std::find(names.begin(), names.end(), current);
        if (again != names.end()) {
            // Only the part that repeats is reported: a, b, c and then b again gives "b -> c ->
            // b", without a.
            const std::vector<std::string_view> loop(again, names.end());
            loops.parents.push_back(loop_text(loop, ""));
            break;
        }
        bool known = false;
        const resources::RawModel* model = cached(current, known);
        // With reading_ off a name not in raw_ simply ends the chain.
        if (!known && reading_) {
            store(current, read_model(*layers_, refusals_, current));
            model = cached(current, known);
        }
        if (model == nullptr) {
            // A parent that is merely missing leaves this false, and the models walked so far are
            // still used.
            out.broken_pack_file = broken_models_.contains(current);
            break;
        }
        chain.push_back(model);
        names.push_back(current);
        if (!model->parent) break;
        current = resources::resource_location_parse(*model->parent);
    }

    TextureMap merged;
    // From the farthest ancestor to the model itself, so that nearer definitions overwrite
    // inherited ones. Keys and values point into the raw models, which must stay in raw_ until
    // this call ends.
    for (auto it = chain.rbegin(); it != chain.rend(); ++it)
        for (const auto& [key, texture] : (*it)->textures) merged.insert_or_assign(key, &texture);

    TextureLoops found;
    // A model that defines no particle keeps it unset instead of getting the missing sprite.
    if (!merged.empty() && merged.contains(std::string_view("particle")))
        out.particle = resolve_texture_variable(merged, "#particle", &found);
    // Elements are taken whole from one model, not merged. A list that is present but empty also
    // ends the search and hides the parents' elements.
    const auto with_elements = std::find_if(chain.begin(), chain.end(),
                                            [](const auto* m) { return m->elements.has_value(); });
    if (with_elements != chain.end()) {
        out.elements.reserve((*with_elements)->elements->size());
        for (const resources::RawElement& element : *(*with_elements)->elements)
            out.elements.push_back(resolve_element(element, merged, &found));
    }
    for (const auto& loop : found) {
        const std::vector<std::string_view> views(loop.begin(), loop.end());
        loops.textures.emplace_back(loop_text(views, "#"), std::string(name));
    }
    return out;
}

void ModelResolver::note(Loops& loops) {
    for (auto& text : loops.parents) parent_loops_.insert(std::move(text));
    for (auto& [text, model] : loops.textures) {
        const auto [at, added] = texture_loops_.emplace(text, model);
        // The smallest model name wins, so the text does not depend on which worker met the loop
        // first.
        if (!added && model < at->second) at->second = model;
    }
    loops = {};
}

// Can write raw_, resolved_ and the loop records, so it must not run on two threads at once.
std::shared_ptr<const ResolvedModel> ModelResolver::resolve_model(std::string_view name) {
    const std::string key(name);
    if (const auto found = resolved_.find(key); found != resolved_.end()) return found->second;
    Loops loops;
    auto model = std::make_shared<const ResolvedModel>(resolve_uncached(name, loops));
    note(loops);
    resolved_.emplace(key, model);
    return model;
}

void ModelResolver::forget_files() {
    // Resolved models hold their own copies of the texture names, so they outlast the raw ones.
    // The records of unreadable, broken and refused files stay.
    raw_.clear();
}

void ModelResolver::prefetch(std::span<const std::string> names, const BakeWorkers& workers) {
    // Names ever put in a wave. Two models with the same parent, or a loop of parents, queue it
    // once.
    std::unordered_set<std::string> queued;
    std::vector<std::string> wave;
    for (const std::string& name : names)
        if (!raw_.contains(name) && queued.insert(name).second) wave.push_back(name);
    // Breadth first, so that a model is met at the shortest chain that
    // reaches it: the files read are those the walks would read.
    for (std::size_t depth = 0; depth < max_chain && !wave.empty(); ++depth) {
        // One slot per name: workers write only their own, and raw_ is left alone until the wave
        // is done.
        std::vector<ReadResult> results(wave.size());
        workers.for_each(wave.size(), [&](std::size_t i, std::size_t worker) {
            results[i] = read_model(workers.layers(worker), refusals_, wave[i]);
        });
        std::vector<std::string> next;
        for (std::size_t i = 0; i < wave.size(); ++i) {
            // Copied before store() takes the result, as the parent is still needed.
            const auto model = results[i].model;
            store(wave[i], std::move(results[i]));
            if (!model || !model->parent) continue;
            std::string parent = resources::resource_location_parse(*model->parent);
            if (!raw_.contains(parent) && queued.insert(parent).second)
                next.push_back(std::move(parent));
        }
        wave = std::move(next);
    }
}

void ModelResolver::resolve_all(std::span<const std::string> names, const BakeWorkers& workers) {
    prefetch(names, workers);
    std::vector<std::string> todo;
    std::unordered_set<std::string_view> seen;
    for (const std::string& name : names)
        if (!resolved_.contains(name) && seen.insert(name).second) todo.push_back(name);
    std::vector<std::shared_ptr<const ResolvedModel>> models(todo.size());
    // One record per worker, so that loops are noted without a lock.
    std::vector<Loops> loops(workers.count());
    // Walking would otherwise read missing files and insert them into raw_ while other workers
    // search it.
    reading_ = false;
    workers.for_each(todo.size(), [&](std::size_t i, std::size_t worker) {
        models[i] = std::make_shared<const ResolvedModel>(resolve_uncached(todo[i], loops[worker]));
    });
    reading_ = true;
    for (std::size_t i = 0; i < todo.size(); ++i) resolved_.emplace(todo[i], std::move(models[i]));
    for (Loops& l : loops) note(l);
}

}  // namespace client::render
