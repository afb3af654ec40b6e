/*
 * Tests the scenario language from text to playback. The parser splits a script at semicolons into
 * steps, each keeping its text beside its action, or returns an error naming the step at fault.
 * The runner is then driven frame by frame with times the test picks: it returns the actions held
 * in that frame, changes yaw and pitch through the caller's variables, queues key and text
 * commands to be taken, and writes a report line as steps end. No real clock is read, so step
 * boundaries can be checked to the millisecond.
 */
#include "client/shell/scenario.hpp"

#include <gtest/gtest.h>

#include <cstdio>

namespace client::shell {
namespace {

// Returns the displayed message of a script that has to be refused. If it parses after all, the
// empty string returned also fails the caller's comparison, and no absent error is read.
std::string failure(std::string_view text) {
    auto r = parse_scenario(text);
    EXPECT_FALSE(r) << text;
    if (r) return {};
    EXPECT_TRUE(r.error().as<ClientError::Scenario>());
    return r.error().display();
}

// The step is quoted without the blanks around it, so callers pass the trimmed text.
std::string step_error(std::string_view step, std::string_view reason) {
    return "Senaryo adımı anlaşılmadı: `" + std::string(step) + "` (" + std::string(reason) + ").";
}

TEST(Scenario, StepErrors) {
    const std::string keys =
        "bilinmeyen tuş; f1, f3, f5, esc, t, enter, /, e, q, f, r, g, b, i ya da 1–9";
    // Blanks include the wide space U+3000, and bare separators count as an empty script.
    // Durations exclude 0 and end at 600. The number is read before the name is looked up: foo:abc
    // is reported as not a number, foo:5 as an unknown action. Names are case-sensitive, and tikla
    // takes no value. With several steps the first faulty one is reported, so the x after
    // ileri+foo:1 goes unmentioned. 1e39 is refused because it exceeds the largest float, about
    // 3.4e38.
    const std::pair<const char*, std::string> cases[] = {
        {"", "Senaryo boş."},
        {" \t\u3000 ", "Senaryo boş."},
        {" ; ;;", "Senaryo boş."},
        {"ileri:0", step_error("ileri:0", "süre 0 ile 600 saniye arasında olmalı")},
        {"ileri:600.5", step_error("ileri:600.5", "süre 0 ile 600 saniye arasında olmalı")},
        {"foo:abc", step_error("foo:abc", "sayı değil")},
        {"foo:5", step_error("foo:5", "bilinmeyen iş")},
        {"bekle:1; ileri+foo:1 ;x", step_error("ileri+foo:1", "bilinmeyen iş")},
        {"ileri++geri:1", step_error("ileri++geri:1", "bilinmeyen iş")},
        {"TIKLA", step_error("TIKLA", "`ad:değer` biçiminde olmalı")},
        {"Ileri:1", step_error("Ileri:1", "bilinmeyen iş")},
        {"tikla:1", step_error("tikla:1", "bilinmeyen iş")},
        {"yaz:", step_error("yaz:", "yazılacak metin boş")},
        {"imlec:0.5", step_error("imlec:0.5", "`imlec:x,y` biçiminde olmalı")},
        {"imlec:0.5,abc", step_error("imlec:0.5,abc", "sayı değil")},
        {"imlec:1.5,0", step_error("imlec:1.5,0", "imlecin yeri 0 ile 1 arasında oran olmalı")},
        {"tus:0", step_error("tus:0", keys)},
        {"tus:F1", step_error("tus:F1", keys)},
        {"tus:space", step_error("tus:space", keys)},
        {"don:nan", step_error("don:nan", "sayı değil")},
        {"don:1e39", step_error("don:1e39", "sayı değil")},
        {"don:1.2.3", step_error("don:1.2.3", "sayı değil")},
    };
    for (const auto& [text, message] : cases) {
        SCOPED_TRACE(text);
        EXPECT_EQ(failure(text), message);
    }
}

// Callers can tell faults apart without parsing the message: the error holds the trimmed step and
// a fault code. Here x is 2, outside 0 to 1, and the valid first step does not hide it.
TEST(Scenario, AStepErrorCarriesTheStepAndItsFault) {
    auto r = parse_scenario("bekle:1; imlec:2,0 ;x");
    ASSERT_FALSE(r);
    const auto* step = r.error().as<ClientError::Scenario>();
    ASSERT_NE(step, nullptr);
    EXPECT_EQ(step->step, "imlec:2,0");
    EXPECT_EQ(step->fault, ScenarioFault::CursorOutsideScreen);
}

TEST(Scenario, StepsParse) {
    auto steps = parse_scenario(
        "  ileri + kos : 1 ;ileri:600;yaz: saat 10:30;tus: esc ;imlec:0,1;bekle+ileri:2;zipla:0.2;"
        "sagtikla;tikla;don:-45;bak:120;");
    ASSERT_TRUE(steps) << steps.error().display();
    // The semicolon at the end adds no empty step.
    ASSERT_EQ(steps->size(), 11u);
    // Only the outer blanks are trimmed from the text; those around + and : stay in it but do not
    // affect the action.
    EXPECT_EQ((*steps)[0].text, "ileri + kos : 1");
    const auto& hold = std::get<scenario_action::Hold>((*steps)[0].action);
    EXPECT_EQ(hold.actions, (std::vector<HoldAction>{0, 6}));
    EXPECT_EQ(hold.duration, std::chrono::seconds(1));
    // Text is split at the first colon only, so 10:30 survives, and its leading blank is kept. A
    // key name, by contrast, is trimmed and translated, esc becoming Escape.
    EXPECT_EQ(std::get<scenario_action::Type>((*steps)[2].action).text, " saat 10:30");
    EXPECT_EQ(std::get<scenario_action::Key>((*steps)[3].action).key, "Escape");
    // In a combination bekle keeps its place in the list as hold_nothing.
    EXPECT_EQ(std::get<scenario_action::Hold>((*steps)[5].action).actions,
              (std::vector<HoldAction>{hold_nothing, 0}));
    // The seconds are held as a float: 0.2 is really 0.20000000298, which rounds to 200000003
    // nanoseconds.
    EXPECT_EQ(std::get<scenario_action::Hold>((*steps)[6].action).duration.count(), 200000003);
    EXPECT_TRUE(std::holds_alternative<scenario_action::RightClick>((*steps)[7].action));
    EXPECT_EQ(std::get<scenario_action::Turn>((*steps)[9].action).degrees, -45.0f);
}

// Collects the runner's output in memory. data and size must be declared before file, because its
// initializer hands their addresses to open_memstream. The stream is closed before the buffer is
// freed, since closing still flushes into it.
struct Report {
    char* data = nullptr;
    std::size_t size = 0;
    std::FILE* file = open_memstream(&data, &size);
    ~Report() {
        std::fclose(file);
        std::free(data);
    }
    std::string text() {
        // data and size are only current after a flush, and later writes may move the buffer, so a
        // copy is returned.
        std::fflush(file);
        return std::string(data, size);
    }
};

TEST(Scenario, RunnerFollowsTheStepTimeline) {
    using namespace std::chrono_literals;
    // Declared before the runner, so the stream outlives the runner that writes to it.
    Report report;
    ScenarioRunner runner(
        *parse_scenario("zipla:0.2;ileri:1;don:90;bak:120;tus:t;yaz:merhaba;tus:enter"),
        report.file);
    float yaw = 10, pitch = 0;
    const auto t0 = ScenarioRunner::Clock::time_point{} + 100s;
    const calyra_core::Vec3 pos{1, 2.5, -3};

    // Without a player position nothing starts.
    EXPECT_EQ(runner.advance(t0, std::nullopt, yaw, pitch), HeldActions{});
    HeldActions jump{};
    jump[4] = true;
    EXPECT_EQ(runner.advance(t0, pos, yaw, pitch), jump);
    // A late frame ends the jump at its own end and starts forward from there.
    HeldActions forward{};
    forward[0] = true;
    // The jump ended at about 200 ms, so the walk runs from there to 1200 ms although its first
    // frame came at 500 ms. The checks at 1199 and 1201 ms fall on either side of that end.
    EXPECT_EQ(runner.advance(t0 + 500ms, pos, yaw, pitch), forward);
    // A step is reported when it ends, so the walk now under way is not listed yet.
    EXPECT_EQ(report.text(), "Senaryo: zipla:0.2 | konum 1.000 2.500 -3.000 | bakış 10.0 0.0\n");
    EXPECT_EQ(runner.advance(t0 + 1199ms, pos, yaw, pitch), forward);
    // The remaining steps take no time and all run in this one frame.
    EXPECT_EQ(runner.advance(t0 + 1201ms, pos, yaw, pitch), HeldActions{});
    EXPECT_TRUE(runner.finished());
    EXPECT_EQ(yaw, 100.0f);
    // The look of 120 stops at 90, straight down.
    EXPECT_EQ(pitch, 90.0f);
    const auto commands = runner.take_commands();
    ASSERT_EQ(commands.size(), 3u);
    EXPECT_EQ(std::get<scenario_command::Key>(commands[0]).key, "KeyT");
    EXPECT_EQ(std::get<scenario_command::Text>(commands[1]).text, "merhaba");
    EXPECT_EQ(std::get<scenario_command::Key>(commands[2]).key, "Enter");
    const std::string text = report.text();
    // The pitch is still 0.0 here because each line shows the view as it was right after its own
    // step, before bak runs.
    EXPECT_NE(text.find("Senaryo: don:90 | konum 1.000 2.500 -3.000 | bakış 100.0 0.0\n"),
              std::string::npos);
    EXPECT_TRUE(text.ends_with(
        "Senaryo: tus:enter | konum 1.000 2.500 -3.000 | bakış 100.0 90.0\nSenaryo bitti.\n"));
    // Finished: nothing more is held or printed.
    EXPECT_EQ(runner.advance(t0 + 5s, pos, yaw, pitch), HeldActions{});
    EXPECT_EQ(report.text(), text);
}

TEST(Scenario, AFrameLaterThanAWholeHoldStillHoldsItsKeysOnce) {
    using namespace std::chrono_literals;
    Report report;
    // From t0 the walk is due from 1 to 1.5 s, the second wait until 2.5 s and the jump until 2.7
    // s.
    ScenarioRunner runner(*parse_scenario("bekle:1;ileri:0.5;bekle:1;zipla:0.2"), report.file);
    float yaw = 0, pitch = 0;
    const auto t0 = ScenarioRunner::Clock::time_point{} + 100s;
    const calyra_core::Vec3 pos{0, 0, 0};
    HeldActions forward{}, jump{};
    forward[0] = true;
    jump[4] = true;

    EXPECT_EQ(runner.advance(t0, pos, yaw, pitch), HeldActions{});
    // Past the wait and the whole walk: the walk is held in this frame.
    EXPECT_EQ(runner.advance(t0 + 2s, pos, yaw, pitch), forward);
    // The walk has no line yet: its time is over, but it is still being held.
    EXPECT_EQ(report.text(), "Senaryo: bekle:1 | konum 0.000 0.000 0.000 | bakış 0.0 0.0\n");
    // The next frame ends it; the wait after it keeps the timeline, from the
    // walk's own end, and a hold seen in time is held no longer than it lasts.
    EXPECT_EQ(runner.advance(t0 + 2100ms, pos, yaw, pitch), HeldActions{});
    EXPECT_EQ(runner.advance(t0 + 2600ms, pos, yaw, pitch), jump);
    EXPECT_EQ(runner.advance(t0 + 2701ms, pos, yaw, pitch), HeldActions{});
    EXPECT_TRUE(runner.finished());
}

}  // namespace
}  // namespace client::shell
