/*
 * Defines the value types for clientbound chat, command, HUD and dialog packets, together with the
 * forms that read and write them. A record hands its members to a visitor in one static fields
 * template, as a form, a name and the member, so the order of those calls is part of the layout.
 * Data whose shape depends on a leading value or on packed bits has a form struct instead, with
 * read taking a Cursor and write appending to a WriteBuf, and records plug such forms into their
 * own lists. Type, printed description and form therefore have to change together.
 */
#pragma once
// Chat, the command tree, the HUD's titles, tab list, boss bars, player
// list, scoreboard and teams, and dialogs.

#include "calyra-chat/suggestions.hpp"
#include "calyra-core/box.hpp"
#include "calyra-core/registry_holder_fwd.hpp"
#include "calyra-protocol/forms.hpp"

#include <array>
#include <memory>
#include <string_view>
#include <variant>

namespace calyra_protocol::packets::game {

using namespace calyra_protocol::form;
using calyra_core::Box;

// Chat.

using MessageSignature = std::array<std::uint8_t, 256>;

// n > 0: the signature with id n - 1; VarInt 0 and the 256 bytes.
struct PackedMessageSignature {
    // The held id is already reduced by one: a VarInt of 5 on the wire is id 4 here, and id 0
    // travels as 1, because 0 announces the inline bytes. A default-constructed value holds the
    // first alternative, so it means id 0 and not an inline signature.
    std::variant<std::uint32_t, Box<MessageSignature>> value;
    bool operator==(const PackedMessageSignature&) const = default;
};
calyra_core::SinkResult describe(calyra_core::Formatter& f, const PackedMessageSignature& v);
struct PackedSignatureForm {
    using value_type = PackedMessageSignature;
    // The smallest encoding is a one-byte VarInt holding an id; the inline case needs that byte
    // and 256 more.
    static constexpr std::size_t min_size = 1;
    static BufResult<value_type> read(Cursor& c);
    static WriteResult write(const value_type& v, WriteBuf& b);
};

// Handles a bare signature: 256 bytes with no length in front, because the size is fixed by the
// type. The packed form above differs in that it can replace the bytes with an id.
struct SignatureBytes {
    using value_type = MessageSignature;
    static constexpr std::size_t min_size = 256;
    static BufResult<value_type> read(Cursor& c);
    static WriteResult write(const value_type& v, WriteBuf& b) {
        // The comma operator runs the append first and then yields an empty WriteResult, which is
        // what the caller gets back.
        return calyra_buf::append_bytes(b, v.data(), v.size()), WriteResult{};
    }
};

struct PackedSignedMessageBody {
    static constexpr std::string_view record_name = "PackedSignedMessageBody";
    std::string content;
    std::int64_t timestamp = 0, salt = 0;
    std::vector<PackedMessageSignature> last_seen;
    // Both parameters are deduced, so self may be const or mutable, and the same list can serve a
    // visitor that fills the record and one that only looks at it. Moving a line here changes the
    // order in which the visitor meets the members.
    static void fields(auto& self, auto& v) {
        v(String{}, "content", self.content);
        v(I64{}, "timestamp", self.timestamp);
        v(I64{}, "salt", self.salt);
        // Entries choose their shape one by one, so a single list can mix short ids with full
        // signatures.
        v(List<PackedSignatureForm>{}, "last_seen", self.last_seen);
    }
    bool operator==(const PackedSignedMessageBody&) const = default;
};

// PassThrough, FullyFiltered, or PartiallyFiltered with its bit set.
struct FilterMask {
    enum class Kind : std::uint8_t { PassThrough, FullyFiltered, PartiallyFiltered };
    // A default-constructed mask filters nothing and has no bits.
    Kind kind = Kind::PassThrough;
    // Has meaning only for PartiallyFiltered. The defaulted comparison looks at it for the other
    // kinds too, so leave it empty there: two PassThrough values with different leftover words
    // compare unequal.
    std::vector<std::uint64_t> mask;
    bool operator==(const FilterMask&) const = default;
};
calyra_core::SinkResult describe(calyra_core::Formatter& f, const FilterMask& v);
struct FilterMaskForm {
    using value_type = FilterMask;
    // One byte is enough because a kind without a mask has nothing after it.
    static constexpr std::size_t min_size = 1;
    static BufResult<value_type> read(Cursor& c);
    static WriteResult write(const value_type& v, WriteBuf& b);
};

// The names in the macro below follow the order of the enumerators, so a new parameter has to go
// into the same place in both lists.
enum class ChatTypeParameter : std::uint8_t { Sender, Target, Content };
CALYRA_DESCRIBE_NAMES(ChatTypeParameter, "Sender", "Target", "Content")

struct ChatTypeDecoration {
    static constexpr std::string_view record_name = "ChatTypeDecoration";
    std::string translation_key;
    std::vector<ChatTypeParameter> parameters;
    nbt::NbtCompound style;
    static void fields(auto& self, auto& v) {
        v(String{}, "translation_key", self.translation_key);
        // The 3 is the number of enumerators in ChatTypeParameter and has to grow with it. The
        // vector itself sets no limit on length and does not bar repeated parameters.
        v(List<EnumOr<ChatTypeParameter, 3>>{}, "parameters", self.parameters);
        v(Compound{}, "style", self.style);
    }
    bool operator==(const ChatTypeDecoration&) const = default;
};

struct ChatType {
    static constexpr std::string_view record_name = "ChatType";
    // The two decorations have the same shape but are independent, so chat and narration may use
    // different keys, parameters and styles.
    ChatTypeDecoration chat, narration;
    static void fields(auto& self, auto& v) {
        v(Record<ChatTypeDecoration>{}, "chat", self.chat);
        v(Record<ChatTypeDecoration>{}, "narration", self.narration);
    }
    bool operator==(const ChatType&) const = default;
};

// A registry reference (VarInt n > 0: id n - 1) or, for 0, an inline type.
struct ChatTypeHolder {
    // Starts out as a reference to id 0. Code that needs the decoration has to handle both
    // alternatives, since an id gives no translation key until it is looked up in a registry.
    std::variant<std::uint32_t, ChatType> value;
    bool operator==(const ChatTypeHolder&) const = default;
};
calyra_core::SinkResult describe(calyra_core::Formatter& f, const ChatTypeHolder& v);
struct ChatTypeHolderForm {
    using value_type = ChatTypeHolder;
    // A reference with a small id fits in one byte; an inline type takes the zero byte plus the
    // whole ChatType.
    static constexpr std::size_t min_size = 1;
    static BufResult<value_type> read(Cursor& c);
    static WriteResult write(const value_type& v, WriteBuf& b);
};

// Joins a chat type with the names that fill its decoration. Player chat and disguised chat both
// embed this record, so a change here alters the layout of the two packets.
struct ChatTypeBound {
    static constexpr std::string_view record_name = "ChatTypeBound";
    ChatTypeHolder chat_type;
    FormattedText name;
    // Optional because a message need not have a target; a decoration that uses the Target
    // parameter has to cope with it being empty.
    std::optional<FormattedText> target_name;
    static void fields(auto& self, auto& v) {
        v(ChatTypeHolderForm{}, "chat_type", self.chat_type);
        v(Text{}, "name", self.name);
        v(Optional<Text>{}, "target_name", self.target_name);
    }
    bool operator==(const ChatTypeBound&) const = default;
};

struct ClientboundPlayerChat {
    static constexpr std::string_view record_name = "ClientboundPlayerChat";
    std::uint32_t global_index = 0;
    calyra_buf::Uuid sender;
    std::uint32_t index = 0;
    // Uses the raw 256-byte form, unlike the body's last_seen list and ClientboundDeleteChat,
    // which may give an id in place of the bytes.
    std::optional<MessageSignature> signature;
    PackedSignedMessageBody body;
    // Formatted text that travels beside the body, whose own content is a plain string. Both can
    // be present in one packet.
    std::optional<FormattedText> unsigned_content;
    FilterMask filter_mask;
    ChatTypeBound chat_type;
    static void fields(auto& self, auto& v) {
        v(VarIntU32{}, "global_index", self.global_index);
        v(Uuid{}, "sender", self.sender);
        v(VarIntU32{}, "index", self.index);
        v(Optional<SignatureBytes>{}, "signature", self.signature);
        v(Record<PackedSignedMessageBody>{}, "body", self.body);
        v(Optional<Text>{}, "unsigned_content", self.unsigned_content);
        v(FilterMaskForm{}, "filter_mask", self.filter_mask);
        v(Record<ChatTypeBound>{}, "chat_type", self.chat_type);
    }
    bool operator==(const ClientboundPlayerChat&) const = default;
};

// Carries a message and its bound chat type but no sender UUID, index, signature or filter mask,
// so none of those can be recovered from it.
struct ClientboundDisguisedChat {
    static constexpr std::string_view record_name = "ClientboundDisguisedChat";
    FormattedText message;
    ChatTypeBound chat_type;
    static void fields(auto& self, auto& v) {
        v(Text{}, "message", self.message);
        v(Record<ChatTypeBound>{}, "chat_type", self.chat_type);
    }
    bool operator==(const ClientboundDisguisedChat&) const = default;
};

struct ClientboundSystemChat {
    static constexpr std::string_view record_name = "ClientboundSystemChat";
    FormattedText content;
    bool overlay = false;
    static void fields(auto& self, auto& v) {
        v(Text{}, "content", self.content);
        v(Bool{}, "overlay", self.overlay);
    }
    bool operator==(const ClientboundSystemChat&) const = default;
};

struct ClientboundDeleteChat {
    static constexpr std::string_view record_name = "ClientboundDeleteChat";
    // Names the message by signature alone, either as an id or as the full bytes, so a consumer
    // has to be able to match both.
    PackedMessageSignature signature;
    static void fields(auto& self, auto& v) {
        v(PackedSignatureForm{}, "signature", self.signature);
    }
    bool operator==(const ClientboundDeleteChat&) const = default;
};

enum class CustomChatCompletionsAction : std::uint8_t { Add, Remove, Set };
CALYRA_DESCRIBE_NAMES(CustomChatCompletionsAction, "Add", "Remove", "Set")

struct ClientboundCustomChatCompletions {
    static constexpr std::string_view record_name = "ClientboundCustomChatCompletions";
    // Value-initialised, which gives the enumerator numbered 0, Add. The one action applies to the
    // whole entries list; adding some and removing others takes two packets.
    CustomChatCompletionsAction action{};
    std::vector<std::string> entries;
    static void fields(auto& self, auto& v) {
        v(EnumOr<CustomChatCompletionsAction, 3>{}, "action", self.action);
        v(List<String>{}, "entries", self.entries);
    }
    bool operator==(const ClientboundCustomChatCompletions&) const = default;
};

// The one text shown for a chat message: a translation of the chat type's
// key with the sender's name, the content and the target's name.
FormattedText player_chat_message(const ClientboundPlayerChat& packet,
                                  const calyra_core::RegistryHolder& holder);
// Takes the registries as well as the packet because the chat type may be only an id, and the
// translation key has to come from the registered type in that case.
FormattedText disguised_chat_message(const ClientboundDisguisedChat& packet,
                                     const calyra_core::RegistryHolder& holder);

// Commands.

// A bound is an integer for the Integer and Long parsers, a double for the
// Float and Double ones.
using BrigadierBound = std::variant<std::int64_t, double>;
// Either bound may be missing, which means no limit on that side. Values are kept in the widest
// type of their family: a 32-bit integer bound is widened to 64 bits and a float to double when
// read, then narrowed again when written according to the parser id.
struct BrigadierNumber {
    std::optional<BrigadierBound> min, max;
    bool operator==(const BrigadierNumber&) const = default;
};
calyra_core::SinkResult describe(calyra_core::Formatter& f, const BrigadierNumber& v);

// The writer sends the enumerator's number as a VarInt, so SingleWord is 0, QuotablePhrase 1 and
// GreedyPhrase 2, and reordering them would change the bytes.
enum class StringParser : std::uint8_t { SingleWord, QuotablePhrase, GreedyPhrase };
CALYRA_DESCRIBE_NAMES(StringParser, "SingleWord", "QuotablePhrase", "GreedyPhrase")

struct BrigadierParser {
    // The wire id, 0 to 56; an unknown id reads as 0 (Bool).
    std::uint32_t id = 0;
    // Bounds of the number parsers (ids 1 to 4).
    BrigadierNumber range;
    // Used with id 5 only. The members below are tied to ids in the same way: the two Entity flags
    // to 6, allows_multiple to 31, min to 43 and registry_key to 44 through 48. Members that do
    // not belong to the id keep their defaults on reading and are skipped on writing.
    StringParser string_kind{};
    bool single = false, players_only = false;  // Entity
    bool allows_multiple = false;               // ScoreHolder
    std::int32_t min = 0;                       // Time
    // Ids 44 to 48 have an identifier on the wire in each case, so a parser built by hand with one
    // of them should have this set.
    std::optional<Identifier> registry_key;     // the resource parsers
    bool operator==(const BrigadierParser&) const = default;
};
calyra_core::SinkResult describe(calyra_core::Formatter& f, const BrigadierParser& v);

// One node of the flat command list. Links are positions in CommandTree::entries and not pointers,
// so a node means nothing without its list, and removing or reordering entries requires
// renumbering children, redirects and the root.
struct BrigadierNodeStub {
    // The numbers are the low two bits of the node's flags byte: Root 0, Literal 1, Argument 2.
    // The writer casts the enumerator straight into that byte, so these values must not move.
    enum class Type : std::uint8_t { Root, Literal, Argument };
    bool is_executable = false;
    std::vector<std::uint32_t> children;
    // Set exactly when the flags byte has 0x08. It is independent of the children list, and a node
    // may have both.
    std::optional<std::uint32_t> redirect_node;
    Type node_type = Type::Root;
    // Filled for Literal and Argument nodes; a Root has no name on the wire. The parser and
    // suggestions_type below belong to Argument nodes alone.
    std::string name;
    BrigadierParser parser;
    std::optional<Identifier> suggestions_type;
    bool is_restricted = false;
    bool operator==(const BrigadierNodeStub&) const = default;
};
calyra_core::SinkResult describe(calyra_core::Formatter& f, const BrigadierNodeStub& v);
struct BrigadierNodeForm {
    using value_type = BrigadierNodeStub;
    // The shortest node is a Root without children or redirect: one flags byte and a child count
    // of 0.
    static constexpr std::size_t min_size = 2;
    static BufResult<value_type> read(Cursor& c);
    static WriteResult write(const value_type& v, WriteBuf& b);
};

// The node list and the root; every index is checked against the list once
// the whole tree is read, so consumers never index outside it.
struct CommandTree {
    std::vector<BrigadierNodeStub> entries;
    // A position in entries. When entries is empty this number is not checked on reading and may
    // be anything, so test for an empty list before indexing with it.
    std::uint32_t root_index = 0;
    bool operator==(const CommandTree&) const = default;
};
struct CommandTreeForm {
    using value_type = CommandTree;
    // An empty list is a count byte of 0, and the root index adds at least one more byte.
    static constexpr std::size_t min_size = 2;
    static BufResult<value_type> read(Cursor& c);
    // Emits the indices as they stand. The range check belongs to read, so whoever builds a tree
    // must keep the links inside the list.
    static WriteResult write(const value_type& v, WriteBuf& b);
};

struct ClientboundCommands {
    static constexpr std::string_view record_name = "ClientboundCommands";
    CommandTree tree;
    static void fields(auto& self, auto& v) { v(CommandTreeForm{}, "tree", self.tree); }
    bool operator==(const ClientboundCommands&) const = default;
    calyra_core::SinkResult describe(calyra_core::Formatter& f) const;
};

// Adapts the chat library's suggestions to the form interface. Reading is delegated to that
// library while writing is done here, so the two have to agree on the layout.
struct SuggestionsForm {
    using value_type = calyra_chat::Suggestions;
    // Three VarInts of at least one byte: the start of the range, its length and the number of
    // suggestions.
    static constexpr std::size_t min_size = 3;
    static BufResult<value_type> read(Cursor& c) { return calyra_chat::read_suggestions(c); }
    static WriteResult write(const value_type& v, WriteBuf& b);
};

struct ClientboundCommandSuggestions {
    static constexpr std::string_view record_name = "ClientboundCommandSuggestions";
    std::uint32_t id = 0;
    calyra_chat::Suggestions suggestions;
    static void fields(auto& self, auto& v) {
        v(VarIntU32{}, "id", self.id);
        v(SuggestionsForm{}, "suggestions", self.suggestions);
    }
    bool operator==(const ClientboundCommandSuggestions&) const = default;
};

// Titles and tab list.

struct ClientboundClearTitles {
    static constexpr std::string_view record_name = "ClientboundClearTitles";
    bool reset_times = false;
    static void fields(auto& self, auto& v) { v(Bool{}, "reset_times", self.reset_times); }
    bool operator==(const ClientboundClearTitles&) const = default;
};

// Expands to a complete record with a single text. #Name turns the argument into a string, so
// record_name always equals the type's name. The expansion ends at the closing brace, and the
// semicolon comes from the place of use.
#define CALYRA_ONE_TEXT_RECORD(Name)                                              \
    struct Name {                                                                 \
        static constexpr std::string_view record_name = #Name;                    \
        FormattedText text;                                                       \
        static void fields(auto& self, auto& v) { v(Text{}, "text", self.text); } \
        bool operator==(const Name&) const = default;                             \
    }
// These three records have the same layout and differ only in type, so code handling them has to
// choose by type and not by content.
CALYRA_ONE_TEXT_RECORD(ClientboundSetActionBarText);
CALYRA_ONE_TEXT_RECORD(ClientboundSetSubtitleText);
CALYRA_ONE_TEXT_RECORD(ClientboundSetTitleText);

struct ClientboundSetTitlesAnimation {
    static constexpr std::string_view record_name = "ClientboundSetTitlesAnimation";
    // Sent through I32 and not VarInt, in the order fade_in, stay, fade_out. All three share one
    // type, so swapping two of them would compile without complaint.
    std::int32_t fade_in = 0, stay = 0, fade_out = 0;
    static void fields(auto& self, auto& v) {
        v(I32{}, "fade_in", self.fade_in);
        v(I32{}, "stay", self.stay);
        v(I32{}, "fade_out", self.fade_out);
    }
    bool operator==(const ClientboundSetTitlesAnimation&) const = default;
};

struct ClientboundTabList {
    static constexpr std::string_view record_name = "ClientboundTabList";
    // Neither text is optional, so the packet has both even when only one of them changes.
    FormattedText header, footer;
    static void fields(auto& self, auto& v) {
        v(Text{}, "header", self.header);
        v(Text{}, "footer", self.footer);
    }
    bool operator==(const ClientboundTabList&) const = default;
};

// Boss bars.

enum class BossBarColor : std::uint8_t { Pink, Blue, Red, Green, Yellow, Purple, White };
// Seven names for seven enumerators, in the same order. BossBarStyle repeats the count as the 7
// given to EnumOr, so a new colour touches three places.
CALYRA_DESCRIBE_NAMES(BossBarColor, "Pink", "Blue", "Red", "Green", "Yellow", "Purple", "White")
enum class BossBarOverlay : std::uint8_t { Progress, Notched6, Notched10, Notched12, Notched20 };
CALYRA_DESCRIBE_NAMES(BossBarOverlay, "Progress", "Notched6", "Notched10", "Notched12", "Notched20")

struct BossBarStyle {
    // The record's name is shorter than the type's, here and in BossBarProperties and
    // TeamParameters. It is separate text, so renaming the C++ type does not change it.
    static constexpr std::string_view record_name = "Style";
    BossBarColor color{};
    BossBarOverlay overlay{};
    static void fields(auto& self, auto& v) {
        v(EnumOr<BossBarColor, 7>{}, "color", self.color);
        v(EnumOr<BossBarOverlay, 5>{}, "overlay", self.overlay);
    }
    bool operator==(const BossBarStyle&) const = default;
};

struct BossBarProperties {
    static constexpr std::string_view record_name = "Properties";
    // The declaration order matters: BossBarPropertiesForm::read fills the struct by position,
    // with bit 1, then 2, then 4. Reordering these members would silently swap the flags.
    bool darken_screen = false, play_music = false, create_world_fog = false;
    // Bits of one byte on the wire (BossBarPropertiesForm).
    static void fields(auto& self, auto& v) {
        v(Packed{}, "darken_screen", self.darken_screen);
        v(Packed{}, "play_music", self.play_music);
        v(Packed{}, "create_world_fog", self.create_world_fog);
    }
    bool operator==(const BossBarProperties&) const = default;
};
struct BossBarPropertiesForm {
    using value_type = BossBarProperties;
    static constexpr std::size_t min_size = 1;
    static BufResult<value_type> read(Cursor& c) {
        const std::uint8_t f = TRY(calyra_buf::read_u8(c));
        // A byte of 5 is 4 + 1, so it sets darken_screen and create_world_fog and leaves
        // play_music off. Higher bits are ignored, and write does not bring them back.
        return BossBarProperties{(f & 1) != 0, (f & 2) != 0, (f & 4) != 0};
    }
    static WriteResult write(const value_type& v, WriteBuf& b) {
        calyra_buf::write_u8(
            static_cast<std::uint8_t>((v.darken_screen ? 1 : 0) | (v.play_music ? 2 : 0) |
                                      (v.create_world_fog ? 4 : 0)),
            b);
        return {};
    }
};

// The full starting state of a bar. The update alternatives of BossEventOperation each replace one
// part of it: the progress, the name, the style or the properties.
struct AddOperation {
    static constexpr std::string_view record_name = "AddOperation";
    FormattedText name;
    float progress = 0;
    BossBarStyle style;
    BossBarProperties properties;
    static void fields(auto& self, auto& v) {
        v(Text{}, "name", self.name);
        v(F32{}, "progress", self.progress);
        v(Record<BossBarStyle>{}, "style", self.style);
        v(BossBarPropertiesForm{}, "properties", self.properties);
    }
    bool operator==(const AddOperation&) const = default;
};

struct BossEventOperation {
    // Has no data; it exists so that the variant has a distinct type for this operation. The
    // alternatives are told apart by type as well as by position, float standing for the progress
    // and FormattedText for the name, so another operation with one of those payloads would need a
    // wrapper type.
    struct Remove {
        bool operator==(const Remove&) const = default;
    };
    // Add, Remove, UpdateProgress, UpdateName, UpdateStyle, UpdateProperties.
    std::variant<AddOperation, Remove, float, FormattedText, BossBarStyle, BossBarProperties> value;
    bool operator==(const BossEventOperation&) const = default;
};
calyra_core::SinkResult describe(calyra_core::Formatter& f, const BossEventOperation& v);
struct BossEventOperationForm {
    using value_type = BossEventOperation;
    // One byte covers an operation number with nothing after it, as for Remove.
    static constexpr std::size_t min_size = 1;
    static BufResult<value_type> read(Cursor& c);
    static WriteResult write(const value_type& v, WriteBuf& b);
};

struct ClientboundBossEvent {
    static constexpr std::string_view record_name = "ClientboundBossEvent";
    // Selects the bar that the operation applies to. Apart from AddOperation, an operation has
    // only its own change, so the consumer has to keep the bar's other state under this id.
    calyra_buf::Uuid id;
    BossEventOperation operation;
    static void fields(auto& self, auto& v) {
        v(Uuid{}, "id", self.id);
        v(BossEventOperationForm{}, "operation", self.operation);
    }
    bool operator==(const ClientboundBossEvent&) const = default;
};

// Player info.

struct ClientboundPlayerInfoRemove {
    static constexpr std::string_view record_name = "ClientboundPlayerInfoRemove";
    std::vector<calyra_buf::Uuid> profile_ids;
    static void fields(auto& self, auto& v) { v(List<Uuid>{}, "profile_ids", self.profile_ids); }
    bool operator==(const ClientboundPlayerInfoRemove&) const = default;
};

// One set governs a whole packet: the entries of an update all have the same fields. The eight
// flags fill the byte completely, so a ninth action would not fit in this layout.
struct ActionEnumSet {
    static constexpr std::string_view record_name = "ActionEnumSet";
    // Bits of one byte on the wire, in this order (PlayerInfoUpdateForm).
    static void fields(auto& self, auto& v) {
        v(Packed{}, "add_player", self.add_player);
        v(Packed{}, "initialize_chat", self.initialize_chat);
        v(Packed{}, "update_game_mode", self.update_game_mode);
        v(Packed{}, "update_listed", self.update_listed);
        v(Packed{}, "update_latency", self.update_latency);
        v(Packed{}, "update_display_name", self.update_display_name);
        v(Packed{}, "update_list_order", self.update_list_order);
        v(Packed{}, "update_hat", self.update_hat);
    }
    bool add_player = false, initialize_chat = false, update_game_mode = false,
         update_listed = false, update_latency = false, update_display_name = false,
         update_list_order = false, update_hat = false;
    bool operator==(const ActionEnumSet&) const = default;
};

struct ProfilePublicKeyData {
    static constexpr std::string_view record_name = "ProfilePublicKeyData";
    std::int64_t expires_at = 0;
    // Kept as raw bytes of any length; nothing in this record parses the key or checks the
    // signature against it.
    std::vector<std::uint8_t> key, key_signature;
    static void fields(auto& self, auto& v) {
        v(I64{}, "expires_at", self.expires_at);
        v(ByteVec{}, "key", self.key);
        v(ByteVec{}, "key_signature", self.key_signature);
    }
    bool operator==(const ProfilePublicKeyData&) const = default;
};

struct RemoteChatSessionData {
    static constexpr std::string_view record_name = "RemoteChatSessionData";
    calyra_buf::Uuid session_id;
    ProfilePublicKeyData profile_public_key;
    static void fields(auto& self, auto& v) {
        v(Uuid{}, "session_id", self.session_id);
        v(Record<ProfilePublicKeyData>{}, "profile_public_key", self.profile_public_key);
    }
    bool operator==(const RemoteChatSessionData&) const = default;
};

// One player's part of an update. Only the fields whose action is set are on the wire, so look at
// the packet's actions before using a member: a latency of 0 without update_latency means that no
// latency was sent, not that it is zero.
struct PlayerInfoEntry {
    calyra_core::GameProfile profile;
    std::optional<RemoteChatSessionData> chat_session;
    calyra_core::GameMode game_mode = calyra_core::GameMode::Survival;
    bool listed = false;
    std::int32_t latency = 0;
    // Optional, since a player may have no display name of their own. Whether an empty value is
    // news or was simply not sent is told by update_display_name in the actions.
    std::optional<Box<FormattedText>> display_name;
    std::int32_t list_order = 0;
    // The value that belongs to the action of the same name. ActionEnumSet::update_hat says
    // whether it was sent, and this member says what was sent.
    bool update_hat = false;
    bool operator==(const PlayerInfoEntry&) const = default;
};
calyra_core::SinkResult describe(calyra_core::Formatter& f, const PlayerInfoEntry& v);

// The actions byte, then a VarInt count of entries, each a UUID and the
// fields of the set actions in bit order.
struct PlayerInfoUpdateBody {
    // Has to be known before the first entry can be read, because it decides which fields follow
    // each UUID. When writing, it likewise selects which members of the entries go out.
    ActionEnumSet actions;
    std::vector<PlayerInfoEntry> entries;
    bool operator==(const PlayerInfoUpdateBody&) const = default;
};
struct PlayerInfoUpdateForm {
    using value_type = PlayerInfoUpdateBody;
    // The actions byte plus a one-byte count of 0 for an update without entries.
    static constexpr std::size_t min_size = 2;
    static BufResult<value_type> read(Cursor& c);
    static WriteResult write(const value_type& v, WriteBuf& b);
};

struct ClientboundPlayerInfoUpdate {
    static constexpr std::string_view record_name = "ClientboundPlayerInfoUpdate";
    PlayerInfoUpdateBody update;
    static void fields(auto& self, auto& v) { v(PlayerInfoUpdateForm{}, "update", self.update); }
    bool operator==(const ClientboundPlayerInfoUpdate&) const = default;
    calyra_core::SinkResult describe(calyra_core::Formatter& f) const;
};

// Scoreboard.

enum class DisplaySlot : std::uint8_t {
    List,
    Sidebar,
    BelowName,
    // The sixteen team slots start here at 3, after the three general ones, and run to TeamWhite
    // at 18. TeamGold, the seventh colour, is therefore 3 + 6 = 9.
    TeamBlack,
    TeamDarkBlue,
    TeamDarkGreen,
    TeamDarkAqua,
    TeamDarkRed,
    TeamDarkPurple,
    TeamGold,
    TeamGray,
    TeamDarkGray,
    TeamBlue,
    TeamGreen,
    TeamAqua,
    TeamRed,
    TeamLightPurple,
    TeamYellow,
    TeamWhite
};
CALYRA_DESCRIBE_NAMES(DisplaySlot, "List", "Sidebar", "BelowName", "TeamBlack", "TeamDarkBlue",
                      "TeamDarkGreen", "TeamDarkAqua", "TeamDarkRed", "TeamDarkPurple", "TeamGold",
                      "TeamGray", "TeamDarkGray", "TeamBlue", "TeamGreen", "TeamAqua", "TeamRed",
                      "TeamLightPurple", "TeamYellow", "TeamWhite")

struct ClientboundSetDisplayObjective {
    static constexpr std::string_view record_name = "ClientboundSetDisplayObjective";
    DisplaySlot slot{};
    std::string objective_name;
    static void fields(auto& self, auto& v) {
        // 19 is the 3 general slots plus the 16 team slots.
        v(EnumOr<DisplaySlot, 19>{}, "slot", self.slot);
        v(String{}, "objective_name", self.objective_name);
    }
    bool operator==(const ClientboundSetDisplayObjective&) const = default;
};

enum class ObjectiveRenderType : std::uint8_t { Integer, Hearts };
CALYRA_DESCRIBE_NAMES(ObjectiveRenderType, "Integer", "Hearts")

struct ObjectiveFields {
    static constexpr std::string_view record_name = "ObjectiveFields";
    FormattedText display_name;
    ObjectiveRenderType render_type{};
    std::optional<calyra_chat::NumberFormat> number_format;
    // Only declared here; the definition stands at the end of the header. Because the parameters
    // are deduced this is a template, and code that visits the record needs that definition in
    // view.
    static void fields(auto& self, auto& v);
    bool operator==(const ObjectiveFields&) const = default;
};

// Add and Change carry the objective's fields; Remove nothing.
struct ObjectiveMethod {
    enum class Kind : std::uint8_t { Add, Remove, Change };
    Kind kind = Kind::Add;
    // A data member here, not the visitor function that records call fields. ObjectiveMethod is no
    // record and goes through ObjectiveMethodForm. For Remove this member stays unused, so test
    // kind first.
    ObjectiveFields fields;
    bool operator==(const ObjectiveMethod&) const = default;
};
calyra_core::SinkResult describe(calyra_core::Formatter& f, const ObjectiveMethod& v);
struct ObjectiveMethodForm {
    using value_type = ObjectiveMethod;
    static constexpr std::size_t min_size = 1;
    static BufResult<value_type> read(Cursor& c);
    static WriteResult write(const value_type& v, WriteBuf& b);
};

struct ClientboundSetObjective {
    static constexpr std::string_view record_name = "ClientboundSetObjective";
    std::string objective_name;
    ObjectiveMethod method;
    static void fields(auto& self, auto& v) {
        v(String{}, "objective_name", self.objective_name);
        v(ObjectiveMethodForm{}, "method", self.method);
    }
    bool operator==(const ClientboundSetObjective&) const = default;
};

struct ClientboundSetScore {
    static constexpr std::string_view record_name = "ClientboundSetScore";
    std::string owner, objective_name;
    // Signed and sent as a VarInt, so small positive scores are short, while a negative one such
    // as -1 takes the full five bytes.
    std::int32_t score = 0;
    std::optional<FormattedText> display;
    std::optional<calyra_chat::NumberFormat> number_format;
    static void fields(auto& self, auto& v) {
        v(String{}, "owner", self.owner);
        v(String{}, "objective_name", self.objective_name);
        v(VarInt{}, "score", self.score);
        v(Optional<Text>{}, "display", self.display);
        v(Optional<NumberFormat>{}, "number_format", self.number_format);
    }
    bool operator==(const ClientboundSetScore&) const = default;
};

struct ClientboundResetScore {
    static constexpr std::string_view record_name = "ClientboundResetScore";
    std::string owner;
    // When empty, the packet names just the owner and no particular objective.
    std::optional<std::string> objective_name;
    static void fields(auto& self, auto& v) {
        v(String{}, "owner", self.owner);
        v(Optional<String>{}, "objective_name", self.objective_name);
    }
    bool operator==(const ClientboundResetScore&) const = default;
};

enum class NameTagVisibility : std::uint8_t { Always, Never, HideForOtherTeams, HideForOwnTeam };
CALYRA_DESCRIBE_NAMES(NameTagVisibility, "Always", "Never", "HideForOtherTeams", "HideForOwnTeam")
enum class CollisionRule : std::uint8_t { Always, Never, PushOtherTeams, PushOwnTeam };
CALYRA_DESCRIBE_NAMES(CollisionRule, "Always", "Never", "PushOtherTeams", "PushOwnTeam")

struct TeamParameters {
    static constexpr std::string_view record_name = "Parameters";
    FormattedText display_name, player_prefix, player_suffix;
    NameTagVisibility nametag_visibility{};
    CollisionRule collision_rule{};
    // An empty value means that no code was given, which differs from any of the 22 codes the form
    // accepts.
    std::optional<calyra_chat::FormattingCode> color;
    // Kept as the raw byte, without splitting it into flags, so bits that a consumer does not know
    // survive being read and written again.
    std::uint8_t options = 0;
    static void fields(auto& self, auto& v) {
        v(Text{}, "display_name", self.display_name);
        v(Text{}, "player_prefix", self.player_prefix);
        v(Text{}, "player_suffix", self.player_suffix);
        v(EnumOr<NameTagVisibility, 4>{}, "nametag_visibility", self.nametag_visibility);
        v(EnumOr<CollisionRule, 4>{}, "collision_rule", self.collision_rule);
        v(Optional<EnumOr<calyra_chat::FormattingCode, 22>>{}, "color", self.color);
        v(U8{}, "options", self.options);
    }
    bool operator==(const TeamParameters&) const = default;
};

struct TeamMethod {
    enum class Kind : std::uint8_t { Add, Remove, Change, Join, Leave };
    Kind kind = Kind::Add;
    // Optional so that kinds without parameters can leave it out. Set it whenever kind is Add or
    // Change, and look at kind before reading it.
    std::optional<TeamParameters> parameters;  // Add and Change
    std::vector<std::string> players;          // Add, Join and Leave
    bool operator==(const TeamMethod&) const = default;
};
calyra_core::SinkResult describe(calyra_core::Formatter& f, const TeamMethod& v);
struct TeamMethodForm {
    using value_type = TeamMethod;
    // Remove needs only the kind, so one byte is the minimum.
    static constexpr std::size_t min_size = 1;
    static BufResult<value_type> read(Cursor& c);
    static WriteResult write(const value_type& v, WriteBuf& b);
};

struct ClientboundSetPlayerTeam {
    static constexpr std::string_view record_name = "ClientboundSetPlayerTeam";
    std::string name;
    TeamMethod method;
    static void fields(auto& self, auto& v) {
        v(String{}, "name", self.name);
        v(TeamMethodForm{}, "method", self.method);
    }
    bool operator==(const ClientboundSetPlayerTeam&) const = default;
};

// Dialogs.

// VarInt n > 0: the registered dialog n - 1; 0: the dialog inline as NBT.
struct DialogHolder {
    // Two levels of choice: the variant separates a registered id from an inline dialog, and the
    // inline case may itself hold no NBT. Picking the second alternative does not yet mean there
    // is a value to read.
    std::variant<std::uint32_t, std::optional<nbt::BaseNbt>> value;
    bool operator==(const DialogHolder&) const = default;
};
calyra_core::SinkResult describe(calyra_core::Formatter& f, const DialogHolder& v);
struct DialogHolderForm {
    using value_type = DialogHolder;
    static constexpr std::size_t min_size = 1;
    static BufResult<value_type> read(Cursor& c);
    static WriteResult write(const value_type& v, WriteBuf& b);
};

struct ClientboundShowDialog {
    static constexpr std::string_view record_name = "ClientboundShowDialog";
    DialogHolder dialog;
    static void fields(auto& self, auto& v) { v(DialogHolderForm{}, "dialog", self.dialog); }
    bool operator==(const ClientboundShowDialog&) const = default;
};

// Defined in the header because it is a template, instantiated wherever a visitor is applied to
// it. The word static stands only on the declaration in the class.
void ObjectiveFields::fields(auto& self, auto& v) {
    v(Text{}, "display_name", self.display_name);
    v(EnumOr<ObjectiveRenderType, 2>{}, "render_type", self.render_type);
    v(Optional<NumberFormat>{}, "number_format", self.number_format);
}

}  // namespace calyra_protocol::packets::game
