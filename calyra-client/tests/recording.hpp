#pragma once
// Session seeds of the fuzz corpus as packet bodies: the join recording
// (registries, login, one column, game mode, teleport, keep-alive, chat,
// disconnect) and the others. The tests read them by name, so the corpus
// keeps these names when it is minimised.

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <stdexcept>
#include <string>
#include <vector>

namespace calyra_client::test_fixtures {

using Packet = std::vector<std::uint8_t>;

// The packets of a session seed of the fuzz corpus (after its state byte).
inline std::vector<Packet> session_seed(const char* name) {
    const char* src = std::getenv("QUENK_SOURCE_DIR");
    const auto path =
        std::filesystem::path(src != nullptr ? src : "..") / "fuzz/corpus/session" / name;
    std::ifstream in(path, std::ios::binary);
    // A missing seed must fail the test rather than replay nothing.
    if (!in) throw std::runtime_error("no session seed at " + path.string());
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
