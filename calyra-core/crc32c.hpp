#pragma once
// CRC-32C (Castagnoli, as iSCSI uses it). A state is the finished CRC of the
// bytes fed so far, so the CRC of no bytes is 0 and updating continues a
// stream: crc32c_update(crc32c(a), b) == crc32c(a + b).

#include <cstddef>
#include <cstdint>
#include <span>
#include <string_view>

namespace calyra_core {

// Uses the processor's CRC-32C instruction when it has one, else tables.
std::uint32_t crc32c_update(std::uint32_t state, std::span<const std::uint8_t> bytes) noexcept;

inline std::uint32_t crc32c(std::span<const std::uint8_t> bytes) noexcept {
    return crc32c_update(0, bytes);
}
inline std::uint32_t crc32c(std::string_view text) noexcept {
    return crc32c(std::span(reinterpret_cast<const std::uint8_t*>(text.data()), text.size()));
}

// The two routines, for tests and benchmarks.
std::uint32_t crc32c_update_table(std::uint32_t state,
                                  std::span<const std::uint8_t> bytes) noexcept;
// Only valid when crc32c_hardware_available().
std::uint32_t crc32c_update_hardware(std::uint32_t state,
                                     std::span<const std::uint8_t> bytes) noexcept;
bool crc32c_hardware_available() noexcept;

}  // namespace calyra_core
