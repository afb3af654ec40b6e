/*
 * Adapts the icon cache's abstract nodes, models, meshes and drawings to the concrete types of the
 * item models library. Item definitions are compiled from the leaves up, each parent taking over
 * its children's trees, and the result is evaluated for a slot into model references. A loaded
 * model is baked into a mesh made by new_mesh(), and a drawing is then started over that mesh. The
 * casts from the abstract types are unchecked, so the objects passed in must come from this same
 * implementation.
 */
#include "client/fonts/pack_item_models.hpp"

#include "client/items/icon_mesh.hpp"
#include "client/items/icon_model.hpp"
#include "client/items/icon_raster.hpp"
#include "client/items/missing_model.hpp"

#include <algorithm>
#include <limits>
#include <type_traits>
#include <utility>
#include <variant>

namespace client::fonts {

namespace {

// What an IconNode made by compile() points to. The tree is held by value, so a parent can move it
// out without touching the shared pointer.
struct CompiledNode final : IconModelNode {
    items::IconNode tree;
};

struct LoadedModel final : GuiItemModel {
    items::IconModel model;

    explicit LoadedModel(items::IconModel m) : model(std::move(m)) {}
};

struct BakedMesh final : IconMesh {
    items::IconMesh mesh;
    // Four vertices for each quad, so a mesh of 6 quads counts 24.
    std::size_t vertex_count() const override { return mesh.quads.size() * 4; }
    // A view into the mesh's own list, which is valid only while the mesh lives and is not baked
    // again.
    std::span<const std::string> texture_names() const override { return mesh.texture_names; }
};

struct RasterDrawing final : IconDrawing {
    // Borrowed, not owned: the mesh must outlive the drawing and stay unchanged until the drawing
    // is done.
    const items::IconMesh* mesh;
    std::vector<std::shared_ptr<const RgbaImage>> textures;  // kept while drawing
    // Plain pointers to the textures above, in the same order, as the rasteriser takes them. They
    // stay valid because `textures` shares ownership of the images.
    std::vector<const RgbaImage*> images;
    items::IconRaster raster;

