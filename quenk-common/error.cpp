/*
 * Builds the launcher's error values and turns them into text. The factory functions pack their
 * arguments into one alternative of the variant in LauncherError, and display() later visits that
 * variant to make a single sentence. error_chain_text() extends that sentence with the compared
 * values or the chain of causes, and error_log_text() adds the log detail on top, so the three
 * texts grow from one another. Sentences are made only when asked for, from the stored fields, so
 * a factory must put its subject and detail where the matching case of the text functions reads
 * them.
 */
#include "quenk-common/error.hpp"

#include "platform/rt/task.hpp"

#include <fmt/format.h>

namespace quenk_common {

// Keeps only the message text of the code. Its number and category are not carried along, so a
// caller that must branch on the code has to do so before this conversion.
ErrorSource ErrorSource::from(std::error_code code) {
    return ErrorSource{code.message(), nullptr};
}

// Takes the texts from the outermost to the innermost cause. For {"a", "b", "c"} the loop makes c
// first, with no cause, then b pointing to c, and last a pointing to b, which is returned. An
// empty list returns a default ErrorSource.
ErrorSource ErrorSource::chain(std::initializer_list<std::string> texts) {
    ErrorSource head;
    std::shared_ptr<const ErrorSource> next;
    // Runs backwards because a node's cause is a pointer to const and is given at construction, so
    // the inner node must exist before the one that wraps it.
    for (auto it = std::rbegin(texts); it != std::rend(texts); ++it) {
        ErrorSource s{*it, next};
        // True for the first text of the list, the last one visited. It is returned by value, so
        // only the nodes below it go on the heap.
        if (it + 1 == std::rend(texts)) {
            head = std::move(s);
        } else {
            next = std::make_shared<const ErrorSource>(std::move(s));
        }
    }
    return head;
}

// Compares the chains by content, not by pointer: two chains built separately are equal when they
// have the same texts in the same order and the same length. The recursion goes one call deep per
// cause.
bool ErrorSource::operator==(const ErrorSource& other) const {
    if (text != other.text) return false;
    if (!cause || !other.cause) return !cause && !other.cause;
    return *cause == *other.cause;
}

// These constructors must stay implicit: the factories below return a bare Network, Status and so
// on, and rely on the conversion to LauncherError.
LauncherError::LauncherError(Network v) : case_(std::move(v)) {}
LauncherError::LauncherError(Status v) : case_(std::move(v)) {}
LauncherError::LauncherError(File v) : case_(std::move(v)) {}
LauncherError::LauncherError(Verify v) : case_(std::move(v)) {}
LauncherError::LauncherError(Read v) : case_(std::move(v)) {}
LauncherError::LauncherError(Message v) : case_(std::move(v)) {}
LauncherError::LauncherError(Launch v) : case_(std::move(v)) {}
LauncherError::LauncherError(Update v) : case_(std::move(v)) {}
// A copy duplicates the strings and the first ErrorSource, but shares the deeper causes through
// their shared_ptr. That sharing is harmless because the nodes are const.
LauncherError::LauncherError(const LauncherError& other) = default;
LauncherError::LauncherError(LauncherError&& other) noexcept = default;
LauncherError& LauncherError::operator=(const LauncherError& other) = default;
LauncherError& LauncherError::operator=(LauncherError&& other) noexcept = default;
LauncherError::~LauncherError() = default;

LauncherError LauncherError::network(std::string_view url, ErrorSource source) {
    return Network{std::string(url), std::move(source)};
}
LauncherError LauncherError::status(std::string_view url, std::uint16_t code) {
    return Status{std::string(url), code};
}
LauncherError LauncherError::file(std::filesystem::path path, std::error_code code) {
    return File{std::move(path), ErrorSource::from(code)};
}
LauncherError LauncherError::file(std::filesystem::path path, ErrorSource source) {
    return File{std::move(path), std::move(source)};
}
LauncherError LauncherError::verify(std::filesystem::path path, std::string_view expected,
                                    std::string_view found) {
    return Verify{std::move(path), std::string(expected), std::string(found)};
}
LauncherError LauncherError::read(std::string_view what, std::string_view detail) {
    return Read{std::string(what), std::string(detail)};
}
// The reader's own text goes into the log detail, not into the sentence. display() gives the
// general wording alone, and error_log_text() is what brings the reader's text back.
LauncherError LauncherError::malformed(std::string_view what, std::string_view reader_text) {
    return read(what, "içeriği bozuk ya da eksik").with_log_detail(std::string(reader_text));
}
LauncherError LauncherError::message(Notice notice, std::string_view subject,
                                     std::string_view detail) {
    return Message{notice, std::string(subject), std::string(detail)};
}
LauncherError LauncherError::launch(std::string_view detail) {
    return Launch{std::string(detail)};
}
// For faults told by texts alone; the cause stays value-initialised. The two overloads below do
// the reverse, leaving the texts empty and storing the cause, so the overload used has to fit what
// update_text() reads for that fault.
LauncherError LauncherError::update(UpdateFault fault, std::string_view subject,
                                    std::string_view detail) {
    return Update{fault, std::string(subject), std::string(detail), {}};
}
LauncherError LauncherError::update(UpdateFault fault, platform::os::Error cause) {
    return Update{fault, {}, {}, std::move(cause)};
}
LauncherError LauncherError::update(UpdateFault fault, platform::json::Error cause) {
    return Update{fault, {}, {}, std::move(cause)};
}

namespace {

// Which of subject and detail is used depends on the notice, and a field that the case does not
// read is silently dropped from the text.
std::string notice_text(const LauncherError::Message& m) {
    switch (m.notice) {
        case Notice::UsernameLength:
            return "Kullanıcı adı 3–16 karakter olmalı.";
        case Notice::UsernameCharacters:
            return "Kullanıcı adında yalnız İngilizce harf, rakam ve alt çizgi (_) olabilir.";
        case Notice::GameBusy:
            return "Oyun zaten hazırlanıyor ya da açık.";
        case Notice::HttpClientSetup:
            return fmt::format("Ağ istemcisi kurulamadı: {}", m.detail);
        case Notice::FileTaskIncomplete:
            return fmt::format("Dosya işlemi tamamlanamadı: {}", m.detail);
        case Notice::VerifyIncomplete:
            return fmt::format("Doğrulama tamamlanamadı: {}", m.detail);
        case Notice::PackIdInvalid:
            return "İçerik listesindeki doku paketi kimliği geçersiz.";
        case Notice::PackUrlInvalid:
            return fmt::format("İçerik listesindeki doku paketi adresi geçersiz: {}", m.subject);
        case Notice::ServerAddressInvalid:
            return fmt::format("İçerik listesindeki sunucu adresi geçersiz: {}",
                               platform::text::quoted(m.subject));
        case Notice::NotHex:
            return fmt::format("{} hex biçiminde değil.", m.subject);
        // The count arrives already as text in detail: subject "X" with detail "32" gives "X 32
        // bayt olmalı."
        case Notice::WrongByteCount:
            return fmt::format("{} {} bayt olmalı.", m.subject, m.detail);
        case Notice::PublicKeyInvalid:
            return "Açık anahtar geçersiz.";
        case Notice::ListSignatureMismatch:
            return "İçerik listesinin imzası tutmuyor; liste kullanılmadı.";
        case Notice::SignatureUnreadable:
            return "İmza dosyası okunamadı.";
        case Notice::LauncherOutdated:
            return "Bu launcher sürümü eski kaldı. Lütfen launcher'ı güncelle.";
        case Notice::VersionNotListed:
            return fmt::format("Minecraft {} sürümü Mojang'ın listesinde yok.", m.subject);
        case Notice::MojangTimeout:
            return "Mojang zamanında yanıt vermedi";
        case Notice::UpdateFailed:
            return fmt::format("Launcher güncellenemedi ({}): {}", m.subject, m.detail);
    }
    // Reached only by a value that has no case above. Leaving out a default label lets the
    // compiler warn when a new Notice is not handled here.
    return {};
}

// get_if gives null when the variant holds another alternative, so a fault paired with the wrong
// kind of cause yields an empty text instead of an exception.
template <class Cause>
std::string cause_text(const LauncherError::Update& u) {
    const auto* cause = std::get_if<Cause>(&u.cause);
    return cause ? cause->display() : std::string();
}

std::string update_text(const LauncherError::Update& u) {
    switch (u.fault) {
        case UpdateFault::KeyNotBase64:
            return "the public key is not valid Base64";
        case UpdateFault::KeyNotMinisign:
            return "the public key is not a minisign public key";
        case UpdateFault::KeyNotEd25519:
            return "the public key is not a minisign Ed25519 key";
        case UpdateFault::SignatureNotBase64:
            return "the signature is not valid Base64";
        case UpdateFault::SignatureNotMinisign:
            return "the signature is not a minisign signature";
        case UpdateFault::SignatureLineMalformed:
            return "the signature line is malformed";
        case UpdateFault::GlobalSignatureMalformed:
            return "the global signature is malformed";
        case UpdateFault::OtherKey:
            return "the signature was made with another key";
        case UpdateFault::PackageMismatch:
            return "the signature does not match the downloaded package";
        case UpdateFault::TrustedCommentUnverified:
            return "the trusted comment's signature does not verify";
        // The order matters, and the compiler cannot check it as both are strings: subject is the
        // version that was signed, detail the one that was announced.
        case UpdateFault::SignedForOtherVersion:
            return fmt::format(
                "The update was signed for version {} but the update endpoint announced version "
                "{}. The endpoint response may have been tampered with to force installing a "
                "different release.",
                u.subject, u.detail);
        case UpdateFault::RelativeUrl:
            return "relative URL without a base";
        case UpdateFault::EmptyHost:
            return "empty host";
        case UpdateFault::NotAnInstaller:
            return "invalid updater binary format";
        // The detail is the whole message here, so an empty detail means an empty error text.
        case UpdateFault::Archive:
            return u.detail;
        case UpdateFault::NoInstallerInArchive:
            return "no installer (.exe or .msi) in the update archive";
        case UpdateFault::InstallerSize:
            return "the installer in the update archive has an implausible size";
        case UpdateFault::ArchiveUnpack:
            return "the update archive could not be unpacked";
        // Both installer faults read an operating system error, while FeedJson below reads a JSON
        // error. The wording is the cause's own, and does not say which step failed.
        case UpdateFault::InstallerWrite:
        case UpdateFault::InstallerStart:
            return cause_text<platform::os::Error>(u);
        case UpdateFault::FeedJson:
            return cause_text<platform::json::Error>(u);
        case UpdateFault::FeedNotObject:
            return "invalid type: expected struct RemoteRelease";
        case UpdateFault::NoVersion:
            return "missing field `version`";
        case UpdateFault::VersionNotString:
            return "invalid type for `version`, expected a string";
        case UpdateFault::BadVersion:
            return fmt::format("invalid value for `version`: {}", u.subject);
        case UpdateFault::PubDateFormat:
            return "invalid value for `pub_date`: invalid format";
        case UpdateFault::PubDateRange:
            return "invalid value for `pub_date`: input is out of range";
        case UpdateFault::NoUrl:
            return "the `url` field was not set on the updater response";
        case UpdateFault::NoSignature:
            return "the `signature` field was not set on the updater response";
        case UpdateFault::NoPlatform:
            return fmt::format(
                "None of the fallback platforms `[\"{}\", \"{}\"]` were found in the response "
                "`platforms` object",
                u.subject, u.detail);
    }
    return {};
}

}  // namespace

// Gives the top sentence only: the causes of Network and File and the two values of Verify are
// left to error_chain_text(). An alternative added to the variant needs an overload in the
// Visitor, or std::visit does not compile.
std::string LauncherError::display() const {
    struct Visitor {
        std::string operator()(const Network& e) const {
            return fmt::format("Bağlantı kurulamadı: {}", e.url);
        }
        std::string operator()(const Status& e) const {
            return fmt::format("Sunucu {} yanıtı verdi: {}", e.status, e.url);
        }
        std::string operator()(const File& e) const {
            return fmt::format("Dosya işlemi başarısız: {}", e.path.string());
        }
        std::string operator()(const Verify& e) const {
            return fmt::format("İndirilen dosya doğrulanamadı: {}", e.path.string());
        }
        std::string operator()(const Read& e) const {
            return fmt::format("{} okunamadı: {}", e.what, e.detail);
        }
        std::string operator()(const Message& e) const { return notice_text(e); }
        std::string operator()(const Launch& e) const {
            return fmt::format("Oyun başlatılamadı: {}", e.detail);
        }
        std::string operator()(const Update& e) const { return update_text(e); }
    };
    return std::visit(Visitor{}, case_);
}

// Appends causes from the outermost inwards. A Network error with the chain {"a", "b"} ends in "
// <- a <- b". Verify has no cause chain and shows its expected and found values instead; the
// remaining alternatives stay as display() gives them.
std::string error_chain_text(const LauncherError& error) {
    std::string text = error.display();
    // Borrows from the error passed in, which outlives the loop, so walking the chain copies no
    // nodes.
    const ErrorSource* source = nullptr;
    if (auto* v = error.get_if<LauncherError::Verify>()) {
        text += fmt::format(" (beklenen {}, bulunan {})", v->expected, v->found);
    } else if (auto* n = error.get_if<LauncherError::Network>()) {
        source = &n->source;
    } else if (auto* f = error.get_if<LauncherError::File>()) {
        source = &f->source;
    }
    while (source) {
        text += " <- ";
        text += source->text;
        source = source->cause.get();
    }
    return text;
}

// For an error made by malformed(), this adds " <- " and the reader's text after the general
// sentence. Without a log detail the result equals error_chain_text().
std::string error_log_text(const LauncherError& error) {
    std::string text = error_chain_text(error);
    if (!error.log_detail().empty()) {
        text += " <- ";
        text += error.log_detail();
    }
    return text;
}

// Yields a fragment rather than a sentence, as download_all passes it as the detail of
// FileTaskIncomplete: a cancelled task then reads "Dosya işlemi tamamlanamadı: görev iptal
// edildi". The message of a cancelled task is ignored.
std::string task_failure_text(const platform::rt::TaskError& failure) {
    if (failure.kind == platform::rt::TaskError::Kind::Cancelled) return "görev iptal edildi";
    return "görev hata ile bitti: " + failure.message;
}

}  // namespace quenk_common
