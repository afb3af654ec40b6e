/*
 * Builds the text of a ConnectionError. The two methods call each other: display() puts the
 * connect lead before cause() for Connect and TimedOut, and cause() hands the other kinds back to
 * display(), so neither loops.
 */
#include "calyra-client/connection_error.hpp"

#include <fmt/format.h>

namespace calyra_client {

namespace {

constexpr std::string_view connect_lead = "sunucuya bağlanılamadı: ";

}  // namespace

std::string ConnectionError::cause() const {
    switch (kind) {
        case Kind::Connect:
            return io.message();
        case Kind::TimedOut:
            return "zaman aşımı";
        // A kind that display() words through cause() needs its own case here, or the two would
        // call each other without end.
        default:
            return display();
    }
}

std::string ConnectionError::display() const {
    switch (kind) {
        case Kind::Connect:
        case Kind::TimedOut:
            return fmt::format("{}{}", connect_lead, cause());
        case Kind::Write:
            return fmt::format("sunucuya yazılamadı: {}", io.message());
        case Kind::WriteIncomplete:
            return "sunucuya yazılamadı: failed to write whole buffer";
        case Kind::HostTooLong:
            return "sunucu adı el sıkışmaya sığmıyor";
        case Kind::TaskCancelled:
            return "task cancelled";
        case Kind::TaskFailed:
            return "task failed: " + detail;
    }
    return {};
}

}  // namespace calyra_client
