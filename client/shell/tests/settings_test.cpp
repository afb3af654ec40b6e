/*
 * Checks the client's settings file from text to values and back: the exact text for the defaults,
 * the ranges values are brought into, the inputs that are refused, the upgrade of older key
 * bindings, and saving. Many cases go through load_text, which puts the text in a real file, so
 * file reading is tested along with parsing. default_settings() is the yardstick: whatever an
 * input does not name must keep its default.
 */
#include "client/shell/settings.hpp"

#include <fmt/format.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <cmath>
#include <filesystem>
#include <fstream>
#include <functional>

namespace client::shell {
namespace {

namespace fs = std::filesystem;

// Owns one directory for its lifetime. A path returned by write is good only while the object
// lives.
struct TempDir {
    fs::path path;
    TempDir() {
        static int counter = 0;
        // The process id keeps test programs running side by side apart; the counter separates
        // directories within one process.
        path =
            fs::temp_directory_path() / fmt::format("quenk-settings-{}-{}", ::getpid(), counter++);
        // Process ids are reused, so a run that ended without its destructor may have left files
        // under this very name.
        fs::remove_all(path);
        fs::create_directories(path);
    }
    ~TempDir() { fs::remove_all(path); }
    fs::path write(std::string_view name, std::string_view text) const {
        const auto p = path / name;
        // Binary mode keeps the bytes exact, which the broken-encoding cases need. The unnamed
        // stream closes at the end of the statement, so the text is on disk before the path is
        // returned.
        std::ofstream(p, std::ios::binary) << text;
        return p;
    }
};

// The result is built before the directory is removed, so an error's path names a file that is
// already gone.
tl::expected<Settings, ClientError> load_text(std::string_view text) {
    TempDir dir;
    return load_settings(dir.write("options.json", text));
}

// The whole text is compared, so key order, two-space indents, the ".0" on whole floats and the
// lack of a final newline all belong to the format.
TEST(Settings, DefaultFileTextIsFixed) {
    const std::string expected = R"({
  "fov": 70.0,
  "fov_effects": 1.0,
  "render_distance": 12,
  "mouse_sensitivity": 0.5,
  "invert_mouse": false,
  "gui_scale": 0,
  "fullscreen": false,
  "vsync": false,
  "max_fps": 0,
  "view_bobbing": true,
  "chat_opacity": 1.0,
  "volumes": {
    "master": 1.0,
    "music": 1.0,
    "records": 1.0,
    "weather": 1.0,
    "blocks": 1.0,
    "hostile": 1.0,
    "neutral": 1.0,
    "players": 1.0,
    "ambient": 1.0,
    "voice": 1.0,
    "ui": 1.0
  },
  "bindings": {
    "layout": 1,
    "forward": "KeyW",
    "backward": "KeyS",
    "left": "KeyA",
    "right": "KeyD",
    "jump": "Space",
    "sneak": "ControlLeft",
    "sprint": "ShiftLeft",
    "attack": "MouseLeft",
    "use_item": "MouseRight",
    "reload": "KeyR",
    "interact": "KeyE",
    "drop_weapon": "KeyG",
    "inspect": "KeyF",
    "buy_menu": "KeyB",
    "last_weapon": "KeyQ",
    "inventory": "KeyI",
    "chat": "KeyT",
    "command": "Slash",
    "perspective": "F5"
  }
})";
    EXPECT_EQ(settings_json(default_settings()), expected);
}

