#pragma once
// Chat text as the server sends it: a tree of components, each a plain text
// or a translation (a key into the language table with arguments), each with
// its own style and an ordered list of siblings that continue it in reading
// order.
//
// Every part of the tree is a value: copying a component copies the whole
// tree, every sibling's style included. Each component's Style sits in an
// allocation of its own and is never absent; a default Style sets no field.
//
//   FormattedText t = new_text_component("§cHello");   // legacy codes become styled siblings
//   std::string plain = formatted_text_to_string(t);    // "Hello" (display.hpp)

#include "calyra-core/box.hpp"
#include "calyra-core/describe.hpp"
#include "nbt/value.hpp"

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <variant>
#include <vector>

namespace calyra_chat {

using calyra_core::Formatter;
using calyra_core::SinkResult;
// A value in an allocation of its own that copies deeply.
using calyra_core::Box;

struct FormattedText;
struct PrimitiveOrComponent;

// The 22 legacy formatting values, in wire order: 16 colours, then the
// decorations and reset.
enum class FormattingCode : std::uint8_t {
    Black,
    DarkBlue,
    DarkGreen,
    DarkAqua,
    DarkRed,
    DarkPurple,
    Gold,
    Gray,
    DarkGray,
    Blue,
    Green,
    Aqua,
    Red,
    LightPurple,
    Yellow,
    White,
    Obfuscated,
    Strikethrough,
    Bold,
    Underlined,
    Italic,
    Reset,
};

// A colour; `name` is present only on a colour looked up by name.
struct TextColor {
    std::uint32_t value = 0;
    std::optional<std::string> name;

    SinkResult describe(Formatter& f) const;
    friend bool operator==(const TextColor&, const TextColor&) = default;
};

namespace click {
struct OpenUrl {
    std::string url;
    friend bool operator==(const OpenUrl&, const OpenUrl&) = default;
};
struct OpenFile {
    std::string path;
    friend bool operator==(const OpenFile&, const OpenFile&) = default;
};
struct RunCommand {
    std::string command;
    friend bool operator==(const RunCommand&, const RunCommand&) = default;
};
struct SuggestCommand {
    std::string command;
    friend bool operator==(const SuggestCommand&, const SuggestCommand&) = default;
};
struct ShowDialog {
    friend bool operator==(const ShowDialog&, const ShowDialog&) = default;
};
struct ChangePage {
    std::int32_t page = 0;
    friend bool operator==(const ChangePage&, const ChangePage&) = default;
};
struct CopyToClipboard {
    std::string value;
    friend bool operator==(const CopyToClipboard&, const CopyToClipboard&) = default;
};
struct Custom {
    std::string id;
    std::optional<nbt::BaseNbt> payload;
    friend bool operator==(const Custom&, const Custom&) = default;
};
}  // namespace click

// What clicking the text offers. It is data only: nothing here opens a URL
// or a file or runs a command.
struct ClickEvent {
    using Variant =
        std::variant<click::OpenUrl, click::OpenFile, click::RunCommand, click::SuggestCommand,
                     click::ShowDialog, click::ChangePage, click::CopyToClipboard, click::Custom>;
    Variant value;

    // Copies, moves and comparisons visit the variant: compiled once, in
    // component.cpp.
    ClickEvent();
    ClickEvent(Variant v);  // NOLINT(google-explicit-constructor)
    ClickEvent(const ClickEvent&);
    ClickEvent(ClickEvent&&) noexcept;
    ClickEvent& operator=(const ClickEvent&);
    ClickEvent& operator=(ClickEvent&&) noexcept;
    ~ClickEvent();

    // "open_url", "open_file", ... "custom".
    std::string_view action() const;
    SinkResult describe(Formatter& f) const;
    friend bool operator==(const ClickEvent&, const ClickEvent&);
};

namespace hover {
struct ShowText {
    Box<FormattedText> value;
    friend bool operator==(const ShowText&, const ShowText&) = default;
};
struct ShowItem {
    friend bool operator==(const ShowItem&, const ShowItem&) = default;
};
struct ShowEntity {
    std::int32_t id = 0;
    Box<FormattedText> name;
    friend bool operator==(const ShowEntity&, const ShowEntity&) = default;
};
}  // namespace hover

struct HoverEvent {
    using Variant = std::variant<hover::ShowText, hover::ShowItem, hover::ShowEntity>;
    Variant value;

    // Out of line, like the click event's.
    HoverEvent(Variant v);  // NOLINT(google-explicit-constructor)
    HoverEvent(const HoverEvent&);
    HoverEvent(HoverEvent&&) noexcept;
    HoverEvent& operator=(const HoverEvent&);
    HoverEvent& operator=(HoverEvent&&) noexcept;
    ~HoverEvent();

    // "show_text", "show_item" or "show_entity".
    std::string_view action() const;
    SinkResult describe(Formatter& f) const;
    friend bool operator==(const HoverEvent&, const HoverEvent&);
};

// Every field optional: absent means the component does not set it. The
// five decoration flags have three states; false is a value of its own.
struct Style {
    std::optional<TextColor> color;
    std::optional<std::uint32_t> shadow_color;
    std::optional<bool> bold;
    std::optional<bool> italic;
    std::optional<bool> underlined;
    std::optional<bool> strikethrough;
    std::optional<bool> obfuscated;
    std::optional<ClickEvent> click_event;
    std::optional<HoverEvent> hover_event;
    std::optional<std::string> insertion;
    std::optional<std::string> font;

