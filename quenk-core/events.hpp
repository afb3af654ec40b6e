#pragma once
// Events from the launcher to its web page: an event name and a JSON
// payload, sent to every web view. The window program implements the
// emitter; tests record what is sent.

#include "quenk-common/progress.hpp"

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace quenk_core {

class EventEmitter {
public:
    virtual ~EventEmitter() = default;
    // Fire and forget: never waits for the page, never fails towards the caller.
    virtual void emit(std::string_view event, std::string payload_json) = 0;
};

// {"type", "stage", the variant's fields, "label"}, keys in that order.
std::string progress_event_json(const quenk_common::ProgressEvent& event);

// Sends "progress" with the event's JSON form.
void emit_progress(EventEmitter& emitter, const quenk_common::ProgressEvent& event);

// {"version", "downloaded", "total"}: the payload of "update-progress".
std::string update_progress_json(std::string_view version, std::uint64_t downloaded,
                                 std::uint64_t total);

// The payload of "game-exited": the exit code, or null when it is unknown.
std::string game_exited_json(std::optional<std::int32_t> code);

}  // namespace quenk_core
