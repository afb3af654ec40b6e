// Recipe displays: read and written here, apart from the other inventory
// forms.

#include "calyra-protocol/packets/game/inventory.hpp"

namespace calyra_protocol::packets::game {

// Each case number must be the index of its type in RecipeDisplay, because write sends index() as
// the kind.
calyra_buf::BufStatus RecipeDisplayForm::read_into(Cursor& c, value_type& out) {
    // Held until return, so the slot displays nested in the recipe are read while it is in force.
    calyra_inventory::NestingGuard guard;
    if (guard.too_deep()) [[unlikely]]
        return tl::unexpected(calyra_inventory::NestingGuard::error());
    switch (TRY(calyra_buf::read_varint(c))) {
        case 1:
            return calyra_buf::read_fields_into(c, out.emplace<ShapedCraftingRecipeDisplay>());
        case 2:
            return calyra_buf::read_fields_into(c, out.emplace<FurnaceRecipeDisplay>());
        case 3:
            return calyra_buf::read_fields_into(c, out.emplace<StonecutterRecipeDisplay>());
        case 4:
            return calyra_buf::read_fields_into(c, out.emplace<SmithingRecipeDisplay>());
        default:
            // Kind 0 and kinds outside 1 to 4, negative ones included, are read as shapeless
            // instead of being refused.
            return calyra_buf::read_fields_into(c, out.emplace<ShapelessCraftingRecipeDisplay>());
    }
}

BufResult<RecipeDisplay> RecipeDisplayForm::read(Cursor& c) {
    RecipeDisplay out;
    // On failure TRY returns here, so the partly filled display is dropped.
    TRY(read_into(c, out));
    return out;
}

WriteResult RecipeDisplayForm::write(const value_type& v, WriteBuf& b) {
    calyra_buf::write_varint(static_cast<std::int32_t>(v.index()), b);
    return std::visit([&b](const auto& d) { return calyra_buf::write_fields(d, b); }, v);
}

}  // namespace calyra_protocol::packets::game
