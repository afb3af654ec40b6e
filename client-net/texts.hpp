#pragma once
// Every text the network side shows the player, prints on the console or
// puts into its error values, in one place (the proxy and the server-text
// code keep theirs beside them). Format strings name their arguments in the
// comment after them.

#include <string_view>

namespace client_net::texts {

// The status line and the end of the connection.
inline constexpr std::string_view connecting = "Bağlanıyor: {}";  // address
inline constexpr std::string_view login_stage = "Sunucuya ulaşıldı, giriş yapılıyor";
inline constexpr std::string_view config_stage = "Giriş yapıldı, sunucu ayarları alınıyor";
inline constexpr std::string_view world_entered = "Dünyaya girildi";
inline constexpr std::string_view resolve_failed =
    "Sunucu adresi çözülemedi ({}): {}";                                          // address, cause
inline constexpr std::string_view connect_failed = "Sunucuya bağlanılamadı: {}";  // cause
inline constexpr std::string_view server_closed = "Sunucu bağlantıyı kapattı.";
inline constexpr std::string_view crashed =
    "Ağ tarafı beklenmedik bir hatayla durdu; ayrıntı konsolda.";
inline constexpr std::string_view crash_detail = "quenk-net: {}\n";  // what failed
inline constexpr std::string_view crash_unknown = "quenk-net: bilinmeyen bir hata\n";

// Start-up checks and the network thread's own start.
inline constexpr std::string_view bad_address =
    "Sunucu adresi geçersiz: `{}`. `ana-makine` ya da `ana-makine:port` biçiminde olmalı.";  // text
inline constexpr std::string_view bad_player_name =
    "Oyuncu adı geçersiz: `{}`. 1–{} karakter, boşluksuz ve Türkçe harfsiz olmalı.";  // name, max
inline constexpr std::string_view runtime_failed = "ağ iş parçacığı hazırlanamadı: {}";  // cause
inline constexpr std::string_view thread_failed = "ağ iş parçacığı başlatılamadı: {}";   // cause

// Address resolution (the resolver's own failures keep their words).
inline constexpr std::string_view srv_needs_default_port = "Port must be 25565 to do a SRV lookup";
inline constexpr std::string_view no_srv_record = "No SRV record found";
inline constexpr std::string_view not_srv = "Record returned from SRV lookup wasn't SRV";
inline constexpr std::string_view no_address = "No A/AAAA record found";
inline constexpr std::string_view misformatted_name = "Misformatted domain name";

// Chat notices of the relay.
inline constexpr std::string_view pack_accepted = "Kaynak paketi isteği onaylandı (indirilmedi)";
inline constexpr std::string_view server_menu_opened =
    "Sunucu bir menü açtı: {} (bu istemci sunucu menülerini henüz göstermiyor)";  // title
inline constexpr std::string_view server_dialog_opened =
    "Sunucu bir pencere açtı (bu istemci sunucu pencerelerini henüz göstermiyor)";

// Skins and the vendor's keys.
inline constexpr std::string_view keys_failed =
    "Uyarı: Mojang'ın imza anahtarları alınamadı ({}); başka oyuncuların derileri "
    "gösterilmeyecek.\n";  // cause
inline constexpr std::string_view skin_failed =
    "Uyarı: deri indirilemedi ({}): {}\n";  // url, cause
inline constexpr std::string_view skin_cache_failed =
    "Uyarı: deri önbelleğe yazılamadı ({}): {}\n";  // path, cause
inline constexpr std::string_view http_client_failed = "HTTP istemcisi kurulamadı";
inline constexpr std::string_view http_status = "HTTP {}";  // status
inline constexpr std::string_view too_large = "dosya çok büyük";
inline constexpr std::string_view cancelled = "durduruldu";

// The session token.
inline constexpr std::string_view token_ignored = "Uyarı: oturum jetonu yok sayıldı: {}.\n";  // why
inline constexpr std::string_view token_write_failed =
    "Uyarı: oturum jetonu yazılamadı ({}): {}\n";  // path, cause
inline constexpr std::string_view token_received =
    "Oturum jetonu alındı: launcher DRC bakiyesini gösterebilir.\n";
inline constexpr std::string_view token_saver_failed =
    "Uyarı: oturum jetonu kaydedilemeyecek (iş parçacığı başlatılamadı: {}).\n";  // cause
inline constexpr std::string_view token_too_large = "gövde çok büyük";
inline constexpr std::string_view token_not_json = "gövde JSON değil";
inline constexpr std::string_view token_no_name = "ad yok";
inline constexpr std::string_view token_other_player = "başka bir oyuncunun jetonu";
inline constexpr std::string_view token_missing = "jeton yok";
inline constexpr std::string_view token_no_expiry = "geçerlilik süresi yok";

// The program's end.
inline constexpr std::string_view net_stop_late =
    "Uyarı: ağ tarafı {} saniye içinde durmadı; istemci onu beklemeden kapanıyor.\n";  // seconds

}  // namespace client_net::texts
