#pragma once
// File digests (module hash): SHA-1, SHA-256 and SHA-512 as lower-case hex.
// hash_file blocks; async callers run it on the runtime's blocking pool.

#include <tl/expected.hpp>

#include <cstdint>
#include <filesystem>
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
// error is the operating system's error of opening or reading; no path is
// attached (callers know it).
tl::expected<std::string, std::error_code> hash_file(const std::filesystem::path& path,
                                                     HashAlgorithm algorithm);

std::string hash_bytes(std::span<const std::uint8_t> bytes, HashAlgorithm algorithm);
std::string hash_bytes(std::string_view bytes, HashAlgorithm algorithm);

// A digest from outside (a vendor record): white space trimmed at both ends
// and ASCII letters lowered.
std::string normalize_hex(std::string_view text);

}  // namespace quenk_common::hash

namespace quenk_common {
using hash::hash_file;
using hash::HashAlgorithm;
}  // namespace quenk_common
