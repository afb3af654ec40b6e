#pragma once
// An item stack as drawn in the world: its definition evaluated for the
// place it is shown, the models baked, their tint colours worked out; and
// the display transform a model uses in a context.

#include "client/items/model_tables.hpp"

#include <cstdint>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace client::items {

enum class DisplayContext : std::uint8_t {
    None = 0,
    ThirdPersonLeftHand = 1,
    ThirdPersonRightHand = 2,
    FirstPersonLeftHand = 3,
    FirstPersonRightHand = 4,
    Head = 5,
    Gui = 6,
    Ground = 7,
    Fixed = 8,
    OnShelf = 9,
};

// "none", "thirdperson_lefthand", ... "on_shelf".
std::string_view display_context_name(DisplayContext context);
// A context number from the network: anything outside 1-9 is none.
DisplayContext display_context_from_byte(std::uint8_t value);

// One model to draw and its tint colours (0xRRGGBB).
struct ResolvedItemModel {
    std::vector<std::uint32_t> tints;
    std::shared_ptr<const BakedModel> model;
};

// The same as a list the caller keeps between frames: the colours of every
// model sit in one array, so a steady frame resolves its stacks without
// allocating. The models stay valid as long as the tables (which never drop
// a baked model); no reference is counted per drawn stack.
struct ItemModelList {
    struct Entry {
        const BakedModel* model = nullptr;
        std::uint32_t first_tint = 0;
        std::uint32_t tint_count = 0;
    };
    std::vector<Entry> models;
    std::vector<std::uint32_t> tints;

    void clear() {
        models.clear();
        tints.clear();
    }
    std::span<const std::uint32_t> tints_of(const Entry& e) const {
        return std::span(tints).subspan(e.first_tint, e.tint_count);
    }
};

// Appends to `out` (not cleared) the models of the stack in evaluation order.
// The models one stack draws together are held to the stack budget: past it
// the stack appends the missing model alone, and its definition is reported
// once for the run. While some of its models wait for the frame's item time
// a stack appends nothing, unless the others already pass the budget.
void item_model_for_stack(ModelTables& tables, const ItemView& view, DisplayContext context,
                          ItemModelList& out);
std::vector<ResolvedItemModel> item_model_for_stack(ModelTables& tables, const ItemView& view,
                                                    DisplayContext context);

// The particle texture of one of the stack's ground models (index modulo
// their number).
std::optional<std::string> pick_model_variant(ModelTables& tables, const ItemView& view,
                                              std::uint32_t index);

Mat4 baked_display_transform(const BakedModel& model, DisplayContext context);
// The transform of the item's own model file "{namespace}:item/{path}",
// without its definition.
Mat4 item_display_transform(ModelTables& tables, std::string_view item_id, DisplayContext context);

}  // namespace client::items
