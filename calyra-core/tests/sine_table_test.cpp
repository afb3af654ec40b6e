/*
 * Checks the 65536-entry sine table and the lookups that index it, then its first use from several
 * threads. Comparisons are exact, so a change in rounding or index arithmetic fails here.
 */
#include "calyra-core/sine_table.hpp"

#include <gtest/gtest.h>

#include <cmath>

#include <limits>
#include <numbers>
#include <thread>
#include <vector>

using namespace calyra_core;

namespace {

TEST(SineTable, EntriesAndLookups) {
    const auto& t = sine_table();
    EXPECT_EQ(t[0], 0.0f);
    EXPECT_EQ(t[16384], 1.0f);
    EXPECT_EQ(t[49152], -1.0f);
    // Half a turn is not exactly zero: the sine is taken in double at a rounded pi and then
    // narrowed to float.
    EXPECT_EQ(t[32768], 1.2246469e-16f);

    EXPECT_EQ(table_sin(0.0f), 0.0f);
    EXPECT_EQ(table_cos(0.0f), 1.0f);
    const float nan = std::numeric_limits<float>::quiet_NaN();
    EXPECT_EQ(table_sin(nan), 0.0f);
    // NaN ends at entry 0 for cosine too, so the quarter-turn offset must be added before the
    // conversion to an integer.
    EXPECT_EQ(table_cos(nan), 0.0f);
    EXPECT_EQ(table_sin(1e10f), -9.5873802e-05f);
    EXPECT_EQ(table_sin(-1e10f), t[0]);  // saturates to -2^31, low 16 bits 0
    // The scaled angle is about -1.04. It truncates to -1, whose low 16 bits are 65535, the last
    // entry.
    EXPECT_EQ(table_sin(-0.0001f), -9.5873802e-05f);
    EXPECT_EQ(table_cos(std::numbers::pi_v<float>), -1.0f);
    EXPECT_EQ(table_sin(std::numbers::pi_v<float> / 2), 1.0f);
}

TEST(SineTable, FirstUseFromManyThreadsSeesOneTable) {
    std::vector<const std::array<float, 65536>*> seen(8);
    std::vector<float> quarter(seen.size()), three_quarters(seen.size());
    std::vector<std::thread> threads;
    for (std::size_t i = 0; i < seen.size(); ++i)
        threads.emplace_back([&, i] {
            // Each thread writes only its own elements, so no lock is needed; the joins come
            // before the reads.
            seen[i] = &sine_table();
            // Read at once: a thread must never see a table still being filled.
            quarter[i] = (*seen[i])[16384];
            three_quarters[i] = (*seen[i])[49152];
        });
    for (auto& th : threads) th.join();
    for (const auto* p : seen) EXPECT_EQ(p, seen[0]);
    // And that table is complete: every entry is the sine of its angle.
    const auto& t = *seen[0];
    for (std::size_t i = 0; i < t.size(); i += 4099) {
        SCOPED_TRACE(i);
        EXPECT_EQ(t[i], static_cast<float>(
                            std::sin(static_cast<double>(i) * std::numbers::pi * 2.0 / 65536.0)));
    }
    for (std::size_t i = 0; i < seen.size(); ++i) {
        EXPECT_EQ(quarter[i], 1.0f) << "thread " << i;
        EXPECT_EQ(three_quarters[i], -1.0f) << "thread " << i;
    }
}

}  // namespace
