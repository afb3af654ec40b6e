#include "client/shell/client_error.hpp"

#include "platform/base/overloaded.hpp"

#include <utility>

namespace client::shell {

namespace {

using platform::Overloaded;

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

std::string startup_text(const ClientError::Startup& e) {
    using K = ClientError::Startup::Kind;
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

std::string scenario_text(const ClientError::Scenario& e) {
    if (!e.fault) return "Senaryo boş.";
    return fmt::format("Senaryo adımı anlaşılmadı: `{}` ({}).", e.step,
                       scenario_fault_text(*e.fault));
}

std::string window_text(const ClientError::Window& e) {
    using K = ClientError::Window::Kind;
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

std::string ClientError::display() const {
    return std::visit(
        Overloaded{
            [](const auto& library) { return library.display(); },
            [](const Startup& e) { return startup_text(e); },
            [](const Scenario& e) { return scenario_text(e); },
            [](const Net& e) { return fmt::format("Sunucu bağlantısı: {}", e.error.display()); },
            [](const NetOption& e) { return e.error.display(); },
            [](const Window& e) {
                return fmt::format("Ekran kartı / pencere: {}", window_text(e));
            },
        },
        value);
}

std::string ClientError::debug() const {
    return std::visit(
        Overloaded{
            [](const auto& library) { return library.debug(); },
            [](const Startup& e) {
                return fmt::format("Startup {{ kind: {}, text: {:?} }}", static_cast<int>(e.kind),
                                   startup_text(e));
            },
            [](const Scenario& e) { return fmt::format("Scenario({:?})", scenario_text(e)); },
            [](const Net& e) { return fmt::format("Net({:?})", e.error.display()); },
            [](const NetOption& e) { return fmt::format("NetOption({:?})", e.error.display()); },
            [](const Window& e) {
                return fmt::format("Window {{ kind: {}, text: {:?} }}", static_cast<int>(e.kind),
                                   window_text(e));
            },
        },
        value);
}

std::optional<std::error_code> ClientError::cause() const {
    return resources::carried_cause(value);
}

ClientError::ClientError() = default;
ClientError::ClientError(resources::ResourceError error) : value(std::move(error)) {}
ClientError::ClientError(shaders::ShaderError error) : value(std::move(error)) {}
ClientError::ClientError(render::RenderError error) : value(std::move(error)) {}
ClientError::ClientError(gui::GuiError error) : value(std::move(error)) {}
ClientError::ClientError(items::ItemError error) : value(std::move(error)) {}
ClientError::ClientError(fonts::FontError error) : value(std::move(error)) {}
ClientError::ClientError(Value v) : value(std::move(v)) {}
ClientError::ClientError(const ClientError&) = default;
ClientError::ClientError(ClientError&&) noexcept = default;
ClientError& ClientError::operator=(const ClientError&) = default;
ClientError& ClientError::operator=(ClientError&&) noexcept = default;
ClientError::~ClientError() = default;

ClientError client_error_startup(ClientError::Startup::Kind kind, std::string path) {
    return ClientError{ClientError::Startup{kind, std::move(path)}};
}

ClientError client_error_scenario_step(std::string step, ScenarioFault fault) {
    return ClientError{ClientError::Scenario{std::move(step), fault}};
}

ClientError client_error_empty_scenario() {
    return ClientError{ClientError::Scenario{}};
}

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
