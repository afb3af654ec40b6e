#pragma once
// The name of the item in a slot: its custom name, else its item or block
// name from the packs' language files (Turkish over English), else a name
// made from its id ("diamond_sword" -> "Diamond Sword").

#include "client/fonts/item_icons.hpp"

#include <string>

namespace client::fonts {

std::string item_display_name(ItemIconCache& cache, const ItemSlotView& slot);
// The id's last path segment, split at "_", each piece's first character
// in full upper case.
std::string title_case_id(std::string_view path);

}  // namespace client::fonts