TEST(Settings, ReadValuesAreClamped) {
    struct Case {
        const char* text;
        std::function<void(const Settings&)> check;
    };
    // A number outside a field's range moves to the nearest bound: gui_scale 20 becomes 8 and
    // render_distance 1 becomes 2. For max_fps, 0 stays 0 although 5 is raised to 10. An unknown
    // key is skipped, whatever it holds.
    const Case cases[] = {
        {R"({"fov": 200})",
         [](const Settings& s) {
             // Comparing the whole struct also shows that clamping one field leaves the others
             // alone.
             Settings d = default_settings();
             d.fov = 110.0f;
             EXPECT_EQ(s, d);
         }},
        {R"({"fov": 1e39})", [](const Settings& s) { EXPECT_EQ(s.fov, 70.0f); }},
        // Every float field takes a number beyond the f32 range as an
        // infinity and falls back; the fallbacks are the defaults.
        {R"({"fov_effects": -1e39, "mouse_sensitivity": 3e104, "chat_opacity": 1e300,
             "volumes": {"master": 1e39, "ui": -1e39}})",
         [](const Settings& s) { EXPECT_EQ(s, default_settings()); }},
        {R"([1e39, 1e39, 12, 1e39, false, 0, false, false, 0, true, 1e39, [1e39, 0.5]])",
         [](const Settings& s) {
             // An array fills the fields by position, in the order they are written. Its twelfth
             // element is the volumes, themselves an array, whose second entry is the music gain;
             // the overflowing numbers around it fall back to their defaults.
             Settings d = default_settings();
             d.volumes.gains[1] = 0.5f;
             EXPECT_EQ(s, d);
         }},
        {R"({"max_fps": 5})", [](const Settings& s) { EXPECT_EQ(s.max_fps, 10u); }},
        {R"({"max_fps": 0})", [](const Settings& s) { EXPECT_EQ(s.max_fps, 0u); }},
        {R"({"max_fps": 5000})", [](const Settings& s) { EXPECT_EQ(s.max_fps, 1000u); }},
        {R"({"chat_opacity": 0})", [](const Settings& s) { EXPECT_EQ(s.chat_opacity, 0.1f); }},
        {R"({"gui_scale": 20})", [](const Settings& s) { EXPECT_EQ(s.gui_scale, 8); }},
        {R"({"render_distance": 1})", [](const Settings& s) { EXPECT_EQ(s.render_distance, 2); }},
        {R"({"mouse_sensitivity": -3.5, "unknown": {"a": [1, null]}})",
         [](const Settings& s) { EXPECT_EQ(s.mouse_sensitivity, 0.0f); }},
        {R"({"volumes": {"music": 0.25}})",
         [](const Settings& s) {
             // The gains follow the file's order, from master at 0 through music at 1 to ui at 10.
             // A partial object changes just the gains it names.
             EXPECT_EQ(s.volumes.gains[1], 0.25f);
             EXPECT_EQ(s.volumes.gains[0], 1.0f);
             EXPECT_EQ(s.volumes.gains[10], 1.0f);
             EXPECT_EQ(s.bindings, default_bindings());
         }},
        {R"([80, 0.5, 6])",
         [](const Settings& s) {
             // A short array is accepted: three elements set the first three fields and the rest
             // keep their defaults.
             EXPECT_EQ(s.fov, 80.0f);
             EXPECT_EQ(s.fov_effects, 0.5f);
             EXPECT_EQ(s.render_distance, 6);
             EXPECT_TRUE(s.view_bobbing);
         }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        auto s = load_text(c.text);
        ASSERT_TRUE(s) << s.error().display();
        c.check(*s);
    }
}

// Clamping does not rescue these inputs: wrong types, a render_distance of 300, a repeated key
// even under an unknown name, text after the value, or a byte order mark. 1e39 still loads above,
// but 1e400 exceeds even a double and fails. Arrays may be short but not long: 14 elements for 13
// settings, or 12 for 11 volumes, are refused.
TEST(Settings, FaultsRejectTheWholeFile) {
    const char* cases[] = {
        "",
        R"({"render_distance": 300})",
        R"({"render_distance": 12.5})",
        R"({"max_fps": -1})",
        R"({"fov": 80, "fov": 90})",
        R"({"x": 1, "volumes": {"y": [], "y": {}}})",
        R"({"fov": null})",
        R"({"vsync": 1})",
        R"({"bindings": {"jump": 5}})",
        R"({"fov": 1e400})",
        R"([70, 1, 12, 0.5, false, 0, false, false, 0, true, 1, {}, {}, 1])",
        R"({"volumes": [1,1,1,1,1,1,1,1,1,1,1,1]})",
        R"("text")",
        R"({} x)",
        "\xEF\xBB\xBF{}",
    };
    for (const char* text : cases) {
        SCOPED_TRACE(text);
        auto s = load_text(text);
        ASSERT_FALSE(s);
        EXPECT_TRUE(s.error().as<ClientError::Parse>()) << s.error().display();
        EXPECT_NE(s.error().display().find("Ayar dosyası ("), std::string::npos);
    }
}

TEST(Settings, ErrorTextsNameTheFileAndPosition) {
    TempDir dir;
    const auto path = dir.write("options.json", "");
    auto s = load_settings(path);
    ASSERT_FALSE(s);
    EXPECT_EQ(s.error().display(), "Ayar dosyası (" + path.string() +
                                       ") okunamadı: EOF while parsing a value at line 1 column 0");
    // The empty array is a complete value, so the fault is the stray 5 on the second line.
    auto wrong = load_text("[]\n  5");
    ASSERT_FALSE(wrong);
    EXPECT_NE(wrong.error().display().find(" at line 2 column"), std::string::npos);
    // A lone 5 is valid JSON of the wrong shape, so the message names the type that was expected.
    auto record = load_text("5");
    ASSERT_FALSE(record);
    EXPECT_NE(record.error().display().find("struct Settings"), std::string::npos);

    // A directory or bytes that are not UTF-8 are file faults naming the path.
    auto directory = load_settings(dir.path);
    ASSERT_FALSE(directory);
    EXPECT_EQ(directory.error().display(), "Dosya işlemi başarısız: " + dir.path.string());
    auto bytes = load_settings(dir.write("bad.json", "{\"fov\": \"\xff\"}"));
    ASSERT_FALSE(bytes);
    EXPECT_TRUE(bytes.error().as<ClientError::Io>());
}

