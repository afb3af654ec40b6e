#pragma once
// The hand controller: held buttons turned into attacks, block breaking and
// item use, with their timers.
//
// `drive_hands` gathers the tick's buttons and what is in front of the
// player, `hand_tick` decides (a pure step over the hand state), and
// `drive_hands` carries the decisions out as packets and local effects.

#include "calyra-client/client.hpp"
#include "calyra-client/gameplay/attack.hpp"
#include "calyra-client/gameplay/interact.hpp"
#include "calyra-client/gameplay/pick.hpp"
#include "calyra-entity/metadata/generated/components.hpp"
#include "client-net/relay/hand_rules.hpp"
#include "client-net/relay/relay.hpp"

#include <cstdint>
#include <optional>
#include <utility>
#include <variant>
#include <vector>

namespace client_net::relay {

using calyra_core::BlockPos;
using calyra_core::Vec3;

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

// Copies the shared input and counts the press edges of its attack and use
// buttons; gives the copy.
InputState sample_hand_buttons(Relay& relay);

using HandsPlayerQuery = platform::ecs::Query<
    platform::ecs::Entity, const calyra_client::plugins::interact::HitResultComponent&,
    const calyra_entity::LookDirection&, const calyra_core::GameMode&,
    const calyra_client::WorldHolder&, const calyra_entity::Attributes&,
    const calyra_entity::Physics&, const calyra_entity::ActiveEffects&,
    const calyra_entity::plugin::indexing::EntityIdIndex&, const calyra_entity::PlayerAbilities&,
    platform::ecs::Opt<const calyra_client::local_player::Hunger&>,
    platform::ecs::Opt<platform::ecs::Ref<calyra_entity::metadata::AbstractLivingUsingItem>>,
    platform::ecs::Mut<calyra_client::plugins::interact::BlockStatePredictionHandler>,
    platform::ecs::Mut<calyra_client::plugins::attack::TicksSinceLastAttack>,
    platform::ecs::With<calyra_entity::LocalEntity>,
    platform::ecs::With<calyra_client::client::InGameState>,
    platform::ecs::With<calyra_core::MinecraftEntityId>>;
using HandsPositionQuery = platform::ecs::Query<const calyra_entity::Position&,
                                                platform::ecs::Without<calyra_entity::LocalEntity>>;

void drive_hands(platform::ecs::ResMut<Relay> relay, platform::ecs::Commands commands,
                 HandsPlayerQuery players, HandsPositionQuery positions);

}  // namespace client_net::relay
