#include "app/launcher/command_error.hpp"

#include "platform/json/writer.hpp"

namespace app_launcher {

using quenk_common::LauncherError;

std::string_view command_error_kind_key(CommandErrorKind kind) {
    switch (kind) {
        case CommandErrorKind::Network:
            return "network";
        case CommandErrorKind::Disk:
            return "disk";
        case CommandErrorKind::Integrity:
            return "integrity";
        case CommandErrorKind::Data:
            return "data";
        case CommandErrorKind::Input:
            return "input";
        case CommandErrorKind::Launch:
            break;
    }
    return "launch";
}

std::string CommandError::to_json() const {
    platform::json::Writer w;
    w.begin_object();
    w.key("kind");
    w.string(command_error_kind_key(kind));
    w.key("message");
    w.string(message);
    w.key("detail");
    w.string(detail);
    w.end_object();
    return w.take();
}

CommandError command_error_from(LauncherError error) {
    struct Kind {
        CommandErrorKind operator()(const LauncherError::Network&) const {
            return CommandErrorKind::Network;
        }
        // The connection worked and the server refused: the page's advice for
        // this kind (try again later) fits, where "check your internet"
        // would send the player after the wrong fault.
        CommandErrorKind operator()(const LauncherError::Status&) const {
            return CommandErrorKind::Data;
        }
        CommandErrorKind operator()(const LauncherError::File&) const {
            return CommandErrorKind::Disk;
        }
        CommandErrorKind operator()(const LauncherError::Verify&) const {
            return CommandErrorKind::Integrity;
        }
        CommandErrorKind operator()(const LauncherError::Read&) const {
            return CommandErrorKind::Data;
        }
        CommandErrorKind operator()(const LauncherError::Message&) const {
            return CommandErrorKind::Input;
        }
        CommandErrorKind operator()(const LauncherError::Launch&) const {
            return CommandErrorKind::Launch;
        }
        CommandErrorKind operator()(const LauncherError::Update&) const {
            return CommandErrorKind::Input;
        }
    };
    return CommandError{std::visit(Kind{}, error.value()), error.display(),
                        quenk_common::error_chain_text(error)};
}

}  // namespace app_launcher
