#pragma once
// The icon cache's item models from the packs, through the item models
// library: nodes compiled into its icon tree and evaluated for a slot,
// models loaded along their parent chains, baked into its icon meshes and
// drawn by its rasteriser. It holds no state of its own, so one instance
// serves every cache.

#include "client/fonts/item_models.hpp"

namespace client::fonts {

class PackItemModels final : public GuiItemModels {
public:
    IconNode compile(RawNode node) override;
    void evaluate(const IconModelNode& tree, const ItemSlotView& slot,
                  std::vector<ModelReference>& out, bool& special) override;
    std::shared_ptr<const GuiItemModel> load_model(std::string_view name,
                                                   const ResourceReader& reader,
                                                   items::ModelRefusals& refusals) override;
    std::optional<items::StackCost> cost(const GuiItemModel& model,
                                         items::TextureLookup textures) override;
    std::shared_ptr<const GuiItemModel> missing_model() override;
    std::unique_ptr<IconMesh> new_mesh() override;
    void bake(IconMesh& mesh, const GuiItemModel& model, std::span<const Rgb> tints) override;
    std::unique_ptr<IconDrawing> start_drawing(
        const IconMesh& mesh, std::span<const std::shared_ptr<const RgbaImage>> textures,
        std::uint32_t n) override;
};

// The instance that icon caches use unless they are given another.
GuiItemModels& pack_item_models();

}  // namespace client::fonts
