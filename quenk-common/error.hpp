#pragma once
// The launcher's one error type. Every fallible launcher operation returns
// tl::expected<T, LauncherError>; the web commands turn it into their command
// error by its case, and the log writes it with its causes (error_chain_text).

#include "platform/base/text.hpp"

#include <cstdint>
#include <filesystem>
#include <memory>
#include <string>
#include <string_view>
#include <system_error>
#include <variant>

namespace platform::rt {
struct TaskError;
}

namespace quenk_common {

// A cause behind a Network or File error: the HTTP client's or the operating
// system's text, possibly with a deeper cause of its own.
struct ErrorSource {
    std::string text;
    std::shared_ptr<const ErrorSource> cause;

    static ErrorSource from(std::error_code code);
    // A chain of texts, outermost first.
    static ErrorSource chain(std::initializer_list<std::string> texts);
    bool operator==(const ErrorSource& other) const;
};

class LauncherError {
public:
    // Sending a request failed, no answer arrived, a time-out struck, or the
    // body broke off.
    struct Network {
        std::string url;
        ErrorSource source;
    };
    // The server answered outside 200-299.
    struct Status {
        std::string url;
        std::uint16_t status = 0;
    };
    // A file operation on `path` failed.
    struct File {
        std::filesystem::path path;
        ErrorSource source;
    };
    // A downloaded file has the wrong size or digest; `path` is its target.
    struct Verify {
        std::filesystem::path path;
        std::string expected;
        std::string found;
    };
    // A document was unreadable or malformed.
    struct Read {
        std::string what;
        std::string detail;
    };
    // A finished sentence for the user.
    struct Message {
        std::string text;
    };
    // Starting or watching the game client failed.
    struct Launch {
        std::string detail;
    };

    using Case = std::variant<Network, Status, File, Verify, Read, Message, Launch>;

    LauncherError(Network v) : case_(std::move(v)) {}
    LauncherError(Status v) : case_(std::move(v)) {}
    LauncherError(File v) : case_(std::move(v)) {}
    LauncherError(Verify v) : case_(std::move(v)) {}
    LauncherError(Read v) : case_(std::move(v)) {}
    LauncherError(Message v) : case_(std::move(v)) {}
    LauncherError(Launch v) : case_(std::move(v)) {}

    static LauncherError network(std::string url, ErrorSource source);
    static LauncherError status(std::string url, std::uint16_t code);
    static LauncherError file(std::filesystem::path path, std::error_code code);
    static LauncherError file(std::filesystem::path path, ErrorSource source);
    static LauncherError verify(std::filesystem::path path, std::string expected,
                                std::string found);
    static LauncherError read(std::string what, std::string detail);
    static LauncherError message(std::string text);
    static LauncherError launch(std::string detail);

    // The one-sentence Turkish text shown to the player.
    std::string display() const;

    const Case& value() const { return case_; }
    template <class T>
    bool is() const {
        return std::holds_alternative<T>(case_);
    }
    template <class T>
    const T* get_if() const {
        return std::get_if<T>(&case_);
    }

private:
    Case case_;
};

// The display text, then " (beklenen {}, bulunan {})" for a Verify error, or
// " <- {}" for each cause of a Network or File error, outermost first.
std::string error_chain_text(const LauncherError& error);

// The Turkish text of a background job that did not complete.
std::string task_failure_text(const platform::rt::TaskError& failure);

// Outside text in a message or a log line is shown in the toolkit's debug
// quoting, so it cannot break the line.
using platform::text::quoted;

}  // namespace quenk_common
