#pragma once
// The renderer's model caches: model files with their parent chains read
// from the resource layers and models baked into shared quads with their
// display sets (generated item layers included), each texture taken from
// the item textures the roads share (item_textures.hpp). Every result,
// failures too, is kept for the life of the tables, so each file is read
// and parsed at most once. Main thread only.

#include "client/items/element_quads.hpp"
#include "client/items/item_evaluation.hpp"
#include "client/items/item_model_set.hpp"
#include "client/items/model_budget.hpp"
#include "client/items/model_resolution.hpp"
#include "client/resources/layers.hpp"
#include "client/resources/png.hpp"
#include "platform/base/function_ref.hpp"
#include "platform/base/text_hash.hpp"

#include <array>
#include <cstddef>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <unordered_map>
#include <unordered_set>
#include <utility>
#include <vector>

namespace client::items {

struct BakedModel {
    DisplaySet right;
    DisplaySet mirrored;  // for the left-hand contexts
    std::string model_id;
    std::vector<ModelQuad> quads;
    std::optional<std::string> particle;
    // What drawing the quads costs, counted once at bake: the figure the
    // held, entity and first-person roads judge its stacks by, and the one
    // the icons give the same model (icon_model_cost).
    StackCost cost;
};

// The item definitions whose stacks were refused for their cost, each
// reported once through the shared refusals. Asking again for one already
// reported allocates nothing, so a frame that draws it stays
// allocation-free.
class StackRefusals {
public:
    // `model_id` is the id that found `entry` in the item model set; the
    // warning names its file, "assets/<ns>/items/<path>.json".
    void report(ModelRefusals& refusals, const ItemModelEntry& entry, std::string_view model_id);

private:
    std::unordered_set<const ItemModelEntry*> reported_;
};

// Model files read along parent chains: each file read and parsed once,
// its parent normalised, and a file found that did not read remembered.
struct ChainFiles {
    ModelTable models;
    platform::TextSet failed;
    std::size_t reads = 0;
};

// Reads the chain of `id` (normalised) into `files` as far as it can be
// read, at most max_chain_lookups files, each through read_model_file and
// parse_model_json; `parsed` sees each file's id and text once it reads.
// A file that is found but does not read ends the chain and is said once
// for every road that shares `refusals`: into `messages` for the caller
// to print when given, else printed through `refusals` (model_left_out).
// True when the chain reaches a file refused for its elements with no copy
// within the budget: the model draws as the missing model.
bool read_model_chain(
    ChainFiles& files, const resources::ResourceReader& reader, ModelRefusals& refusals,
    std::string_view id, std::vector<std::string>* messages,
    platform::FunctionRef<void(std::string_view id, std::string_view text)> parsed);

class ModelTables {
public:
    // The layers and the shared work (when given) must outlive the tables;
    // without the shared work the time is not limited and refusals go to
    // stderr.
    ModelTables(const resources::ResourceReader& layers, std::shared_ptr<const ItemModelSet> set,
                ItemWork* work = nullptr);

    // The model and its ancestors, as far as they can be loaded (at most
    // 32); true when the chain reaches a model file refused for its
    // elements with no copy within the budget, which draws as the missing
    // model.
    bool load_model_chain(std::string_view id);
    // Null for a model that draws nothing (not found or unreadable), and
    // for one not baked yet when the frame's item time is spent: that one is
    // baked when it is asked for on a later frame. A model past the stack
    // budget on its own keeps only what its cost needs to show it.
    std::shared_ptr<const BakedModel> bake_model(std::string_view id);
    // The same for a model id number of the item model set, without
    // hashing its id once it is known; `waiting`, when given, is set when
    // the model is not baked yet for want of time. Both give null, and set
    // `waiting`, while the model's textures are still being decoded.
    const std::shared_ptr<const BakedModel>& bake_model_number(std::uint32_t number,
                                                               bool* waiting = nullptr);
    // Null while the texture is being decoded, with `decoding` set then
    // (when given): the shared work's item texture, the missing texture for
    // one that cannot be had.
    std::shared_ptr<const TextureImage> load_texture_image(std::string_view name, bool* decoding);

    const ItemModelSet& item_model_set() const { return *set_; }
    // The frame's item time the tables' work is charged to.
    ItemWorkTime& work_time() { return work().time; }
    const ModelTable& models() const { return files_.models; }

    // The definition found by `model_id` gives a stack over the stack
    // budget: reported once for the run.
    void refuse_stack(const ItemModelEntry& entry, std::string_view model_id) {
        stack_refusals_.report(work().refusals, entry, model_id);
    }
    // A model drawn in no stack passes the stack budget alone: reported
    // once for the run, named by its file.
    void refuse_model(std::string_view model_id);

    // The pair buffer the stack resolution evaluates into; taken and put back
    // by each call so the evaluation does not allocate.
    std::vector<ModelPair> take_pair_scratch() { return std::move(pairs_); }
    void put_pair_scratch(std::vector<ModelPair> pairs) { pairs_ = std::move(pairs); }

    // The display sets of an item's own model file, by item id as passed.
    const std::pair<DisplaySet, DisplaySet>& item_display_sets(std::string_view item_id);

    // The model files that were found but did not read, "Model ({}) okunamadı:
    // ...", each once for every road that shares the refusals, since the last
    // call. The caller prints them; the models
    // draw nothing and everything else goes on.
    std::vector<std::string> take_messages();

    std::size_t model_reads() const { return files_.reads; }

private:
    // Whether every texture the quads name is decoded (or cannot be read);
    // their decodes start here.
    bool textures_ready(std::span<const ModelQuad> quads);
    ItemWork& work() { return work_ != nullptr ? *work_ : own_work_; }
    // Sets `waiting` instead when the frame has no time left for a bake, or
    // while the model's textures are being decoded.
    std::shared_ptr<const BakedModel> bake_or_wait(std::string_view id, bool& waiting);
    // None while any layer's texture is being decoded (their decodes start
    // here); the faces follow the images asked for here, each asked once, so
    // a decode that answers on the way cannot leave a layer without its edges.
    std::optional<std::vector<ModelQuad>> generated_model_quads(const ResolvedModel& resolved);

    const resources::ResourceReader* layers_;
    ItemWork* work_;
    ItemWork own_work_;
    std::vector<ModelPair> pairs_;
    std::shared_ptr<const ItemModelSet> set_;
    ChainFiles files_;
    platform::TextMap<std::shared_ptr<const BakedModel>> baked_;
    // Baked, with textures still being decoded.
    platform::TextMap<std::shared_ptr<const BakedModel>> decoding_;
    platform::TextMap<std::pair<DisplaySet, DisplaySet>> item_display_;
    std::vector<std::shared_ptr<const BakedModel>> baked_numbers_;
    std::vector<bool> numbers_known_;
    std::shared_ptr<const BakedModel> empty_id_bake_;
    const std::shared_ptr<const BakedModel> none_;
    bool empty_id_known_ = false;
    std::vector<std::string> messages_;
    StackRefusals stack_refusals_;
};

// The lines to print for models that did not read ("Uyarı: ...").
std::vector<std::string> model_warning_lines(std::span<const std::string> messages);

}  // namespace client::items
