#pragma once
// The client's own NBT-shaped value tree for dialog data and click-event
// payloads, its NBT byte form, and the resolution of a dialog button's
// action against the dialog's input values.

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <variant>
#include <vector>

namespace client::shell {

struct NbtValue;
struct NbtEntry;

// The containers' members are defined where NbtValue is complete.
struct NbtList {
    std::vector<NbtValue> items;
    NbtList();
    NbtList(std::vector<NbtValue> items);  // NOLINT(google-explicit-constructor)
    NbtList(const NbtList&);
    NbtList(NbtList&&) noexcept;
    NbtList& operator=(const NbtList&);
    NbtList& operator=(NbtList&&) noexcept;
    ~NbtList();
    bool operator==(const NbtList&) const;
};

struct NbtCompound {
    std::vector<NbtEntry> entries;
    NbtCompound();
    NbtCompound(std::vector<NbtEntry> entries);  // NOLINT(google-explicit-constructor)
    NbtCompound(const NbtCompound&);
    NbtCompound(NbtCompound&&) noexcept;
    NbtCompound& operator=(const NbtCompound&);
    NbtCompound& operator=(NbtCompound&&) noexcept;
    ~NbtCompound();
    bool operator==(const NbtCompound&) const;
};

struct NbtValue {
    using List = NbtList;
    using Compound = NbtCompound;
    // Kind index + 1 is the tag on the wire.
    std::variant<std::int8_t, std::int16_t, std::int32_t, std::int64_t, float, double,
                 std::vector<std::uint8_t>, std::string, NbtList, NbtCompound,
                 std::vector<std::int32_t>, std::vector<std::int64_t>>
        value;

    std::uint8_t tag() const { return static_cast<std::uint8_t>(value.index() + 1); }
    bool operator==(const NbtValue&) const = default;
};

struct NbtEntry {
    std::string name;
    NbtValue value;
    bool operator==(const NbtEntry&) const = default;
};

void write_tree_nbt_payload(const NbtValue& value, std::vector<std::uint8_t>& out);
// One tag byte (0 for an absent value), then the payload.
void write_optional_tree_nbt(const std::optional<NbtValue>& value, std::vector<std::uint8_t>& out);
// Length-prefixed modified UTF-8; a text beyond 65535 bytes is cut at the
// last whole character that fits.
void write_mutf8_string(std::string_view text, std::vector<std::uint8_t>& out);

const NbtValue* nbt_compound_get(const NbtValue& value, std::string_view name);
void nbt_compound_remove(std::vector<NbtEntry>& entries, std::string_view name);

// A server dialog as the network side decodes it.
struct Dialog;

namespace click {
struct OpenUrl {
    std::string url;
};
struct OpenFile {
    std::string path;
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
    std::optional<NbtValue> payload;
};
}  // namespace click
using UiClickEvent =
    std::variant<click::OpenUrl, click::OpenFile, click::RunCommand, click::SuggestCommand,
                 click::ChangePage, click::CopyToClipboard, click::ShowDialog, click::Custom>;

namespace button {
struct Static {
    UiClickEvent event;
};
struct CommandTemplate {
    std::string text;
};
struct CustomAction {
    std::string id;
    std::optional<NbtValue> additions;
};
}  // namespace button
using DialogButtonAction =
    std::variant<button::Static, button::CommandTemplate, button::CustomAction>;

struct DialogInputValue {
    std::string key;
    std::string text;
    NbtValue value;
};

UiClickEvent expand_template(const DialogButtonAction& action,
                             const std::vector<DialogInputValue>& inputs);

}  // namespace client::shell
