#pragma once
// The weapon data of the first-person view, loaded once at start: every
// item definition compiled into the shared item model set, the models its
// first-person contexts reach with their parent chains, the wide textures
// that can carry view-model blocks decoded, and the weapon meshes grouped
// by texture with their cutout quads before their translucent ones.
// Parsing and decoding run on short-lived workers; everything else on the
// calling thread.
//
// A file that does not read or parse leaves out only what it defines (an
// item, the rest of a chain, a texture); its message is printed and the
// first sixteen are kept. The textures are read and decoded by an image
// loader, a few at a time within a byte budget, and what the decoded weapon
// textures keep in all has a bound of its own: the load's peak stays near
// the two, whatever a pack holds.

#include "client/items/element_quads.hpp"
#include "client/items/item_error.hpp"
#include "client/items/item_evaluation.hpp"
#include "client/items/item_model_set.hpp"
#include "client/items/item_set_loader.hpp"
#include "client/items/model_budget.hpp"
#include "client/items/model_resolution.hpp"
#include "client/items/parallel_parse.hpp"
#include "client/render/viewmodel_data.hpp"
#include "client/resources/image_loader.hpp"
#include "client/resources/layers.hpp"
#include "platform/base/text_hash.hpp"
#include "platform/rt/channel.hpp"
#include "platform/rt/thread.hpp"

#include <tl/expected.hpp>

#include <chrono>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <unordered_map>
#include <utility>
#include <vector>

namespace client::items {

struct WeaponMeshGroup {
    std::uint32_t texture = 0;
    std::uint32_t first_quad = 0;
    std::uint32_t opaque = 0;
    std::uint32_t translucent = 0;
    bool operator==(const WeaponMeshGroup&) const = default;
};

// Four vertices a quad, 24 bytes each: the view model's vertex layout.
struct WeaponMesh {
    WeaponMesh();
    WeaponMesh(const WeaponMesh&);
    WeaponMesh(WeaponMesh&&) noexcept;
    WeaponMesh& operator=(const WeaponMesh&);
    WeaponMesh& operator=(WeaponMesh&&) noexcept;
    ~WeaponMesh();

    std::vector<ModelVertex> vertices;
    std::vector<WeaponMeshGroup> groups;
    // What drawing it costs, counted once at load from the quads that a
    // baked model of the same elements has.
    StackCost cost;
};

// The mesh of an entry drawn as the missing model, which the view model
// carries itself: its model file was refused for its elements with no copy
// within the budget.
inline constexpr std::uint32_t missing_weapon_mesh = 0xFFFFFFFF;

struct WeaponTexture {
    std::string name;
    std::vector<std::uint8_t> pixels;  // RGBA8, rows from the top
    std::uint32_t width = 0, height = 0;
};

struct WeaponData {
    // One per model id of the set, present for the models with a mesh and
    // for those drawn as the missing model.
    std::vector<std::optional<FirstPersonModelEntry>> entries;
    std::vector<WeaponMesh> meshes;
    std::vector<WeaponTexture> textures;  // only those a mesh uses, by texture id
    std::vector<std::string> messages;    // the first 16 per-file failures
    std::uint64_t more_failures = 0;      // beyond those
    std::uint64_t items_compiled = 0, item_definition_bytes = 0, item_nodes = 0;
    std::uint64_t first_person_models = 0, model_files = 0, entries_present = 0;
    std::uint64_t mesh_count = 0, quads = 0, texture_count = 0;
    double item_ms = 0, model_ms = 0, texture_ms = 0;
    // The most bytes of decoded pixels the texture loads held at once, those
    // the workers dropped included: each load counts its decoded size from
    // its hand-over to the workers until its pixels are taken, or until its
    // answer comes without them.
    std::uint64_t peak_decode_bytes = 0;
    std::shared_ptr<const ItemModelSet> set;
};

inline constexpr std::uint64_t default_decode_budget = 128ull << 20;
// What the weapon textures decoded may keep in all: past it a texture is
// not a weapon texture, with one warning. It is spent in the order of the
// textures' ids, each weapon texture followed at once by the plain
// textures it is drawn beside.
inline constexpr std::uint64_t weapon_texture_budget = 128ull << 20;
// A texture narrower than this cannot hold a block's header row.
inline constexpr std::uint32_t min_weapon_texture_width = 104;

struct WeaponLoadOptions {
    // There is no side that takes any texture: whoever loads says which
    // device the textures are for.
    explicit WeaponLoadOptions(std::uint32_t device_side) : max_texture_side(device_side) {}

