/*
 * Exercises filter matching, capturing, text cutting and UTC formatting through the public header.
 * The capture test changes the process-wide sink and filter only within an inner scope, and its
 * last check depends on the earlier filter being back.
 */
#include "platform/log/log.hpp"

#include <gtest/gtest.h>

namespace lg = platform::log;

namespace {

// The input deliberately has blanks around an item and an unknown level, "nope", whose item is
// dropped without spoiling the others.
TEST(LogFilter, LongestModulePrefixDecides) {
    auto f = lg::Filter::parse(
        "info, calyra_client=warn ,calyra_client::plugins::movement=trace,bogus=nope");
    EXPECT_EQ(f.level_for("calyra_buf::impls"), lg::Level::Info);
    // The movement entry is no prefix of this target, so the shorter calyra_client decides.
    EXPECT_EQ(f.level_for("calyra_client::plugins::packet"), lg::Level::Warn);
    EXPECT_EQ(f.level_for("calyra_client::plugins::movement"), lg::Level::Trace);
    EXPECT_EQ(f.level_for("calyra_client::plugins::movement::x"), lg::Level::Trace);
    // A prefix must end at a path separator.
    EXPECT_EQ(f.level_for("calyra_client_extra"), lg::Level::Info);
    EXPECT_EQ(f.max_level(), lg::Level::Trace);
    EXPECT_EQ(lg::Filter::parse("").level_for("x"), lg::Level::Warn);
}

TEST(LogCapture, FormatsOnlyEnabledEvents) {
    int formatted = 0;
    // Counts how often the log arguments are evaluated. QLOG formats inside its enabled() check,
    // so a rejected event must leave the count alone.
    auto counted = [&] { return ++formatted; };
    {
        lg::ScopedCapture cap(lg::Level::Info);
        QLOG_DEBUG("a::b", "{}", counted());
        QLOG_WARN("a::b", "value {}", counted());
        EXPECT_EQ(formatted, 1);
        auto records = cap.records();
        ASSERT_EQ(records.size(), 1u);
        EXPECT_EQ(records[0].message, "value 1");
        EXPECT_TRUE(cap.contains(lg::Level::Warn, "a::b", "value"));
        EXPECT_FALSE(cap.contains(lg::Level::Error, "a::b", "value"));
    }
    // With the capture gone the default Warn filter applies again and refuses Debug.
    EXPECT_FALSE(lg::enabled(lg::Level::Debug, "a::b"));
}

TEST(LogBounded, CutsLongTextOnCharacterBoundary) {
    EXPECT_EQ(lg::bounded("short", 10), "short");
    std::string s(300, 'x');
    auto b = lg::bounded(s, 200);
    EXPECT_EQ(b.substr(0, 200), std::string(200, 'x'));
    EXPECT_NE(b.find("(100 more bytes)"), std::string::npos);
    // "ğ" is two bytes; a cut in its middle moves back before it.
    EXPECT_EQ(lg::bounded("aaağ", 4).substr(0, 3), "aaa");
}

TEST(LogTime, FormatsUtc) {
    // A default-constructed time_point is the epoch.
    EXPECT_EQ(lg::format_utc(std::chrono::system_clock::time_point{}), "1970-01-01 00:00:00");
}

}  // namespace
