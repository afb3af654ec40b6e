#pragma once
// The progress vocabulary of a play run: the ten stages with their keys and
// Turkish labels, the event kinds, and the sink every install step reports
// to. The JSON form sent to the page ("type", "stage", ..., "label") is built
// by the command layer from these values.

#include <cstdint>
#include <string>
#include <string_view>
#include <variant>

namespace quenk_common {

enum class Stage : std::uint8_t {
    Manifest = 0,
    Java = 1,
    Game = 2,
    Libraries = 3,
    Assets = 4,
    Fabric = 5,
    Mods = 6,
    Pack = 7,
    Settings = 8,
    Launch = 9,
};
inline constexpr std::size_t kStageCount = 10;

// "manifest", "java", "game", ...
std::string_view stage_key(Stage stage);
// "İçerik listesi", "Java", "Oyun", ...
std::string_view stage_label(Stage stage);

enum class ProgressUnit : std::uint8_t { Files, Bytes };
// "files" or "bytes"
std::string_view unit_key(ProgressUnit unit);

struct ProgressEvent {
    struct Started {
        Stage stage;
        std::uint64_t total = 0;  // 0 when unknown or nothing countable
        ProgressUnit unit = ProgressUnit::Files;
        bool operator==(const Started&) const = default;
    };
    struct Advanced {
        Stage stage;
        std::uint64_t delta = 0;
        bool operator==(const Advanced&) const = default;
    };
    struct Finished {
        Stage stage;
        bool operator==(const Finished&) const = default;
    };
    struct Note {
        Stage stage;
        std::string text;
        bool operator==(const Note&) const = default;
    };

    std::variant<Started, Advanced, Finished, Note> value;

    static ProgressEvent started(Stage stage, std::uint64_t total, ProgressUnit unit) {
        return {Started{stage, total, unit}};
    }
    static ProgressEvent advanced(Stage stage, std::uint64_t delta) {
        return {Advanced{stage, delta}};
    }
    static ProgressEvent finished(Stage stage) { return {Finished{stage}}; }
    static ProgressEvent note(Stage stage, std::string text) {
        return {Note{stage, std::move(text)}};
    }

    Stage stage() const;
    // "started", "advanced", "finished" or "note"
    std::string_view type_key() const;
    bool operator==(const ProgressEvent&) const = default;
};

// Where every stage reports. May be called from several downloads at once,
// so implementations must be thread-safe and must not block.
class ProgressSink {
public:
    virtual ~ProgressSink() = default;
    virtual void report(ProgressEvent event) = 0;
};

}  // namespace quenk_common
