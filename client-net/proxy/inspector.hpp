#pragma once
// What the proxy's inspection of the server's stream keeps across packets,
// and the services it asks of the network thread.

#include "client-net/proxy/hud_event.hpp"

#include "calyra-buf/error.hpp"

#include <functional>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace client_net::proxy {

// The network thread's skin service, as the proxy uses it.
class SkinService {
public:
    virtual ~SkinService() = default;
    // The skin a "textures" property value names, when it names one.
    virtual std::optional<PlayerSkinRef> decode_skin_textures(std::string_view value) const = 0;
    // Whether the signature is the game vendor's over the value.
    virtual bool verify_skin_signature(std::string_view value,
                                       const std::optional<std::string>& signature) const = 0;
    // Records a skin reference (a URL or texture id); only the first time
    // a reference is seen is it fetched.
    virtual void shared_set_insert(std::string reference) = 0;
};

// The texture pack the client was started with.
struct ServerPack {
    Uuid id;
    std::optional<std::string> hash;  // SHA-1 as lower-case hex
};

struct ChatDecoration {
    std::string translation_key;
    std::vector<std::uint8_t> parameters;  // 0 sender, 1 target, 2 content
    SpanStyle style;
};

enum class ProxyStreamState : std::uint8_t { Login, Configuration, Play, Passthrough };

// Where the server's plugin-channel payloads go (its session token on
// "quenk:session", its brand on "minecraft:brand"): the state they came in
// (configuration or play), the channel and the data as sent. Unset, they are
// not read.
using CustomPayloadHook = std::function<void(ProxyStreamState state, std::string_view channel,
                                             std::span<const std::uint8_t> data)>;

struct ProxyInspector {
    std::optional<Uuid> local_player;
    HudSink events;
    std::shared_ptr<SkinService> skins;
    std::optional<ServerPack> server_pack;
    std::vector<std::optional<ChatDecoration>> chat_types;
    std::vector<std::optional<Dialog>> dialogs;
    std::optional<std::string> last_pack_notice;
    CustomPayloadHook custom_payload;
};

// Asks for the skins the event names, then sends it to the game thread.
void post_hud_event(ProxyInspector& inspector, HudEvent event);

// Reads one of the 23 watched play packets and posts what it yields.
void decode_play_packet(ProxyInspector& inspector, std::uint32_t id,
                        std::span<const std::uint8_t> payload);
// The payload the session core gets in place of the received one, or none.
std::optional<std::vector<std::uint8_t>> rewrite_play_packet(std::uint32_t id,
                                                             std::span<const std::uint8_t> payload);
// Registry data, pack pushes, tags and dialogs of the configuration state.
void inspect_configuration_packet(ProxyInspector& inspector, std::uint32_t id,
                                  std::span<const std::uint8_t> payload);

// Registry tags: the pause-menu dialogs, posted when the dialog registry is
// among them.
void collect_pause_dialogs(ProxyInspector& inspector, std::span<const std::uint8_t> payload);
// The chat notice for an updated server texture pack, once per new hash.
std::optional<HudEvent> check_server_pack_push(ProxyInspector& inspector,
                                               std::span<const std::uint8_t> payload);

// What a walk over a player_info_update payload found: the entries, and the
// byte range of every entry's display-name field that carries a name.
struct PlayerInfoWalk {
    std::vector<PlayerInfoEntry> entries;
    std::vector<std::pair<std::size_t, std::size_t>> named_display_names;
};
// With an inspector the texts are converted and skins checked; without
// one the display names are only stepped over as NBT.
calyra_buf::BufResult<PlayerInfoWalk> walk_player_info_update(std::span<const std::uint8_t> payload,
                                                              ProxyInspector* inspector);

}  // namespace client_net::proxy
