/*
 * Builds the shell's errors and gives each of the shell's own cases its wording. The client_error_
 * functions wrap a case in a ClientError; from then on the case_display and case_debug overloads,
 * picked by the case's type, supply the player's text and the tagged debug text. Both kinds of
 * overload draw on the same helpers, so a changed wording shows up in both. The template's members
 * are instantiated here once for the whole program.
 */
#include "client/shell/client_error.hpp"

#include "client/resources/library_error_members.hpp"

#include <utility>

namespace client::shell {

namespace {

// The views point at string literals, so they stay valid for good. The switch has no default; a
// value outside the enumeration falls through to an empty text.
std::string_view scenario_fault_text(ScenarioFault fault) {
    switch (fault) {
        case ScenarioFault::NotNameValue:
            return "`ad:değer` biçiminde olmalı";
        case ScenarioFault::NotANumber:
            return "sayı değil";
        case ScenarioFault::UnknownKey:
            return "bilinmeyen tuş; f1, f3, f5, esc, t, enter, /, e, q, f, r, g, b, i ya da 1–9";
        case ScenarioFault::EmptyText:
            return "yazılacak metin boş";
        case ScenarioFault::NotCursorPair:
            return "`imlec:x,y` biçiminde olmalı";
        case ScenarioFault::CursorOutsideScreen:
            return "imlecin yeri 0 ile 1 arasında oran olmalı";
        case ScenarioFault::DurationOutOfRange:
            return "süre 0 ile 600 saniye arasında olmalı";
        case ScenarioFault::UnknownAction:
            return "bilinmeyen iş";
    }
    return {};
}

// The text without the heading that case_display puts before it, so that case_debug can use it
// bare. Gpu passes its cause on unchanged, and the last two kinds do not show a cause even if one
// was given.
std::string window_text(const ClientCases::Window& e) {
    using K = ClientCases::Window::Kind;
    switch (e.kind) {
        case K::Window:
            return fmt::format("pencere açılamadı ({})", e.cause);
        case K::WindowSurface:
            return fmt::format("pencere yüzeyi kurulamadı ({})", e.cause);
        case K::NoAdapter:
            return fmt::format("uygun ekran kartı bulunamadı ({})", e.cause);
        case K::Device:
            return fmt::format("ekran kartı açılamadı ({})", e.cause);
        case K::WindowSystem:
            return fmt::format("pencere sistemi başlatılamadı ({})", e.cause);
        case K::WindowLoop:
            return fmt::format("pencere döngüsü durdu ({})", e.cause);
        case K::Gpu:
            return e.cause;
        case K::NoSurfaceFormat:
            return "ekran kartı bu pencereye çizemiyor (uygun yüzey biçimi yok)";
        case K::NoFrame:
            return "pencere yüzeyinden kare alınamadı";
    }
    return {};
}

}  // namespace

// The cases' texts, which the error finds by their type.
std::string case_display(const ClientCases::Startup& e) {
    using K = ClientCases::Startup::Kind;
    // The path is shown for the two missing-file kinds; NoLauncherDir ignores it.
    switch (e.kind) {
        case K::NoPack:
            return fmt::format("Doku paketi yok: {}", e.path);
        case K::NoLauncherDir:
            return "Launcher klasörü bulunamadı; oyunun jar'ını --jar ile verin.";
        case K::NoGameJar:
            return fmt::format(
                "Oyunun jar'ı yok: {}. Launcher'la oyunu bir kez kurun ya da --jar ile yolunu "
                "verin.",
                e.path);
    }
    return {};
}

std::string case_display(const ClientCases::Scenario& e) {
    // A missing fault means an empty scenario, whatever `step` holds. This test must come before
    // the dereference below. With step `bekle:x` and NotANumber the text is "Senaryo adımı
    // anlaşılmadı: `bekle:x` (sayı değil)."
    if (!e.fault) return "Senaryo boş.";
    return fmt::format("Senaryo adımı anlaşılmadı: `{}` ({}).", e.step,
                       scenario_fault_text(*e.fault));
}

std::string case_display(const ClientCases::Net& e) {
    return fmt::format("Sunucu bağlantısı: {}", e.error.display());
}

// Unlike Net, no connection heading is added: the network side's text stands alone.
std::string case_display(const ClientCases::NetOption& e) {
    return e.error.display();
}

std::string case_display(const ClientCases::Window& e) {
    return fmt::format("Ekran kartı / pencere: {}", window_text(e));
}

std::string case_debug(const ClientCases::Startup& e) {
    return resources::kind_debug("Startup", e, case_display(e));
}

// `{:?}` quotes and escapes the text, so an empty scenario gives `Scenario("Senaryo boş.")`.
std::string case_debug(const ClientCases::Scenario& e) {
    return fmt::format("Scenario({:?})", case_display(e));
}

// Uses the inner error's text, without the heading case_display adds.
std::string case_debug(const ClientCases::Net& e) {
    return fmt::format("Net({:?})", e.error.display());
}

std::string case_debug(const ClientCases::NetOption& e) {
    return fmt::format("NetOption({:?})", e.error.display());
}

std::string case_debug(const ClientCases::Window& e) {
    return resources::kind_debug("Window", e, window_text(e));
}

}  // namespace client::shell

// Pairs with the `extern template` declaration in the header, which keeps other users of
// ClientError from instantiating it themselves. It stands outside client::shell because an
// explicit instantiation must be in a namespace that encloses the template's own.
template class client::resources::LibraryError<client::shell::ClientCases>;

namespace client::shell {

ClientError client_error_startup(ClientError::Startup::Kind kind, std::string path) {
    return ClientError{ClientError::Startup{kind, std::move(path)}};
}

ClientError client_error_scenario_step(std::string step, ScenarioFault fault) {
    return ClientError{ClientError::Scenario{std::move(step), fault}};
}

// The default-made case has no fault, which is the mark case_display reads as "empty".
ClientError client_error_empty_scenario() {
    return ClientError{ClientError::Scenario{}};
}

// Takes the same error type as client_error_net_option, so the caller's choice of function alone
// decides whether the connection heading appears.
ClientError client_error_net(client_net::NetStartError error) {
    return ClientError{ClientError::Net{std::move(error)}};
}

ClientError client_error_net_option(client_net::NetStartError error) {
    return ClientError{ClientError::NetOption{std::move(error)}};
}

ClientError client_error_window(ClientError::Window::Kind kind, std::string cause) {
    return ClientError{ClientError::Window{kind, std::move(cause)}};
}

}  // namespace client::shell
