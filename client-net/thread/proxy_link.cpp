#include "client-net/thread/proxy_link.hpp"

namespace client_net {

proxy::HudSink screen_action_sink(Sender<NetEvent> to_game) {
    return [to_game = std::move(to_game)](std::unique_ptr<proxy::HudEvent> event) {
        (void)send_to_game(to_game, net_event::ScreenActionEvent{std::move(event)});
    };
}

}  // namespace client_net
