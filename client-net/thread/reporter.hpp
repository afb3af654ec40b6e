#pragma once
// What the network loop tells the game thread about its session after each
// pass: the connection stages, the entry into the world, and the end. It
// holds the network side's channel ends; once closed (a quit command, the
// end of the connection, or a game thread that has gone) nothing more is
// sent and the loop stops.

#include "client-net/console/console.hpp"
#include "client-net/messages.hpp"
#include "client-net/proxy/proxy_message.hpp"
#include "client-net/skin/skin_service.hpp"
#include "client-net/thread/session_core.hpp"

#include <optional>

namespace client_net {

class SessionReporter {
public:
    explicit SessionReporter(NetEnds ends) : ends_(std::move(ends)) {}

    void set_console(ConsoleChannels console) { console_ = std::move(console); }
    void set_skin_fetcher(SkinFetcher skins) { skins_ = std::move(skins); }
    void set_proxy_messages(Receiver<proxy::ProxyMessage> messages) {
        proxy_messages_ = std::move(messages);
    }

    // Sends unless closed; a failed send closes.
    void send_or_close(NetEvent event);
    // The work after one pass. True when the loop must stop.
    bool after_pass(SessionCore& core);
    bool closed() const { return closed_; }

private:
    NetEnds ends_;
    std::optional<ConsoleChannels> console_;
    std::optional<SkinFetcher> skins_;
    std::optional<Receiver<proxy::ProxyMessage>> proxy_messages_;
    SessionStage stage_ = SessionStage::Connecting;
    bool entered_world_ = false;
    bool closed_ = false;
};

}  // namespace client_net
