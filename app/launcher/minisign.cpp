#include "app/launcher/minisign.hpp"

#include "app/launcher/semver.hpp"
#include "quenk-core/crypto.hpp"

#include <fmt/format.h>

#include <algorithm>
#include <array>
#include <optional>
#include <vector>

namespace app_launcher {
namespace {

namespace crypto = quenk_core::crypto;

std::vector<std::string_view> lines_of(std::string_view text) {
    std::vector<std::string_view> lines;
    while (!text.empty()) {
        auto nl = text.find('\n');
        auto line = text.substr(0, nl);
        if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
        lines.push_back(line);
        if (nl == std::string_view::npos) break;
        text.remove_prefix(nl + 1);
    }
    return lines;
}

std::string_view trim(std::string_view s) {
    auto ws = [](char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n'; };
    while (!s.empty() && ws(s.front())) s.remove_prefix(1);
    while (!s.empty() && ws(s.back())) s.remove_suffix(1);
    return s;
}

std::optional<std::string> base64_text(std::string_view b64) {
    auto bytes = crypto::decode_base64(trim(b64));
    if (!bytes) return std::nullopt;
    return std::string(bytes->begin(), bytes->end());
}

std::string_view strip_v(std::string_view s) {
    while (!s.empty() && s.front() == 'v') s.remove_prefix(1);
    return s;
}

bool same_version(std::string_view a, std::string_view b) {
    auto va = SemVer::parse(a), vb = SemVer::parse(b);
    if (va && vb) return compare(*va, *vb) == 0;
    return strip_v(a) == strip_v(b);
}

}  // namespace

tl::expected<MinisignKey, quenk_common::LauncherError> read_minisign_key(
    std::string_view public_key_base64) {
    auto key_text = base64_text(public_key_base64);
    if (!key_text)
        return tl::unexpected(
            quenk_common::LauncherError::update(quenk_common::UpdateFault::KeyNotBase64));
    auto key_lines = lines_of(*key_text);
    if (key_lines.size() < 2 || !key_lines[0].starts_with("untrusted comment:"))
        return tl::unexpected(
            quenk_common::LauncherError::update(quenk_common::UpdateFault::KeyNotMinisign));
    auto key = crypto::decode_base64(trim(key_lines[1]));
    if (!key || key->size() != 42 || (*key)[0] != 'E' || (*key)[1] != 'd')
        return tl::unexpected(
            quenk_common::LauncherError::update(quenk_common::UpdateFault::KeyNotEd25519));
    MinisignKey out;
    std::copy(key->begin() + 2, key->begin() + 10, out.id.begin());
    std::copy(key->begin() + 10, key->end(), out.key.begin());
    return out;
}

tl::expected<MinisignSignature, quenk_common::LauncherError> read_minisign_signature(
    std::string_view signature_base64) {
    auto sig_text = base64_text(signature_base64);
    if (!sig_text)
        return tl::unexpected(
            quenk_common::LauncherError::update(quenk_common::UpdateFault::SignatureNotBase64));
    auto sig_lines = lines_of(*sig_text);
    if (sig_lines.size() < 4 || !sig_lines[0].starts_with("untrusted comment:") ||
        !sig_lines[2].starts_with("trusted comment: "))
        return tl::unexpected(
            quenk_common::LauncherError::update(quenk_common::UpdateFault::SignatureNotMinisign));
    auto sig = crypto::decode_base64(trim(sig_lines[1]));
    if (!sig || sig->size() != 74 || (*sig)[0] != 'E' || ((*sig)[1] != 'd' && (*sig)[1] != 'D'))
        return tl::unexpected(
            quenk_common::LauncherError::update(quenk_common::UpdateFault::SignatureLineMalformed));
    auto global = crypto::decode_base64(trim(sig_lines[3]));
    if (!global || global->size() != 64)
        return tl::unexpected(quenk_common::LauncherError::update(
            quenk_common::UpdateFault::GlobalSignatureMalformed));
    MinisignSignature out;
    out.prehashed = (*sig)[1] == 'D';
    std::copy(sig->begin() + 2, sig->begin() + 10, out.key_id.begin());
    std::copy(sig->begin() + 10, sig->end(), out.signature.begin());
    out.trusted_comment =
        std::string(sig_lines[2].substr(std::string_view("trusted comment: ").size()));
    std::copy(global->begin(), global->end(), out.global_signature.begin());
    return out;
}

tl::expected<void, quenk_common::LauncherError> minisign_verify(const MinisignKey& key,
                                                                const MinisignSignature& sig,
                                                                std::span<const std::uint8_t> data,
                                                                std::string_view expected_version) {
    if (key.id != sig.key_id)
        return tl::unexpected(
            quenk_common::LauncherError::update(quenk_common::UpdateFault::OtherKey));
    const auto& pk = key.key;
    const auto& signature = sig.signature;
    bool ok = sig.prehashed ? crypto::ed25519_verify(pk, crypto::blake2b_512(data), signature)
                            : crypto::ed25519_verify(pk, data, signature);
    if (!ok)
        return tl::unexpected(
            quenk_common::LauncherError::update(quenk_common::UpdateFault::PackageMismatch));

    std::string_view trusted = sig.trusted_comment;
    std::vector<std::uint8_t> global_message(signature.begin(), signature.end());
    global_message.insert(global_message.end(), trusted.begin(), trusted.end());
    if (!crypto::ed25519_verify(pk, global_message, sig.global_signature))
        return tl::unexpected(quenk_common::LauncherError::update(
            quenk_common::UpdateFault::TrustedCommentUnverified));

    // Tab-separated fields of the trusted comment; "version:" names the signed release.
    std::string_view rest = trusted;
    while (true) {
        auto tab = rest.find('\t');
        auto field = rest.substr(0, tab);
        if (field.starts_with("version:")) {
            auto signed_version = trim(field.substr(8));
            if (!same_version(signed_version, expected_version))
                return tl::unexpected(quenk_common::LauncherError::update(
                    quenk_common::UpdateFault::SignedForOtherVersion, std::string(signed_version),
                    std::string(expected_version)));
            break;
        }
        if (tab == std::string_view::npos) break;
        rest.remove_prefix(tab + 1);
    }
    return {};
}

tl::expected<void, quenk_common::LauncherError> minisign_verify(std::string_view public_key_base64,
                                                                std::string_view signature_base64,
                                                                std::span<const std::uint8_t> data,
                                                                std::string_view expected_version) {
    auto key = read_minisign_key(public_key_base64);
    if (!key) return tl::unexpected(std::move(key).error());
    auto sig = read_minisign_signature(signature_base64);
    if (!sig) return tl::unexpected(std::move(sig).error());
    return minisign_verify(*key, *sig, data, expected_version);
}

}  // namespace app_launcher
