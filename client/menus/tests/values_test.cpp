#include "client/menus/dialog_values.hpp"
#include "client/menus/gui_scale.hpp"
#include "client/menus/key_names.hpp"
#include "client/menus/settings_options.hpp"
#include "client/menus/tests/fixture_options.hpp"
#include "platform/base/numeric.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <limits>
#include <string>
#include <vector>

namespace client::menus {
namespace {

TEST(KeyNames, DisplayNamesAndReservedKeys) {
    const std::vector<std::pair<std::string, std::string>> cases{
        {"", "Atanmamış"},
        {"Space", "Boşluk"},
        {"KeyQ", "Q"},
        {"Digit7", "7"},
        {"Numpad5", "Tuş Takımı 5"},
        {"NumpadDecimal", "Tuş Takımı ,"},
        {"NumpadComma", "Tuş Takımı ,"},
        {"MetaLeft", "Sol Win"},
        {"SuperLeft", "Sol Win"},
        {"Backslash", "\\"},
        {"Mouse4", "Tuş 4"},
        {"Mouse+4", "Tuş +4"},
        {"Mouse255", "Tuş 255"},
        {"Mouse256", "Mouse256"},
        {"Mouse-1", "Mouse-1"},
        {"Mouse+", "Mouse+"},
        {"Key", ""},
        {"Digit", ""},
        {"Numpad", "Tuş Takımı "},
        {"Keyı", "I"},  // Unicode upper case, not Turkish: dotless i becomes I
        {"F5", "F5"},
        {"Ke", "Ke"},
        {"Unknown", "Unknown"},
    };
    for (const auto& [name, shown] : cases) EXPECT_EQ(key_display_name(name), shown) << name;

    for (const char* reserved : {"Escape", "F1", "F3", "F11", "Digit1", "Digit9"})
        EXPECT_TRUE(is_reserved_binding_key(reserved)) << reserved;
    for (const char* free : {"F5", "Digit0", "Digit", "Digit10", "KeyQ", ""})
        EXPECT_FALSE(is_reserved_binding_key(free)) << free;
}

TEST(GuiScale, WindowSizesSettingsAndTheCursor) {
    struct Case {
        std::uint32_t w, h, setting, scale;
        std::int32_t gw, gh;
    };
    const std::vector<Case> cases{
        {1280, 720, 0, 3, 427, 240},  // 720 / 4 < 240
        {1920, 1080, 0, 4, 480, 270}, {1920, 1080, 2, 2, 960, 540},
        {1920, 1080, 9, 4, 480, 270},  // a setting above the automatic scale is ignored
        {640, 480, 0, 2, 320, 240},   {639, 480, 0, 1, 639, 480},
        {1, 1, 0, 1, 1, 1},           {0, 0, 0, 1, 0, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::Message() << c.w << "x" << c.h << " s" << c.setting);
        const GuiMetrics m = gui_scale_for(c.w, c.h, c.setting);
        EXPECT_EQ(m.scale, c.scale);
        EXPECT_EQ(m.width, c.gw);
        EXPECT_EQ(m.height, c.gh);
    }
    const GuiMetrics unknown = default_gui_metrics(3);
    EXPECT_EQ(unknown.scale, 2u);
    EXPECT_EQ(unknown.width, 427);
    EXPECT_EQ(unknown.height, 240);
    EXPECT_EQ(default_gui_metrics(1).width, 854);

    const GuiMetrics m = gui_scale_for(1280, 720, 0);
    const GuiPoint p = cursor_in_gui(m, 1280, 720, 640, 719.9f);
    EXPECT_EQ(p.x, 213);
    EXPECT_EQ(p.y, 239);
    const GuiPoint odd = cursor_in_gui(m, 0, 720, NAN, 1e30f);
    EXPECT_EQ(odd.x, 0);
    EXPECT_EQ(odd.y, std::numeric_limits<std::int32_t>::max());
}

// The scale a window's GUI images are kept for: the largest display's, or
// the window's own where it starts larger or no display is known.
TEST(GuiScale, TheLargestIsThatOfTheLargestDisplayOrOfTheWindow) {
    struct Case {
        const char* what;
        std::uint32_t w, h;
        std::vector<DisplaySize> displays;
        std::uint32_t scale;
    };
    const std::vector<Case> cases{
        {"a display larger than the window", 1280, 720, {{1920, 1080}}, 4},
        {"the window at the display's size", 1920, 1080, {{1920, 1080}}, 4},
        {"several displays", 854, 480, {{1280, 1024}, {3840, 2160}, {1920, 1080}}, 9},
        {"a window larger than every display", 2560, 1440, {{1280, 720}, {1920, 1080}}, 6},
        {"no display known", 1280, 720, {}, 3},
        {"a display of no size", 1280, 720, {{0, 0}}, 3},
    };
    for (const Case& c : cases)
        EXPECT_EQ(largest_gui_scale(c.w, c.h, c.displays), c.scale) << c.what;
}

TEST(DialogValues, FloatTextAsTheServerWritesIt) {
    const std::vector<std::pair<float, std::string>> cases{
        {2.5f, "2.5"},
        {100.0f, "100"},
        {-7.0f, "-7"},
        {-0.0f, "0"},
        {0.25f, "0.25"},
        {0.1f, "0.1"},
        {0.001f, "0.001"},
        {0.0001f, "1.0E-4"},
        {1.5e-5f, "1.5E-5"},
        {3e9f, "3.0E9"},
        {1e20f, "1.0E20"},
        {-2.5e10f, "-2.5E10"},
        {8388608.5f, "8388608"},  // no float this large has a fraction
        {9999999.0f, "9999999"},
        {1.0e7f, "10000000"},
        {2147483648.0f, "2.1474836E9"},  // 2^31 lies past the integers
        {std::numeric_limits<float>::quiet_NaN(), "NaN"},
        {std::numeric_limits<float>::infinity(), "Infinity"},
        {-std::numeric_limits<float>::infinity(), "-Infinity"},
    };
    for (const auto& [x, text] : cases) EXPECT_EQ(format_float_text(x), text) << text;
}

TEST(DialogValues, EscapedTextAndNumberRanges) {
    const std::string typed = "say \"hi\"\\";
    EXPECT_EQ(escape_dialog_text(typed), "say \\\"hi\\\"\\\\");
    EXPECT_EQ(escape_dialog_text(typed).size(), 12u);
    EXPECT_EQ(escape_dialog_text("\t\x01"), "\\t\\x01");
    EXPECT_EQ(escape_dialog_text("\x1B'\b\n\f\r"), "\\x1B\\'\\b\\n\\f\\r");
    EXPECT_EQ(escape_dialog_text("Çığ ü"), "Çığ ü");

    struct Case {
        NumberRange range;
        double position;
        float value;
    };
    const std::vector<Case> cases{
        {{0, 10, 3.0f, std::nullopt}, 1.0, 8},  // one step past the end is taken back
        {{0, 10, 3.0f, std::nullopt}, 0.5, 5},
        {{0, 10, 3.0f, std::nullopt}, 0.0, 2},
        {{0, 10, 3.0f, 1.0f}, 0.0, 1},
        {{0, 1, std::nullopt, std::nullopt}, 0.25, 0.25f},
        {{0, 1, std::nullopt, std::nullopt}, 0.0, 0},
        {{4, 4, 1.0f, std::nullopt}, 0.5, 4},
    };
    for (const Case& c : cases)
        EXPECT_EQ(number_range_value(c.range, c.position), c.value)
            << c.range.start << ".." << c.range.end << " at " << c.position;
    EXPECT_EQ(format_float_text(number_range_value({0, 1, std::nullopt, std::nullopt}, 0.25)),
              "0.25");
}

using testing::Options;

TEST(SettingsOptions, SliderLabelsAndFractions) {
    struct Case {
        std::uint8_t kind;
        void (*set)(SliderValues&);
        std::string label;
        float fraction;
    };
    const std::vector<Case> cases{
        {0, [](SliderValues& v) { v.volumes[0] = 0.5f; }, "Ana Ses: %50", 0.5f},
        {10, [](SliderValues& v) { v.volumes[10] = 0; }, "Arayüz: KAPALI", 0},
        {2, [](SliderValues& v) { v.volumes[2] = NAN; }, "Müzik/Nota Bloğu: %0", 0},
        {slider_fov, [](SliderValues& v) { v.fov = 70; }, "Görüş Açısı: Normal", 40.5f / 81},
        {slider_fov, [](SliderValues& v) { v.fov = 110; }, "Görüş Açısı: Quake Ustası", 1},
        {slider_fov, [](SliderValues& v) { v.fov = 71; }, "Görüş Açısı: 71", 41.5f / 81},
        {slider_fov, [](SliderValues& v) { v.fov = 20; }, "Görüş Açısı: 20", 0},
        {slider_chat_opacity, [](SliderValues& v) { v.chat_opacity = 0.55f; },
         "Sohbet Metni Opaklığı: %55", 0.5f},
        {slider_render_distance, [](SliderValues& v) { v.render_distance = 12; },
         "Görüş Mesafesi: 12 Yığın", 10.5f / 31},
        {slider_max_fps, [](SliderValues& v) { v.max_fps = 0; }, "En Fazla Kare Hızı: Sınırsız", 1},
        {slider_max_fps, [](SliderValues& v) { v.max_fps = 140; }, "En Fazla Kare Hızı: 140 fps",
         13.5f / 26},
        {slider_max_fps, [](SliderValues& v) { v.max_fps = 5; }, "En Fazla Kare Hızı: 10 fps", 0},
        {slider_max_fps, [](SliderValues& v) { v.max_fps = 1000; }, "En Fazla Kare Hızı: 250 fps",
         24.5f / 26},
        {slider_fov_effects, [](SliderValues& v) { v.fov_effects = 0.25f; },
         "Görüş Açısı Efektleri: %25", 0.5f},
        {slider_fov_effects, [](SliderValues& v) { v.fov_effects = 0; },
         "Görüş Açısı Efektleri: KAPALI", 0},
        {slider_mouse_sensitivity, [](SliderValues& v) { v.mouse_sensitivity = 0.5f; },
         "Hassasiyet: %100", 0.5f},
        {slider_mouse_sensitivity, [](SliderValues& v) { v.mouse_sensitivity = 1; },
         "Hassasiyet: YÜKSEK HIZ!!!", 1},
        {slider_mouse_sensitivity, [](SliderValues& v) { v.mouse_sensitivity = 0; },
         "Hassasiyet: *esneme*", 0},
    };
    for (const Case& c : cases) {
        SliderValues v;
        c.set(v);
        EXPECT_EQ(slider_label(c.kind, v), c.label);
        EXPECT_FLOAT_EQ(slider_fraction(c.kind, v), c.fraction) << c.label;
    }
}

TEST(SettingsOptions, SliderPositionsBecomeSettings) {
    struct Case {
        std::uint8_t kind;
        float position;
        float (*read)(const Options&);
        float value;
    };
    auto fov = [](const Options& o) { return o.fov; };
    auto fps = [](const Options& o) { return static_cast<float>(o.max_fps); };
    auto distance = [](const Options& o) { return static_cast<float>(o.render_distance); };
    const std::vector<Case> cases{
        {slider_fov, 0, fov, 30},
        {slider_fov, 0.5f, fov, 70},
        {slider_fov, 1, fov, 110},
        {slider_fov, 7, fov, 110},
        {slider_fov, NAN, fov, 30},
        {slider_max_fps, 1, fps, 0},
        {slider_max_fps, 0, fps, 10},
        {slider_max_fps, 0.5f, fps, 140},
        {slider_render_distance, 1, distance, 32},
        {slider_render_distance, 0, distance, 2},
        {slider_fov_effects, 0.5f, [](const Options& o) { return o.fov_effects; }, 0.25f},
        {slider_chat_opacity, 1, [](const Options& o) { return o.chat_opacity; }, 1.0f},
        {3, 0.5f, [](const Options& o) { return o.volumes.gains[3]; }, 0.5f},
    };
    for (const Case& c : cases) {
        Options o;
        apply_settings_slider(c.kind, o, c.position);
        EXPECT_FLOAT_EQ(c.read(o), c.value) << int{c.kind} << " at " << c.position;
    }
    Options o;
    EXPECT_FALSE(apply_settings_slider(0, o, 1.0f));  // the volume it already has
    EXPECT_TRUE(apply_settings_slider(0, o, 0.5f));
    EXPECT_FALSE(apply_settings_slider(slider_fov, o, 0.5f));  // 70 again
    EXPECT_FALSE(apply_settings_slider(99, o, 0.5f));
}

TEST(SettingsOptions, SwitchesScaleCyclesAndConflicts) {
    EXPECT_EQ(switch_label(switch_fullscreen, true, 0), "Tam Ekran: AÇIK");
    EXPECT_EQ(switch_label(switch_invert_mouse, false, 0), "Ters Fare Kontrolleri: KAPALI");
    EXPECT_EQ(switch_label(switch_gui_scale, false, 0), "Arayüz Ölçeği: Otomatik");
    EXPECT_EQ(switch_label(switch_gui_scale, false, 3), "Arayüz Ölçeği: 3");

    const std::uint32_t automatic = automatic_gui_scale(1920, 1080);
    ASSERT_EQ(automatic, 4u);
    auto cycle = [&](bool shift) {
        std::vector<std::uint32_t> seen{0};
        for (int i = 0; i < 5; ++i)
            seen.push_back(next_gui_scale_setting(seen.back(), automatic, shift));
        return seen;
    };
    EXPECT_EQ(cycle(false), (std::vector<std::uint32_t>{0, 1, 2, 3, 4, 0}));
    EXPECT_EQ(cycle(true), (std::vector<std::uint32_t>{0, 4, 3, 2, 1, 0}));

    std::vector<std::string> keys(19);
    keys[0] = "KeyW";
    keys[5] = "KeyW";
    keys[7] = "MouseLeft";
    EXPECT_TRUE(binding_key_conflicts(keys, 0));
    EXPECT_TRUE(binding_key_conflicts(keys, 5));
    EXPECT_FALSE(binding_key_conflicts(keys, 7));
    EXPECT_FALSE(binding_key_conflicts(keys, 1));  // two unbound keys do not conflict
    EXPECT_FALSE(binding_key_conflicts(keys, 40));
}

TEST(Orderings, FloatsByTheirTotalOrder) {
    const float inf = std::numeric_limits<float>::infinity();
    const float nan = std::numeric_limits<float>::quiet_NaN();
    auto by_key = [](float a, float b) {
        return platform::total_order_key(a) < platform::total_order_key(b);
    };
    std::vector<float> thresholds{1.0f, -0.0f, 0.0f, nan, -inf};
    std::stable_sort(thresholds.begin(), thresholds.end(), by_key);
    EXPECT_EQ(thresholds[0], -inf);
    EXPECT_TRUE(std::signbit(thresholds[1]));
    EXPECT_EQ(thresholds[1], 0.0f);
    EXPECT_FALSE(std::signbit(thresholds[2]));
    EXPECT_EQ(thresholds[3], 1.0f);
    EXPECT_TRUE(std::isnan(thresholds[4]));
    EXPECT_TRUE(by_key(-nan, -inf));  // a negative NaN before everything

    // The farthest world text first.
    std::vector<float> distances{4.0f, 100.0f, 25.0f};
    std::stable_sort(distances.begin(), distances.end(),
                     [&](float a, float b) { return by_key(b, a); });
    EXPECT_EQ(distances, (std::vector<float>{100.0f, 25.0f, 4.0f}));
}

}  // namespace
}  // namespace client::menus
