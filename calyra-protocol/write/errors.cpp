/*
 * Turns write errors into text in two styles, a message for reading and a debug form that names
 * the case and its fields. Each method visits the error's variant with one lambda per case, so a
 * new case needs a lambda in both styles before the code compiles. Errors that wrap another build
 * on the inner error's text: display passes it through unchanged, and debug puts the case name
 * around it.
 */
#include "calyra-protocol/write/errors.hpp"

#include "calyra-buf/error.hpp"
#include "platform/base/overloaded.hpp"

#include <fmt/format.h>

namespace calyra_protocol {

namespace {

using platform::Overloaded;

// Any kind other than StringTooBig prints as ListTooLong. Doubled braces come out single, so a
// text of length 300 over a maximum of 256 gives StringTooBig { length: 300, max: 256 }.
std::string write_error_debug(const calyra_buf::WriteError& e) {
    const bool string = e.kind == calyra_buf::WriteError::Kind::StringTooBig;
    return fmt::format("{} {{ length: {}, max: {} }}", string ? "StringTooBig" : "ListTooLong",
                       e.length, e.max);
}

}  // namespace

std::string_view connection_state_name(ConnectionState state) {
    switch (state) {
        case ConnectionState::Handshake:
            return "Handshake";
        case ConnectionState::Game:
            return "Game";
        case ConnectionState::Status:
            return "Status";
        case ConnectionState::Login:
            return "Login";
        case ConnectionState::Configuration:
            return "Configuration";
    }
    // Reached only by a value outside the enumerators, such as one cast from 7.
    return "Unknown";
}

std::string PacketEncodingError::display() const {
    using namespace encoding_error;
    return std::visit(Overloaded{
                          [](const Io& e) { return e.source.display(); },
                          [](const TooBig& e) {
                              return fmt::format(
                                  "Packet too big (is {} bytes, should be less than {}): {}",
                                  e.actual, e.maximum, e.packet_string);
                          },
                      },
                      value);
}

std::string PacketEncodingError::debug() const {
    using namespace encoding_error;
    return std::visit(
        Overloaded{
            [](const Io& e) { return fmt::format("Io({})", write_error_debug(e.source)); },
            [](const TooBig& e) {
                return fmt::format("TooBig {{ actual: {}, maximum: {}, packet_string: {} }}",
                                   e.actual, e.maximum, calyra_buf::quoted(e.packet_string));
            },
        },
        value);
}

// std::visit needs the same return type from each lambda, so the one that returns a literal states
// std::string.
std::string PacketSendError::display() const {
    using namespace send_error;
    return std::visit(Overloaded{
                          [](const WrongState& e) {
                              return fmt::format("Wrong protocol state: expected {}, got {}",
                                                 connection_state_name(e.expected),
                                                 connection_state_name(e.got));
                          },
                          [](const Encoding& e) { return e.source.display(); },
                          [](const SendError&) -> std::string { return "channel closed"; },
                      },
                      value);
}

// Nested errors read from the outside in: a refused text gives Encoding(Io(StringTooBig { .. })),
// with its length and maximum inside.
std::string PacketSendError::debug() const {
    using namespace send_error;
    return std::visit(
        Overloaded{
            [](const WrongState& e) {
                return fmt::format("WrongState {{ expected: {}, got: {} }}",
                                   connection_state_name(e.expected), connection_state_name(e.got));
            },
            [](const Encoding& e) { return fmt::format("Encoding({})", e.source.debug()); },
            [](const SendError&) -> std::string {
                // Not a format string, so its braces are written once.
                return "SendError { source: SendError { .. } }";
            },
        },
        value);
}

}  // namespace calyra_protocol
