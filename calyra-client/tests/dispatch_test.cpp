/*
 * Checks the routing tables for game, configuration and login packets, then the small conversions
 * the handlers rely on. A row pairs a packet kind with a route, a log level and a line, and it is
 * found by its position in the table. The handler tests feed plain numbers to the conversions,
 * with no session or world, and compare exact results, including NaN, overflow and negative input.
 * The tests share no state, so their order does not matter.
 */
#include "calyra-client/dispatch.hpp"
#include "calyra-client/handlers.hpp"
#include "calyra-protocol/packets/game/packet.hpp"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace {

using namespace calyra_client;
using dispatch::Route;
using platform::log::Level;

TEST(Dispatch, PlayRowsByKind) {
    const auto rows = dispatch::game_rows();
    int handled = 0, logged = 0, dropped = 0;
    for (const auto& r : rows) {
        // A comparison adds 1 or 0, so the three counters split the rows by route.
        handled += r.route == Route::Handled;
        logged += r.route == Route::Logged;
        dropped += r.route == Route::Dropped;
        // A dropped kind writes nothing; a logged one always writes its line.
        if (r.route == Route::Dropped) {
            EXPECT_TRUE(r.line.empty());
        }
        if (r.route == Route::Logged) {
            EXPECT_FALSE(r.line.empty());
        }
    }
    // These sum to 141 rows. A kind that changes route shifts two of the counts, and a new kind
    // raises one, so the totals must be updated with the table.
    EXPECT_EQ(handled, 46);
    EXPECT_EQ(logged, 28);
    EXPECT_EQ(dropped, 67);

    namespace game = calyra_protocol::packets::game;
    struct Case {
        std::string_view kind;
        Route route;
        Level level;
        std::string_view line;
    };
    const Case cases[] = {
        {"SetTime", Route::Dropped, Level::Debug, ""},
        {"TabList", Route::Dropped, Level::Debug, ""},
        {"Disconnect", Route::Handled, Level::Warn, "Got disconnect packet {}"},
        {"KeepAlive", Route::Handled, Level::Debug, "Got keep alive packet {} for {}"},
        {"LevelChunkWithLight", Route::Handled, Level::Debug, "Got chunk with light packet {} {}"},
        {"MoveEntityPos", Route::Handled, Level::Debug, ""},
        {"GameEvent", Route::Handled, Level::Debug, "Got game event packet {}"},
        {"UpdateTags", Route::Logged, Level::Debug, "Got update tags packet"},
        {"ShowDialog", Route::Logged, Level::Debug, "Got show dialog packet {}"},
        {"BundleDelimiter", Route::Dropped, Level::Debug, ""},
        {"UpdateAttributes", Route::Handled, Level::Debug, "Got update attributes packet {}"},
    };
    for (const Case& c : cases) {
        const auto* at = std::find(game::kCaseNames.begin(), game::kCaseNames.end(), c.kind);
        // Stops the test on an unknown name; going on would index the rows with the end position.
        ASSERT_NE(at, game::kCaseNames.end()) << c.kind;
        // Rows have no name of their own: the position of the kind in kCaseNames is its row
        // number, so both must keep the same order.
        const auto& row = rows[static_cast<std::size_t>(at - game::kCaseNames.begin())];
        EXPECT_EQ(row.route, c.route) << c.kind;
        EXPECT_EQ(row.line, c.line) << c.kind;
        // Without a line the level has no text to apply to, so the Debug entered for such cases is
        // not compared.
        if (!c.line.empty()) {
            EXPECT_EQ(row.level, c.level) << c.kind;
        }
    }
}

