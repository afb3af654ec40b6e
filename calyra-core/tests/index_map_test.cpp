/*
 * Tests a map that keeps insertion order and can be addressed by key or by position. The first
 * test walks through replacement and removal by hand. The second runs the same random operations
 * on the map and on a plain vector of pairs, which is slow but obviously ordered, and compares the
 * two as it goes and again at the end.
 */
#include "calyra-core/index_map.hpp"
#include "registries/identifier.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <random>
#include <string>
#include <vector>

using calyra_core::IndexMap;
using registries::Identifier;
using registries::IdentifierHasher;

namespace {

using Map = IndexMap<Identifier, int, IdentifierHasher>;

std::vector<std::pair<std::string, int>> contents(const Map& m) {
    std::vector<std::pair<std::string, int>> out;
    // The full text with namespace is listed here, so keys given as "a" and "minecraft:a" look the
    // same; text() shows the stored spelling.
    m.for_each([&](const Identifier& k, int v) { out.emplace_back(k.to_string(), v); });
    return out;
}

TEST(IndexMap, InsertionOrderReplaceInPlaceAndShiftRemove) {
    Map m(IdentifierHasher::random());
    m.insert_or_assign(Identifier("a"), 1);
    m.insert_or_assign(Identifier("minecraft:b"), 2);
    m.insert_or_assign(Identifier("c"), 3);
    // Equal identifiers are one key; the stored key stays as first given.
    m.insert_or_assign(Identifier("minecraft:a"), 10);
    EXPECT_EQ(m.at_position(0)->first.text(), "a");
    EXPECT_EQ(contents(m), (std::vector<std::pair<std::string, int>>{
                               {"minecraft:a", 10}, {"minecraft:b", 2}, {"minecraft:c", 3}}));
    // Removal closes the gap: "c" moves from position 2 to 1. Adding "b" again then puts it at the
    // end, position 2, not back in its old place.
    EXPECT_TRUE(m.shift_remove(Identifier("b")));
    EXPECT_FALSE(m.shift_remove(Identifier("b")));
    EXPECT_EQ(*m.position_of(Identifier("c")), 1u);
    EXPECT_EQ(m.at_position(2), nullptr);
    m.insert_or_assign(Identifier("b"), 4);
    EXPECT_EQ(*m.position_of(Identifier("b")), 2u);
    EXPECT_EQ(*m.find(Identifier("minecraft:b")), 4);
    EXPECT_EQ(m.find(Identifier("other:b")), nullptr);
}

TEST(IndexMap, MatchesAReferenceModelUnderRandomOperations) {
    // A fixed seed repeats the same sequence of operations on each run. With only 300 keys over
    // 4000 rounds, replacements and removals of present keys are frequent.
    std::mt19937 rng(12345);
    Map m(IdentifierHasher::random());
    std::vector<std::pair<std::string, int>> model;
    for (int round = 0; round < 4000; ++round) {
        const std::string key = "k" + std::to_string(rng() % 300);
        const int op = static_cast<int>(rng() % 10);
        auto it =
            std::find_if(model.begin(), model.end(), [&](const auto& p) { return p.first == key; });
        if (op < 6) {
            m.insert_or_assign(Identifier(key), round);
            if (it != model.end())
                it->second = round;
            else
                model.emplace_back(key, round);
        } else if (op < 8) {
            EXPECT_EQ(m.shift_remove(Identifier(key)), it != model.end());
            if (it != model.end()) model.erase(it);
        } else {
            // The deferred form must report presence just as shift_remove does, including false
            // for a key whose removal is still pending.
            EXPECT_EQ(m.shift_remove_deferred(Identifier(key)), it != model.end());
            if (it != model.end()) model.erase(it);
            // Compacting only now and then lets inserts and both kinds of removal run while
            // earlier removals are pending.
            if (rng() % 4 == 0) m.compact();
        }
        // Lookups by key work at every step, even with removals pending.
        for (int probe = 0; probe < 3; ++probe) {
            const std::string k = "k" + std::to_string(rng() % 300);
            auto mit = std::find_if(model.begin(), model.end(),
                                    [&](const auto& p) { return p.first == k; });
            const int* got = m.find(Identifier(k));
            ASSERT_EQ(got != nullptr, mit != model.end()) << k;
            if (got) {
                EXPECT_EQ(*got, mit->second);
            }
        }
    }
    // Size and positions are compared only after this call, once pending removals have been closed
    // up; until then the test relies on lookups by key alone.
    m.compact();
    ASSERT_EQ(m.size(), model.size());
    for (std::size_t i = 0; i < model.size(); ++i) {
        EXPECT_EQ(m.at_position(i)->first.text(), model[i].first);
        EXPECT_EQ(m.at_position(i)->second, model[i].second);
    }
}

}  // namespace
