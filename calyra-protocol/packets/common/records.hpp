/*
 * Declares plain structs that carry their own wire layout. Each `fields` hands a visitor, in wire
 * order, a form that knows the encoding, the field's name and the member itself. Moving a line in
 * `fields` therefore changes the bytes, while moving a member does not. As `self` has a deduced
 * type, one list accepts a const record or a mutable one. Forms nest, so a list of records goes
 * back through the inner record's own `fields`.
 */
#pragma once
// Packet bodies that the configuration and game states share.

#include "calyra-protocol/forms.hpp"
#include "calyra-protocol/packets/common/map.hpp"

#include <string_view>
#include <variant>

namespace calyra_protocol::packets::common {

using namespace calyra_protocol::form;

// A record without a body: `fields` visits nothing, so no bytes are read for it, and any two
// values compare equal. The macro leaves off the final semicolon, which each use supplies.
#define CALYRA_UNIT_RECORD(Name)                               \
    struct Name {                                              \
        static constexpr std::string_view record_name = #Name; \
        static void fields(auto&, auto&) {}                    \
        bool operator==(const Name&) const = default;          \
    }

CALYRA_UNIT_RECORD(ClientboundClearDialog);

struct ClientboundCookieRequest {
    static constexpr std::string_view record_name = "ClientboundCookieRequest";
    Identifier key;
    static void fields(auto& self, auto& v) { v(Ident{}, "key", self.key); }
    bool operator==(const ClientboundCookieRequest&) const = default;
};

struct ClientboundCustomPayload {
    static constexpr std::string_view record_name = "ClientboundCustomPayload";
    Identifier identifier;
    std::vector<std::uint8_t> data;
    static void fields(auto& self, auto& v) {
        v(Ident{}, "identifier", self.identifier);
        // Has to stay the last field, since a form that takes the rest of the packet leaves
        // nothing for one after it.
        v(RestOfPacket{}, "data", self.data);
    }
    bool operator==(const ClientboundCustomPayload&) const = default;
};

struct ClientboundDisconnect {
    static constexpr std::string_view record_name = "ClientboundDisconnect";
    FormattedText reason;
    static void fields(auto& self, auto& v) { v(Text{}, "reason", self.reason); }
    bool operator==(const ClientboundDisconnect&) const = default;
};

struct ClientboundKeepAlive {
    static constexpr std::string_view record_name = "ClientboundKeepAlive";
    // The decoder makes a record first and fills it afterwards, so plain numbers carry an
    // initialiser; strings and vectors start out empty by themselves.
    std::int64_t id = 0;
    static void fields(auto& self, auto& v) { v(I64{}, "id", self.id); }
    bool operator==(const ClientboundKeepAlive&) const = default;
};

struct ClientboundPing {
    static constexpr std::string_view record_name = "ClientboundPing";
    std::int32_t id = 0;
    static void fields(auto& self, auto& v) { v(I32{}, "id", self.id); }
    bool operator==(const ClientboundPing&) const = default;
};

struct ClientboundResourcePackPop {
    static constexpr std::string_view record_name = "ClientboundResourcePackPop";
    std::optional<calyra_buf::Uuid> id;
    // `Uuid` here is the form, found through the using-directive above, which is why the member's
    // type is spelt calyra_buf::Uuid.
    static void fields(auto& self, auto& v) { v(Optional<Uuid>{}, "id", self.id); }
    bool operator==(const ClientboundResourcePackPop&) const = default;
};

struct ClientboundResourcePackPush {
    static constexpr std::string_view record_name = "ClientboundResourcePackPush";
    calyra_buf::Uuid id;
    std::string url;
    std::string hash;
    bool required = false;
    std::optional<FormattedText> prompt;
    // If a later field fails to read, the earlier ones are already filled in; decode_alternative
    // then returns the error and drops the whole record.
    static void fields(auto& self, auto& v) {
        v(Uuid{}, "id", self.id);
        v(String{}, "url", self.url);
        v(String{}, "hash", self.hash);
        v(Bool{}, "required", self.required);
        v(Optional<Text>{}, "prompt", self.prompt);
    }
    bool operator==(const ClientboundResourcePackPush&) const = default;
};

struct ClientboundStoreCookie {
    static constexpr std::string_view record_name = "ClientboundStoreCookie";
    Identifier key;
    std::vector<std::uint8_t> payload;
    static void fields(auto& self, auto& v) {
        v(Ident{}, "key", self.key);
        v(ByteVec{}, "payload", self.payload);
    }
    bool operator==(const ClientboundStoreCookie&) const = default;
};

struct ClientboundTransfer {
    static constexpr std::string_view record_name = "ClientboundTransfer";
    std::string host;
    std::int32_t port = 0;
    static void fields(auto& self, auto& v) {
        v(String{}, "host", self.host);
        v(VarInt{}, "port", self.port);
    }
    bool operator==(const ClientboundTransfer&) const = default;
};

struct Tags {
    static constexpr std::string_view record_name = "Tags";
    Identifier name;
    std::vector<std::int32_t> elements;
    static void fields(auto& self, auto& v) {
        v(Ident{}, "name", self.name);
        v(List<VarInt>{}, "elements", self.elements);
    }
    bool operator==(const Tags&) const = default;
};

using TagMap = OrderedMap<Identifier, std::vector<Tags>>;

// The outer key names a group of tags. A key that comes again replaces the earlier list and does
// not merge with it: a, b, a on the wire gives two entries, a with its second list, then b.
struct ClientboundUpdateTags {
    static constexpr std::string_view record_name = "ClientboundUpdateTags";
    TagMap tags;
    static void fields(auto& self, auto& v) {
        v(Map<Ident, List<Record<Tags>>>{}, "tags", self.tags);
    }
    bool operator==(const ClientboundUpdateTags&) const = default;
};

struct ClientboundCustomReportDetails {
    static constexpr std::string_view record_name = "ClientboundCustomReportDetails";
    OrderedMap<std::string, std::string> details;
    static void fields(auto& self, auto& v) { v(Map<String, String>{}, "details", self.details); }
    // Compares the underlying vectors, so the same pairs in another order make the packets
    // unequal.
    bool operator==(const ClientboundCustomReportDetails&) const = default;
};

// The values are the wire ids, as ServerLinkKindForm casts straight to and from this enum.
// Reordering the names would change what is sent, and a new kind needs the reader's upper bound of
// 9 raised as well as a name in the list below.
enum class KnownLinkKind : std::uint8_t {
    BugReport,
    CommunityGuidelines,
    Support,
    Status,
    Feedback,
    Community,
    Website,
    Forums,
    News,
    Announcements
};
CALYRA_DESCRIBE_NAMES(KnownLinkKind, "BugReport", "CommunityGuidelines", "Support", "Status",
                      "Feedback", "Community", "Website", "Forums", "News", "Announcements")

// A known kind (selector 1 and its id) or a text label (any other selector).
using ServerLinkKind = std::variant<KnownLinkKind, FormattedText>;

struct ServerLinkKindForm {
    using value_type = ServerLinkKind;
    // A lower bound on the encoded size: the selector alone takes one byte. Map shows the use of
    // such bounds, working out how much to reserve from the count, the bytes left and the smallest
    // size of an entry.
    static constexpr std::size_t min_size = 1;
    static BufResult<value_type> read(Cursor& c);
    static WriteResult write(const value_type& v, WriteBuf& b);
    static calyra_core::SinkResult describe(calyra_core::Formatter& f, const value_type& v);
};

struct ServerLinkEntry {
    static constexpr std::string_view record_name = "ServerLinkEntry";
    // Starts as KnownLinkKind::BugReport, because a default-made variant holds its first
    // alternative, value-initialised to 0.
    ServerLinkKind kind;
    std::string link;
    static void fields(auto& self, auto& v) {
        v(ServerLinkKindForm{}, "kind", self.kind);
        v(String{}, "link", self.link);
    }
    bool operator==(const ServerLinkEntry&) const = default;
};

struct ClientboundServerLinks {
    static constexpr std::string_view record_name = "ClientboundServerLinks";
    std::vector<ServerLinkEntry> links;
    static void fields(auto& self, auto& v) {
        v(List<Record<ServerLinkEntry>>{}, "links", self.links);
    }
    bool operator==(const ClientboundServerLinks&) const = default;
};

}  // namespace calyra_protocol::packets::common