// The parent directory is missing too; making directories is left to saving.
TEST(Settings, MissingFileGivesDefaultsAndCreatesNothing) {
    TempDir dir;
    auto s = load_settings(dir.path / "client" / "options.json");
    ASSERT_TRUE(s);
    EXPECT_EQ(*s, default_settings());
    EXPECT_FALSE(fs::exists(dir.path / "client"));
}

// Keys equal to the old layout's defaults move to the new ones, so this file ends up with sneak on
// ControlLeft, sprint on ShiftLeft and inventory on KeyI.
TEST(Settings, BindingLayoutUpgrade) {
    auto old = load_text(
        R"({"bindings": {"layout": 0, "sneak": "ShiftLeft", "sprint": "ControlLeft", "inventory": "KeyE"}})");
    ASSERT_TRUE(old);
    EXPECT_EQ(old->bindings, default_bindings());

    auto changed = load_text(R"({"bindings": {"layout": 0, "sneak": "KeyC"}})");
    ASSERT_TRUE(changed);
    // A key that differs from the old default is the player's choice and survives the upgrade.
    // Index 5 is sneak, counting from forward at 0.
    EXPECT_EQ(changed->bindings.keys[5], "KeyC");
    EXPECT_EQ(changed->bindings.layout, 1);

    // Bindings without a layout number are treated as old ones, so sprint is moved here as well.
    auto no_layout = load_text(R"({"bindings": {"jump": "KeyX", "sprint": "ControlLeft"}})");
    ASSERT_TRUE(no_layout);
    EXPECT_EQ(no_layout->bindings.layout, 1);
    EXPECT_EQ(no_layout->bindings.keys[4], "KeyX");
    EXPECT_EQ(no_layout->bindings.keys[6], "ShiftLeft");

    // A layout above the current 1 is not upgraded: its number and keys, even one spelled "keyw",
    // are kept and written back.
    auto newer =
        load_text(R"({"bindings": {"layout": 2, "sneak": "ShiftLeft", "forward": "keyw"}})");
    ASSERT_TRUE(newer);
    EXPECT_EQ(newer->bindings.layout, 2);
    EXPECT_EQ(newer->bindings.keys[5], "ShiftLeft");
    EXPECT_NE(settings_json(*newer).find("\"layout\": 2,"), std::string::npos);
    EXPECT_NE(settings_json(*newer).find("\"forward\": \"keyw\""), std::string::npos);

    // In array form the layout comes first and the keys follow, so the second element is forward.
    auto array = load_text(R"({"bindings": [0, "KeyZ"]})");
    ASSERT_TRUE(array);
    EXPECT_EQ(array->bindings.keys[0], "KeyZ");
    EXPECT_EQ(array->bindings.layout, 1);
}

TEST(Settings, SaveCreatesDirectoriesAndReadsBack) {
    TempDir dir;
    const auto path = dir.path / "a" / "b" / "options.json";
    Settings s = default_settings();
    // A float without a short decimal form, to show that the written digits read back to the same
    // value.
    s.fov = 0.1f + 80.0f;
    s.chat_opacity = 0.3f;
    s.volumes.master() = 0.0f;
    // The quote, the backslash and the control character must each be escaped to survive in JSON.
    s.bindings.keys[0] = "Quote\"\\\x01";
    // Loading brings values into range, so the original must be in range too for the comparison to
    // hold.
    s = sanitize_settings(s);
    ASSERT_TRUE(save_settings(s, path));
    auto back = load_settings(path);
    ASSERT_TRUE(back);
    EXPECT_EQ(*back, s);
    EXPECT_NE(settings_json(s).find("\"chat_opacity\": 0.3,"), std::string::npos);
    EXPECT_EQ(sanitize_settings(*back), *back);

    // Nothing is left beside the file, and a parent that is a file fails.
    std::size_t entries = 0;
    // A temporary file left behind by saving would make this two.
    for ([[maybe_unused]] const auto& e : fs::directory_iterator(path.parent_path())) ++entries;
    EXPECT_EQ(entries, 1u);
    // The parent here is the options file itself, so no directory can be made there.
    auto blocked = save_settings(s, path / "x.json");
    ASSERT_FALSE(blocked);
    EXPECT_TRUE(blocked.error().as<ClientError::Io>());
}

}  // namespace
}  // namespace client::shell
