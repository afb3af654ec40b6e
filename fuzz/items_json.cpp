// Model files and item definitions come from the client jar and from the
// server's texture pack: any bytes must give a record or an error, and
// whatever reads must compile, evaluate, resolve, bake and draw as an icon
// without faults.
#include "client/items/element_quads.hpp"
#include "client/items/icon_mesh.hpp"
#include "client/items/icon_raster.hpp"
#include "client/items/item_evaluation.hpp"
#include "client/items/item_model_set.hpp"
#include "client/items/model_file.hpp"
#include "platform/json/reader.hpp"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string_view>

using namespace client::items;

// Tries the same text twice, independently: first as a model file, then as an item definition. A
// refusal is fine in either half as long as its error carries a message; the aborts mark results
// that break a rule.
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view text(reinterpret_cast<const char*>(data), size);

    if (auto model = parse_model_json(text)) {
        ModelTable table;
        // The model is moved into the table as its only entry, so later steps must reach it by
        // this id and cope with any other id being absent.
        table.emplace("minecraft:m", std::move(*model));
        const ResolvedModel resolved = resolve_model_chain(table, "minecraft:m");
        // The top byte of `packed` must lie in 0 to 127 or be exactly 255: 0x7F passes, 0x80
        // aborts.
        for (const ModelQuad& q : model_element_quads(table, resolved))
            if ((q.vertices[0].packed >> 24) > 127 && (q.vertices[0].packed >> 24) != 0xFF)
                std::abort();
        (void)display_set_from_transforms(resolved, true);
        if (const auto icon = icon_model_of(table, "minecraft:m", GuiLight::NotGiven)) {
            IconMesh mesh;
            const Rgb tints[] = {{10, 20, 30}};
            bake_gui_item_mesh(mesh, *icon, tints);
            const auto image = build_item_icon_image(mesh.quads, {}, 2);
            // The size argument of 2 must give exactly 16 elements, however many quads the mesh
            // holds.
            if (image.pixels.size() != 16) std::abort();
        }
    } else if (model.error().message.empty()) {
        std::abort();
    }

    if (auto item = parse_item_json(text)) {
        ItemModelSet set;
        const std::uint32_t root = set.intern_item_model_node(item->model);
        // Interning an equal node again must return the same index rather than add a second root.
        if (set.intern_item_model_node(item->model) != root) std::abort();
        // The view is fixed, so the input alone decides which models are collected.
        client_net::ItemView view;
        view.count = 3;
        view.custom_model_data.flags = {true, false};
        view.custom_model_data.floats = {0.5f};
        std::vector<ModelPair> out;
        collect_item_models(set, root, view, {"gui", false, false}, out);
        // Each pair holds indexes into the set's own tables, so one at or past a table's end would
        // make a later lookup read out of bounds.
        for (const ModelPair& p : out)
            if (p.model >= set.model_ids.size() || p.tints >= set.tint_lists.size()) std::abort();
        // The ids are not checked; this walk over the same root only has to finish without a
        // fault.
        std::vector<std::uint32_t> ids;
        first_person_model_ids(set, root, ids);
    } else if (item.error().message.empty()) {
        std::abort();
    }

    return 0;
}
