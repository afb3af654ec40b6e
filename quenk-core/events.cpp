/*
 * Builds the JSON payloads of the launcher's events. Only emit_progress also sends its payload;
 * the other functions return text for the caller to emit. Each builder has a writer of its own, so
 * nothing is shared between calls.
 */
#include "quenk-core/events.hpp"

#include "platform/json/writer.hpp"

#include <variant>

namespace quenk_core {

namespace json = platform::json;
using quenk_common::ProgressEvent;

std::string progress_event_json(const ProgressEvent& event) {
    json::Writer w;
    w.begin_object();
    w.key("type");
    w.string(event.type_key());
    w.key("stage");
    w.string(quenk_common::stage_key(event.stage()));
    // Writes only the fields of the alternative that the event holds: Advanced with a delta of 5
    // puts "delta":5 between "stage" and "label". An alternative not named here adds no keys.
    std::visit(
        [&](const auto& e) {
            using E = std::decay_t<decltype(e)>;
            if constexpr (std::is_same_v<E, ProgressEvent::Started>) {
                w.key("total");
                w.number(e.total);
                w.key("unit");
                w.string(quenk_common::unit_key(e.unit));
            } else if constexpr (std::is_same_v<E, ProgressEvent::Advanced>) {
                w.key("delta");
                w.number(e.delta);
            } else if constexpr (std::is_same_v<E, ProgressEvent::Note>) {
                w.key("text");
                w.string(e.text);
            }
        },
        event.value);
    w.key("label");
    w.string(quenk_common::stage_label(event.stage()));
    w.end_object();
    return w.take();
}

void emit_progress(EventEmitter& emitter, const ProgressEvent& event) {
    emitter.emit("progress", progress_event_json(event));
}

std::string update_progress_json(std::string_view version, std::uint64_t downloaded,
                                 std::uint64_t total) {
    json::Writer w;
    w.begin_object();
    w.key("version");
    w.string(version);
    w.key("downloaded");
    w.number(downloaded);
    w.key("total");
    w.number(total);
    w.end_object();
    return w.take();
}

// The payload is a bare JSON value, not an object. The test asks whether a code is present, so
// exit code 0 is written as 0 and not as null.
std::string game_exited_json(std::optional<std::int32_t> code) {
    json::Writer w;
    if (code)
        w.number(*code);
    else
        w.null();
    return w.take();
}

}  // namespace quenk_core
