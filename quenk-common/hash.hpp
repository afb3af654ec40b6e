#pragma once
// File digests (module hash): SHA-1, SHA-256 and SHA-512 as lower-case hex.
// hash_file blocks; async callers run it on the runtime's blocking pool.

#include "quenk-common/error.hpp"

#include <tl/expected.hpp>

#include <cstdint>
#include <filesystem>
#include <memory>
#include <span>
#include <string>
#include <string_view>
#include <system_error>

namespace quenk_common::hash {

enum class HashAlgorithm : std::uint8_t { Sha1 = 0, Sha256 = 1, Sha512 = 2 };

// Length of the hex digest: 40, 64 or 128.
std::size_t hex_length(HashAlgorithm algorithm);
std::string_view algorithm_name(HashAlgorithm algorithm);

// Reads the file in blocks of 1 MiB through one buffer made per call. The
// error is a File error on `path` with the operating system's cause.
tl::expected<std::string, LauncherError> hash_file(const std::filesystem::path& path,
                                                   HashAlgorithm algorithm);

std::string hash_bytes(std::span<const std::uint8_t> bytes, HashAlgorithm algorithm);

// A digest of bytes fed piece by piece, for bytes that pass by once.
class Hasher {
public:
    explicit Hasher(HashAlgorithm algorithm);
    ~Hasher();
    Hasher(Hasher&&) noexcept;
    Hasher& operator=(Hasher&&) noexcept;

    void update(std::string_view bytes);
    // The hex digest of everything fed; the hasher is done with then.
    std::string finish();

private:
    struct State;
    std::unique_ptr<State> state_;
};
std::string hash_bytes(std::string_view bytes, HashAlgorithm algorithm);

// A digest from outside (a vendor record): white space trimmed at both ends
// and ASCII letters lowered.
std::string normalize_hex(std::string_view text);

}  // namespace quenk_common::hash

namespace quenk_common {
using hash::hash_file;
using hash::HashAlgorithm;
}  // namespace quenk_common
