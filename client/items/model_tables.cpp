/*
 * Turns model ids into baked models that callers share, in stages: a chain of files is read into
 * files_, merged by resolve_model_chain, made into quads and kept under the normalised id. A bake
 * is either settled in baked_ (where null means the model draws nothing), parked in decoding_
 * until its textures are decoded, or put off with nothing recorded. The last two set `waiting`, so
 * a null is final only when that flag stays false. Bakes by number and display sets by item id
 * have caches of their own over the same files.
 */
#include "client/items/model_tables.hpp"

#include "client/gui/asset.hpp"
#include "client/gui/model_geometry.hpp"
#include "client/items/generated_layers.hpp"
#include "client/items/ids.hpp"
#include "client/items/missing_model.hpp"
#include "client/items/texts.hpp"

namespace client::items {

void StackRefusals::report(ModelRefusals& refusals, const ItemModelEntry& entry,
                           std::string_view model_id) {
    // The entry's address is the key, so entries must stay where they are while this set is in
    // use; a new entry at an old address would count as reported.
    if (!reported_.insert(&entry).second) return;
    const std::string path = gui::asset_path(model_id, "items", ".json");
    refusals.report(path, texts::stack_over_budget(path));
}

void ModelTables::refuse_model(std::string_view model_id) {
    const std::string path = model_file_path(model_id);
    work().refusals.report(path, texts::stack_over_budget(path));
}

ModelTables::ModelTables(const resources::ResourceReader& layers,
                         std::shared_ptr<const ItemModelSet> set, ItemWork* work)
    : layers_(&layers), work_(work), set_(std::move(set)) {
    // With an empty set in place of null, set_ can be dereferenced unchecked, and
    // bake_model_number treats each number as outside the set.
    if (!set_) set_ = std::make_shared<const ItemModelSet>();
}

bool read_model_chain(
    ChainFiles& files, const resources::ResourceReader& reader, ModelRefusals& refusals,
    std::string_view id, std::vector<std::string>* messages,
    platform::FunctionRef<void(std::string_view id, std::string_view text)> parsed) {
    const auto unreadable = [&](const std::string& path, std::string message) {
        if (messages == nullptr)
            refusals.report(path, texts::model_left_out(message));
        else if (refusals.claim(path))
            messages->push_back(std::move(message));
    };
    const std::string first = normalize_model_id(id);
    std::string current = first;
    // The step limit also ends a loop of parents: with a naming b and b naming a, both are found
    // in the table and nothing else would stop the walk.
    for (std::size_t step = 0; step < max_chain_lookups; ++step) {
        if (current == generated_model_id || files.failed.contains(std::string_view(current)))
            break;
        // A model already in the table does not end the walk, since the chain that read it may
        // have been cut by the limit before its further parents.
        auto found = files.models.find(std::string_view(current));
        if (found == files.models.end()) {
            ++files.reads;
            const std::string path = model_file_path(current);
            auto bytes = read_model_file(reader, path, refusals);
            if (!bytes || !*bytes) {
                // A file that no layer has is not a fault (built-in models have none).
                if (!bytes) unreadable(path, bytes.error().display());
                files.failed.insert(current);
                break;
            }
            // The text is a view into `bytes`, held until this block ends, so `parsed` has to copy
            // what it wants to keep.
            const std::string_view text(reinterpret_cast<const char*>((*bytes)->data()),
                                        (*bytes)->size());
            auto model = parse_model_json(text);
            if (!model) {
                unreadable(
                    path,
                    texts::unreadable_file(texts::model_subject(current), model.error()).display());
                files.failed.insert(current);
                break;
            }
            if (model->parent) model->parent = normalize_model_id(*model->parent);
            parsed(current, text);
            found = files.models.emplace(current, std::move(*model)).first;
        }
        if (!found->second.parent) break;
        current = *found->second.parent;
    }
    // Asked from `first`, as `current` has moved up the chain, and asked even when no file was
    // read, so a chain found whole in the table gets its answer too.
    return reaches_refused_model(files.models, first, refusals);
}

bool ModelTables::load_model_chain(std::string_view id) {
    return read_model_chain(files_, *layers_, work().refusals, id, &messages_,
                            [](std::string_view, std::string_view) {});
}

std::vector<std::string> ModelTables::take_messages() {
    return std::exchange(messages_, {});
}

std::shared_ptr<const TextureImage> ModelTables::load_texture_image(std::string_view name,
                                                                    bool* decoding) {
    return item_texture(work(), *layers_, name, decoding);
}

bool ModelTables::textures_ready(std::span<const ModelQuad> quads) {
    bool decoding = false;
    const std::string* last = nullptr;
    // The loop goes on past a texture still being decoded, so one call starts the decodes of the
    // whole model.
    for (const ModelQuad& quad : quads) {
        // Faces of one texture mostly come together.
        if (quad.texture.empty() || (last != nullptr && *last == quad.texture)) continue;
        last = &quad.texture;
        load_texture_image(quad.texture, &decoding);
    }
    return !decoding;
}

std::optional<std::vector<ModelQuad>> ModelTables::generated_model_quads(
    const ResolvedModel& resolved) {
    const GeneratedLayers layers =
        generated_layers([&](std::string_view variable) -> std::optional<std::string_view> {
            const auto found = resolved.textures.find(variable);
            if (found == resolved.textures.end()) return std::nullopt;
            return found->second;
        });
    return decoded_generated_quads(layers, [&](std::string_view name, bool* decoding) {
        return load_texture_image(name, decoding);
    });
}

std::shared_ptr<const BakedModel> ModelTables::bake_model(std::string_view id) {
    bool waiting = false;
    return bake_or_wait(id, waiting);
}

std::shared_ptr<const BakedModel> ModelTables::bake_or_wait(std::string_view id, bool& waiting) {
    const platform::SplitText key = normalised_key(id);
    if (const auto found = baked_.find(key); found != baked_.end()) return found->second;
    // A model is drawn once its textures are decoded, like one baked whole.
    if (const auto parked = decoding_.find(key); parked != decoding_.end()) {
        // Checked ahead of the time limit: the quads exist already, so a parked model can be
        // finished on a frame with no time left.
        if (!textures_ready(parked->second->quads)) {
            waiting = true;
            return nullptr;
        }
        return baked_.insert(decoding_.extract(parked)).position->second;
    }
    if (!work().time.left()) {
        waiting = true;
        return nullptr;
    }
    const ItemWorkTime::Stretch stretch(work().time);
    std::string normalised = normalize_model_id(id);
    if (load_model_chain(normalised))
        return baked_.emplace(std::move(normalised), missing_baked_model()).first->second;
    const ResolvedModel resolved = resolve_model_chain(files_.models, normalised);

    std::shared_ptr<const BakedModel> result;
    if (resolved.elements_owner || resolved.generated) {
        auto model = std::make_shared<BakedModel>();
        if (resolved.generated) {
            // Its edge faces follow its layers' pixels: it is baked again,
            // whole, once they are decoded.
            auto quads = generated_model_quads(resolved);
            // Nothing is kept but the files read, so the next call resolves the chain and tries
            // again without parsing them anew.
            if (!quads) {
                waiting = true;
                return nullptr;
            }
            model->quads = std::move(*quads);
        } else {
            model->quads = model_element_quads(files_.models, resolved);
        }
        if (!resolved.textures.empty()) {
            // Being listed is enough for `particle` to win, even with an empty id; the first layer
            // is used only when the variable is absent.
            if (const auto p = resolved.textures.find(std::string_view("particle"));
                p != resolved.textures.end())
                model->particle = p->second;
            else if (const auto l = resolved.textures.find(gui::generated_layer_names[0]);
                     l != resolved.textures.end())
                model->particle = l->second;
        }
        model->right = display_set_from_transforms(resolved, false);
        model->mirrored = display_set_from_transforms(resolved, true);
        model->model_id = normalised;
        model->cost = quads_cost(model->quads);
        result = std::move(model);
    }
    // Generated quads were made from decoded images already, so only element models are parked;
    // their quads are built once and later calls just ask for the textures.
    if (result && !resolved.generated && !textures_ready(result->quads)) {
        decoding_.emplace(std::move(normalised), std::move(result));
        waiting = true;
        return nullptr;
    }
    baked_.emplace(std::move(normalised), result);
    return result;
}

const std::shared_ptr<const BakedModel>& ModelTables::bake_model_number(std::uint32_t number,
                                                                        bool* waiting_out) {
    // Holds on the first call and whenever the number of ids has changed. Both vectors start
    // afresh, which ends references handed out earlier; models settled before come back from
    // baked_ by id.
    if (numbers_known_.size() != set_->model_ids.size()) {
        numbers_known_.assign(set_->model_ids.size(), false);
        baked_numbers_.assign(set_->model_ids.size(), nullptr);
    }
    if (number >= numbers_known_.size()) {
        // A number outside the set names the empty id.
        if (!empty_id_known_) {
            bool waiting = false;
            empty_id_bake_ = bake_or_wait("", waiting);
            if (waiting) {
                if (waiting_out != nullptr) *waiting_out = true;
                return none_;
            }
        }
        empty_id_known_ = true;
        return empty_id_bake_;
    }
    // A flag of its own is needed because null is also a final answer, for a model that draws
    // nothing.
    if (!numbers_known_[number]) {
        bool waiting = false;
        baked_numbers_[number] = bake_or_wait(set_->model_ids[number], waiting);
        if (waiting) {
            // The flag is set here but not cleared on success, so the caller starts it at false.
            // none_ is a null member, so the reference returned below outlives the call.
            if (waiting_out != nullptr) *waiting_out = true;
            return none_;
        }
        numbers_known_[number] = true;
    }
    return baked_numbers_[number];
}

const std::pair<DisplaySet, DisplaySet>& ModelTables::item_display_sets(std::string_view item_id) {
    if (const auto found = item_display_.find(item_id); found != item_display_.end())
        return found->second;
    const auto colon = item_id.find(':');
    const std::string_view ns =
        colon == std::string_view::npos ? "minecraft" : item_id.substr(0, colon);
    const std::string_view path =
        colon == std::string_view::npos ? item_id : item_id.substr(colon + 1);
    // For example "stone" gives "minecraft:item/stone" and "weapons:rifle" gives
    // "weapons:item/rifle".
    const std::string model_id = std::string(ns) + ":item/" + std::string(path);
    // The answer is not used: a chain that breaks off still gives sets, from the files that were
    // read. Unlike a bake, this does not look at the frame's time.
    load_model_chain(model_id);
    const ResolvedModel resolved = resolve_model_chain(files_.models, model_id);
    auto sets = std::pair{display_set_from_transforms(resolved, false),
                          display_set_from_transforms(resolved, true)};
    return item_display_.emplace(std::string(item_id), std::move(sets)).first->second;
}

std::vector<std::string> model_warning_lines(std::span<const std::string> messages) {
    std::vector<std::string> lines;
    lines.reserve(messages.size());
    // The same wording read_model_chain uses when it has no message list and reports at once.
    for (const std::string& m : messages) lines.push_back(texts::model_left_out(m));
    return lines;
}

}  // namespace client::items
