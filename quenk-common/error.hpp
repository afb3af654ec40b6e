#pragma once
// The launcher's one error type. Every fallible launcher operation returns
// tl::expected<T, LauncherError>; the web commands turn it into their command
// error by its case, and the log writes it with its causes (error_chain_text).

#include "platform/base/text.hpp"
#include "platform/json/error.hpp"
#include "platform/os/error.hpp"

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

namespace http {
struct HttpError;
}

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

// The launcher's own sentences for the player, each with its one text in
// error.cpp; `subject` and `detail` of the Message fill the places it names.
enum class Notice : std::uint8_t {
    UsernameLength,         // Kullanıcı adı 3–16 karakter olmalı.
    UsernameCharacters,     // Kullanıcı adında yalnız İngilizce harf, ...
    GameBusy,               // Oyun zaten hazırlanıyor ya da açık.
    HttpClientSetup,        // Ağ istemcisi kurulamadı: {detail}
    FileTaskIncomplete,     // Dosya işlemi tamamlanamadı: {detail}
    VerifyIncomplete,       // Doğrulama tamamlanamadı: {detail}
    PackIdInvalid,          // İçerik listesindeki doku paketi kimliği geçersiz.
    PackUrlInvalid,         // İçerik listesindeki doku paketi adresi geçersiz: {subject}
    ServerAddressInvalid,   // İçerik listesindeki sunucu adresi geçersiz: {subject, quoted}
    NotHex,                 // {subject} hex biçiminde değil.
    WrongByteCount,         // {subject} {detail} bayt olmalı.
    PublicKeyInvalid,       // Açık anahtar geçersiz.
    ListSignatureMismatch,  // İçerik listesinin imzası tutmuyor; liste kullanılmadı.
    SignatureUnreadable,    // İmza dosyası okunamadı.
    LauncherOutdated,       // Bu launcher sürümü eski kaldı. ...
    VersionNotListed,       // Minecraft {subject} sürümü Mojang'ın listesinde yok.
    MojangTimeout,          // Mojang zamanında yanıt vermedi
    UpdateFailed,           // Launcher güncellenemedi ({subject}): {detail}
};

// The self-update's faults in its feed, package, signature or installer, each
// with its one text in error.cpp. The texts are the updater's own (English):
// the update command shows its own notice and logs these behind it.
enum class UpdateFault : std::uint8_t {
    KeyNotBase64,              // the public key is not valid Base64
    KeyNotMinisign,            // the public key is not a minisign public key
    KeyNotEd25519,             // the public key is not a minisign Ed25519 key
    SignatureNotBase64,        // the signature is not valid Base64
    SignatureNotMinisign,      // the signature is not a minisign signature
    SignatureLineMalformed,    // the signature line is malformed
    GlobalSignatureMalformed,  // the global signature is malformed
    OtherKey,                  // the signature was made with another key
    PackageMismatch,           // the signature does not match the downloaded package
    TrustedCommentUnverified,  // the trusted comment's signature does not verify
    SignedForOtherVersion,     // subject: the signed version; detail: the announced one
    RelativeUrl,               // relative URL without a base
    EmptyHost,                 // empty host
    NotAnInstaller,            // invalid updater binary format
    Archive,                   // detail: the archive library's own text
    NoInstallerInArchive,      // no installer (.exe or .msi) in the update archive
    InstallerSize,             // the installer in the update archive has an implausible size
    ArchiveUnpack,             // the update archive could not be unpacked
    InstallerWrite,            // os: the write that failed
    InstallerStart,            // os: the start that failed
    FeedJson,                  // json: the reader's fault
    FeedNotObject,             // invalid type: expected struct RemoteRelease
    NoVersion,                 // missing field `version`
    VersionNotString,          // invalid type for `version`, expected a string
    BadVersion,                // subject: the version given
    PubDateFormat,             // invalid value for `pub_date`: invalid format
    PubDateRange,              // invalid value for `pub_date`: input is out of range
    NoUrl,                     // the `url` field was not set on the updater response
    NoSignature,               // the `signature` field was not set on the updater response
    NoPlatform,                // subject, detail: the platform keys looked for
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
        Notice notice = Notice::GameBusy;
        std::string subject;
        std::string detail;
    };
    // Starting or watching the game client failed.
    struct Launch {
        std::string detail;
    };
    // A fault of the self-update; the update command names it in its notice.
    struct Update {
        UpdateFault fault = UpdateFault::NotAnInstaller;
        std::string subject;
        std::string detail;
        std::variant<std::monostate, platform::os::Error, platform::json::Error> cause;
    };

    using Case = std::variant<Network, Status, File, Verify, Read, Message, Launch, Update>;

    // Defined in error.cpp, as are the copies and moves: each would otherwise
    // expand a visit over every case in every file that passes an error on.
    LauncherError(Network v);
    LauncherError(Status v);
    LauncherError(File v);
    LauncherError(Verify v);
    LauncherError(Read v);
    LauncherError(Message v);
    LauncherError(Launch v);
    LauncherError(Update v);
    LauncherError(const LauncherError& other);
    LauncherError(LauncherError&& other) noexcept;
    LauncherError& operator=(const LauncherError& other);
    LauncherError& operator=(LauncherError&& other) noexcept;
    ~LauncherError();

    static LauncherError network(std::string_view url, ErrorSource source);
    // The client's Turkish text as the cause, its library text for the log.
    static LauncherError network(std::string_view url, const http::HttpError& error);
    static LauncherError status(std::string_view url, std::uint16_t code);
    static LauncherError file(std::filesystem::path path, std::error_code code);
    static LauncherError file(std::filesystem::path path, ErrorSource source);
    static LauncherError verify(std::filesystem::path path, std::string_view expected,
                                std::string_view found);
    static LauncherError read(std::string_view what, std::string_view detail);
    // A document that does not read as what it must be: the player is told
    // so in Turkish; the reader's own text is for the log.
    static LauncherError malformed(std::string_view what, std::string_view reader_text);
    static LauncherError message(Notice notice, std::string_view subject = {},
                                 std::string_view detail = {});
    static LauncherError launch(std::string_view detail);
    static LauncherError update(UpdateFault fault, std::string_view subject = {},
                                std::string_view detail = {});
    static LauncherError update(UpdateFault fault, platform::os::Error cause);
    static LauncherError update(UpdateFault fault, platform::json::Error cause);

    // The one-sentence Turkish text shown to the player.
    std::string display() const;

    // A library's or reader's own text behind the error (often English),
    // written to the log only; empty when there is none.
    const std::string& log_detail() const { return log_detail_; }
    LauncherError with_log_detail(std::string text) && {
        log_detail_ = std::move(text);
        return std::move(*this);
    }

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
    std::string log_detail_;
};

// The display text, then " (beklenen {}, bulunan {})" for a Verify error, or
// " <- {}" for each cause of a Network or File error, outermost first.
// Everything in it is for the player's eyes.
std::string error_chain_text(const LauncherError& error);

// The chain text followed by " <- {}" with the log detail, when there is one:
// the form the launcher log keeps.
std::string error_log_text(const LauncherError& error);

// The Turkish text of a background job that did not complete.
std::string task_failure_text(const platform::rt::TaskError& failure);

// Outside text in a message or a log line is shown in the toolkit's debug
// quoting, so it cannot break the line.
using platform::text::quoted;

}  // namespace quenk_common
