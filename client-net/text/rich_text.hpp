#pragma once
// Server texts as the network side hands them to the game thread: a tree of
// nodes, each with its content, its own style (unset fields inherit from the
// parent when the tree is flattened for drawing) and its siblings.
//
// Click actions are data for the game thread to offer to the player; the
// network side never opens, runs or sends anything because of them. Opening
// local files is refused outright: no such click is ever produced.

#include "client-net/net_types.hpp"
#include "nbt/value.hpp"

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <variant>
#include <vector>

namespace client_net {

// A deep-copied owning pointer, so nested texts do not grow a node's size.
template <class T>
class Box {
public:
    Box(T value) : p_(std::make_unique<T>(std::move(value))) {}  // NOLINT
    Box(const Box& o) : p_(std::make_unique<T>(*o.p_)) {}
    Box(Box&&) noexcept = default;
    Box& operator=(const Box& o) {
        p_ = std::make_unique<T>(*o.p_);
        return *this;
    }
    Box& operator=(Box&&) noexcept = default;
    const T& operator*() const { return *p_; }
    const T* operator->() const { return p_.get(); }

private:
    std::unique_ptr<T> p_;
};

struct RichText;
struct Dialog;

namespace click {
struct OpenUrl {
    std::string url;
};
struct RunCommand {
    std::string command;
};
struct SuggestCommand {
    std::string command;
};
struct ChangePage {
    std::int32_t page = 0;
};
struct CopyToClipboard {
    std::string value;
};
struct ShowDialog {
    std::shared_ptr<const Dialog> dialog;
};
struct Custom {
    std::string id;
    std::optional<nbt::NbtValue> payload;
};
}  // namespace click
using SpanClickEvent =
    std::variant<click::OpenUrl, click::RunCommand, click::SuggestCommand, click::ChangePage,
                 click::CopyToClipboard, click::ShowDialog, click::Custom>;

namespace hover {
struct ShowText {
    Box<RichText> text;
};
// Any other action: nothing of it is kept, but it still replaces an
// inherited hover.
struct Other {};
}  // namespace hover
using SpanHoverEvent = std::variant<hover::ShowText, hover::Other>;

// Copied, moved and destroyed out of line (rich_text.cpp), as RichText is:
// written inline, every file that handles a text would expand them over the
// click and hover variants.
struct SpanStyle {
    std::optional<std::uint32_t> colour;         // RGB
    std::optional<std::uint32_t> shadow_colour;  // ARGB
    std::optional<bool> bold, italic, underlined, strikethrough, obfuscated;
    std::optional<SpanClickEvent> click;
    std::optional<SpanHoverEvent> hover;
    std::optional<std::string> insertion;
    std::optional<std::string> font;

    SpanStyle();
    SpanStyle(const SpanStyle&);
    SpanStyle(SpanStyle&&) noexcept;
    SpanStyle& operator=(const SpanStyle&);
    SpanStyle& operator=(SpanStyle&&) noexcept;
    ~SpanStyle();
};

struct TextPlayerProfile {
    std::optional<Uuid> id;
    std::optional<std::string> name;
    std::optional<std::string> skin_url;
    std::optional<std::string> texture;
    bool slim = false;
};

namespace text_object {
struct Player {
    TextPlayerProfile profile;
    bool hat = true;
};
struct AtlasSprite {
    std::string atlas;
    std::string sprite;
};
}  // namespace text_object
using TextObject = std::variant<text_object::Player, text_object::AtlasSprite>;

// A plain string (a string argument, or a number written as text) or a text.
using TranslationArg = std::variant<std::string, Box<RichText>>;

namespace content {
struct Object {
    TextObject object;
    std::optional<Box<RichText>> fallback;
};
struct Literal {
    std::string text;
};
struct Translatable {
    std::string key;
    std::optional<std::string> fallback;
    std::vector<TranslationArg> args;
};
struct Keybind {
    std::string keybind;
};
struct Score {
    std::string name;
    std::string objective;
};
struct Selector {
    std::string pattern;
    std::optional<Box<RichText>> separator;
};
struct Nbt {
    std::string path;
};
}  // namespace content
using RichTextContent =
    std::variant<content::Object, content::Literal, content::Translatable, content::Keybind,
                 content::Score, content::Selector, content::Nbt>;

// Built as {content, style, siblings}, each part optional from the right.
struct RichText {
    RichTextContent content = content::Literal{};
    SpanStyle style;
    std::vector<RichText> siblings;

    RichText();
    RichText(RichTextContent content, SpanStyle style = {},  // NOLINT
             std::vector<RichText> siblings = {});
    RichText(const RichText&);
    RichText(RichText&&) noexcept;
    RichText& operator=(const RichText&);
    RichText& operator=(RichText&&) noexcept;
    ~RichText();
};

}  // namespace client_net
