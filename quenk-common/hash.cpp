/*
 * Computes SHA-1, SHA-256 and SHA-512 digests through OpenSSL's EVP interface and returns them as
 * hex text. Whole files, byte ranges in memory and the piecewise Hasher share one path: start
 * makes a context for the algorithm, EVP_DigestUpdate feeds it, and finish_hex closes it. Only
 * file hashing reports errors to its caller, as File errors on the path. normalize_hex brings
 * digests from elsewhere into the same lower-case form so that plain string comparison works.
 */
#include "quenk-common/hash.hpp"

#include "platform/base/text.hpp"

#include <openssl/evp.h>

#include <fcntl.h>
#include <unistd.h>
#include <cerrno>
#include <memory>
#include <vector>

namespace quenk_common::hash {

namespace {

// Fetched once: looking a digest up by name on every file costs more than
// hashing a small file.
const EVP_MD* digest_of(HashAlgorithm algorithm) {
    // The three fetches run once, on the first call, and C++ makes that initialisation
    // thread-safe. The results are shared by all threads and kept until the process ends. A failed
    // fetch leaves null, and the switch then falls back to the library's built-in digest object.
    static const EVP_MD* const sha1 = EVP_MD_fetch(nullptr, "SHA1", nullptr);
    static const EVP_MD* const sha256 = EVP_MD_fetch(nullptr, "SHA256", nullptr);
    static const EVP_MD* const sha512 = EVP_MD_fetch(nullptr, "SHA512", nullptr);
    switch (algorithm) {
        case HashAlgorithm::Sha1:
            return sha1 ? sha1 : EVP_sha1();
        case HashAlgorithm::Sha256:
            return sha256 ? sha256 : EVP_sha256();
        case HashAlgorithm::Sha512:
            return sha512 ? sha512 : EVP_sha512();
    }
    // Reached only by a value outside the enumerators, as a cast could produce.
    return EVP_sha1();
}

struct CtxDeleter {
    void operator()(EVP_MD_CTX* ctx) const { EVP_MD_CTX_free(ctx); }
};
using Ctx = std::unique_ptr<EVP_MD_CTX, CtxDeleter>;

Ctx start(HashAlgorithm algorithm) {
    Ctx ctx(EVP_MD_CTX_new());
    if (ctx) EVP_DigestInit_ex(ctx.get(), digest_of(algorithm), nullptr);
    return ctx;
}

// Closes the digest, so the context takes no more bytes unless it is initialised again. OpenSSL
// sets len to the real digest size, so only that part of md is converted: 32 bytes for SHA-256
// become 64 hex digits.
std::string finish_hex(EVP_MD_CTX* ctx) {
    unsigned char md[EVP_MAX_MD_SIZE];
    unsigned int len = 0;
    EVP_DigestFinal_ex(ctx, md, &len);
    return platform::text::hex(std::span<const std::uint8_t>(md, len));
}

// Closes the descriptor on every way out of hash_file. The returned error is built before this
// destructor runs, so close cannot change the errno it reports.
struct Fd {
    int fd = -1;
    ~Fd() {
        if (fd >= 0) ::close(fd);
    }
};

}  // namespace

std::size_t hex_length(HashAlgorithm algorithm) {
    switch (algorithm) {
        case HashAlgorithm::Sha1:
            return 40;
        case HashAlgorithm::Sha256:
            return 64;
        case HashAlgorithm::Sha512:
            return 128;
    }
    return 40;
}

std::string_view algorithm_name(HashAlgorithm algorithm) {
    switch (algorithm) {
        case HashAlgorithm::Sha1:
            return "SHA-1";
        case HashAlgorithm::Sha256:
            return "SHA-256";
        case HashAlgorithm::Sha512:
            return "SHA-512";
    }
    return "?";
}

tl::expected<std::string, LauncherError> hash_file(const std::filesystem::path& path,
                                                   HashAlgorithm algorithm) {
    Fd file;
    // A signal can interrupt open before it finishes; that is no failure of the file, so the call
    // is repeated.
    do {
        file.fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    } while (file.fd < 0 && errno == EINTR);
    if (file.fd < 0)
        return tl::unexpected(
            LauncherError::file(path, std::error_code(errno, std::generic_category())));
    Ctx ctx = start(algorithm);
    if (!ctx)
        return tl::unexpected(
            LauncherError::file(path, std::make_error_code(std::errc::not_enough_memory)));
    // One 1 MiB block per thread, reused: a file of any size hashes in
    // constant memory, and small files cost no allocation.
    static constexpr std::size_t kBlock = 1 << 20;
    thread_local std::unique_ptr<unsigned char[]> buffer(new unsigned char[kBlock]);
    for (;;) {
        // A read may return fewer bytes than asked, so only n bytes are fed. Zero means end of
        // file; an empty file therefore gives the digest of no bytes.
        ssize_t n = ::read(file.fd, buffer.get(), kBlock);
        if (n < 0) {
            if (errno == EINTR) continue;
            return tl::unexpected(
                LauncherError::file(path, std::error_code(errno, std::generic_category())));
        }
        if (n == 0) break;
        EVP_DigestUpdate(ctx.get(), buffer.get(), static_cast<std::size_t>(n));
    }
    return finish_hex(ctx.get());
}

std::string hash_bytes(std::span<const std::uint8_t> bytes, HashAlgorithm algorithm) {
    Ctx ctx = start(algorithm);
    EVP_DigestUpdate(ctx.get(), bytes.data(), bytes.size());
    return finish_hex(ctx.get());
}

struct Hasher::State {
    Ctx ctx;
};

Hasher::Hasher(HashAlgorithm algorithm)
    : state_(std::make_unique<State>(State{start(algorithm)})) {}
// Defaulted here and not in the header, because unique_ptr needs the complete State to destroy it.
Hasher::~Hasher() = default;
Hasher::Hasher(Hasher&&) noexcept = default;
Hasher& Hasher::operator=(Hasher&&) noexcept = default;

void Hasher::update(std::string_view bytes) {
    EVP_DigestUpdate(state_->ctx.get(), bytes.data(), bytes.size());
}

std::string Hasher::finish() {
    return finish_hex(state_->ctx.get());
}

std::string hash_bytes(std::string_view bytes, HashAlgorithm algorithm) {
    return hash_bytes(std::span(reinterpret_cast<const std::uint8_t*>(bytes.data()), bytes.size()),
                      algorithm);
}

std::string normalize_hex(std::string_view text) {
    auto is_space = [](char c) {
        return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\f' || c == '\v';
    };
    while (!text.empty() && is_space(text.front())) text.remove_prefix(1);
    while (!text.empty() && is_space(text.back())) text.remove_suffix(1);
    // Only the ends and the letter case change: " AB12\n" becomes "ab12". Length and digits are
    // not checked, and white space inside the text stays.
    std::string out(text);
    for (char& c : out) {
        if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    }
    return out;
}

}  // namespace quenk_common::hash
