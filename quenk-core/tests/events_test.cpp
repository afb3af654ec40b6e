/*
 * Compares the JSON text of event payloads character by character. Key order, the Turkish label
 * and the escaping are thus part of what is checked, and a harmless-looking reorder of fields
 * fails here.
 */
#include "quenk-core/events.hpp"

#include <gtest/gtest.h>

using namespace quenk_core;
using quenk_common::ProgressEvent;
using quenk_common::ProgressUnit;
using quenk_common::Stage;

TEST(EventPayloads, ProgressKeysComeInTheirOrderWithTheTurkishLabel) {
    struct Case {
        ProgressEvent event;
        const char* json;
    } cases[] = {
        {ProgressEvent::started(Stage::Assets, 12345678, ProgressUnit::Bytes),
         R"({"type":"started","stage":"assets","total":12345678,"unit":"bytes","label":"Oyun dosyaları"})"},
        {ProgressEvent::advanced(Stage::Pack, 7),
         R"({"type":"advanced","stage":"pack","delta":7,"label":"Doku paketi"})"},
        {ProgressEvent::finished(Stage::Launch),
         R"({"type":"finished","stage":"launch","label":"Başlatma"})"},
        {ProgressEvent::note(Stage::Manifest, "a \"b\""),
         R"({"type":"note","stage":"manifest","text":"a \"b\"","label":"İçerik listesi"})"},
    };
    for (auto& c : cases) EXPECT_EQ(progress_event_json(c.event), c.json);
}

TEST(EventPayloads, UpdateProgressAndGameExit) {
    EXPECT_EQ(update_progress_json("0.2.2", 10, 0),
              R"({"version":"0.2.2","downloaded":10,"total":0})");
    // The exit code is a signed 32-bit number, so a large unsigned code comes out negative:
    // 3221225477 - 4294967296 = -1073741819.
    EXPECT_EQ(game_exited_json(static_cast<std::int32_t>(static_cast<std::uint32_t>(3221225477u))),
              "-1073741819");
    EXPECT_EQ(game_exited_json(0), "0");
    // No exit code is null, which keeps it apart from a clean exit with 0.
    EXPECT_EQ(game_exited_json(std::nullopt), "null");
}