TEST(Dispatch, ConfigurationLogsEveryKindAndLoginHandlesEveryKind) {
    for (const auto& r : dispatch::config_rows()) EXPECT_NE(r.route, Route::Dropped);
    EXPECT_TRUE(dispatch::config_rows()[7].line.empty());  // registry data: handler, no line
    EXPECT_EQ(dispatch::config_rows()[4].line,
              "Got keep alive packet (in configuration) {} for {}");
    EXPECT_EQ(dispatch::config_rows()[2].level, Level::Warn);
    for (const auto& r : dispatch::login_rows()) {
        EXPECT_EQ(r.route, Route::Handled);
        EXPECT_EQ(r.level, Level::Debug);
    }
}

TEST(Handlers, GameModeFromEventParam) {
    struct Case {
        float param;
        std::optional<std::uint8_t> mode;
    };
    // The parameter is cut toward zero, so 1.9 gives 1 and 3.99 gives 3. Negative values and NaN
    // end up as 0, while 4 and above name no mode.
    for (const Case& c : {Case{1.9f, 1}, Case{-5.0f, 0}, Case{300.0f, std::nullopt},
                          Case{std::nanf(""), 0}, Case{3.99f, 3}, Case{4.0f, std::nullopt}})
        EXPECT_EQ(handlers::game_mode_from_param(c.param), c.mode) << c.param;
}

TEST(Handlers, RelativeMovesAndRotationBytes) {
    // The base is counted in 1/4096 steps: 0.5 is 2048 steps, plus 1 is 2049, and 2049 / 4096 is
    // 0.500244140625.
    EXPECT_EQ(handlers::relative_coordinate(0.5, 1), 0.500244140625);
    // A zero delta keeps the base exactly, even one that is no multiple of 1/4096.
    EXPECT_EQ(handlers::relative_coordinate(0.1, 0), 0.1);
    EXPECT_EQ(handlers::relative_coordinate(-0.5, -1), -0.500244140625);
    // A NaN base counts as 0, leaving 4096 steps, which is one whole block.
    EXPECT_EQ(handlers::relative_coordinate(std::nan(""), 4096), 1.0);
    // A base too large for 64 bits stops at the largest integer, and adding the delta must not
    // wrap it round to a negative value.
    EXPECT_EQ(handlers::relative_coordinate(1e300, 1),
              static_cast<double>(std::numeric_limits<std::int64_t>::max()) / 4096.0);

    // A full turn is 256 steps, so 64 * 360 / 256 is 90 degrees.
    EXPECT_EQ(handlers::rotation_from_byte(64), 90.0f);
    EXPECT_EQ(handlers::rotation_from_byte(-128), -180.0f);
    EXPECT_EQ(handlers::rotation_from_byte(127), 178.59375f);
    // Pitch uses the same scale but is held within 90 degrees either way, so 178.59375 becomes 90.
    EXPECT_EQ(handlers::pitch_from_byte(127), 90.0f);
    EXPECT_EQ(handlers::pitch_from_byte(-128), -90.0f);
}

}  // namespace

namespace {

TEST(Handlers, SectionUpdatesQueueWorldPositionsInPacketOrder) {
    namespace game = calyra_protocol::packets::game;
    // The queue starts with one change to show that new ones are appended behind it.
    std::vector<calyra_client::handlers::BlockChange> queue{
        {{0, 0, 0}, blocks::BlockState::from_id_or_air(5)}};
    const std::vector<game::BlockStateWithPosition> states{
        {{15, 0, 3}, blocks::BlockState::from_id_or_air(1)},
        {{0, 15, 0}, blocks::BlockState::from_id_or_air(2)}};
    calyra_client::handlers::queue_section_changes({-1, 4, 2}, states, queue);
    ASSERT_EQ(queue.size(), 3u);
    // Section -1, 4, 2 starts at block -16, 64, 32; adding the offset 15, 0, 3 gives -1, 64, 35.
    EXPECT_EQ(queue[1].first, (calyra_core::BlockPos{-1, 64, 35}));
    EXPECT_EQ(queue[1].second.id(), 1u);
    EXPECT_EQ(queue[2].first, (calyra_core::BlockPos{-16, 79, 32}));
}

}  // namespace
