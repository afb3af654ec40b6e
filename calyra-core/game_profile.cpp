/*
 * Reads and writes player profiles and the profile component as bytes, and holds the property
 * list's lookups, the component's copies and the text descriptions. Most records pass through
 * read_fields and write_fields, which walk the fields each type lists and come back to the
 * profile_form types here for properties and the skin model. A component is a selector, then a
 * full or partial profile, then the skin patch, and reader and writer must keep that order.
 * Writers that emit a count or selector before their contents run inside atomically, so a refusal
 * takes the earlier bytes back too.
 */
#include "calyra-core/game_profile.hpp"

#include "calyra-buf/string.hpp"
#include "calyra-buf/varint.hpp"
#include "calyra-buf/wire.hpp"
#include "platform/base/try.hpp"

namespace calyra_core {

using calyra_buf::BufResult;
using calyra_buf::Cursor;
using calyra_buf::WriteBuf;
using calyra_buf::WriteResult;

namespace {

// Runs a writer; on a refusal drops whatever it appended.
template <class F>
WriteResult atomically(WriteBuf& buf, F&& write_all) {
    // Truncating to the size at entry keeps what the buffer held before. Calls may nest:
    // properties inside a component roll back to their own mark first, then the component rolls
    // back to its earlier one.
    const std::size_t mark = buf.size();
    WriteResult r = write_all();
    if (!r) buf.resize(mark);
    return r;
}

using PropertyName = profile_form::String<kMaxPropertyNameChars>;
using Selector = calyra_buf::wire::VarInt;

}  // namespace

namespace profile_form {

BufResult<GameProfileProperties> Properties::read(Cursor& c) {
    // The count is checked before any entry is read, so 16 is accepted and 17 fails at once.
    const std::uint32_t count = TRY(calyra_buf::read_varint_u32(c));
    if (count > kMaxProfileProperties) [[unlikely]]
        return tl::unexpected(calyra_buf::BufReadError{
            calyra_buf::buf_error::VecLengthTooLong{count, kMaxProfileProperties}});
    GameProfileProperties props;
    for (std::uint32_t i = 0; i < count; ++i) {
        std::string name = TRY(PropertyName::read(c));
        // A repeated name replaces the earlier value: a count of 3 with names a, b, a gives two
        // entries, a first with the third value. The name is read in a statement of its own
        // because it precedes the value on the wire.
        props.insert_or_assign(std::move(name),
                               TRY(calyra_buf::read_fields<ProfilePropertyValue>(c)));
    }
    return props;
}

WriteResult Properties::write(const GameProfileProperties& props, WriteBuf& buf) {
    return atomically(buf, [&]() -> WriteResult {
        calyra_buf::write_varint_u32(static_cast<std::uint32_t>(props.size()), buf);
        for (const auto& [name, v] : props) {
            TRY(PropertyName::write(name, buf));
            TRY(calyra_buf::write_fields(v, buf));
        }
        return {};
    });
}

BufResult<std::shared_ptr<const GameProfileProperties>> SharedProperties::read(Cursor& c) {
    return std::make_shared<const GameProfileProperties>(TRY(Properties::read(c)));
}

WriteResult SharedProperties::write(const std::shared_ptr<const GameProfileProperties>& v,
                                    WriteBuf& buf) {
    // The pointer must not be null. Reading and the default GameProfile both supply a map, but a
    // moved-from profile has none.
    return Properties::write(*v, buf);
}

BufResult<SkinModel> Model::read(Cursor& c) {
    // No number is refused: 2 reads as Wide and would be written back as 0.
    return TRY(calyra_buf::read_varint(c)) == 1 ? SkinModel::Slim : SkinModel::Wide;
}

WriteResult Model::write(SkinModel v, WriteBuf& buf) {
    return Selector::write(v == SkinModel::Slim ? 1 : 0, buf);
}

}  // namespace profile_form

// Both pointers are filled by every constructor except the move, and the other members dereference
// them unchecked. The default variant holds its first alternative, the partial profile.
Profile::Profile()
    : unpack(std::make_unique<ProfileUnpack>()), skin_patch(std::make_unique<PlayerSkinPatch>()) {}
Profile::Profile(ProfileUnpack u, PlayerSkinPatch s)
    : unpack(std::make_unique<ProfileUnpack>(std::move(u))),
      skin_patch(std::make_unique<PlayerSkinPatch>(std::move(s))) {}
Profile::Profile(const Profile& other) : Profile(*other.unpack, *other.skin_patch) {}
// Leaves the source with null pointers, so it may then only be destroyed or assigned to.
Profile::Profile(Profile&&) noexcept = default;
Profile& Profile::operator=(const Profile& other) {
    // The copy is built in full before anything is replaced, so an allocation that throws leaves
    // this profile as it was. The temporary selects the move assignment, so this does not call
    // itself.
    if (this != &other) *this = Profile(other);
    return *this;
}
Profile& Profile::operator=(Profile&&) noexcept = default;
Profile::~Profile() = default;

bool operator==(const Profile& a, const Profile& b) {
    // Compares the contents, not the pointers. A full and a partial profile are unequal even with
    // the same name and id.
    return *a.unpack == *b.unpack && *a.skin_patch == *b.skin_patch;
}

std::shared_ptr<const GameProfileProperties> new_profile_properties() {
    return std::make_shared<const GameProfileProperties>();
}

void GameProfileProperties::insert_or_assign(std::string name, ProfilePropertyValue value) {
    // This scan is what keeps names unique. With a=1, b=2, inserting a=3 gives a=3, b=2; the order
    // matters because equality compares the entries in sequence.
    for (auto& [n, v] : entries_)
        if (n == name) {
            v = std::move(value);
            return;
        }
    entries_.emplace_back(std::move(name), std::move(value));
}

const ProfilePropertyValue* GameProfileProperties::find(std::string_view name) const {
    // The result points into the entries, so appending a new name may invalidate it.
    for (const auto& [n, v] : entries_)
        if (n == name) return &v;
    return nullptr;
}

std::string_view skin_model_name(SkinModel model) {
    return model == SkinModel::Slim ? "slim" : "wide";
}

BufResult<ProfilePropertyValue> read_profile_property_value(Cursor& c) {
    return calyra_buf::read_fields<ProfilePropertyValue>(c);
}

BufResult<GameProfileProperties> read_profile_properties(Cursor& c) {
    return profile_form::Properties::read(c);
}

BufResult<GameProfile> read_game_profile(Cursor& c) {
    return calyra_buf::read_fields<GameProfile>(c);
}

BufResult<PartialProfile> read_partial_profile(Cursor& c) {
    return calyra_buf::read_fields<PartialProfile>(c);
}

BufResult<ProfileUnpack> read_profile_unpack(Cursor& c) {
    // Any selector other than 1 means partial.
    if (TRY(Selector::read(c)) == 1) return ProfileUnpack{TRY(read_game_profile(c))};
    return ProfileUnpack{TRY(read_partial_profile(c))};
}

BufResult<PlayerSkinPatch> read_player_skin_patch(Cursor& c) {
    return calyra_buf::read_fields<PlayerSkinPatch>(c);
}

BufResult<Profile> read_profile_component(Cursor& c) {
    // Two statements fix the order: both reads advance the same cursor, and as constructor
    // arguments they could run in either order.
    ProfileUnpack unpack = TRY(read_profile_unpack(c));
    PlayerSkinPatch skin = TRY(read_player_skin_patch(c));
    return Profile(std::move(unpack), std::move(skin));
}

WriteResult write_profile_properties(const GameProfileProperties& props, WriteBuf& buf) {
    return profile_form::Properties::write(props, buf);
}

WriteResult write_game_profile(const GameProfile& p, WriteBuf& buf) {
    return calyra_buf::write_fields(p, buf);
}

WriteResult write_profile_component(const Profile& p, WriteBuf& buf) {
    return atomically(buf, [&]() -> WriteResult {
        // The selector follows the alternative held, 1 for full and 0 for partial, matching
        // read_profile_unpack.
        if (const auto* full = std::get_if<GameProfile>(p.unpack.get())) {
            TRY(Selector::write(1, buf));
            TRY(calyra_buf::write_fields(*full, buf));
        } else {
            TRY(Selector::write(0, buf));
            TRY(calyra_buf::write_fields(std::get<PartialProfile>(*p.unpack), buf));
        }
        return calyra_buf::write_fields(*p.skin_patch, buf);
    });
}

Profile clone_profile_component(const Profile& p) {
    return Profile(p);
}

SinkResult GameProfileProperties::describe(Formatter& f) const {
    return RecordBuilder(f, "GameProfileProperties")
        .field_with("map",
                    [&](Formatter& inner) {
                        ItemsBuilder map(inner, "{", "}");
                        for (const auto& [name, v] : entries_) map.entry(name, v);
                        return map.finish();
                    })
        .finish();
}

SinkResult Profile::describe(Formatter& f) const {
    return RecordBuilder(f, "Profile")
        .field_with("unpack",
                    [&](Formatter& inner) {
                        if (const auto* full = std::get_if<GameProfile>(unpack.get()))
                            return describe_tuple1(inner, "Full", *full);
                        return describe_tuple1(inner, "Partial", std::get<PartialProfile>(*unpack));
                    })
        .field("skin_patch", *skin_patch)
        .finish();
}

}  // namespace calyra_core
