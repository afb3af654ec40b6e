#pragma once
// The hand controller's decisions, kept apart from the store: one step over
// the hand state gives the tick's actions, which the hands system carries
// out.

#include "calyra-core/position.hpp"
#include "calyra-inventory/item_stack.hpp"
#include "client-net/relay/hand_rules.hpp"
#include "client-net/relay/hand_state.hpp"

#include <cstdint>
#include <optional>
#include <utility>
#include <variant>
#include <vector>

namespace client_net::relay {

using calyra_core::BlockPos;
using calyra_core::Vec3;

inline std::uint32_t count_down(std::uint32_t value) {
    return value == 0 ? 0 : value - 1;
}
// An item id other than none and a count above 0.
inline bool holds_item(const calyra_inventory::ItemStack& stack) {
    return stack.kind() != registries::Item::Air && stack.count() > 0;
}

struct HandButtons {
    std::uint32_t attack_presses = 0;
    std::uint32_t use_presses = 0;
    bool attack_held = false;
    bool use_held = false;
};

enum class TargetKind : std::uint8_t { Block = 0, UsableBlock = 1, Miss = 2, Entity = 4 };

// What is in front of the player this tick.
struct HandTarget {
    // Block: the hit point; entity: the hit point minus the entity's position.
    Vec3 location;
    BlockPos block_pos;
    std::int32_t entity_id = 0;
    std::uint8_t direction = 0;
    bool inside = false;
    bool world_border = false;
    // Breaking progress per tick of the main-hand stack on this block.
    float progress = 0.0f;
    bool is_air = false;
    bool adventure_blocked = false;
    TargetKind kind = TargetKind::Miss;
    calyra_inventory::ItemStack main_hand;
    calyra_inventory::ItemStack off_hand;
    HandUseKind main_use = HandUseKind::Pass;
    HandUseKind off_use = HandUseKind::Pass;
    bool creative = false;
    bool spectator = false;
    bool sneak = false;

    bool is_block() const { return kind == TargetKind::Block || kind == TargetKind::UsableBlock; }
    bool is_entity() const { return kind == TargetKind::Entity; }
};

inline constexpr std::uint8_t kMainHand = 0;
inline constexpr std::uint8_t kOffHand = 1;

namespace hand_action {
struct Swing {
    std::uint8_t hand = kMainHand;
    bool operator==(const Swing&) const = default;
};
struct StartDestroy {
    std::uint8_t direction = 0;
    bool instant = false;
    BlockPos pos;
    bool operator==(const StartDestroy&) const = default;
};
struct AbortDestroy {
    std::uint8_t direction = 0;
    BlockPos pos;
    bool operator==(const AbortDestroy&) const = default;
};
struct FinishDestroy {
    std::uint8_t direction = 0;
    BlockPos pos;
    bool operator==(const FinishDestroy&) const = default;
};
struct Attack {
    std::int32_t entity_id = 0;
    bool operator==(const Attack&) const = default;
};
struct SpectateEntity {
    std::optional<std::int32_t> entity_id;
    bool operator==(const SpectateEntity&) const = default;
};
struct InteractEntity {
    std::uint8_t hand = kMainHand;
    bool sneak = false;
    std::int32_t entity_id = 0;
    Vec3 location;
    bool operator==(const InteractEntity&) const = default;
};
struct UseItemOn {
    std::uint8_t hand = kMainHand;
    Vec3 location;
    BlockPos pos;
    std::uint8_t direction = 0;
    bool inside = false;
    bool world_border = false;
    bool operator==(const UseItemOn&) const = default;
};
struct UseItem {
    std::uint8_t hand = kMainHand;
    bool operator==(const UseItem&) const = default;
};
struct ReleaseUseItem {
    bool operator==(const ReleaseUseItem&) const = default;
};
struct ResetAttackTicker {
    bool operator==(const ResetAttackTicker&) const = default;
};
}  // namespace hand_action

using HandAction =
    std::variant<hand_action::Swing, hand_action::StartDestroy, hand_action::AbortDestroy,
                 hand_action::FinishDestroy, hand_action::Attack, hand_action::SpectateEntity,
                 hand_action::InteractEntity, hand_action::UseItemOn, hand_action::UseItem,
                 hand_action::ReleaseUseItem, hand_action::ResetAttackTicker>;
using HandActions = std::vector<HandAction>;

// One game tick of the controller: updates the state, gives what to do.
HandActions hand_tick(HandState& state, const HandButtons& buttons, const HandTarget& target);
// Gives (started, broke at once).
std::pair<bool, bool> begin_block_destroy(HandState& state, const HandTarget& target,
                                          const calyra_inventory::ItemStack& item, bool creative,
                                          HandActions& actions);
void begin_item_use(HandState& state, const HandTarget& target, HandActions& actions);

}  // namespace client_net::relay
