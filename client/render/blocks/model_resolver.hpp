#pragma once
// Block model resolution: a model's parent chain is walked, its texture
// variables merged and looked up, and the elements of the nearest model of
// the chain that has any turned into elements whose faces name sprites.
// Model files are read at most once per resolver, hits and misses alike,
// and each resolved model is shared by everything that names it.

#include "client/render/blocks/bake_workers.hpp"
#include "client/render/element_rotation.hpp"
#include "client/render/math.hpp"
#include "client/resources/block_model.hpp"
#include "client/resources/layers.hpp"
#include "client/resources/model_refusals.hpp"

#include <array>
#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <span>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

namespace client::render {

struct TextureRef {
    std::string name;  // namespaced sprite name
    bool force_translucent = false;
    bool operator==(const TextureRef&) const = default;
};

struct ResolvedFace {
    std::uint8_t direction = 0;  // 0 down, 1 up, 2 north, 3 south, 4 west, 5 east
    TextureRef texture;
    std::optional<std::array<float, 4>> uv;  // sixteenths: u, v of one corner, then the other
    std::uint8_t cull = 255;                 // a direction, 255 for none
    std::uint8_t rotation = 0;               // quarter turns
    bool tinted = false;
    std::int32_t tintindex = -1;
};

struct ResolvedElement {
    Float3 from, to;  // sixteenths
    std::optional<ElementRotation> rotation;
    bool shade = true;
    std::vector<ResolvedFace> faces;  // in direction order, only those the element gives
};

struct ResolvedModel {
    std::vector<ResolvedElement> elements;
    std::optional<TextureRef> particle;
    // The chain reached a model file of a texture pack that could not be
    // read, or one refused for its elements with no copy within the budget:
    // the block is drawn flat.
    bool broken_pack_file = false;
};

// Variable name to its value, the nearest model's definition winning.
using TextureMap = std::map<std::string_view, const resources::RawTexture*, std::less<>>;

// "down" and "bottom" 0, "up" and "top" 1, "north" 2, "south" 3, "west" 4,
// "east" 5; 255 for anything else.
std::uint8_t face_direction(std::string_view name);

// Loops of texture references met, each as its variable names in order.
using TextureLoops = std::vector<std::vector<std::string>>;

// One leading '#' is dropped; a reference that names no variable, a loop and
// a chain of more than 32 references give "quenk:missing". A loop is added
// to `loops` when given.
TextureRef resolve_texture_variable(const TextureMap& textures, std::string_view name,
                                    TextureLoops* loops = nullptr);
std::optional<ResolvedFace> resolve_face(const resources::RawElement& element,
                                         std::uint8_t direction, const TextureMap& textures,
                                         TextureLoops* loops = nullptr);
ResolvedElement resolve_element(const resources::RawElement& element, const TextureMap& textures,
                                TextureLoops* loops = nullptr);

class ModelResolver {
public:
    explicit ModelResolver(const resources::ResourceLayers& layers) : layers_(&layers) {}

    // Never fails: a chain that cannot be read resolves to what could be read.
    std::shared_ptr<const ResolvedModel> resolve_model(std::string_view name);

    // Reads every model file the chains of these names reach, on the
    // workers, so that resolving them reads nothing more; then resolves
    // them, also on the workers.
    void resolve_all(std::span<const std::string> names, const BakeWorkers& workers);

    // Drops the model files read so far; the models resolved stay, and one
    // not yet resolved reads its files again.
    void forget_files();

    // Names whose file was missing or unreadable (built-in names never are).
    const std::set<std::string>& unreadable_models() const { return unreadable_; }
    // The model files of texture packs that could not be read: the file's
    // path and the reason. Their models are not among the unreadable ones.
    const std::map<std::string, std::string>& broken_pack_files() const { return broken_files_; }
    // Each parent chain that loops, once, as "a -> b -> a".
    const std::set<std::string>& parent_loops() const { return parent_loops_; }
    // Each loop of texture references, once, with the first model (by name)
    // that met it: "model: #a -> #b -> #a".
    const std::map<std::string, std::string>& texture_loops() const { return texture_loops_; }
    // The model files refused for their elements, each with its one warning
    // line; the copy within the budget below each is read in its place, and
    // a model without one is among neither the unreadable models nor the
    // broken files.
    const std::map<std::string, std::string>& refused_files() const { return refused_files_; }

private:
    struct ReadResult {
        std::shared_ptr<const resources::RawModel> model;  // none for a miss
        bool unreadable = false;
        std::string broken_path, broken_reason;
        std::optional<resources::ModelStandIn> refused;  // of the file at `path`
        std::string path;
    };
    struct Loops {
        std::vector<std::string> parents;
        std::vector<std::pair<std::string, std::string>> textures;  // (loop, model)
    };
    static ReadResult read_model(const resources::ResourceLayers& layers,
                                 resources::ModelRefusals& refusals, const std::string& name);
    void store(const std::string& name, ReadResult result);
    const resources::RawModel* cached(const std::string& name, bool& known) const;
    void prefetch(std::span<const std::string> names, const BakeWorkers& workers);
    ResolvedModel resolve_uncached(std::string_view name, Loops& loops);
    void note(Loops& loops);

    const resources::ResourceLayers* layers_;
    std::unordered_map<std::string, std::shared_ptr<const resources::RawModel>> raw_;
    std::unordered_map<std::string, std::shared_ptr<const ResolvedModel>> resolved_;
    std::set<std::string> unreadable_;
    std::map<std::string, std::string> broken_files_;
    std::set<std::string> broken_models_;
    std::set<std::string> parent_loops_;
    std::map<std::string, std::string> texture_loops_;
    std::map<std::string, std::string> refused_files_;
    // The workers read through it at once. It prints nothing: refused_files()
    // gives its lines to the bake's warnings.
    resources::ModelRefusals refusals_{[](std::string_view) {}};
    bool reading_ = true;  // off while resolving on the workers
};

}  // namespace client::render
