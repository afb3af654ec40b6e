/*
 * Turns audio failures and device states into the Turkish texts the player reads. An AudioError
 * gets its text from the case_display overload for the case it holds, and the warnings that take
 * an error place that text inside their own sentence. Warnings are complete lines with a full stop
 * and line feed, while case texts and status texts are bare, so that they can be embedded or shown
 * as they are. Nothing here keeps state or prints.
 */
#include "client/audio/audio_error.hpp"

#include "client/resources/library_error_members.hpp"

#include <fmt/format.h>
#include <vorbis/codec.h>

namespace client::audio {

namespace {

// Maps libvorbisfile's negative results to a phrase that fits the brackets of the Undecodable
// text. Codes without a case of their own share the default: OV_HOLE, which OggStream::read
// returns after too many gaps, becomes "veri bozuk". The views point at literals, so they stay
// valid.
std::string_view vorbis_reason(int code) {
    switch (code) {
        case OV_ENOTVORBIS:
            return "Vorbis verisi değil";
        case OV_EBADHEADER:
            return "başlığı bozuk";
        case OV_EVERSION:
            return "desteklenmeyen Vorbis sürümü";
        case OV_EREAD:
            return "okunamadı";
        case OV_EIMPL:
            return "desteklenmeyen bir özellik kullanıyor";
        case OV_EBADLINK:
            return "akışın bir bağlantısı bozuk";
        case OV_ENOSEEK:
            return "içinde konumlanılamıyor";
        default:
            return "veri bozuk";
    }
}

}  // namespace

// The cases' texts, which the error finds by their type.
std::string case_display(const AudioCases::Missing& e) {
    return fmt::format("{} hiçbir kaynak katmanında yok", e.path);
}

std::string case_display(const AudioCases::TooLarge& e) {
    return fmt::format("{} çok büyük ({} bayt, en çok {} bayt okunur)", e.path, e.size, e.limit);
}

std::string case_display(const AudioCases::Undecodable& e) {
    return fmt::format("{} Ogg Vorbis olarak çözülemedi ({})", e.path, vorbis_reason(e.code));
}

std::string case_display(const AudioCases::Channels& e) {
    return fmt::format("{}: {} kanallı ses desteklenmiyor (1 ya da 2 olmalı)", e.path, e.channels);
}

std::string case_display(const AudioCases::Rate& e) {
    return fmt::format("{}: {} Hz örnekleme hızı desteklenmiyor", e.path, e.rate);
}

}  // namespace client::audio

// The header's extern declaration keeps other files from instantiating these members, so this
// definition has to supply them. It stands outside client::audio because an explicit instantiation
// must sit in a namespace that encloses the template's own.
template class client::resources::LibraryError<client::audio::AudioCases>;

namespace client::audio {

std::string warning_unknown_event(std::string_view event) {
    return fmt::format("Uyarı: {} ses olayı hiçbir sounds.json dosyasında yok; çalınmıyor.\n",
                       event);
}

// The full stop is added here, so case texts must not end in one: a missing a.ogg gives "... sesi
// çalınamadı: a.ogg hiçbir kaynak katmanında yok."
std::string warning_sound_skipped(std::string_view event, const AudioError& error) {
    return fmt::format("Uyarı: {} sesi çalınamadı: {}.\n", event, error.display());
}

std::string warning_sound_definitions(std::string_view layer, std::string_view path,
                                      std::string_view reason) {
    return fmt::format("Uyarı: {} içindeki {} okunamadı, tanımladığı sesler yok ({}).\n", layer,
                       path, reason);
}

std::string warning_stream_broken(const AudioError& error) {
    return fmt::format("Uyarı: akışla çalan bir ses yarıda kesildi: {}.\n", error.display());
}

std::string warning_device_failed(std::string_view reason) {
    return fmt::format("Uyarı: ses aygıtı açılamadı, oyun sessiz sürüyor ({}).\n", reason);
}

std::string warning_device_lost() {
    return "Uyarı: ses aygıtının bağlantısı koptu, oyun sessiz sürüyor.\n";
}

std::string warning_not_started(std::string_view reason) {
    return fmt::format("Uyarı: ses başlatılamadı, oyun sessiz sürüyor ({}).\n", reason);
}

// A fragment without subject, full stop or line feed, so that it can serve as the bracketed reason
// in warning_sound_definitions.
std::string definitions_too_large(std::uint64_t size, std::uint64_t limit) {
    return fmt::format("{} bayt, en çok {} bayt okunur", size, limit);
}

std::string status_muted() {
    return "ses kapalı (ana ses seviyesi 0)";
}
std::string status_opening() {
    return "ses aygıtı açılıyor";
}
std::string status_failed(std::string_view reason) {
    return fmt::format("ses aygıtı açılamadı, oyun sessiz ({})", reason);
}
std::string status_lost() {
    return "ses aygıtının bağlantısı koptu, oyun sessiz";
}
std::string status_not_started(std::string_view reason) {
    return fmt::format("ses başlatılamadı ({})", reason);
}
std::string default_device_name(std::string_view driver) {
    return fmt::format("varsayılan çıkış ({})", driver);
}

}  // namespace client::audio
