#include "client-net/proxy/hud_event.hpp"

namespace client_net::proxy {

HudEvent::HudEvent(HudEvent&&) noexcept = default;
HudEvent& HudEvent::operator=(HudEvent&&) noexcept = default;
HudEvent::~HudEvent() = default;

}  // namespace client_net::proxy
