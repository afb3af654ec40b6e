#pragma once
// Every text the proxy shows the player, in one place.

#include <string_view>

namespace client_net::proxy::texts {

// The disconnect the session core gets when the server announces a frame
// larger than the protocol allows.
inline constexpr std::string_view oversize_frame =
    "Sunucu izin verilenden büyük bir paket gönderdi; bağlantı kesildi.";

// The chat line when the server pushes a texture pack other than the one
// the game was started with.
inline constexpr std::string_view server_pack_updated =
    "Sunucunun doku paketi güncellendi; oyun açıldığı paketle sürüyor. Yeni görünüm için oyunu "
    "kapatıp launcher'dan yeniden aç.";

}  // namespace client_net::proxy::texts
