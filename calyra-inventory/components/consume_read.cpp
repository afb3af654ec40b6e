// The reading of consume effects, compiled apart from the other forms of
// effects: it reads every kind of effect.
#include "calyra-inventory/components/effects.hpp"

namespace calyra_inventory::form {

BufResult<ConsumeEffect> Consume::read(Cursor& c) {
    switch (TRY(calyra_buf::read_varint(c))) {
        case 1:
            return ConsumeEffect{TRY(calyra_buf::read_fields<RemoveEffects>(c))};
        case 2:
            return ConsumeEffect{ClearAllEffects{}};
        case 3:
            return ConsumeEffect{TRY(calyra_buf::read_fields<TeleportRandomly>(c))};
        case 4:
            return ConsumeEffect{TRY(calyra_buf::read_fields<PlaySound>(c))};
        default:
            return ConsumeEffect{TRY(calyra_buf::read_fields<ApplyEffects>(c))};
    }
}

}  // namespace calyra_inventory::form
