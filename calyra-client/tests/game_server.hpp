#pragma once
// testing/game_server.py started on a free loopback port for one test, with
// its record of what the client sent.

#include "testing/record.hpp"
#include "testing/script_server.hpp"

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace calyra_client::testing {

class GameServer {
public:
    explicit GameServer(std::vector<std::string> extra) : server_("game_server.py", args(extra)) {}

    std::uint16_t port() const { return server_.port(); }

    // Every whole line of the record so far; a line the server is still
    // writing is left for the next look.
    std::vector<quenk_testing::RecordEntry> record() const {
        return quenk_testing::parse_record(server_.lines("record.jsonl"));
    }

private:
    static std::vector<std::string> args(const std::vector<std::string>& extra) {
        std::vector<std::string> out{"--port",     "0", "--record", "{dir}/record.jsonl",
                                     "--lifetime", "60"};
        out.insert(out.end(), extra.begin(), extra.end());
        return out;
    }
    quenk_testing::ScriptServer server_;
};

// One packet of the client's as the server recorded it.
struct SentPacket {
    int id = 0;
    std::vector<std::uint8_t> body;
};

// The recorded packets of one state, in the order sent.
inline std::vector<SentPacket> sent_packets(const std::vector<quenk_testing::RecordEntry>& record,
                                            std::string_view state) {
    std::vector<SentPacket> out;
    for (const quenk_testing::RecordEntry& e : record) {
        if (e.text("state") != state || !e.has("id")) continue;
        const std::string hex = e.text("body");
        SentPacket p{static_cast<int>(e.integer("id")), {}};
        for (std::size_t i = 0; i + 1 < hex.size(); i += 2)
            p.body.push_back(static_cast<std::uint8_t>(std::stoi(hex.substr(i, 2), nullptr, 16)));
        out.push_back(std::move(p));
    }
    return out;
}

}  // namespace calyra_client::testing
