/*
 * Turns a server dialog held in NBT into one Dialog record. Packet data enters through
 * read_dialog_holder, which reads a varint and hands an inline dialog to read_dialog_nbt; that
 * reads the NBT value and starts parse_dialog at depth 0. From there bodies, inputs, buttons and
 * nested dialogs go to their own parsers, which return nothing when a required field is unusable.
 * The depth passed down bounds nested dialogs and carries on into the text conversion. The size
 * check in parse_dialog runs only at depth 0, so an outside caller must start there.
 */
#include "client-net/text/dialog.hpp"

#include "calyra-buf/varint.hpp"
#include "client-net/text/convert.hpp"
#include "client-net/text/helpers.hpp"
#include "platform/base/try.hpp"

namespace client_net {

using text::compound_get_float;
using text::compound_get_int;
using text::compound_get_string;
using text::with_default_namespace;

namespace {

// A missing key and a value that is not a text both give nullopt, so callers cannot tell them
// apart; they decide whether the text is required.
std::optional<RichText> text_at(NbtRef c, const char* key, std::uint32_t depth) {
    std::optional<NbtRef> v = c.get(key);
    if (!v) return std::nullopt;
    return proxy_nbt_text_convert(*v, depth);
}

// Any non-zero number is true, so 2 reads as true and 0 as false even when the fallback is true.
bool flag(NbtRef c, const char* key, bool fallback) {
    // Numbers read as compound_get_int reads them, so a long outside the
    // 32-bit range counts as missing.
    if (auto n = compound_get_int(c, key)) return *n != 0;
    return fallback;
}

// The fallback stands in only for a missing or unreadable number. Zero and negative values come
// back unchanged, so a field with a range needs its own check, as in columns().
std::int32_t int_or(NbtRef c, const char* key, std::int32_t fallback) {
    return compound_get_int(c, key).value_or(fallback);
}

std::string string_or(NbtRef c, const char* key, std::string fallback) {
    std::optional<std::string> s = compound_get_string(c, key);
    return s ? *s : std::move(fallback);
}

// The result is at least 1: a count of 0 or -3 gives 2, just as a missing one does.
std::int32_t columns(NbtRef c) {
    const auto n = compound_get_int(c, "columns");
    return n && *n > 0 ? *n : 2;
}

// A missing value or one that is not a list gives an empty vector, and failed elements leave no
// gap, so positions may differ from the server's list. Callers that need at least one element
// check for empty themselves. Elements are unwrapped here because some parsers, such as
// parse_dialog_button, do not do it.
template <class T, class Parse>
std::vector<T> parse_list(std::optional<NbtRef> v, Parse parse) {
    std::vector<T> out;
    if (auto list = v ? v->list() : std::nullopt)
        for (NbtRef e : *list)
            if (auto p = parse(e.unwrapped())) out.push_back(std::move(*p));
    return out;
}

// The caller must have checked that the value is a compound, because the static case dereferences
// compound() without a test. The two dynamic types are matched first; what remains is tried as a
// click event.
std::optional<DialogAction> parse_action(NbtRef a, std::uint32_t depth) {
    std::optional<std::string> raw_type = compound_get_string(a, "type");
    if (!raw_type) return std::nullopt;
    const std::string type = with_default_namespace(*raw_type);
    constexpr std::string_view ns = "minecraft:";
    // Another namespace or an empty path gives no action: "minecraft:" alone has the prefix but is
    // no longer than it, and substr below would yield an empty name.
    if (!type.starts_with(ns) || type.size() <= ns.size()) return std::nullopt;
    if (type == "minecraft:dynamic/run_command") {
        std::optional<std::string> t = compound_get_string(a, "template");
        if (!t) return std::nullopt;
        return dialog_action::RunCommandTemplate{*t};
    }
    if (type == "minecraft:dynamic/custom") {
        std::optional<std::string> id = compound_get_string(a, "id");
        if (!id) return std::nullopt;
        dialog_action::DynamicCustom c{with_default_namespace(*id), std::nullopt};
        // Additions of another shape are left unset and the action is kept. The record takes its
        // own copy because it outlives the value being parsed.
        if (auto add = a.get("additions"); add && add->compound()) c.additions = add->to_owned();
        return c;
    }
    // The click event reader is given the type as an "action" field without its namespace, so
    // "minecraft:open_url" becomes "open_url". The field is added to a copy, leaving the parsed
    // value as it was.
    nbt::NbtCompound copy = *a.compound();
    copy.append("action", nbt::to_mutf8_owned(type.substr(ns.size())));
    auto click = read_click_event(copy, depth);
    if (!click) return std::nullopt;
    return dialog_action::Static{std::move(*click)};
}

// An item is either a bare string, taken as the id with the view's other fields at their defaults,
// or a compound that must have an id.
std::optional<ItemView> dialog_item(std::optional<NbtRef> v) {
    if (!v) return std::nullopt;
    ItemView view;
    if (std::optional<std::string> s = v->string()) {
        view.item = with_default_namespace(*s);
        return view;
    }
    std::optional<std::string> id = compound_get_string(*v, "id");
    if (!id) return std::nullopt;
    view.item = with_default_namespace(*id);
    if (auto comps = v->get("components"))
        if (std::optional<std::string> model = compound_get_string(*comps, "minecraft:item_model"))
            view.model = with_default_namespace(*model);
    // A count of 0 is kept, while a negative or missing one becomes 1.
    const auto count = compound_get_int(*v, "count");
    view.count = count && *count >= 0 ? *count : 1;
    return view;
}

// Presence and limits are separate: no field gives nullopt, a value that is not a compound gives a
// Multiline with both limits unset, and a compound may set either limit.
std::optional<dialog_input::Multiline> multiline(NbtRef c) {
    std::optional<NbtRef> m = c.get("multiline");
    if (!m) return std::nullopt;
    dialog_input::Multiline out;
    if (m->compound()) {
        out.max_lines = compound_get_int(*m, "max_lines");
        out.height = compound_get_int(*m, "height");
    }
    return out;
}

}  // namespace

DialogButton default_notice_button() {
    return DialogButton{RichText{content::Translatable{"gui.ok", std::nullopt, {}}, {}, {}},
                        std::nullopt, 150, std::nullopt};
}

// Only the label is required. A tooltip or action that cannot be read is left unset and the button
// is kept.
std::optional<DialogButton> parse_dialog_button(NbtRef v, std::uint32_t depth) {
    if (!v.compound()) return std::nullopt;
    auto label = text_at(v, "label", depth + 1);
    if (!label) return std::nullopt;
    DialogButton b{std::move(*label), text_at(v, "tooltip", depth + 1), int_or(v, "width", 150),
                   std::nullopt};
    // The compound test here is the one parse_action relies on.
    if (auto a = v.get("action"); a && a->compound())
        if (auto action = parse_action(*a, depth)) b.action.emplace(std::move(*action));
    return b;
}

// A missing exit button and a broken one look the same to the caller, and neither makes the dialog
// fail.
std::optional<DialogButton> parse_exit_action(NbtRef c, std::uint32_t depth) {
    std::optional<NbtRef> e = c.get("exit_action");
    return e ? parse_dialog_button(*e, depth) : std::nullopt;
}

// Unwraps the value itself because parse_dialog also passes a lone body straight in, without going
// through parse_list.
std::optional<DialogBody> parse_dialog_body(NbtRef value, std::uint32_t depth) {
    NbtRef v = value.unwrapped();
    std::optional<std::string> raw = compound_get_string(v, "type");
    if (!raw) return std::nullopt;
    const std::string type = with_default_namespace(*raw);
    if (type == "minecraft:plain_message") {
        auto contents = text_at(v, "contents", depth + 1);
        if (!contents) return std::nullopt;
        return dialog_body::PlainMessage{std::move(*contents), int_or(v, "width", 200)};
    }
    if (type == "minecraft:item") {
        dialog_body::Item item;
        // An unreadable item does not drop the body; the field stays empty and the description and
        // sizes are still read.
        item.item = dialog_item(v.get("item"));
        if (auto d = v.get("description")) {
            // A compound carries its contents and width in separate fields; any other value is
            // converted as the text itself and gets the width 200.
            if (d->compound()) {
                if (auto c = text_at(*d, "contents", depth + 1))
                    item.description = DialogDescription{std::move(*c), int_or(*d, "width", 200)};
            } else if (auto t = proxy_nbt_text_convert(*d, depth + 1)) {
                item.description = DialogDescription{std::move(*t), 200};
            }
        }
        item.show_decorations = flag(v, "show_decorations", true);
        item.show_tooltip = flag(v, "show_tooltip", true);
        item.width = int_or(v, "width", 16);
        item.height = int_or(v, "height", 16);
        return item;
    }
    return std::nullopt;
}

// A bare string is an id with no display text, and it is not initially selected.
std::optional<DialogOption> parse_dialog_option(NbtRef value, std::uint32_t depth) {
    NbtRef v = value.unwrapped();
    if (std::optional<std::string> s = v.string()) return DialogOption{*s, std::nullopt, false};
    std::optional<std::string> id = compound_get_string(v, "id");
    if (!id) return std::nullopt;
    return DialogOption{*id, text_at(v, "display", depth + 1), flag(v, "initial", false)};
}

// Key, type and label are all required, whatever the control. A control may then add its own
// conditions, and failing them drops the whole input.
std::optional<DialogInput> parse_dialog_input(NbtRef value, std::uint32_t depth) {
    NbtRef v = value.unwrapped();
    std::optional<std::string> key = compound_get_string(v, "key");
    std::optional<std::string> raw = compound_get_string(v, "type");
    if (!key || !raw) return std::nullopt;
    auto label = text_at(v, "label", depth + 1);
    if (!label) return std::nullopt;
    const std::string type = with_default_namespace(*raw);
    // The Text control is a placeholder: each known type replaces it below, and an unknown type
    // returns before it can be seen.
    DialogInput in{*key, int_or(v, "width", 200), std::move(*label), dialog_input::Text{}};
    if (type == "minecraft:text") {
        in.control.emplace<dialog_input::Text>(
            dialog_input::Text{flag(v, "label_visible", true), string_or(v, "initial", ""),
                               int_or(v, "max_length", 32), multiline(v)});
    } else if (type == "minecraft:boolean") {
        in.control.emplace<dialog_input::Boolean>(
            dialog_input::Boolean{flag(v, "initial", false), string_or(v, "on_true", "true"),
                                  string_or(v, "on_false", "false")});
    } else if (type == "minecraft:single_option") {
        auto options = parse_list<DialogOption>(
            v.get("options"), [&](NbtRef e) { return parse_dialog_option(e, depth); });
        // Options are filtered first, so a list whose entries all fail counts as empty and drops
        // the input.
        if (options.empty()) return std::nullopt;
        in.control.emplace<dialog_input::SingleOption>(
            dialog_input::SingleOption{std::move(options), flag(v, "label_visible", true)});
    } else if (type == "minecraft:number_range") {
        // Both ends of the range are required, while the initial value and step may stay unset.
        const auto start = compound_get_float(v, "start");
        const auto end = compound_get_float(v, "end");
        if (!start || !end) return std::nullopt;
        in.control.emplace<dialog_input::NumberRange>(dialog_input::NumberRange{
            string_or(v, "label_format", "options.generic_value"), *start, *end,
            compound_get_float(v, "initial"), compound_get_float(v, "step")});
    } else {
        return std::nullopt;
    }
    return in;
}

std::optional<Dialog> parse_dialog(NbtRef value, std::uint32_t depth) {
    // Depths 0 to 16 are accepted. A dialog list at depth 16 is still kept, but its nested dialogs
    // arrive with 17 and are dropped.
    if (depth > max_dialog_depth) return std::nullopt;
    // Exactly 16384 values still pass. Nested dialogs are part of the outermost value, so they
    // need no count of their own.
    if (depth == 0 && value.count_values(max_text_values) > max_text_values) return std::nullopt;
    NbtRef v = value;
    std::optional<std::string> raw_type = compound_get_string(v, "type");
    if (!raw_type) return std::nullopt;

    Dialog d;
    d.kind.emplace<dialog_kind::Notice>(default_notice_button());
    // Any other string, like a missing field, leaves the default, Close.
    if (std::optional<std::string> after = compound_get_string(v, "after_action")) {
        if (*after == "none")
            d.after_action = AfterAction::None;
        else if (*after == "wait_for_response")
            d.after_action = AfterAction::WaitForResponse;
    }
    // The body may be a list or one compound; a lone one that parses becomes a list of one.
    if (auto body = v.get("body")) {
        if (body->list()) {
            d.body =
                parse_list<DialogBody>(body, [&](NbtRef e) { return parse_dialog_body(e, depth); });
        } else if (body->compound()) {
            if (auto b = parse_dialog_body(*body, depth)) d.body.push_back(std::move(*b));
        }
    }
    d.inputs = parse_list<DialogInput>(v.get("inputs"),
                                       [&](NbtRef e) { return parse_dialog_input(e, depth); });
    // The title is required for every kind, so without it the dialog is absent even if its body
    // and inputs were read.
    auto title = text_at(v, "title", depth + 1);
    if (!title) return std::nullopt;
    d.title = std::move(*title);
    d.external_title = text_at(v, "external_title", depth + 1);
    d.can_close_with_escape = flag(v, "can_close_with_escape", true);
    d.pause = flag(v, "pause", true);

    const std::string type = with_default_namespace(*raw_type);
    // Gives nothing for both a missing and a broken button; each kind decides what that means. A
    // notice uses the default button, while a confirmation gives up the dialog.
    auto button = [&](const char* key) -> std::optional<DialogButton> {
        std::optional<NbtRef> b = v.get(key);
        return b ? parse_dialog_button(*b, depth) : std::nullopt;
    };
    if (type == "minecraft:notice") {
        d.kind.emplace<dialog_kind::Notice>(
            dialog_kind::Notice{button("action").value_or(default_notice_button())});
    } else if (type == "minecraft:confirmation") {
        auto yes = button("yes");
        auto no = button("no");
        if (!yes || !no) return std::nullopt;
        d.kind.emplace<dialog_kind::Confirmation>(
            dialog_kind::Confirmation{std::move(*yes), std::move(*no)});
    } else if (type == "minecraft:multi_action") {
        std::optional<NbtRef> actions = v.get("actions");
        if (!actions || !actions->list()) return std::nullopt;
        auto buttons = parse_list<DialogButton>(
            actions, [&](NbtRef e) { return parse_dialog_button(e, depth); });
        // One usable button is enough, but none makes the dialog absent.
        if (buttons.empty()) return std::nullopt;
        d.kind.emplace<dialog_kind::MultiAction>(
            dialog_kind::MultiAction{std::move(buttons), parse_exit_action(v, depth), columns(v)});
    } else if (type == "minecraft:server_links") {
        // Only the layout and exit button are kept here; the record holds no links.
        d.kind.emplace<dialog_kind::ServerLinks>(dialog_kind::ServerLinks{
            parse_exit_action(v, depth), columns(v), int_or(v, "button_width", 150)});
    } else if (type == "minecraft:dialog_list") {
        dialog_kind::DialogList list{
            {}, parse_exit_action(v, depth), columns(v), int_or(v, "button_width", 150)};
        // An entry that is not a compound, such as a string, is dropped. Unlike multi_action, a
        // list left with no dialogs is still a valid dialog.
        auto nested = [&](NbtRef e) -> std::optional<Dialog> {
            return e.compound() ? parse_dialog(e, depth + 1) : std::nullopt;
        };
        if (auto dialogs = v.get("dialogs")) {
            if (dialogs->list())
                list.dialogs = parse_list<Dialog>(dialogs, nested);
            else if (auto one = nested(*dialogs))
                list.dialogs.push_back(std::move(*one));
        }
        d.kind.emplace<dialog_kind::DialogList>(std::move(list));
    } else {
        return std::nullopt;
    }
    return d;
}

// The NBT value is read off the cursor before parsing starts, so a value refused as a dialog
// leaves the cursor where an accepted one would. Refusal is a successful, empty result, not an
// error.
nbt::NbtResult<std::optional<Dialog>> read_dialog_nbt(calyra_buf::Cursor& c) {
    const auto value = TRY(read_optional_nbt_value(c));
    if (!value) return std::optional<Dialog>();
    return parse_dialog(*value, 0);
}

calyra_buf::BufResult<std::optional<Dialog>> read_dialog_holder(calyra_buf::Cursor& c) {
    // Any non-zero varint is a reference, and nothing after it is read.
    if (TRY(calyra_buf::read_varint(c)) != 0) return std::optional<Dialog>();
    auto dialog = read_dialog_nbt(c);
    // This tests for a read error, not for an absent dialog, which passes through as success. The
    // error is converted by hand because the two result types differ.
    if (!dialog) return tl::unexpected(calyra_buf::BufReadError(dialog.error()));
    return std::move(*dialog);
}

}  // namespace client_net
