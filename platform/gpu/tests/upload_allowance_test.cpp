// The per-frame allowance of uploads: what fits, the first piece of a frame
// whatever its size, and the frame's bound in bytes and in time.

#include "platform/gpu/upload_allowance.hpp"

#include <gtest/gtest.h>

namespace platform::gpu {
namespace {

using namespace std::chrono_literals;

TEST(UploadAllowance, NothingIsLimitedBeforeTheFirstFrame) {
    UploadAllowance a(100, 1ms);
    a.charge(1000, 1s);
    EXPECT_TRUE(a.open());
    EXPECT_EQ(a.fit(10, 500), 500u);
}

TEST(UploadAllowance, AFrameTakesWhatFitsAndAtLeastOnePieceFirst) {
    UploadAllowance a(100, 1h);
    const struct {
        std::uint64_t spent;  // before the question; none means the frame's first
        std::uint64_t unit, count, fits;
    } cases[] = {
        {0, 10, 5, 5},    // all of a small piece
        {0, 10, 50, 10},  // what the bytes hold
        {0, 1000, 3, 1},  // a unit larger than the allowance: one, as the first piece
        {40, 10, 50, 6},  // the rest of the frame's bytes
        {95, 10, 50, 0},  // less than a unit left
        {100, 1, 50, 0},  // spent
        {150, 1, 50, 0},  // spent past the bound by a first piece
    };
    for (const auto& c : cases) {
        a.start_frame();
        if (c.spent > 0) a.charge(c.spent, 0s);
        EXPECT_EQ(a.fit(c.unit, c.count), c.fits)
            << "spent " << c.spent << ", " << c.count << " of " << c.unit;
        EXPECT_EQ(a.open(), c.spent < 100) << "spent " << c.spent;
    }
}

TEST(UploadAllowance, TheFramesTimeClosesItAndANewFrameOpensIt) {
    UploadAllowance a(1 << 20, 2ms);
    a.start_frame();
    EXPECT_TRUE(a.open());
    a.charge(16, 3ms);
    EXPECT_FALSE(a.open());
    EXPECT_EQ(a.fit(4, 10), 0u);
    a.start_frame();
    EXPECT_TRUE(a.open());
    EXPECT_EQ(a.spent_bytes(), 0u);
    using Clock = UploadAllowance::Clock;
    const Clock::time_point before = Clock::now();
    {
        const UploadAllowance::Piece piece(a, 64);
        // The piece lasts until the clock has moved on, however coarse it is.
        const Clock::time_point started = Clock::now();
        while (Clock::now() == started) {
        }
    }
    const Clock::duration around = Clock::now() - before;
    EXPECT_EQ(a.spent_bytes(), 64u);
    EXPECT_GT(a.spent_time(), 0s);
    EXPECT_LE(a.spent_time(), around);
}

}  // namespace
}  // namespace platform::gpu
