#include "quenk-core/session.hpp"
#include "quenk-common/paths.hpp"
#include "quenk-core/fs.hpp"
#include "quenk-core/tests/temp_dir.hpp"

#include <gtest/gtest.h>

using namespace quenk_core;
using quenk_test::TempDir;

TEST(LauncherSettings, UnreadableFilesGiveNoNameAndSavingKeepsOnlyTheName) {
    TempDir root;
    EXPECT_EQ(read_launcher_username(root.path()), std::nullopt);
    struct Case {
        const char* text;
        std::optional<std::string> name;
    } cases[] = {
        {R"({"username":"Ali"})", "Ali"},
        {R"(["Ali"])", "Ali"},
        {R"({"username":null})", std::nullopt},
        {R"({"username":5})", std::nullopt},
        {R"({})", std::nullopt},
        {R"({"username":"a","username":"b"})", std::nullopt},
        {R"({"username":"Ali"} x)", std::nullopt},
        {R"({"theme":"dark","username":"x y"})", "x y"},
        {"not json", std::nullopt},
    };
    for (auto& c : cases) {
        ASSERT_TRUE(write_file_atomic(root / "launcher.json", c.text));
        EXPECT_EQ(read_launcher_username(root.path()), c.name) << c.text;
    }
    ASSERT_TRUE(save_launcher_username(root / "new-root", "Oyuncu_1"));
    EXPECT_EQ(read_file(root / "new-root/launcher.json").value(),
              "{\n  \"username\": \"Oyuncu_1\"\n}");
}

TEST(SessionToken, UsableOnlyWhenFreshForThePlayerAndPlain) {
    TempDir root;
    const std::uint64_t now = 1'700'000'000;
    auto write_token = [&](std::string_view body) {
        ASSERT_TRUE(write_file_atomic(root / "oturum/ali_01.json", body));
    };
    struct Case {
        std::string body;
        bool usable;
    } cases[] = {
        {R"({"token":"abc.DEF-1_2","name":"ali_01","expires":1700000001,"extra":true})", true},
        {R"({"token":"abc","name":"ALI_01","expires":1700000001})", true},
        {R"(["abc","Ali_01",1700000001])", true},
        {R"({"token":"abc","name":"ali_01","expires":1700000000})", false},  // expires now
        {R"({"token":"abc","name":"ali_01"})", false},
        {R"({"token":"abc","expires":1700000001})", false},
        {R"({"token":"abc","name":"ali_01","expires":-1})", false},
        {R"({"token":"abc","name":"ali_01","expires":1.7e9})", false},
        {R"({"token":"","name":"ali_01","expires":1700000001})", false},
        {R"({"token":"a b","name":"ali_01","expires":1700000001})", false},
        {R"({"token":"a+b","name":"ali_01","expires":1700000001})", false},
        {R"({"token":"a/b","name":"ali_01","expires":1700000001})", false},
        {R"({"token":"abc","name":"veli","expires":1700000001})", false},
        {R"({"token":null,"name":"ali_01","expires":1700000001})", false},
        {R"({"token":"a","token":"b","name":"ali_01","expires":1700000001})", false},
    };
    for (auto& c : cases) {
        write_token(c.body);
        auto token = read_session_token(root.path(), "Ali_01", now);
        EXPECT_EQ(token.has_value(), c.usable) << c.body;
    }
    write_token(R"({"token":"tok","name":"ali_01","expires":1700000001})");
    EXPECT_EQ(read_session_token(root.path(), "ALI_01", now), "tok");
    EXPECT_EQ(read_session_token(root.path(), "veli_01", now), std::nullopt);
    EXPECT_TRUE(token_chars_valid(""));
}

TEST(SessionToken, ReadsTheFileTheClientLeavesAsTheServerSentIt) {
    // The client writes the server's body unchanged at the path it is given:
    // spacing and field order are the server's.
    TempDir root;
    const auto file = quenk_common::session_file_path(root.path(), "Ali");
    EXPECT_EQ(file, root.path() / "oturum" / "ali.json");
    ASSERT_TRUE(write_file_atomic(
        file, "{ \"expires\": 4000000000,\n  \"token\":\"abc-1.x_Y\", \"name\":\"Ali\" }"));
    EXPECT_EQ(read_session_token(root.path(), "Ali", 1000), "abc-1.x_Y");
    ASSERT_TRUE(write_file_atomic(file, R"({"name":"Ali","token":"second","expires":4000000001})"));
    EXPECT_EQ(read_session_token(root.path(), "ali", 1000), "second");
}
