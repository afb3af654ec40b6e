#pragma once
// Item models for the icon tests: compiled nodes keep the record they were
// read from; "model" nodes pick their model, "composite" nodes all of
// their models, "special" nodes set the flag. A model file lists texture
// names ({"textures":["a","b"]}) and bakes one quad per name, each costing
// a full block face; the missing model is six quads of the missing texture.
// Drawing takes one step per quad and fills the image with the first
// present texture's first pixel.

#include "client/fonts/item_models.hpp"
#include "platform/json/reader.hpp"

#include <map>

namespace client::fonts::testing {

struct RecordedNode final : IconModelNode {
    RawNode raw;
};

// The node must be non-null and made by FakeModels::compile.
inline const RawNode& raw_of(const IconNode& node) {
    return static_cast<const RecordedNode&>(*node).raw;
}

struct FakeModel final : GuiItemModel {
    // One entry per quad, repeats included, unlike the mesh's names.
    std::vector<std::string> textures;
};

struct FakeMesh final : IconMesh {
    std::size_t vertices = 0;
    std::vector<std::string> names;
    std::size_t vertex_count() const override { return vertices; }
    // The span views `names`, so a later bake that adds a name can invalidate it.
    std::span<const std::string> texture_names() const override { return names; }
};

struct FakeModels final : GuiItemModels {
    // Counts attempts, failed ones too, under the name as given: "a" and "minecraft:a" are
    // separate keys.
    std::map<std::string, int> model_loads;
    std::vector<std::uint32_t> rendered_sizes;
    std::vector<std::size_t> rendered_present;  // textures present per rendering
    std::vector<std::size_t> rendered_quads;

    IconNode compile(RawNode node) override {
        auto out = std::make_shared<RecordedNode>();
        out->raw = std::move(node);
        return out;
    }
    // Appends to `out` and only ever raises `special`, so the caller has to start both off.
    // Composites are walked depth first, which keeps references in child order and lets a nested
    // special node set the flag.
    void evaluate(const IconModelNode& tree, const ItemSlotView& slot,
                  std::vector<ModelReference>& out, bool& special) override {
        const RawNode& raw = static_cast<const RecordedNode&>(tree).raw;
        if (raw.type == "special") special = true;
        if (raw.type == "model" && raw.model) out.push_back({*raw.model, {{1, 2, 3}}});
        if (raw.type == "composite")
            for (const IconNode& child : raw.models) evaluate(*child, slot, out, special);
    }
    std::shared_ptr<const GuiItemModel> load_model(std::string_view name,
                                                   const ResourceReader& reader,
                                                   items::ModelRefusals&) override {
        ++model_loads[std::string(name)];
        // Splits at the first colon: "stone" reads assets/minecraft/models/stone.json,
        // "demo:block/x" reads assets/demo/models/block/x.json.
        const std::size_t colon = name.find(':');
        const std::string path = colon == std::string_view::npos
                                     ? "assets/minecraft/models/" + std::string(name) + ".json"
                                     : "assets/" + std::string(name.substr(0, colon)) + "/models/" +
                                           std::string(name.substr(colon + 1)) + ".json";
        auto bytes = reader.read(path);
        // A failed read and an absent file both give null, as does broken JSON below; a file
        // without a texture array still gives a model, with no quads.
        if (!bytes || !*bytes) return nullptr;
        auto parsed = platform::json::parse(
            std::string_view(reinterpret_cast<const char*>((*bytes)->data()), (*bytes)->size()));
        if (!parsed) return nullptr;
        auto model = std::make_shared<FakeModel>();
        if (const auto* list = parsed->find("textures"); list && list->if_array())
            for (const auto& t : *list->if_array()) model->textures.push_back(*t.if_string());
        return model;
    }
    std::optional<items::StackCost> cost(const GuiItemModel& model, items::TextureLookup) override {
        const std::size_t quads = static_cast<const FakeModel&>(model).textures.size();
        // Three textures cost 3 quads and 768.0.
        return items::StackCost{quads, 256.0 * static_cast<double>(quads)};
    }
    std::shared_ptr<const GuiItemModel> missing_model() override {
        auto model = std::make_shared<FakeModel>();
        model->textures.assign(6, "minecraft:missingno");
        return model;
    }
    std::unique_ptr<IconMesh> new_mesh() override { return std::make_unique<FakeMesh>(); }
    // Adds to what the mesh already holds, so several models can share one. Textures a, b, a add
    // 12 vertices but only two names, in order of first appearance.
    void bake(IconMesh& mesh, const GuiItemModel& model, std::span<const Rgb>) override {
        auto& m = static_cast<FakeMesh&>(mesh);
        for (const std::string& t : static_cast<const FakeModel&>(model).textures) {
            m.vertices += 4;
            if (std::find(m.names.begin(), m.names.end(), t) == m.names.end()) m.names.push_back(t);
        }
    }
    struct Drawing final : IconDrawing {
        std::size_t steps_left;
        RgbaImage out;
        bool draw(std::chrono::steady_clock::time_point deadline) override {
            while (steps_left > 0) {
                --steps_left;
                // At least one step is taken per call, so repeated calls finish even with a
                // deadline already past: three steps then return false, false, true. The clock is
                // not asked after the last step, so a finished drawing never reports itself
                // unfinished.
                if (steps_left > 0 && std::chrono::steady_clock::now() >= deadline) return false;
            }
            return true;
        }
        // The picture is complete from the start, so its pixels don't show whether draw has
        // finished.
        RgbaImage image() const override { return out; }
    };
    std::unique_ptr<IconDrawing> start_drawing(
        const IconMesh& mesh, std::span<const std::shared_ptr<const RgbaImage>> textures,
        std::uint32_t n) override {
        // Recorded when a drawing starts, so one abandoned halfway still counts.
        rendered_sizes.push_back(n);
        rendered_quads.push_back(mesh.vertex_count() / 4);
        std::size_t present = 0;
        // Opaque magenta stays when no texture is present.
        std::array<std::uint8_t, 4> colour{255, 0, 255, 255};
        for (const auto& t : textures) {
            if (!t) continue;
            // The increment counts every present texture while only the first gives its colour,
            // which needs at least one pixel.
            if (present++ == 0) std::copy_n(t->pixels.begin(), 4, colour.begin());
        }
        rendered_present.push_back(present);
        auto out = std::make_unique<Drawing>();
        out->steps_left = mesh.vertex_count() / 4;
        out->out = {n, n, std::vector<std::uint8_t>(std::size_t{n} * n * 4)};
        for (std::size_t i = 0; i < out->out.pixels.size(); i += 4)
            std::copy(colour.begin(), colour.end(), &out->out.pixels[i]);
        return out;
    }
};

}  // namespace client::fonts::testing
