#pragma once
// Recorded sessions as packet bodies: the join recording (registries,
// login, one column, game mode, teleport, keep-alive, chat, disconnect) and
// the others. They sit beside the tests rather than in the fuzz corpus,
// whose minimising renames and drops inputs; the corpus keeps its own
// copies as seeds.

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <vector>

namespace calyra_client::test_fixtures {

using Packet = std::vector<std::uint8_t>;

// The packets of a recording (after its state byte).
inline std::vector<Packet> session_seed(const char* name) {
    const char* src = std::getenv("QUENK_SOURCE_DIR");
    std::ifstream in(std::filesystem::path(src != nullptr ? src : "..") /
                         "calyra-client/tests/recordings" / name,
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

namespace calyra_client::test_fixtures {

inline std::vector<Packet> join_recording() {
    return session_seed("join");
}

}  // namespace calyra_client::test_fixtures
