#pragma once
// Why a connection could not be opened or went on no further. The texts are
// in connection_error.cpp.

#include <cstdint>
#include <string>
#include <system_error>

namespace calyra_client {

struct ConnectionError {
    enum class Kind : std::uint8_t {
        Connect,          // io: the socket's error while connecting
        Write,            // io: the socket's error while sending the handshake
        WriteIncomplete,  // the socket took no more of the handshake
        HostTooLong,      // the server name does not fit the handshake
        TimedOut,         // no connection within the join's time limit
        TaskCancelled,    // the connect task was dropped
        TaskFailed        // detail: what stopped the connect task
    };
    Kind kind = Kind::Connect;
    std::error_code io;
    std::string detail;

    static ConnectionError connect(std::error_code ec) { return {Kind::Connect, ec, {}}; }
    static ConnectionError write(std::error_code ec) { return {Kind::Write, ec, {}}; }
    static ConnectionError write_incomplete() { return {Kind::WriteIncomplete, {}, {}}; }
    static ConnectionError host_too_long() { return {Kind::HostTooLong, {}, {}}; }
    static ConnectionError timed_out() { return {Kind::TimedOut, {}, {}}; }
    static ConnectionError task_cancelled() { return {Kind::TaskCancelled, {}, {}}; }
    static ConnectionError task_failed(std::string what) {
        return {Kind::TaskFailed, {}, std::move(what)};
    }

    std::string display() const;
    // The text without the "could not connect" lead, for callers that write
    // their own.
    std::string cause() const;
    bool operator==(const ConnectionError&) const = default;
};

}  // namespace calyra_client