    RasterDrawing(const items::IconMesh& m, std::span<const std::shared_ptr<const RgbaImage>> t,
                  std::uint32_t n)
        : mesh(&m), textures(t.begin(), t.end()), raster(n) {
        images.reserve(textures.size());
        for (const auto& image : textures) images.push_back(image.get());
    }
    bool draw(std::chrono::steady_clock::time_point deadline) override {
        return raster.draw(mesh->quads, images, deadline);
    }
    RgbaImage image() const override { return raster.image(); }
};

// Declared ahead because copy_boxed() and copy_tree() call each other.
items::IconNode copy_tree(const items::IconNode& node);

// A null box is copied as a box holding a default node, so the boxes of a copied tree are never
// null.
std::unique_ptr<items::IconNode> copy_boxed(const std::unique_ptr<items::IconNode>& node) {
    return std::make_unique<items::IconNode>(node ? copy_tree(*node) : items::IconNode{});
}

// Copies a tree in depth, which has to be spelled out because branches are held in unique_ptr
// boxes that cannot be copied. The recursion goes as deep as the tree does.
items::IconNode copy_tree(const items::IconNode& node) {
    return std::visit(
        [](const auto& v) -> items::IconNode {
            using V = std::decay_t<decltype(v)>;
            if constexpr (std::is_same_v<V, items::IconNode::Composite>) {
                items::IconNode::Composite out;
                out.children.reserve(v.children.size());
                for (const items::IconNode& child : v.children)
                    out.children.push_back(copy_tree(child));
                return {std::move(out)};
            } else if constexpr (std::is_same_v<V, items::IconNode::Condition>) {
                return {items::IconNode::Condition{v.property, v.index, copy_boxed(v.on_true),
                                                   copy_boxed(v.on_false)}};
            } else if constexpr (std::is_same_v<V, items::IconNode::Select>) {
                // The cases start empty and are filled below, since each one holds a node that
                // needs its own deep copy.
                items::IconNode::Select out{v.property, v.index, {}, copy_boxed(v.fallback)};
                out.cases.reserve(v.cases.size());
                for (const items::IconCase& c : v.cases)
                    out.cases.push_back({c.when, copy_tree(c.node)});
                return {std::move(out)};
            } else if constexpr (std::is_same_v<V, items::IconNode::RangeDispatch>) {
                items::IconNode::RangeDispatch out;
                out.entries.reserve(v.entries.size());
                for (const items::IconEntry& e : v.entries)
                    out.entries.push_back({e.threshold, copy_tree(e.node)});
                out.property = v.property;
                out.normalize = v.normalize;
                out.index = v.index;
                out.fallback = copy_boxed(v.fallback);
                out.scale = v.scale;
                return {std::move(out)};
            } else {
                // The remaining alternatives are copied by their own copy constructors. An
                // alternative that holds child nodes needs a branch of its own above.
                return {v};
            }
        },
        node.value);
}

// The tree of a child node for its parent. The reader hands every child to
// one parent only, so the tree is moved out of it (compile made the object
// itself non-const); a child that is shared after all is copied instead.
items::IconNode take_tree(const IconNode& node) {
    // A null child stands for a default node, so the parent still gets an entry in that place.
    if (!node) return {};
    const auto& compiled = static_cast<const CompiledNode&>(*node);
    // The caller's own pointer accounts for a count of 1, so nobody else can see the tree being
    // emptied. A child held by two parents has a count of 2 and is copied. After the move the
    // child must not be read again.
    if (node.use_count() == 1) return std::move(const_cast<CompiledNode&>(compiled).tree);
    return copy_tree(compiled.tree);
}

// Keeps an absent child apart from a null one: absent stays nullopt, while a present but null
// pointer becomes a default node.
std::optional<items::IconNode> take_optional(const std::optional<IconNode>& node) {
    if (!node) return std::nullopt;
    return take_tree(*node);
}

}  // namespace

// Takes the raw node by value because it consumes it: strings and lists are moved out, and the
// children, compiled earlier, give up their trees. Callers must not go on using a child they
// handed over here, unless they kept another pointer to it, which makes take_tree() copy.
IconNode PackItemModels::compile(RawNode node) {
    items::IconRawNode raw;
    raw.type = std::move(node.type);
    raw.property = std::move(node.property);
    raw.model = std::move(node.model);
    raw.tints = std::move(node.tints);
    raw.models.reserve(node.models.size());
    for (const IconNode& m : node.models) raw.models.push_back(take_tree(m));
    raw.cases.reserve(node.cases.size());
    for (SelectCase& c : node.cases) raw.cases.push_back({std::move(c.when), take_tree(c.node)});
    raw.entries.reserve(node.entries.size());
    for (const RangeEntry& e : node.entries)
        raw.entries.push_back({e.threshold, take_tree(e.node)});
    raw.fallback = take_optional(node.fallback);
    raw.on_true = take_optional(node.on_true);
    raw.on_false = take_optional(node.on_false);
    raw.scale = node.scale;
    raw.normalize = node.normalize;
    raw.index = node.index;
    auto out = std::make_shared<CompiledNode>();
    out->tree = items::compile_item_model_node(std::move(raw));
    return out;
}

void PackItemModels::evaluate(const IconModelNode& tree, const ItemSlotView& slot,
                              std::vector<ModelReference>& out, bool& special) {
    client_net::ItemView view;
    // Clamped before the cast, so a count of 3000000000 becomes 2147483647 instead of turning
    // negative.
    view.count = static_cast<std::int32_t>(
        std::min<std::uint32_t>(slot.count, std::numeric_limits<std::int32_t>::max()));
    view.custom_model_data = slot.custom_model_data;
    // The evaluation reads the maximum damage back as unsigned, so the
    // conversion keeps every value.
    if (slot.damage)
        view.damage = client_net::ItemDamage{slot.damage->first,
                                             static_cast<std::int32_t>(slot.damage->second)};
    items::eval_item_model_node(static_cast<const CompiledNode&>(tree).tree, view, out, special);
}

std::shared_ptr<const GuiItemModel> PackItemModels::load_model(std::string_view name,
                                                               const ResourceReader& reader,
                                                               items::ModelRefusals& refusals) {
    // A model that cannot be loaded gives null here; the refusals object is passed on for the
    // loader to fill.
    auto model = items::load_gui_item_model(name, reader, &refusals);
    if (!model) return nullptr;
    return std::make_shared<const LoadedModel>(std::move(*model));
}

std::optional<items::StackCost> PackItemModels::cost(const GuiItemModel& model,
                                                     items::TextureLookup textures) {
    return items::icon_model_cost(static_cast<const LoadedModel&>(model).model, textures);
}

std::shared_ptr<const GuiItemModel> PackItemModels::missing_model() {
    // Built on the first call and shared from then on, so callers get the same object each time.
    // It is const, as several holders may read it at once.
    static const auto model = std::make_shared<const LoadedModel>(items::missing_icon_model());
    return model;
}

std::unique_ptr<IconMesh> PackItemModels::new_mesh() {
    return std::make_unique<BakedMesh>();
}

// Writes into the caller's mesh, which must come from new_mesh(). A drawing started on that mesh
// reads it by address, so bake before start_drawing() and not during the drawing.
void PackItemModels::bake(IconMesh& mesh, const GuiItemModel& model, std::span<const Rgb> tints) {
    items::bake_gui_item_mesh(static_cast<BakedMesh&>(mesh).mesh,
                              static_cast<const LoadedModel&>(model).model, tints);
}

std::unique_ptr<IconDrawing> PackItemModels::start_drawing(
    const IconMesh& mesh, std::span<const std::shared_ptr<const RgbaImage>> textures,
    std::uint32_t n) {
    // The drawing copies the shared pointers, so the caller may drop its textures, but it keeps
    // only the address of the mesh.
    return std::make_unique<RasterDrawing>(static_cast<const BakedMesh&>(mesh).mesh, textures, n);
}

GuiItemModels& pack_item_models() {
    static PackItemModels models;
    return models;
}

}  // namespace client::fonts
