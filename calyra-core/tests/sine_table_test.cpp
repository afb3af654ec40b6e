#include "calyra-core/sine_table.hpp"

#include <gtest/gtest.h>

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
    EXPECT_EQ(t[32768], 1.2246469e-16f);

    EXPECT_EQ(table_sin(0.0f), 0.0f);
    EXPECT_EQ(table_cos(0.0f), 1.0f);
    const float nan = std::numeric_limits<float>::quiet_NaN();
    EXPECT_EQ(table_sin(nan), 0.0f);
    EXPECT_EQ(table_cos(nan), 0.0f);
    EXPECT_EQ(table_sin(1e10f), -9.5873802e-05f);
    EXPECT_EQ(table_sin(-1e10f), t[0]);  // saturates to -2^31, low 16 bits 0
    EXPECT_EQ(table_sin(-0.0001f), -9.5873802e-05f);
    EXPECT_EQ(table_cos(std::numbers::pi_v<float>), -1.0f);
    EXPECT_EQ(table_sin(std::numbers::pi_v<float> / 2), 1.0f);
}

TEST(SineTable, FirstUseFromManyThreadsSeesOneTable) {
    std::vector<const std::array<float, 65536>*> seen(8);
    std::vector<std::thread> threads;
    for (std::size_t i = 0; i < seen.size(); ++i)
        threads.emplace_back([&, i] { seen[i] = &sine_table(); });
    for (auto& th : threads) th.join();
    for (const auto* p : seen) EXPECT_EQ(p, seen[0]);
}

}  // namespace
