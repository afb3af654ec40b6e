// The shell's own error cases and a library's error carried through it.

#include "client/shell/client_error.hpp"

#include "client/fonts/texts.hpp"
#include "client/gui/texts.hpp"
#include "client/pack_shaders/texts.hpp"

#include <gtest/gtest.h>

namespace client::shell {
namespace {

TEST(ShellClientError, DisplayTextsAndWhatALibrarysErrorKeeps) {
    struct Case {
        ClientError error;
        const char* display;
    };
    const std::vector<Case> cases = {
        {client_error_empty_scenario(), "Senaryo boş."},
        {client_error_scenario_step("tus:x", ScenarioFault::UnknownKey),
         "Senaryo adımı anlaşılmadı: `tus:x` (bilinmeyen tuş; f1, f3, f5, esc, t, enter, /, e, "
         "q, f, r, g, b, i ya da 1–9)."},
        {client_error_startup(ClientError::Startup::Kind::NoPack, "/p.zip"),
         "Doku paketi yok: /p.zip"},
        {client_error_net_option({client_net::NetStartError::BadPlayerName{"a b"}}),
         "Oyuncu adı geçersiz: `a b`. 1–16 karakter, boşluksuz ve Türkçe harfsiz olmalı."},
        {client_error_net({client_net::NetStartError::Thread{
             {"quenk-net", std::make_error_code(std::errc::resource_unavailable_try_again)}}}),
         "Sunucu bağlantısı: ağ iş parçacığı başlatılamadı: Resource temporarily unavailable"},
        {client_error_window(ClientError::Window::Kind::Device, "Out of Memory"),
         "Ekran kartı / pencere: ekran kartı açılamadı (Out of Memory)"},
        {client_error_window(ClientError::Window::Kind::NoFrame),
         "Ekran kartı / pencere: pencere yüzeyinden kare alınamadı"},
        {client_error_window(ClientError::Window::Kind::Gpu, "Validation Error"),
         "Ekran kartı / pencere: Validation Error"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(c.error.display(), c.display);
        EXPECT_FALSE(c.error.cause()) << c.display;
    }

    // A library's error passes through as it was: its text, its case and
    // the system's error behind it.
    const ClientError io =
        resources::resource_error_io("/a.json", std::make_error_code(std::errc::permission_denied));
    EXPECT_EQ(io.display(), "Dosya işlemi başarısız: /a.json");
    ASSERT_NE(io.as<ClientError::Io>(), nullptr);
    EXPECT_EQ(io.as<ClientError::Io>()->path, "/a.json");
    EXPECT_EQ(io.cause(), std::make_error_code(std::errc::permission_denied));
    EXPECT_EQ(io.as<ClientError::Scenario>(), nullptr);

    // So does one that a higher library's error carried on the way up: its
    // text, its case and its cause are found through both.
    const ClientError carried = fonts::FontError(
        resources::resource_error_io("/f.png", std::make_error_code(std::errc::io_error)));
    EXPECT_EQ(carried.display(), "Dosya işlemi başarısız: /f.png");
    ASSERT_NE(carried.as<ClientError::Io>(), nullptr);
    EXPECT_EQ(carried.as<ClientError::Io>()->path, "/f.png");
    EXPECT_EQ(carried.cause(), std::make_error_code(std::errc::io_error));
    EXPECT_EQ(carried.as<fonts::FontError::Invalid>(), nullptr);
    const ClientError font = fonts::texts::no_visible_glyph("font/default.json");
    EXPECT_EQ(font.display(),
              "Oyunun yazı tipi okunamadı: font/default.json hiçbir karakter sayfası vermedi.");
    EXPECT_NE(font.as<fonts::FontError::Invalid>(), nullptr);
    EXPECT_FALSE(font.cause());

    // A shader's fault that the GUI's error carried up keeps its case.
    const ClientError shader = gui::GuiError(shaders::texts::no_pipeline("pipeline/x"));
    EXPECT_EQ(shader.display(), "Boru hattı tablosunda yok: pipeline/x");
    ASSERT_NE(shader.as<shaders::ShaderError::Invalid>(), nullptr);
    EXPECT_EQ(shader.as<shaders::ShaderError::Invalid>()->subject, "pipeline/x");
    EXPECT_EQ(shader.as<gui::GuiError::Invalid>(), nullptr);
}

// However many libraries' errors carried it up, a library's error reaches
// the shell as itself, with its own text: the shell's error holds the lowest
// library error that it carries.
TEST(ShellClientError, HoldsTheLowestLibraryErrorItCarries) {
    using Value = ClientError::Value;
    const resources::ResourceError io =
        resources::resource_error_io("/a.png", std::make_error_code(std::errc::io_error));
    const shaders::ShaderError shader = shaders::texts::no_pipeline("pipeline/x");
    const gui::GuiError gui = gui::texts::missing_game_file("x.png");
    struct Case {
        ClientError error;
        std::size_t held;
        std::string display;
    };
    const std::vector<Case> cases = {
        {fonts::FontError(gui::GuiError(shaders::ShaderError(io))),
         resources::alternative_index<resources::ResourceError, Value>, io.display()},
        {items::ItemError(io), resources::alternative_index<resources::ResourceError, Value>,
         io.display()},
        {fonts::FontError(gui::GuiError(shader)),
         resources::alternative_index<shaders::ShaderError, Value>, shader.display()},
        {render::RenderError(shader), resources::alternative_index<shaders::ShaderError, Value>,
         shader.display()},
        {fonts::FontError(gui), resources::alternative_index<gui::GuiError, Value>, gui.display()},
        {fonts::texts::page_too_small("a.png"),
         resources::alternative_index<fonts::FontError, Value>,
         "a.png: resim karakter sayfası için çok küçük."},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(c.error.value.index(), c.held) << c.display;
        EXPECT_EQ(c.error.display(), c.display);
    }
    EXPECT_EQ(cases[0].error.cause(), std::make_error_code(std::errc::io_error));

    // A library that does not carry the lower error keeps it inside its own.
    const fonts::FontError font(gui::GuiError{shader});
    EXPECT_TRUE(std::holds_alternative<gui::GuiError>(font.value));
    EXPECT_EQ(font.as<shaders::ShaderError::Invalid>()->subject, "pipeline/x");
}

}  // namespace
}  // namespace client::shell