    // Out of line: a style holds both events, whose copies visit variants.
    Style();
    Style(const Style&);
    Style(Style&&) noexcept;
    Style& operator=(const Style&);
    Style& operator=(Style&&) noexcept;
    ~Style();

    // True when no field is set.
    bool is_empty() const;
    SinkResult describe(Formatter& f) const;
    friend bool operator==(const Style&, const Style&);
};

struct BaseComponent {
    std::vector<FormattedText> siblings;
    Box<Style> style;

    // A default Style, no siblings. Defined in component.cpp, like the
    // copies: building and destroying a Style is not compiled where texts
    // are merely held.
    BaseComponent();
    BaseComponent(const BaseComponent&);
    BaseComponent(BaseComponent&&) noexcept;
    BaseComponent& operator=(const BaseComponent&);
    BaseComponent& operator=(BaseComponent&&) noexcept;
    ~BaseComponent();

    SinkResult describe(Formatter& f) const;
    friend bool operator==(const BaseComponent&, const BaseComponent&);
};

struct TextComponent {
    BaseComponent base;
    std::string text;

    SinkResult describe(Formatter& f) const;
    friend bool operator==(const TextComponent&, const TextComponent&);
};

struct TranslatableComponent {
    BaseComponent base;
    std::string key;
    std::optional<std::string> fallback;
    std::vector<PrimitiveOrComponent> args;

    TranslatableComponent();
    TranslatableComponent(const TranslatableComponent&);
    TranslatableComponent(TranslatableComponent&&) noexcept;
    TranslatableComponent& operator=(const TranslatableComponent&);
    TranslatableComponent& operator=(TranslatableComponent&&) noexcept;
    ~TranslatableComponent();

    SinkResult describe(Formatter& f) const;
    friend bool operator==(const TranslatableComponent&, const TranslatableComponent&);
};

// A component: Text or Translatable.
struct FormattedText {
    std::variant<TextComponent, TranslatableComponent> value;

    // Copies, moves and comparisons are compiled once, in component.cpp, not
    // in every file that passes texts around.
    FormattedText();
    FormattedText(TextComponent c);          // NOLINT(google-explicit-constructor)
    FormattedText(TranslatableComponent c);  // NOLINT(google-explicit-constructor)
    FormattedText(const FormattedText&);
    FormattedText(FormattedText&&) noexcept;
    FormattedText& operator=(const FormattedText&);
    FormattedText& operator=(FormattedText&&) noexcept;
    ~FormattedText();

    bool is_text() const { return value.index() == 0; }
    const TextComponent* as_text() const { return std::get_if<TextComponent>(&value); }
    TextComponent* as_text() { return std::get_if<TextComponent>(&value); }
    const TranslatableComponent* as_translatable() const {
        return std::get_if<TranslatableComponent>(&value);
    }
    TranslatableComponent* as_translatable() { return std::get_if<TranslatableComponent>(&value); }

    BaseComponent& base();
    const BaseComponent& base() const;
    Style& style() { return *base().style; }
    const Style& style() const { return *base().style; }
    std::vector<FormattedText>& siblings() { return base().siblings; }
    const std::vector<FormattedText>& siblings() const { return base().siblings; }

    SinkResult describe(Formatter& f) const;
    friend bool operator==(const FormattedText&, const FormattedText&);
};

// One translation argument, in this variant order.
struct PrimitiveOrComponent {
    using Variant = std::variant<bool, std::int16_t, std::int32_t, std::int64_t, float, double,
                                 std::string, FormattedText>;
    Variant value;

    PrimitiveOrComponent() = default;
    template <class T>
    requires std::is_constructible_v<Variant, T&&> PrimitiveOrComponent(T&& v)
        : value(std::forward<T>(v)) {}  // NOLINT(google-explicit-constructor)
    PrimitiveOrComponent(const PrimitiveOrComponent&);
    PrimitiveOrComponent(PrimitiveOrComponent&&) noexcept;
    PrimitiveOrComponent& operator=(const PrimitiveOrComponent&);
    PrimitiveOrComponent& operator=(PrimitiveOrComponent&&) noexcept;
    ~PrimitiveOrComponent();

    SinkResult describe(Formatter& f) const;
    friend bool operator==(const PrimitiveOrComponent&, const PrimitiveOrComponent&);
};

// Moves the sibling to the end of the component's sibling list.
void append_sibling(FormattedText& component, FormattedText sibling);

// The component and all its descendants in reading order (pre-order: a
// component before its siblings, a sibling's whole subtree before the next
// sibling). Each element keeps its own style and its own sibling list;
// nothing is combined.
std::vector<FormattedText> text_flatten(FormattedText component);

// A Text component from a string: without "§" the string as it is, no
// siblings, default style; with "§" the legacy codes become styled siblings
// (text_from_legacy_codes).
TextComponent new_text_component(std::string text);
// An empty text with one sibling per run of the string, each run carrying
// the style the codes before it built up. The codes themselves vanish.
TextComponent text_from_legacy_codes(std::string_view text);
TranslatableComponent new_translatable_component(std::string key,
                                                 std::optional<std::string> fallback,
                                                 std::vector<PrimitiveOrComponent> args);

}  // namespace calyra_chat
