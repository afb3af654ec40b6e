#include "quenk-core/stats_records.hpp"

#include <gtest/gtest.h>

using namespace quenk_core;
namespace json = platform::json;

TEST(StatsRecords, DefaultsFillMissingKeysAndAllKeysAreWrittenBack) {
    auto card = json::from_json<PlayerCard>("{}");
    ASSERT_TRUE(card);
    EXPECT_EQ(card->stats.rank, -1);
    EXPECT_FALSE(card->places.kd || card->places.rating);
    EXPECT_EQ(
        json::to_json(*card).value(),
        R"({"name":"","mmr":0,"placed":false,"rank":-1,"played":0,"matches":0,"wins":0,"losses":0,)"
        R"("draws":0,"kills":0,"deaths":0,"assists":0,"headshots":0,"mvps":0,"places":{"kd":null,"rating":null}})");

    auto full = json::from_json<PlayerCard>(
        R"({"places":{"kd":3},"mmr":-5,"name":"Ali","future":{"x":1},"kills":9223372036854775808})");
    ASSERT_TRUE(full);
    EXPECT_EQ(full->stats.mmr, -5);
    EXPECT_EQ(full->places.kd, Nullable<std::uint64_t>(3));

    auto boards = json::from_json<Boards>(R"({"kd":{},"rating":{"top":[{"name":"A"}],"total":1}})");
    ASSERT_TRUE(boards);
    EXPECT_EQ(boards->placement_matches, 10u);
    EXPECT_EQ(boards->min_matches, 10u);
    EXPECT_EQ(boards->rating.top.at(0).name, "A");

    auto reply = json::from_json<PlayerReply>("{}");
    ASSERT_TRUE(reply);
    EXPECT_FALSE(reply->player || reply->drc);
    EXPECT_FALSE(json::from_json<PlayerReply>(R"({"player":null})")->player);
}

TEST(StatsRecords, UnreadableDocuments) {
    for (const char* text :
         {R"({"kd":{}})", R"({"rating":{}})", R"({"kd":{},"rating":{},"kd":{}})"})
        EXPECT_FALSE(json::from_json<Boards>(text)) << text;
    for (const char* text :
         {R"({"rank":2147483648})", R"({"mmr":9223372036854775808})", R"({"wins":1.0})",
          R"({"name":null})", R"({"places":null})", R"({"wins":-1})"})
        EXPECT_FALSE(json::from_json<PlayerCard>(text)) << text;
    EXPECT_FALSE(json::from_json<Drc>(R"({"balance":12.5,"state":"ok"})"));
    EXPECT_FALSE(json::from_json<Drc>(R"({"balance":1})"));
    EXPECT_FALSE(json::from_json<CardData>(R"({"drc":null})"));
    EXPECT_FALSE(json::from_json<Cached<Boards>>(R"({"body":{"kd":{},"rating":{}}})"));
    EXPECT_FALSE(json::from_json<ErrorReply>(R"({"code":"X"})"));
}

TEST(StatsRecords, DrcStatesAndCachedTags) {
    auto odd = json::from_json<Drc>(R"({"state":"frozen"})");
    ASSERT_TRUE(odd);
    EXPECT_EQ(odd->state, DrcState::Unknown);
    EXPECT_EQ(json::to_json(*odd).value(), R"({"state":"unknown","balance":null,"status":null})");
    EXPECT_EQ(json::from_json<Drc>(R"({"state":"no_token"})")->state, DrcState::NoToken);

    Cached<CardData> copy{7, std::nullopt, CardData{std::nullopt, Drc{DrcState::NoToken, {}, {}}}};
    EXPECT_EQ(
        json::to_json(copy).value(),
        R"({"fetched":7,"body":{"player":null,"drc":{"state":"no_token","balance":null,"status":null}}})");
    auto with_null_tag = json::from_json<Cached<CardData>>(
        R"({"fetched":7,"etag":null,"body":{"drc":{"state":"ok"}}})");
    ASSERT_TRUE(with_null_tag);
    EXPECT_FALSE(with_null_tag->etag);
    copy.etag = "W/\"1\"";
    EXPECT_EQ(json::from_json<Cached<CardData>>(json::to_json(copy).value()).value(), copy);
}

TEST(StatsRecords, ViewWritesEveryKeyInOrder) {
    StatsView view;
    view.detail = "not written";
    EXPECT_EQ(
        json::to_json(view).value(),
        R"({"state":"off","problem":null,"fetched":null,"retryAfter":null,"boards":null,)"
        R"("card":{"state":"none","player":null},"drc":{"state":"unknown","balance":null,"status":null}})");
    view.state = StatsState::Stale;
    view.problem = StatsProblem::RateLimited;
    view.retry_after = 60;
    EXPECT_NE(json::to_json(view).value().find(
                  R"("problem":"rate_limited","fetched":null,"retryAfter":60)"),
              std::string::npos);
}
