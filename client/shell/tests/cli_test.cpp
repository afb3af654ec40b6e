/*
 * Checks parse_client_args() by its results: accepted command lines by the values they give, the
 * others by exit code and text. with_required() adds the address and player name, so that a case
 * spells out only the option under test, and parsed() and refused() unwrap the outcome they
 * expect. Errors must end with code 2 and write to `err` alone, help and version with code 0 and
 * their text in `out`.
 */
#include "client/shell/cli.hpp"

#include <gtest/gtest.h>

#include <cmath>

namespace client::shell {
namespace {

// The extra arguments come last, so an option given without its value really ends the command
// line.
std::vector<std::string> with_required(std::vector<std::string> more) {
    std::vector<std::string> args = {"--adres", "127.0.0.1:25565", "--ad", "Oyuncu"};
    args.insert(args.end(), more.begin(), more.end());
    return args;
}

// ADD_FAILURE() only records the parser's message and goes on; std::get then throws on the wrong
// alternative, which ends the test before a caller can use a made-up value.
ClientArgs parsed(std::vector<std::string> more) {
    auto r = parse_client_args(with_required(std::move(more)));
    if (auto* e = std::get_if<CliExit>(&r)) ADD_FAILURE() << e->err;
    return std::get<ClientArgs>(std::move(r));
}

// Covers help and version as well, since they too come back as CliExit. If the parse succeeds, the
// failure is recorded and an empty CliExit returned, so a loop over cases carries on.
CliExit refused(const std::vector<std::string>& args) {
    auto r = parse_client_args(args);
    EXPECT_TRUE(std::holds_alternative<CliExit>(r));
    if (!std::holds_alternative<CliExit>(r)) return {};
    return std::get<CliExit>(r);
}

// Mixes `--name=value` with `--name value` and repeats `--paket`, whose values must keep their
// order.
TEST(CommandLine, ValuesAreConverted) {
    const ClientArgs a =
        parsed({"--jar=c.jar", "--paket", "a.zip", "--paket", "b.zip", "--paket=c.zip", "--gorus",
                "255", "--fov", "nan", "--vsync", "--sessiz", "--senaryo",
                "bekle:0.5;ileri:0.5;don:90", "--arka-plan"});
    EXPECT_EQ(a.address, "127.0.0.1:25565");
    EXPECT_EQ(a.username, "Oyuncu");
    EXPECT_EQ(a.client_jar, std::filesystem::path("c.jar"));
    ASSERT_EQ(a.packs.size(), 3u);
    EXPECT_EQ(a.packs[2], "c.zip");
    // 255 is accepted and 256 refused further down; the narrower range of the settings is applied
    // by prepare_startup(), not by the parser.
    EXPECT_EQ(a.view_distance, 255);
    ASSERT_TRUE(a.fov);
    // NaN equals nothing, itself included, so it needs isnan(). The parser lets it through.
    EXPECT_TRUE(std::isnan(*a.fov));
    EXPECT_TRUE(a.vsync && a.mute && a.background);
    ASSERT_TRUE(a.script);
    // Two semicolons separate three steps.
    EXPECT_EQ(a.script->size(), 3u);
    // No size was given, so this is the default.
    EXPECT_EQ(a.size, (WindowSize{1280, 720}));
    EXPECT_FALSE(a.no_pack || a.no_settings);

    // isinf() holds for either sign, so the minus is not checked here.
    EXPECT_TRUE(std::isinf(*parsed({"--fov", "-Infinity"}).fov));
    EXPECT_EQ(*parsed({"--fov", "1e2"}).fov, 100.0f);
}

TEST(CommandLine, WindowSizes) {
    // Either case of the x, spaces around the numbers and a plus sign are accepted.
    const std::pair<const char*, WindowSize> good[] = {
        {"1920X1080", {1920, 1080}}, {" 800 x 600 ", {800, 600}}, {"+800x+600", {800, 600}}};
    for (const auto& [text, size] : good) {
        SCOPED_TRACE(text);
        EXPECT_EQ(parsed({"--boyut", text}).size, size);
    }
    // `0x600` is a width of zero, not a hexadecimal number, and 4294967296 is 2^32, one more than
    // 32 bits hold.
    for (const char* bad : {"0x600", "800x", "800", "800x600x2", "-800x600", "4294967296x1"}) {
        SCOPED_TRACE(bad);
        const auto e = parse_window_size(bad);
        ASSERT_FALSE(e);
        EXPECT_EQ(e.error().display(), std::string("Boyut `1280x720` biçiminde olmalı: ") + bad);
        // The same text is refused again through the whole parser, whose output must contain the
        // message of parse_window_size() unchanged.
        const CliExit exit = refused(with_required({"--boyut", bad}));
        EXPECT_EQ(exit.code, 2);
        EXPECT_NE(exit.err.find(e.error().display()), std::string::npos) << exit.err;
    }
}

TEST(CommandLine, ErrorsExitWithTwo) {
    // Each text must appear in the error, so it ties the refusal to the right option or reason.
    // Several values sit just past a limit: the 17-letter name is one over 16, and port 65536 one
    // over what 16 bits hold. `Türkçe` is short enough and fails for its letters, while ` ; ;`
    // holds only blank steps and so counts as an empty scenario.
    const std::pair<std::vector<std::string>, const char*> cases[] = {
        {{"--ad", "Oyuncu"}, "--adres"},
        {{"--adres", "h"}, "--ad"},
        {with_required({"--bilinmeyen"}), "--bilinmeyen"},
        {with_required({"fazla"}), "fazla"},
        {with_required({"--vsync", "--vsync"}), "--vsync"},
        {with_required({"--jar", "a", "--jar", "b"}), "--jar"},
        {with_required({"--paket-yok", "--paket", "a.zip"}), "--paket-yok"},
        {with_required({"--ayarlar-yok", "--ayarlar", "a.json"}), "--ayarlar-yok"},
        {with_required({"--gorus", "256"}), "--gorus"},
        {with_required({"--fov", "abc"}), "--fov"},
        {with_required({"--senaryo", " ; ;"}), "Senaryo boş."},
        {with_required({"--senaryo", "ileri:0"}),
         "Senaryo adımı anlaşılmadı: `ileri:0` (süre 0 ile 600 saniye arasında olmalı)."},
        {with_required({"--adres"}), "--adres"},
        {{"--adres", "h", "--ad", "Türkçe"}, "Oyuncu adı geçersiz: `Türkçe`. 1–16 karakter"},
        {{"--adres", "h", "--ad", "abcdefghijklmnopq"}, "Oyuncu adı geçersiz"},
        {{"--adres", "h:1a", "--ad", "a"}, "Sunucu adresi geçersiz: `h:1a`."},
        {{"--adres", "h:65536", "--ad", "a"}, "Sunucu adresi geçersiz"},
        {{"--adres", ":25565", "--ad", "a"}, "Sunucu adresi geçersiz"},
        {{"--adres", std::string(256, 'h'), "--ad", "a"}, "Sunucu adresi geçersiz"},
    };
    for (const auto& [args, needle] : cases) {
        SCOPED_TRACE(needle);
        const CliExit e = refused(args);
        EXPECT_EQ(e.code, 2);
        EXPECT_TRUE(e.out.empty());
        EXPECT_NE(e.err.find(needle), std::string::npos) << e.err;
        // The usage text has to follow every kind of error, whichever check raised it.
        EXPECT_NE(e.err.find("Kullanım: quenk-client"), std::string::npos);
    }
    EXPECT_EQ(parsed({}).address, "127.0.0.1:25565");
    // The address comes back with its spaces, so the parser checks it without trimming what it
    // stores. `~` shows that a name of one punctuation character passes.
    EXPECT_EQ(std::get<ClientArgs>(parse_client_args({"--adres", " h:1 ", "--ad", "~"})).address,
              " h:1 ");
    // The network side's own check: a port of 0 and a signed port pass.
    for (const char* address : {"h:0", "h:+80"})
        EXPECT_TRUE(std::holds_alternative<ClientArgs>(
            parse_client_args({"--adres", address, "--ad", "a"})))
            << address;
}

TEST(CommandLine, HelpAndVersionExitWithZero) {
    // Neither call gives the required address and name, so these two options must take effect
    // before that check.
    const CliExit version = refused({"-V"});
    EXPECT_EQ(version.code, 0);
    EXPECT_EQ(version.out, "quenk-client 0.1.0\n");
    const CliExit help = refused({"--help"});
    EXPECT_EQ(help.code, 0);
    EXPECT_NE(help.out.find("QUENK C++ istemcisi (deneme)"), std::string::npos);
    EXPECT_NE(help.out.find("--arka-plan"), std::string::npos);
    EXPECT_NE(help.out.find("1280x720"), std::string::npos);
    EXPECT_NE(help.out.find("Seçenekler:"), std::string::npos) << help.out;
    EXPECT_NE(help.out.find("Sürüm bilgisini göster ve çık"), std::string::npos) << help.out;
    // None of the parser's English headings and texts is left.
    for (const char* english : {"Options", "OPTIONS", "Usage", "REQUIRED", "Excludes",
                                "Display program", "Print this help"})
        EXPECT_EQ(help.out.find(english), std::string::npos) << english << "\n" << help.out;
    // The player name is missing here, which alone would exit with 2; asking for help wins.
    EXPECT_EQ(refused({"--adres", "x", "-h"}).code, 0);
}

}  // namespace
}  // namespace client::shell
