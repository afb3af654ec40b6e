/*
 * Turns stages, units and event kinds into their fixed words. Stages and events go through
 * constant tables indexed by number, so each table must keep the order of the enum or variant it
 * mirrors.
 */
#include "quenk-common/progress.hpp"

#include <array>

namespace quenk_common {

namespace {
constexpr std::array<std::string_view, kStageCount> kKeys = {
    "manifest", "java", "game", "libraries", "assets",
    "fabric",   "mods", "pack", "settings",  "launch",
};
constexpr std::array<std::string_view, kStageCount> kLabels = {
    "İçerik listesi", "Java",   "Oyun",        "Kütüphaneler", "Oyun dosyaları",
    "Fabric",         "Modlar", "Doku paketi", "Ayarlar",      "Başlatma",
};
}  // namespace

std::string_view stage_key(Stage stage) {
    // The modulo keeps a value outside the enum within the table: 12 would give entry 2, "game".
    return kKeys[static_cast<std::size_t>(stage) % kStageCount];
}
std::string_view stage_label(Stage stage) {
    return kLabels[static_cast<std::size_t>(stage) % kStageCount];
}
std::string_view unit_key(ProgressUnit unit) {
    return unit == ProgressUnit::Bytes ? "bytes" : "files";
}

Stage ProgressEvent::stage() const {
    return std::visit([](const auto& e) { return e.stage; }, value);
}

std::string_view ProgressEvent::type_key() const {
    static constexpr std::array<std::string_view, 4> kTypes = {"started", "advanced", "finished",
                                                               "note"};
    // A Note is the variant's fourth alternative, so index 3 gives "note".
    return kTypes[value.index()];
}

}  // namespace quenk_common
