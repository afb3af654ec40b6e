#pragma once
// The client's error as the player reads it: the faults of start-up, of the
// scenario, of the window and of the network start, and the errors of the
// client's libraries as they reach the shell. The shell prints one that
// stops start-up as "Hata: {}" and turns the others into warnings; its
// texts are in client_error.cpp.

#include "client-net/thread/address.hpp"
#include "client/fonts/font_error.hpp"
#include "client/gui/gui_error.hpp"
#include "client/items/item_error.hpp"
#include "client/pack_shaders/shader_error.hpp"
#include "client/render/render_error.hpp"
#include "client/resources/library_error.hpp"
#include "client/resources/resource_error.hpp"

#include <cstdint>
#include <optional>
#include <string>
#include <variant>

namespace client::shell {

// Why a step of a scenario was not understood.
enum class ScenarioFault : std::uint8_t {
    NotNameValue,  // neither a bare action nor `name:value`
    NotANumber,
    UnknownKey,
    EmptyText,
    NotCursorPair,
    CursorOutsideScreen,
    DurationOutOfRange,
    UnknownAction
};

struct ClientCases {
    // The file faults the shell meets itself (its settings file, the FPS
    // log) are the libraries' cases of the same name.
    using Io = resources::ResourceError::Io;
    using Parse = resources::ResourceError::Parse;

    // What start-up needs and did not find.
    struct Startup {
        enum class Kind : std::uint8_t {
            NoPack,  // path: the pack's
            NoLauncherDir,
            NoGameJar  // path: the jar's
        };
        Kind kind = Kind::NoLauncherDir;
        std::string path;
    };
    // A step of the scenario that was not understood, or no step at all.
    struct Scenario {
        std::string step;
        std::optional<ScenarioFault> fault;  // none: the scenario is empty
    };
    // The network side did not start.
    struct Net {
        client_net::NetStartError error;
    };
    // A server address or player name the network side would refuse.
    struct NetOption {
        client_net::NetStartError error;
    };
    // The window, and the graphics device and surface it is drawn with.
    struct Window {
        enum class Kind : std::uint8_t {
            Window,         // cause: the window layer's text
            WindowSurface,  // cause
            NoAdapter,      // cause
            Device,         // cause
            WindowSystem,   // cause
            WindowLoop,     // cause
            Gpu,            // cause: the GPU layer's text
            NoSurfaceFormat,
            NoFrame
        };
        Kind kind = Kind::Window;
        std::string cause;
    };
    using Value = std::variant<resources::ResourceError, shaders::ShaderError, render::RenderError,
                               gui::GuiError, items::ItemError, fonts::FontError, Startup, Scenario,
                               Net, NetOption, Window>;
};
using ClientError = resources::LibraryError<ClientCases>;

ClientError client_error_startup(ClientError::Startup::Kind kind, std::string path = {});
ClientError client_error_scenario_step(std::string step, ScenarioFault fault);
ClientError client_error_empty_scenario();
ClientError client_error_net(client_net::NetStartError error);
ClientError client_error_net_option(client_net::NetStartError error);
ClientError client_error_window(ClientError::Window::Kind kind, std::string cause = {});

}  // namespace client::shell

extern template class client::resources::LibraryError<client::shell::ClientCases>;
