#pragma once
// Readers of block-entity data that build on server texts: one side of a
// sign, and an item stack stored in NBT as an ItemView. Never fail: missing
// or ill-typed data gives the defaults.

#include "client-net/net_types.hpp"
#include "client-net/text/nbt_ref.hpp"
#include "client-net/text/rich_text.hpp"

#include <array>
#include <optional>
#include <string>

namespace client_net {

struct SignSide {
    std::array<RichText, 4> lines;
    std::string colour = "black";
    bool glowing = false;
};

// `side` is the value of "front_text" or "back_text", absent when missing.
SignSide read_sign_side(std::optional<NbtRef> side);
// Nothing for an empty slot.
std::optional<ItemView> read_item_view_nbt(NbtRef item);

}  // namespace client_net
