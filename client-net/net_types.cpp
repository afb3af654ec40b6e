/*
 * Supplies the out-of-line members of ItemView. The value constructor takes its strings and model
 * data by value and moves them into place, so a caller that passes temporaries pays for no copy of
 * the text.
 */
#include "client-net/net_types.hpp"

namespace client_net {

ItemView::ItemView() = default;
ItemView::ItemView(std::string item_, std::int32_t count_, std::optional<std::string> name_,
                   std::optional<std::string> model_, CustomModelData custom_model_data_,
                   std::optional<ItemDamage> damage_, bool glint_)
    : item(std::move(item_)),
      count(count_),
      name(std::move(name_)),
      model(std::move(model_)),
      custom_model_data(std::move(custom_model_data_)),
      damage(damage_),
      glint(glint_) {}
ItemView::ItemView(const ItemView&) = default;
ItemView::ItemView(ItemView&&) noexcept = default;
ItemView& ItemView::operator=(const ItemView&) = default;
ItemView& ItemView::operator=(ItemView&&) noexcept = default;
ItemView::~ItemView() = default;
// A field added to ItemView has to be added here too, or views that differ in it alone compare
// equal. A NaN among the model floats makes a view unequal to its own copy.
bool operator==(const ItemView& a, const ItemView& b) {
    return a.item == b.item && a.count == b.count && a.name == b.name && a.model == b.model &&
           a.custom_model_data == b.custom_model_data && a.damage == b.damage && a.glint == b.glint;
}

}  // namespace client_net
