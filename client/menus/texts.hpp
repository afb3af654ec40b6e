/*
 * Holds string constants fixed at compile time, which code picks by name or, for the arrays, by
 * index. The arrays carry no keys, so an entry's position is all that ties a text to what it
 * labels, and moving an entry changes the label of everything after it. Texts with {} are patterns
 * that need a value put in; the others are complete or are joined to something else.
 */
#pragma once
// Every text of the client's own menus that the player reads, in Turkish.

#include <array>
#include <string_view>

namespace client::menus::texts {

// Letters outside ASCII take more than one byte in UTF-8, so size() is not the number of letters:
// this word has 9 letters but 11 bytes.
inline constexpr std::string_view unbound_key = "Atanmamış";
// The space at the end belongs to the text: a key name can be appended directly, so "5" gives "Tuş
// Takımı 5".
inline constexpr std::string_view keypad_prefix = "Tuş Takımı ";
inline constexpr std::string_view mouse_button_prefix = "Tuş ";

inline constexpr std::string_view off = "KAPALI";
inline constexpr std::string_view on = "AÇIK";
inline constexpr std::string_view automatic = "Otomatik";

// The size is written out, so too many entries fail to compile, but too few compile and leave
// empty texts at the end. Change the number together with the list.
inline constexpr std::array<std::string_view, 11> volume_names = {"Ana Ses",
                                                                  "Müzik",
                                                                  "Müzik/Nota Bloğu",
                                                                  "Hava Durumu",
                                                                  "Bloklar",
                                                                  "Saldırgan Canlılar",
                                                                  "Dost Canlılar",
                                                                  "Oyuncular",
                                                                  "Çevresel",
                                                                  "Metin Okuyucu/Konuşma",
                                                                  "Arayüz"};
inline constexpr std::string_view fov = "Görüş Açısı";
// This and the next text already contain the option's name and a colon, so they replace the whole
// label and are not appended to the bare name above.
inline constexpr std::string_view fov_normal = "Görüş Açısı: Normal";
inline constexpr std::string_view fov_quake = "Görüş Açısı: Quake Ustası";
inline constexpr std::string_view chat_opacity = "Sohbet Metni Opaklığı";
// The braces mark where the number goes: 12 gives "Görüş Mesafesi: 12 Yığın". A new wording has to
// keep exactly one pair.
inline constexpr std::string_view render_distance = "Görüş Mesafesi: {} Yığın";
// Has no braces because it stands for the whole line when there is no number to show; fps_limit is
// the pattern with one.
inline constexpr std::string_view fps_unlimited = "En Fazla Kare Hızı: Sınırsız";
inline constexpr std::string_view fps_limit = "En Fazla Kare Hızı: {} fps";
inline constexpr std::string_view fov_effects = "Görüş Açısı Efektleri";
inline constexpr std::string_view sensitivity = "Hassasiyet";
// Complete labels for the two ends of the range, with the name already inside, as with the field
// of view texts.
inline constexpr std::string_view sensitivity_lowest = "Hassasiyet: *esneme*";
inline constexpr std::string_view sensitivity_highest = "Hassasiyet: YÜKSEK HIZ!!!";

inline constexpr std::array<std::string_view, 5> switch_names = {
    "Tam Ekran", "Dikey Senkronizasyon", "Arayüz Ölçeği", "Sarsılmayı Göster",
    "Ters Fare Kontrolleri"};

// Each entry is one label, even where a slash names two actions. Inserting in the middle shifts
// every later label by one, so whatever order the bindings are indexed in has to change with it.
inline constexpr std::array<std::string_view, 19> binding_labels = {"İleri Yürü",
                                                                    "Geri Yürü",
                                                                    "Sola Kay",
                                                                    "Sağa Kay",
                                                                    "Zıpla",
                                                                    "Eğil",
                                                                    "Koş / Sessiz Yürü",
                                                                    "Saldır / Ateş Et",
                                                                    "Eşya Kullan / Nişan Al",
                                                                    "Şarjör Değiştir",
                                                                    "Kullan / Yerden Al",
                                                                    "Silahı Bırak",
                                                                    "Silahı İncele",
                                                                    "Satın Alma Menüsü",
                                                                    "Son Silah",
                                                                    "Envanteri Aç / Kapat",
                                                                    "Sohbeti Aç",
                                                                    "Komut Yaz",
                                                                    "Bakış Açısını Değiştir"};

inline constexpr std::string_view pause_title = "Oyun Menüsü";
// The pause list's own entries: back to the game, settings, disconnect.
inline constexpr std::array<std::string_view, 3> pause_entries = {"Oyuna Dön", "Ayarlar...",
                                                                  "Bağlantıyı Kes"};

// Runs in the same page order as the first five page_buttons: index 1 is "Görüntü Ayarları" here
// and "Görüntü Ayarları..." there. Reordering the pages means changing both arrays.
inline constexpr std::array<std::string_view, 5> settings_titles = {
    "Ayarlar", "Görüntü Ayarları", "Kontroller", "Tuş Atamaları", "Müzik ve Ses Seçenekleri"};
// Page buttons by their target page; the last one for any other page.
inline constexpr std::array<std::string_view, 6> page_buttons = {
    "Ayarlar...",       "Görüntü Ayarları...", "Kontroller...",
    "Tuş Atamaları...", "Müzik ve Sesler...",  "Ayarlar..."};
inline constexpr std::string_view done = "Bitti";
inline constexpr std::string_view reset_binding = "Sıfırla";
inline constexpr std::string_view reset_all_bindings = "Tuşları Sıfırla";
// Group headings, five against nineteen binding labels, so an index into binding_labels cannot be
// used here.
inline constexpr std::array<std::string_view, 5> binding_headers = {
    "Hareket", "Oynanış", "Envanter", "Çok Oyunculu", "Çeşitli"};

inline constexpr std::string_view crafting = "Üretim";

// The bracketed names of objects in a text's plain form.
inline constexpr std::string_view named_head = "[{} head]";
// Has no braces, unlike named_head, as there is no name to put in; it is used whole.
inline constexpr std::string_view unknown_head = "[unknown player head]";

}  // namespace client::menus::texts
