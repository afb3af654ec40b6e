#include "client-net/thread/reporter.hpp"

#include "client-net/text/helpers.hpp"

namespace client_net {

void SessionReporter::send_or_close(NetEvent event) {
    if (closed_) return;
    if (send_to_game(ends_.to_game, std::move(event))) closed_ = true;
}

bool SessionReporter::after_pass(SessionCore& core) {
    for (auto& command : receive_game_commands(ends_.commands))
        if (std::holds_alternative<game_command::Quit>(command)) closed_ = true;

    // Cooldowns and particles have no reader on this side yet; taking them
    // keeps the queue from growing for the length of the session.
    if (proxy_messages_)
        while (proxy_messages_->try_recv()) {
        }

    const SessionStage now = core.stage();
    if (now != stage_) {
        // A stage passed over within one pass is still announced, in order.
        if (stage_ < SessionStage::Login && now >= SessionStage::Login)
            send_or_close(net_event::Status{"Sunucuya ulaşıldı, giriş yapılıyor"});
        if (now == SessionStage::Configuration ||
            (stage_ < SessionStage::Configuration && now == SessionStage::Game))
            send_or_close(net_event::Status{"Giriş yapıldı, sunucu ayarları alınıyor"});
        stage_ = now;
    }
    if (!entered_world_ && core.in_world()) {
        entered_world_ = true;
        send_or_close(net_event::Status{"Dünyaya girildi"});
    }
    if (auto reason = core.ended()) {
        std::string text = text::strip_section_codes(*reason);
        if (text.empty()) text = "Sunucu bağlantıyı kapattı.";
        send_or_close(net_event::Disconnected{std::move(text)});
        closed_ = true;
    }
    return closed_;
}

}  // namespace client_net
