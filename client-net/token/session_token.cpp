/*
 * Checks session token payloads and keeps the good ones on disk. A payload enters through
 * send_bounded_payload, crosses the channel to the thread made by start_session_saver, and is
 * there validated and written by session_saver_loop. Validation only reads the body; the bytes
 * that arrived are what gets written, not a re-serialised form. A refusal or a failed write costs
 * that one payload and the loop goes on to the next.
 */
#include "client-net/token/session_token.hpp"

#include "client-net/texts.hpp"
#include "platform/json/reader.hpp"
#include "platform/os/files.hpp"

#include "client-net/thread/print.hpp"

#include <fmt/format.h>

#include <memory>

namespace client_net {

void send_bounded_payload(const SessionPayloadSender& sender, std::span<const std::uint8_t> body) {
    // Checked before the copy, so an oversized body costs no allocation and never occupies the
    // queue.
    if (body.size() > max_session_payload) return;
    (void)sender.send(std::vector<std::uint8_t>(body.begin(), body.end()));
}

namespace {

bool ascii_equal_ignoring_case(std::string_view a, std::string_view b) {
    if (a.size() != b.size()) return false;
    for (std::size_t i = 0; i < a.size(); ++i) {
        // Only A to Z are folded, by adding 32 ('A' is 65, 'a' is 97). Bytes of a multi-byte UTF-8
        // letter pass unchanged and must match exactly.
        auto lower = [](char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c + 32) : c; };
        if (lower(a[i]) != lower(b[i])) return false;
    }
    return true;
}

}  // namespace

std::string_view display(TokenRejection why) {
    switch (why) {
        case TokenRejection::TooLarge:
            return texts::token_too_large;
        case TokenRejection::NotJson:
            return texts::token_not_json;
        case TokenRejection::NoName:
            return texts::token_no_name;
        case TokenRejection::OtherPlayer:
            return texts::token_other_player;
        case TokenRejection::NoToken:
            return texts::token_missing;
        case TokenRejection::NoExpiry:
            break;
    }
    // NoExpiry breaks out of the switch to reach this line, which also gives the function a return
    // value on every path.
    return texts::token_no_expiry;
}

std::optional<TokenRejection> validate_session_token(std::span<const std::uint8_t> body,
                                                     std::string_view player_name) {
    namespace json = platform::json;
    using R = TokenRejection;
    // The order of the checks decides which reason is reported when several apply. Size comes
    // first so that the parser never sees more than 4096 bytes.
    if (body.size() > max_session_payload) return R::TooLarge;
    const std::string_view text(reinterpret_cast<const char*>(body.data()), body.size());
    auto doc = json::parse(text);
    if (!doc) return R::NotJson;
    const json::Object* obj = doc->if_object();
    const json::Value* name = obj != nullptr ? obj->find("name") : nullptr;
    // A document that is not an object, such as [1], leaves obj null and is reported as having no
    // name, not as bad JSON.
    if (obj == nullptr || obj->empty() || name == nullptr || name->if_string() == nullptr)
        return R::NoName;
    if (!ascii_equal_ignoring_case(*name->if_string(), player_name)) return R::OtherPlayer;
    const json::Value* token = obj->find("token");
    if (token == nullptr || token->if_string() == nullptr || token->if_string()->empty())
        return R::NoToken;
    const json::Value* expires = obj->find("expires");
    const json::Number* n = expires != nullptr ? expires->if_number() : nullptr;
    // Negative, fractional, exponent and quoted values are all refused. The number is not compared
    // with the clock, so 0 is accepted.
    if (n == nullptr || n->kind() != json::Number::Kind::Unsigned) return R::NoExpiry;
    return std::nullopt;
}

tl::expected<void, platform::os::Error> write_session_file(const std::filesystem::path& path,
                                                           std::span<const std::uint8_t> body) {
    platform::os::WriteOptions options;
    options.create_directories = true;
    options.mode = 0600;
    return platform::os::write_file_atomic(
        path, std::string_view(reinterpret_cast<const char*>(body.data()), body.size()), options);
}

void session_saver_loop(platform::rt::Receiver<std::vector<std::uint8_t>> payloads,
                        const std::string& player_name, const std::filesystem::path& path,
                        std::FILE* out, std::FILE* err) {
    // recv() yields an empty optional once the channel is closed, which is the loop's only way
    // out.
    while (auto body = payloads.recv()) {
        if (auto reason = validate_session_token(*body, player_name)) {
            // Only the reason is printed, never any part of the body, since it may hold a token.
            print_line(err, texts::token_ignored, display(*reason));
            continue;
        }
        if (auto written = write_session_file(path, *body); !written) {
            print_line(err, texts::token_write_failed, path.string(), written.error().display());
            continue;
        }
        print_line(out, texts::token_received);
    }
}

platform::rt::Thread start_session_saver(std::string player_name, std::filesystem::path path,
                                         SessionPayloadReceiver payloads) {
    // The receiver sits behind a shared_ptr held by the closure; the new thread moves it out once,
    // when it begins.
    auto receiver = std::make_shared<SessionPayloadReceiver>(std::move(payloads));
    auto started = platform::rt::Thread::start(
        "quenk-oturum",
        [receiver, player_name = std::move(player_name), path = std::move(path)]() mutable {
            session_saver_loop(std::move(*receiver), player_name, path, stdout, stderr);
        });
    if (!started) {
        print_line(stderr, texts::token_saver_failed, started.error().code.message());
        return {};
    }
    return std::move(*started);
}

}  // namespace client_net
