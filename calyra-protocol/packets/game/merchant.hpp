#pragma once
// The villager trades: what each offer costs and gives. Apart from the other
// container records because the costs hold data components by value, whose
// header is one of the heaviest below the packets.

#include "calyra-inventory/component_value.hpp"
#include "calyra-protocol/forms.hpp"

#include <string_view>
#include <vector>

namespace calyra_protocol::packets::game {

using namespace calyra_protocol::form;

// A data component's kind and value; kinds outside the table read as 0.
struct TypedComponent {
    using value_type = calyra_inventory::TypedDataComponent;
    static constexpr std::size_t min_size = 1;
    static BufResult<value_type> read(Cursor& c) {
        return calyra_inventory::read_typed_data_component(c);
    }
    static WriteResult write(const value_type& v, WriteBuf& b) {
        return calyra_inventory::write_typed_data_component(v, b);
    }
};

struct ItemCost {
    static constexpr std::string_view record_name = "ItemCost";
    registries::Item item{};
    std::int32_t count = 0;
    // The components the offered stack must carry with exactly these values.
    std::vector<calyra_inventory::TypedDataComponent> components;
    static void fields(auto& self, auto& v) {
        v(Reg<registries::Item>{}, "item", self.item);
        v(VarInt{}, "count", self.count);
        v(List<TypedComponent>{}, "components", self.components);
    }
    bool operator==(const ItemCost&) const = default;
};

struct MerchantOffer {
    static constexpr std::string_view record_name = "MerchantOffer";
    ItemCost base_cost_a;
    ItemStack result;
    std::optional<ItemCost> cost_b;
    bool out_of_stock = false;
    std::int32_t uses = 0, max_uses = 0, xp = 0, special_price_diff = 0;
    float price_multiplier = 0;
    std::int32_t demand = 0;
    static void fields(auto& self, auto& v) {
        v(Record<ItemCost>{}, "base_cost_a", self.base_cost_a);
        v(Stack{}, "result", self.result);
        v(Optional<Record<ItemCost>>{}, "cost_b", self.cost_b);
        v(Bool{}, "out_of_stock", self.out_of_stock);
        v(I32{}, "uses", self.uses);
        v(I32{}, "max_uses", self.max_uses);
        v(I32{}, "xp", self.xp);
        v(I32{}, "special_price_diff", self.special_price_diff);
        v(F32{}, "price_multiplier", self.price_multiplier);
        v(I32{}, "demand", self.demand);
    }
    bool operator==(const MerchantOffer&) const = default;
};

struct ClientboundMerchantOffers {
    static constexpr std::string_view record_name = "ClientboundMerchantOffers";
    std::int32_t container_id = 0;
    std::vector<MerchantOffer> offers;
    std::uint32_t villager_level = 0, villager_xp = 0;
    bool show_progress = false, can_restock = false;
    static void fields(auto& self, auto& v) {
        v(VarInt{}, "container_id", self.container_id);
        v(List<Record<MerchantOffer>>{}, "offers", self.offers);
        v(VarIntU32{}, "villager_level", self.villager_level);
        v(VarIntU32{}, "villager_xp", self.villager_xp);
        v(Bool{}, "show_progress", self.show_progress);
        v(Bool{}, "can_restock", self.can_restock);
    }
    bool operator==(const ClientboundMerchantOffers&) const = default;
};

}  // namespace calyra_protocol::packets::game
