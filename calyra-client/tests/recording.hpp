#pragma once
// The join recording from the fuzz corpus (registries, login, one column,
// game mode, teleport, keep-alive, chat, disconnect), as packet bodies.

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <vector>

namespace calyra_client::test_fixtures {

using Packet = std::vector<std::uint8_t>;

inline std::vector<Packet> join_recording() {
    const char* src = std::getenv("QUENK_SOURCE_DIR");
    std::ifstream in(
        std::filesystem::path(src != nullptr ? src : "..") / "fuzz/corpus/session/join",
        std::ios::binary);
    const Packet bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    std::vector<Packet> out;
    for (std::size_t at = 1; at + 2 <= bytes.size();) {
        const std::size_t n = std::size_t{bytes[at]} << 8 | bytes[at + 1];
        out.emplace_back(bytes.begin() + static_cast<long>(at + 2),
                         bytes.begin() + static_cast<long>(at + 2 + n));
        at += 2 + n;
    }
    return out;
}

}  // namespace calyra_client::test_fixtures
