#include "calyra-chat/component.hpp"

#include "calyra-chat/style.hpp"
#include "calyra-core/describe_nbt.hpp"
#include "platform/base/text.hpp"

namespace calyra_chat {

// Out of line: a component tree is too much code to copy or compare in
// every file that holds one.
ClickEvent::ClickEvent() = default;
ClickEvent::ClickEvent(Variant v) : value(std::move(v)) {}
ClickEvent::ClickEvent(const ClickEvent&) = default;
ClickEvent::ClickEvent(ClickEvent&&) noexcept = default;
ClickEvent& ClickEvent::operator=(const ClickEvent&) = default;
ClickEvent& ClickEvent::operator=(ClickEvent&&) noexcept = default;
ClickEvent::~ClickEvent() = default;
bool operator==(const ClickEvent&, const ClickEvent&) = default;

HoverEvent::HoverEvent(Variant v) : value(std::move(v)) {}
HoverEvent::HoverEvent(const HoverEvent&) = default;
HoverEvent::HoverEvent(HoverEvent&&) noexcept = default;
HoverEvent& HoverEvent::operator=(const HoverEvent&) = default;
HoverEvent& HoverEvent::operator=(HoverEvent&&) noexcept = default;
HoverEvent::~HoverEvent() = default;
bool operator==(const HoverEvent&, const HoverEvent&) = default;

Style::Style() = default;
Style::Style(const Style&) = default;
Style::Style(Style&&) noexcept = default;
Style& Style::operator=(const Style&) = default;
Style& Style::operator=(Style&&) noexcept = default;
Style::~Style() = default;
bool operator==(const Style&, const Style&) = default;

BaseComponent::BaseComponent() : style(Style{}) {}
BaseComponent::BaseComponent(const BaseComponent&) = default;
BaseComponent::BaseComponent(BaseComponent&&) noexcept = default;
BaseComponent& BaseComponent::operator=(const BaseComponent&) = default;
BaseComponent& BaseComponent::operator=(BaseComponent&&) noexcept = default;
BaseComponent::~BaseComponent() = default;
bool operator==(const BaseComponent& a, const BaseComponent& b) {
    return a.siblings == b.siblings && a.style == b.style;
}
bool operator==(const TextComponent& a, const TextComponent& b) {
    return a.base == b.base && a.text == b.text;
}

TranslatableComponent::TranslatableComponent() = default;
TranslatableComponent::TranslatableComponent(const TranslatableComponent&) = default;
TranslatableComponent::TranslatableComponent(TranslatableComponent&&) noexcept = default;
TranslatableComponent& TranslatableComponent::operator=(const TranslatableComponent&) = default;
TranslatableComponent& TranslatableComponent::operator=(TranslatableComponent&&) noexcept = default;
TranslatableComponent::~TranslatableComponent() = default;

void append_sibling(FormattedText& component, FormattedText sibling) {
    component.siblings().push_back(std::move(sibling));
}

FormattedText::FormattedText() = default;
FormattedText::FormattedText(TextComponent c) : value(std::move(c)) {}
FormattedText::FormattedText(TranslatableComponent c) : value(std::move(c)) {}
FormattedText::FormattedText(const FormattedText&) = default;
FormattedText::FormattedText(FormattedText&&) noexcept = default;
FormattedText& FormattedText::operator=(const FormattedText&) = default;
FormattedText& FormattedText::operator=(FormattedText&&) noexcept = default;
FormattedText::~FormattedText() = default;
bool operator==(const FormattedText& a, const FormattedText& b) {
    return a.value == b.value;
}

BaseComponent& FormattedText::base() {
    return std::visit([](auto& c) -> BaseComponent& { return c.base; }, value);
}
const BaseComponent& FormattedText::base() const {
    return std::visit([](const auto& c) -> const BaseComponent& { return c.base; }, value);
}

PrimitiveOrComponent::PrimitiveOrComponent(const PrimitiveOrComponent&) = default;
PrimitiveOrComponent::PrimitiveOrComponent(PrimitiveOrComponent&&) noexcept = default;
PrimitiveOrComponent& PrimitiveOrComponent::operator=(const PrimitiveOrComponent&) = default;
PrimitiveOrComponent& PrimitiveOrComponent::operator=(PrimitiveOrComponent&&) noexcept = default;
PrimitiveOrComponent::~PrimitiveOrComponent() = default;
bool operator==(const PrimitiveOrComponent& a, const PrimitiveOrComponent& b) {
    return a.value == b.value;
}
bool operator==(const TranslatableComponent& a, const TranslatableComponent& b) {
    return a.base == b.base && a.key == b.key && a.fallback == b.fallback && a.args == b.args;
}

namespace {

// Byte offsets of the characters of the text (each invalid sequence counts
// as one character), with the text's end appended.
std::vector<std::size_t> char_starts(std::string_view s) {
    std::vector<std::size_t> starts;
    starts.reserve(s.size() + 1);
    for (std::size_t i = 0; i < s.size(); i += platform::text::decode_utf8(s.substr(i)).length)
        starts.push_back(i);
    starts.push_back(s.size());
    return starts;
}

std::optional<FormattingCode> code_of(std::string_view ch) {
    if (ch.size() != 1) return std::nullopt;
    const char c = ch[0];
    if (c >= '0' && c <= '9') return static_cast<FormattingCode>(c - '0');
    if (c >= 'a' && c <= 'f') return static_cast<FormattingCode>(c - 'a' + 10);
    switch (c) {
        case 'k':
            return FormattingCode::Obfuscated;
        case 'l':
            return FormattingCode::Bold;
        case 'm':
            return FormattingCode::Strikethrough;
        case 'n':
            return FormattingCode::Underlined;
        case 'o':
            return FormattingCode::Italic;
        case 'r':
            return FormattingCode::Reset;
        default:
            return std::nullopt;
    }
}

constexpr std::string_view kSection = "\xC2\xA7";

void flatten_into(FormattedText component, std::vector<FormattedText>& out) {
    std::vector<FormattedText> siblings = component.siblings();
    out.push_back(std::move(component));
    for (auto& sibling : siblings) flatten_into(std::move(sibling), out);
}

}  // namespace

std::vector<FormattedText> text_flatten(FormattedText component) {
    std::vector<FormattedText> out;
    flatten_into(std::move(component), out);
    return out;
}

TextComponent new_text_component(std::string text) {
    if (text.find(kSection) != std::string::npos) return text_from_legacy_codes(text);
    TextComponent c;
    c.text = std::move(text);
    return c;
}

TextComponent text_from_legacy_codes(std::string_view text) {
    const std::vector<std::size_t> starts = char_starts(text);
    const std::size_t n = starts.size() - 1;
    auto ch = [&](std::size_t i) { return text.substr(starts[i], starts[i + 1] - starts[i]); };

    TextComponent result;
    TextComponent current;
    auto finish_current = [&] {
        TextComponent done;
        done.text = current.text;
        done.base.style = current.base.style;
        result.base.siblings.emplace_back(std::move(done));
        current.text.clear();
    };
    std::size_t i = 0;
    while (i < n) {
        const std::string_view c = ch(i);
        if (c != kSection) {
            current.text.append(c);
            ++i;
            continue;
        }
        if (i + 1 == n) {
            ++i;
            continue;
        }
        const std::string_view next = ch(i + 1);
        if (next == "#") {
            const std::size_t end = std::min(i + 8, n);
            const std::string_view color = text.substr(starts[i + 1], starts[end] - starts[i + 1]);
            if (!current.text.empty()) finish_current();
            current.base.style->color = parse_text_color(color);
            i += 8;
            continue;
        }
        if (auto code = code_of(next)) {
            if (!current.text.empty() || *code == FormattingCode::Reset) finish_current();
            apply_formatting(*current.base.style, *code);
        }
        i += 2;
    }
    result.base.siblings.emplace_back(std::move(current));
    return result;
}

TranslatableComponent new_translatable_component(std::string key,
                                                 std::optional<std::string> fallback,
                                                 std::vector<PrimitiveOrComponent> args) {
    TranslatableComponent c;
    c.key = std::move(key);
    c.fallback = std::move(fallback);
    c.args = std::move(args);
    return c;
}

std::string_view ClickEvent::action() const {
    static constexpr std::string_view names[] = {"open_url",          "open_file",   "run_command",
                                                 "suggest_command",   "show_dialog", "change_page",
                                                 "copy_to_clipboard", "custom"};
    return names[value.index()];
}

std::string_view HoverEvent::action() const {
    static constexpr std::string_view names[] = {"show_text", "show_item", "show_entity"};
    return names[value.index()];
}

bool Style::is_empty() const {
    return !color && !shadow_color && !bold && !italic && !underlined && !strikethrough &&
           !obfuscated && !click_event && !hover_event && !insertion && !font;
}

// ---- Readable descriptions ----

SinkResult TextColor::describe(Formatter& f) const {
    return calyra_core::RecordBuilder(f, "TextColor")
        .field("value", value)
        .field("name", name)
        .finish();
}

SinkResult ClickEvent::describe(Formatter& f) const {
    using calyra_core::RecordBuilder;
    return std::visit(
        [&](const auto& e) -> SinkResult {
            using E = std::decay_t<decltype(e)>;
            if constexpr (std::is_same_v<E, click::OpenUrl>)
                return RecordBuilder(f, "OpenUrl").field("url", e.url).finish();
            if constexpr (std::is_same_v<E, click::OpenFile>)
                return RecordBuilder(f, "OpenFile").field("path", e.path).finish();
            if constexpr (std::is_same_v<E, click::RunCommand>)
                return RecordBuilder(f, "RunCommand").field("command", e.command).finish();
            if constexpr (std::is_same_v<E, click::SuggestCommand>)
                return RecordBuilder(f, "SuggestCommand").field("command", e.command).finish();
            if constexpr (std::is_same_v<E, click::ShowDialog>) return f.write("ShowDialog");
            if constexpr (std::is_same_v<E, click::ChangePage>)
                return RecordBuilder(f, "ChangePage").field("page", e.page).finish();
            if constexpr (std::is_same_v<E, click::CopyToClipboard>)
                return RecordBuilder(f, "CopyToClipboard").field("value", e.value).finish();
            if constexpr (std::is_same_v<E, click::Custom>)
                return RecordBuilder(f, "Custom")
                    .field("id", e.id)
                    .field("payload", e.payload)
                    .finish();
        },
        value);
}

SinkResult HoverEvent::describe(Formatter& f) const {
    using calyra_core::RecordBuilder;
    return std::visit(
        [&](const auto& e) -> SinkResult {
            using E = std::decay_t<decltype(e)>;
            if constexpr (std::is_same_v<E, hover::ShowText>)
                return RecordBuilder(f, "ShowText").field("value", *e.value).finish();
            if constexpr (std::is_same_v<E, hover::ShowItem>) return f.write("ShowItem");
            if constexpr (std::is_same_v<E, hover::ShowEntity>)
                return RecordBuilder(f, "ShowEntity")
                    .field("id", e.id)
                    .field("name", *e.name)
                    .finish();
        },
        value);
}

SinkResult Style::describe(Formatter& f) const {
    return calyra_core::RecordBuilder(f, "Style")
        .field("color", color)
        .field("shadow_color", shadow_color)
        .field("bold", bold)
        .field("italic", italic)
        .field("underlined", underlined)
        .field("strikethrough", strikethrough)
        .field("obfuscated", obfuscated)
        .field("click_event", click_event)
        .field("hover_event", hover_event)
        .field("insertion", insertion)
        .field("font", font)
        .finish();
}

SinkResult BaseComponent::describe(Formatter& f) const {
    return calyra_core::RecordBuilder(f, "BaseComponent")
        .field("siblings", siblings)
        .field("style", *style)
        .finish();
}

SinkResult TextComponent::describe(Formatter& f) const {
    return calyra_core::RecordBuilder(f, "TextComponent")
        .field("base", base)
        .field("text", text)
        .finish();
}

SinkResult TranslatableComponent::describe(Formatter& f) const {
    return calyra_core::RecordBuilder(f, "TranslatableComponent")
        .field("base", base)
        .field("key", key)
        .field("fallback", fallback)
        .field("args", args)
        .finish();
}

SinkResult FormattedText::describe(Formatter& f) const {
    if (const auto* t = as_text()) return calyra_core::describe_tuple1(f, "Text", *t);
    return calyra_core::describe_tuple1(f, "Translatable", *as_translatable());
}

SinkResult PrimitiveOrComponent::describe(Formatter& f) const {
    static constexpr std::string_view names[] = {"Boolean", "Short",  "Integer", "Long",
                                                 "Float",   "Double", "String",  "FormattedText"};
    return std::visit(
        [&](const auto& v) { return calyra_core::describe_tuple1(f, names[value.index()], v); },
        value);
}

}  // namespace calyra_chat
