/*
 * Defines the constructors, moves and destructors of HudEvent and of ScreenActionEvent, the
 * message that carries an action to the screen. A reader or the tracker builds an event from one
 * record, which is moved into the variant, and from then on the event is passed along by moving.
 * Both types hand over what they own instead of copying it.
 */
#include "client-net/proxy/hud_event.hpp"
#include "client-net/screen_action.hpp"
#include "client-net/text/replace.hpp"

namespace client_net::proxy {

// Naming the alternative picks the kind outright, with no overload resolution among the others.
// The record is taken by rvalue, so the caller's copy is left moved-from. Being noexcept, a throw
// while moving would end the program.
HudEvent::HudEvent(hud::BossBar&& e) noexcept
    : HudEventVariant(std::in_place_type<hud::BossBar>, std::move(e)) {}
HudEvent::HudEvent(hud::ActionBar&& e) noexcept
    : HudEventVariant(std::in_place_type<hud::ActionBar>, std::move(e)) {}
HudEvent::HudEvent(hud::Title&& e) noexcept
    : HudEventVariant(std::in_place_type<hud::Title>, std::move(e)) {}
HudEvent::HudEvent(hud::Subtitle&& e) noexcept
    : HudEventVariant(std::in_place_type<hud::Subtitle>, std::move(e)) {}
HudEvent::HudEvent(hud::TitleTimes&& e) noexcept
    : HudEventVariant(std::in_place_type<hud::TitleTimes>, std::move(e)) {}
HudEvent::HudEvent(hud::ClearTitles&& e) noexcept
    : HudEventVariant(std::in_place_type<hud::ClearTitles>, std::move(e)) {}
HudEvent::HudEvent(hud::TabListText&& e) noexcept
    : HudEventVariant(std::in_place_type<hud::TabListText>, std::move(e)) {}
HudEvent::HudEvent(hud::PlayerInfoUpdate&& e) noexcept
    : HudEventVariant(std::in_place_type<hud::PlayerInfoUpdate>, std::move(e)) {}
HudEvent::HudEvent(hud::PlayerInfoRemove&& e) noexcept
    : HudEventVariant(std::in_place_type<hud::PlayerInfoRemove>, std::move(e)) {}
HudEvent::HudEvent(hud::ChatLine&& e) noexcept
    : HudEventVariant(std::in_place_type<hud::ChatLine>, std::move(e)) {}
// The dialog changes owner here: the caller's pointer is null afterwards. Such a member also makes
// the whole event move-only.
HudEvent::HudEvent(hud::ShowDialog&& e) noexcept
    : HudEventVariant(std::in_place_type<hud::ShowDialog>, std::move(e)) {}
HudEvent::HudEvent(hud::ClearDialog&& e) noexcept
    : HudEventVariant(std::in_place_type<hud::ClearDialog>, std::move(e)) {}
HudEvent::HudEvent(hud::PauseDialogs&& e) noexcept
    : HudEventVariant(std::in_place_type<hud::PauseDialogs>, std::move(e)) {}
HudEvent::HudEvent(hud::LevelEntered&& e) noexcept
    : HudEventVariant(std::in_place_type<hud::LevelEntered>, std::move(e)) {}
// Holds no data; its kind is the whole message. FrameTracker posts it when the server sends play
// back to configuration.
HudEvent::HudEvent(hud::ConfigurationEntered&& e) noexcept
    : HudEventVariant(std::in_place_type<hud::ConfigurationEntered>, std::move(e)) {}
HudEvent::HudEvent(hud::ServerOnlineMode&& e) noexcept
    : HudEventVariant(std::in_place_type<hud::ServerOnlineMode>, std::move(e)) {}
HudEvent::HudEvent(hud::TeamUpdate&& e) noexcept
    : HudEventVariant(std::in_place_type<hud::TeamUpdate>, std::move(e)) {}
HudEvent::HudEvent(hud::Scoreboard&& e) noexcept
    : HudEventVariant(std::in_place_type<hud::Scoreboard>, std::move(e)) {}
// The source keeps its kind but holds a moved-from record, so test the new event and not the old
// one.
HudEvent::HudEvent(HudEvent&&) noexcept = default;
// Assigned by replacing the whole event: kind by kind, the variant would
// expand the member-wise assignment of every kind and all the variants
// inside them.
HudEvent& HudEvent::operator=(HudEvent&& other) noexcept {
    // `other` is a named reference and therefore passed as an lvalue, yet its contents are up for
    // taking; do not read it afterwards.
    return replace_by_move(*this, other);
}
HudEvent::~HudEvent() = default;

}  // namespace client_net::proxy

// The message that carries a HUD event is made and dropped where the event
// is complete, so passing messages on needs none of the HUD records.
namespace client_net::net_event {
ScreenActionEvent::ScreenActionEvent() = default;
// Takes over the action, leaving the caller's pointer null.
ScreenActionEvent::ScreenActionEvent(std::unique_ptr<ScreenAction> a) : action(std::move(a)) {}
ScreenActionEvent::ScreenActionEvent(ScreenActionEvent&&) noexcept = default;
ScreenActionEvent& ScreenActionEvent::operator=(ScreenActionEvent&&) noexcept = default;
ScreenActionEvent::~ScreenActionEvent() = default;
}  // namespace client_net::net_event