    ParseWorkers workers;
    std::uint64_t item_batch = item_batch_bytes;
    // The decoded pixels of the loads in flight, each counted at the most an
    // image may take; one load still goes alone.
    std::uint64_t decode_budget = default_decode_budget;
    std::uint64_t texture_budget = weapon_texture_budget;
    // The widest and tallest texture the device takes. A weapon texture
    // past it is left out as it is decoded, with one warning, before it
    // counts toward the bound: fitted, its pixels would no longer say what
    // its block says of them.
    std::uint32_t max_texture_side;
    // Each per-file failure's warning line, as it happens; stderr when unset.
    std::function<void(std::string_view)> print;
    // Where model files refused for their elements are reported, shared
    // with the other item roads; through `print` when unset.
    ModelRefusals* refusals = nullptr;
    // Called once the textures are read, before the meshes are built, on
    // the thread that reads them. Whatever it throws ends the load as any
    // fault there does; tests make it throw.
    std::function<void()> textures_read;
};

tl::expected<WeaponData, ItemError> load_weapon_data(const resources::ResourceReader& source,
                                                     const WeaponLoadOptions& options);

// The same load in two steps, so that a start need not wait for the
// textures: the items and the models at once, on the calling thread, and the
// textures and the meshes on the thread "quenk-silah", beside the frames at
// background priority, the textures read and decoded by an image loader of
// its own whose workers read through readers that `textures` opens (at the
// start, on the calling thread). The caller takes the whole data once it is
// done. Whatever either step throws fails the load as a stopped worker does.
class WeaponDataLoad {
public:
    static tl::expected<WeaponDataLoad, ItemError> start(
        const resources::ResourceReader& source, resources::ReaderOpener textures,
        WeaponLoadOptions options, std::chrono::nanoseconds join_limit = std::chrono::seconds(2));
    WeaponDataLoad(WeaponDataLoad&&) noexcept;
    WeaponDataLoad& operator=(WeaponDataLoad&&) = delete;
    // A load still running ends before its next texture, waited for at most
    // the join limit; past it, it is left to the program's end.
    ~WeaponDataLoad();

    // The item model set, compiled by the first step.
    const std::shared_ptr<const ItemModelSet>& set() const { return set_; }
    // The data once the textures and meshes are done, given once; none
    // before, without waiting. A load that failed on its thread is given
    // as its error, and what it met before is said then as well.
    std::optional<tl::expected<WeaponData, ItemError>> take();

    // A warning met on the thread: a line for the refusals under a path, or
    // for the printer without one.
    struct Warning {
        std::string path, line;
    };

private:
    struct State;
    struct Finished {
        tl::expected<WeaponData, ItemError> data;
        std::vector<Warning> warnings;
    };
    WeaponDataLoad();

    std::shared_ptr<const ItemModelSet> set_;
    std::shared_ptr<State> state_;
    std::optional<platform::rt::Receiver<Finished>> done_;
    std::optional<tl::expected<WeaponData, ItemError>> finished_;
    platform::rt::Thread thread_;
    std::chrono::nanoseconds join_limit_{};
};

// Quad q uses 4q, 4q+1, 4q+2, 4q+2, 4q+3, 4q.
std::vector<std::uint32_t> quad_index_list(std::uint32_t quads);

// Texture id to whether it decoded as a weapon texture, and its index.
struct WeaponTextureSlot {
    bool weapon = false;
    std::uint32_t index = 0;
};
using WeaponTextureTable = platform::TextMap<WeaponTextureSlot>;

// The face of a view-model block that the carrier pixel under a quad's
// first corner, at (u, v) of the image, stands for.
std::optional<render::CarrierFace> corner_carrier(const render::ImageView& image, float u, float v);

// The meshes of the resolved first-person models (ascending model id):
// fills the entries of models whose quads all lie on weapon textures and
// that reach a view-model block, shares one mesh among models with the same
// elements owner and textures, and drops the textures no mesh uses.
std::vector<WeaponMesh> build_weapon_meshes(
    const ModelTable& table, std::span<const std::pair<std::uint32_t, ResolvedModel>> models,
    const WeaponTextureTable& slots, std::vector<WeaponTexture>& textures,
    std::vector<std::optional<FirstPersonModelEntry>>& entries);

}  // namespace client::items
