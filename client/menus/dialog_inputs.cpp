/*
 * Carries a dialog's inputs from their declared defaults to the action a button sends. Each input
 * has a state at the same index, created when the dialog opens and edited on the screen
 * afterwards. When a button is expanded, definitions and states are read together into key, text
 * and tag values; command templates use the text, custom actions the tag. The pairing by index
 * must hold throughout, because a state carries no key of its own.
 */
#include "client/menus/dialog_inputs.hpp"

#include "client/menus/dialog_values.hpp"

#include "nbt/write.hpp"

#include <algorithm>
#include <utility>

namespace client::menus {

namespace cn = client_net;

namespace {

using Tree = nbt::NbtValue;

}  // namespace

// The pointer is borrowed from the screen's source, so it must not be kept after that source is
// replaced. Callers have to handle null.
const cn::Dialog* screen_dialog(const WidgetScreen& s) {
    const auto* d = std::get_if<screen_source::Dialog>(&s.source);
    return d != nullptr ? d->dialog.get() : nullptr;
}

// An explicit height wins and is used uncapped. A line count of 5 gives 9 * 5 + 8 = 53, and the
// cap of 512 is reached at 56 lines; the product is taken in 64 bits so a huge count cannot
// overflow before the cap applies.
std::int32_t text_input_height(const cn::dialog_input::Text& t) {
    if (!t.multiline) return 20;
    if (t.multiline->height) return *t.multiline->height;
    if (t.multiline->max_lines)
        return static_cast<std::int32_t>(
            std::min<std::int64_t>(9 * std::int64_t{*t.multiline->max_lines} + 8, 512));
    return 44;
}

// The states come out in the order of `d.inputs`, one for each, which is what lets layout and
// value collection match them by index.
std::vector<InputState> dialog_input_states(const cn::Dialog& d, FontContext font) {
    std::vector<InputState> out;
    out.reserve(d.inputs.size());
    for (const cn::DialogInput& input : d.inputs) {
        out.push_back(std::visit(
            [&](const auto& c) -> InputState {
                using C = std::decay_t<decltype(c)>;
                if constexpr (std::is_same_v<C, cn::dialog_input::Text>) {
                    input_state::Text t;
                    t.field.width = input.width;
                    t.field.height = text_input_height(c);
                    // A negative length becomes 0 first, as the cast to an unsigned type would
                    // turn it into an enormous limit.
                    truncate_utf16_len(t.field,
                                       static_cast<std::size_t>(std::max(c.max_length, 0)));
                    text_field_set_text(t.field, font, c.initial);
                    return t;
                } else if constexpr (std::is_same_v<C, cn::dialog_input::Boolean>) {
                    return input_state::Boolean{c.initial};
                } else if constexpr (std::is_same_v<C, cn::dialog_input::SingleOption>) {
                    // The first option marked initial wins; with none marked, the first option is
                    // selected.
                    std::uint64_t selected = 0;
                    for (std::size_t k = 0; k < c.options.size(); ++k)
                        if (c.options[k].initial) {
                            selected = k;
                            break;
                        }
                    return input_state::SingleOption{selected};
                } else {
                    // The slider stores a position along the range, not a value: an initial 2 in 0
                    // to 10 is stored as 0.2. Without an initial value it opens in the middle, and
                    // a range of zero length uses 0.5 to avoid dividing by zero.
                    const double start = c.start, end = c.end;
                    const double v =
                        c.initial ? static_cast<double>(*c.initial) : (start + end) * 0.5;
                    const double position = start == end ? 0.5 : (v - start) / (end - start);
                    return input_state::NumberRange{position, false};
                }
            },
            input.control));
    }
    return out;
}

// Reads as many inputs as have both a definition and a state. An input whose state is of another
// kind leaves `v` empty and is skipped.
std::vector<InputValue> collect_dialog_input_values(const WidgetScreen& s) {
    std::vector<InputValue> out;
    const cn::Dialog* d = screen_dialog(s);
    if (d == nullptr) return out;
    const std::size_t n = std::min(d->inputs.size(), s.input_states.size());
    for (std::size_t i = 0; i < n; ++i) {
        const cn::DialogInput& input = d->inputs[i];
        const InputState& state = s.input_states[i];
        std::optional<std::pair<std::string, Tree>> v;
        if (const auto* t = std::get_if<cn::dialog_input::Text>(&input.control)) {
            (void)t;
            if (const auto* st = std::get_if<input_state::Text>(&state)) {
                // The text form is escaped for use inside a command, while the tag keeps exactly
                // what was typed.
                const std::string raw = text_field_utf8(st->field);
                v.emplace(escape_dialog_text(raw), Tree{nbt::Mutf8String::from_text(raw)});
            }
        } else if (const auto* b = std::get_if<cn::dialog_input::Boolean>(&input.control)) {
            if (const auto* st = std::get_if<input_state::Boolean>(&state))
                v.emplace(st->ticked ? b->on_true : b->on_false,
                          Tree{static_cast<std::int8_t>(st->ticked ? 1 : 0)});
        } else if (const auto* o = std::get_if<cn::dialog_input::SingleOption>(&input.control)) {
            if (const auto* st = std::get_if<input_state::SingleOption>(&state)) {
                // A selection past the end of the options yields an empty id instead of reading
                // out of bounds.
                const std::string id =
                    st->selected < o->options.size() ? o->options[st->selected].id : "";
                v.emplace(id, Tree{nbt::Mutf8String::from_text(id)});
            }
        } else {
            const auto& r = std::get<cn::dialog_input::NumberRange>(input.control);
            if (const auto* st = std::get_if<input_state::NumberRange>(&state)) {
                const float f =
                    number_range_value({r.start, r.end, r.step, r.initial}, st->position);
                v.emplace(format_float_text(f), Tree{f});
            }
        }
        if (!v) continue;
        // Keys stay unique in the result: a later input with the same key replaces the value but
        // keeps the earlier one's place.
        auto same = std::find_if(out.begin(), out.end(),
                                 [&](const InputValue& e) { return e.key == input.key; });
        if (same != out.end()) {
            same->text = std::move(v->first);
            same->value = std::move(v->second);
        } else {
            out.push_back({input.key, std::move(v->first), std::move(v->second)});
        }
    }
    return out;
}

// Inserted values are not scanned again, so a "$(" typed by the user stays plain text. An unknown
// key expands to nothing, and an unclosed placeholder is copied as it stands: with a = hi, "say
// $(a) $(b" becomes "say hi $(b".
std::string expand_command_template(std::string_view t, const std::vector<InputValue>& values) {
    std::string out;
    std::size_t at = 0;
    while (at < t.size()) {
        const std::size_t open = t.find("$(", at);
        if (open == std::string_view::npos) break;
        const std::size_t close = t.find(')', open + 2);
        if (close == std::string_view::npos) break;
        out += t.substr(at, open - at);
        const std::string_view key = t.substr(open + 2, close - open - 2);
        for (const InputValue& v : values)
            if (v.key == key) {
                out += v.text;
                break;
            }
        at = close + 1;
    }
    out += t.substr(at);
    return out;
}

// Values are collected at the time of the call, so the result reflects the inputs as they are now.
// A static action ignores them and returns its stored click, which may itself be absent.
std::optional<cn::SpanClickEvent> expand_button_action(const WidgetScreen& s,
                                                       const ButtonAction& action) {
    if (const auto* st = std::get_if<button_action::Static>(&action)) return st->click;
    if (const auto* rc = std::get_if<button_action::RunCommandTemplate>(&action))
        return cn::click::RunCommand{
            expand_command_template(rc->template_text, collect_dialog_input_values(s))};
    if (const auto* ct = std::get_if<button_action::CustomTemplate>(&action)) {
        nbt::NbtCompound compound;
        // Additions that are not a compound are ignored. They go in first so that an input of the
        // same name overrides its entry in place, which keeps names from being written twice.
        if (ct->additions)
            if (const nbt::NbtCompound* extra = ct->additions->get_if<nbt::TagKind::Compound>())
                compound = *extra;
        for (InputValue& v : collect_dialog_input_values(s)) {
            const nbt::Mutf8String name = nbt::Mutf8String::from_text(v.key);
            auto same = std::find_if(compound.values.begin(), compound.values.end(),
                                     [&](const auto& e) { return e.first == name; });
            if (same != compound.values.end())
                same->second = std::move(v.value);
            else
                compound.append(v.key, std::move(v.value));
        }
        return cn::click::Custom{ct->id, Tree{std::move(compound)}};
    }
    return std::nullopt;
}

// A failed write discards whatever the buffer already holds, so the caller gets a complete payload
// or none.
std::optional<std::vector<std::uint8_t>> custom_payload_bytes(const std::optional<Tree>& payload) {
    if (!payload) return std::vector<std::uint8_t>{0};
    calyra_buf::WriteBuf out;
    if (!nbt::write_nbt_tag(*payload, out)) return std::nullopt;
    return out;
}

}  // namespace client::menus
