#pragma once
// Server dialogs read into one self-contained record the game thread can
// show without looking anything up. Lenient like the game: optional fields
// have defaults, list elements that do not parse are dropped, and only a
// broken required field makes the dialog (or its element) absent. Actions
// are carried as data; the game thread decides what the player confirms.

#include "calyra-buf/cursor.hpp"
#include "calyra-buf/error.hpp"
#include "client-net/net_types.hpp"
#include "client-net/text/nbt_ref.hpp"
#include "client-net/text/rich_text.hpp"

#include <cstdint>
#include <optional>
#include <string>
#include <variant>
#include <vector>

namespace client_net {

inline constexpr std::uint32_t max_dialog_depth = 16;

namespace dialog_action {
struct RunCommandTemplate {
    std::string template_text;
};
struct DynamicCustom {
    std::string id;
    std::optional<nbt::NbtValue> additions;
};
struct Static {
    SpanClickEvent click;
};
}  // namespace dialog_action
using DialogAction = std::variant<dialog_action::RunCommandTemplate, dialog_action::DynamicCustom,
                                  dialog_action::Static>;

// Built as {label, tooltip, width, action}; copied, moved and destroyed out
// of line (dialog_record.cpp) like Dialog, so the files that keep buttons in
// lists do not expand the texts' and the action's variants.
struct DialogButton {
    RichText label;
    std::optional<RichText> tooltip;
    std::int32_t width = 150;
    std::optional<DialogAction> action;

    DialogButton();
    DialogButton(RichText label, std::optional<RichText> tooltip = std::nullopt,  // NOLINT
                 std::int32_t width = 150, std::optional<DialogAction> action = std::nullopt);
    DialogButton(const DialogButton&);
    DialogButton(DialogButton&&) noexcept;
    DialogButton& operator=(const DialogButton&);
    DialogButton& operator=(DialogButton&&) noexcept;
    ~DialogButton();
};

struct DialogDescription {
    RichText contents;
    std::int32_t width = 200;
};

namespace dialog_body {
struct PlainMessage {
    RichText contents;
    std::int32_t width = 200;
};
struct Item {
    std::optional<ItemView> item;
    std::optional<DialogDescription> description;
    bool show_decorations = true;
    bool show_tooltip = true;
    std::int32_t width = 16;
    std::int32_t height = 16;
};
}  // namespace dialog_body
using DialogBody = std::variant<dialog_body::PlainMessage, dialog_body::Item>;

struct DialogOption {
    std::string id;
    std::optional<RichText> display;
    bool initial = false;
};

namespace dialog_input {
struct Multiline {
    std::optional<std::int32_t> max_lines;
    std::optional<std::int32_t> height;
};
struct Text {
    bool label_visible = true;
    std::string initial;
    std::int32_t max_length = 32;
    std::optional<Multiline> multiline;
};
struct Boolean {
    bool initial = false;
    std::string on_true = "true";
    std::string on_false = "false";
};
struct SingleOption {
    std::vector<DialogOption> options;
    bool label_visible = true;
};
struct NumberRange {
    std::string label_format = "options.generic_value";
    float start = 0;
    float end = 0;
    std::optional<float> initial;
    std::optional<float> step;
};
}  // namespace dialog_input
using DialogControl = std::variant<dialog_input::Text, dialog_input::Boolean,
                                   dialog_input::SingleOption, dialog_input::NumberRange>;

// Built as {key, width, label, control}; out of line as DialogButton is.
struct DialogInput {
    std::string key;
    std::int32_t width = 200;
    RichText label;
    DialogControl control;

    DialogInput();
    DialogInput(std::string key, std::int32_t width, RichText label, DialogControl control);
    DialogInput(const DialogInput&);
    DialogInput(DialogInput&&) noexcept;
    DialogInput& operator=(const DialogInput&);
    DialogInput& operator=(DialogInput&&) noexcept;
    ~DialogInput();
};

enum class AfterAction : std::uint8_t { Close, None, WaitForResponse };

namespace dialog_kind {
struct Notice {
    DialogButton action;
};
struct Confirmation {
    DialogButton yes;
    DialogButton no;
};
struct MultiAction {
    std::vector<DialogButton> actions;
    std::optional<DialogButton> exit_action;
    std::int32_t columns = 2;
};
struct ServerLinks {
    std::optional<DialogButton> exit_action;
    std::int32_t columns = 2;
    std::int32_t button_width = 150;
};
struct DialogList;
}  // namespace dialog_kind

struct Dialog;
namespace dialog_kind {
struct DialogList {
    std::vector<Dialog> dialogs;
    std::optional<DialogButton> exit_action;
    std::int32_t columns = 2;
    std::int32_t button_width = 150;
};
}  // namespace dialog_kind
using DialogKind =
    std::variant<dialog_kind::Notice, dialog_kind::Confirmation, dialog_kind::MultiAction,
                 dialog_kind::ServerLinks, dialog_kind::DialogList>;

// Copied, moved and destroyed out of line (dialog_record.cpp): written
// inline, every file that hands a dialog on would expand them over all its
// kinds, bodies and inputs.
struct Dialog {
    RichText title;
    std::optional<RichText> external_title;
    std::vector<DialogBody> body;
    std::vector<DialogInput> inputs;
    bool can_close_with_escape = true;
    bool pause = true;
    AfterAction after_action = AfterAction::Close;
    DialogKind kind;

    Dialog();
    Dialog(const Dialog&);
    Dialog(Dialog&&) noexcept;
    Dialog& operator=(const Dialog&);
    Dialog& operator=(Dialog&&) noexcept;
    ~Dialog();
};

std::optional<Dialog> parse_dialog(NbtRef value, std::uint32_t depth);
std::optional<DialogButton> parse_dialog_button(NbtRef value, std::uint32_t depth);
std::optional<DialogBody> parse_dialog_body(NbtRef value, std::uint32_t depth);
std::optional<DialogInput> parse_dialog_input(NbtRef value, std::uint32_t depth);
std::optional<DialogOption> parse_dialog_option(NbtRef value, std::uint32_t depth);
std::optional<DialogButton> parse_exit_action(NbtRef compound, std::uint32_t depth);
DialogButton default_notice_button();
// An inline dialog from a packet body: a tag byte and its value; nothing
// for tag 0 or a value that is not a dialog. An error is the reader's, the
// cursor left where it stopped.
nbt::NbtResult<std::optional<Dialog>> read_dialog_nbt(calyra_buf::Cursor& c);
// A dialog holder: 0 and an inline dialog, or a registry reference, which
// gives nothing.
calyra_buf::BufResult<std::optional<Dialog>> read_dialog_holder(calyra_buf::Cursor& c);

}  // namespace client_net
