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

constexpr std::uint32_t kStringMax = calyra_buf::kDefaultStringMax;

WriteResult write_str(std::string_view s, WriteBuf& buf) {
    return calyra_buf::write_string_max(s, buf, kStringMax);
}

template <class T, class F>
WriteResult write_opt(const std::optional<T>& v, WriteBuf& buf, F&& write_value) {
    calyra_buf::write_bool(v.has_value(), buf);
    if (v) return write_value(*v, buf);
    return {};
}

// Runs a writer; on a refusal drops whatever it appended.
template <class F>
WriteResult atomically(WriteBuf& buf, F&& write_all) {
    const std::size_t mark = buf.size();
    WriteResult r = write_all();
    if (!r) buf.resize(mark);
    return r;
}

BufResult<std::optional<ResourceTexture>> read_texture(Cursor& c) {
    if (!TRY(calyra_buf::read_bool(c))) return std::optional<ResourceTexture>{};
    return std::optional<ResourceTexture>{ResourceTexture{TRY(registries::read_identifier(c))}};
}

WriteResult write_texture(const ResourceTexture& t, WriteBuf& buf) {
    return registries::write_identifier(t.id, buf);
}

}  // namespace

void GameProfileProperties::insert_or_assign(std::string name, ProfilePropertyValue value) {
    for (auto& [n, v] : entries_)
        if (n == name) {
            v = std::move(value);
            return;
        }
    entries_.emplace_back(std::move(name), std::move(value));
}

const ProfilePropertyValue* GameProfileProperties::find(std::string_view name) const {
    for (const auto& [n, v] : entries_)
        if (n == name) return &v;
    return nullptr;
}

std::string_view skin_model_name(SkinModel model) {
    return model == SkinModel::Slim ? "slim" : "wide";
}

BufResult<ProfilePropertyValue> read_profile_property_value(Cursor& c) {
    ProfilePropertyValue v;
    v.value = TRY(calyra_buf::read_string_max_owned(c, kStringMax));
    if (TRY(calyra_buf::read_bool(c)))
        v.signature = TRY(calyra_buf::read_string_max_owned(c, kMaxPropertySignatureChars));
    return v;
}

BufResult<GameProfileProperties> read_profile_properties(Cursor& c) {
    const std::uint32_t count = TRY(calyra_buf::read_varint_u32(c));
    if (count > kMaxProfileProperties) [[unlikely]]
        return tl::unexpected(calyra_buf::BufReadError{
            calyra_buf::buf_error::VecLengthTooLong{count, kMaxProfileProperties}});
    GameProfileProperties props;
    for (std::uint32_t i = 0; i < count; ++i) {
        std::string name = TRY(calyra_buf::read_string_max_owned(c, kMaxPropertyNameChars));
        props.insert_or_assign(std::move(name), TRY(read_profile_property_value(c)));
    }
    return props;
}

BufResult<GameProfile> read_game_profile(Cursor& c) {
    GameProfile p;
    p.uuid = TRY(calyra_buf::read_uuid(c));
    p.name = TRY(calyra_buf::read_string_max_owned(c, kStringMax));
    p.properties = std::make_shared<const GameProfileProperties>(TRY(read_profile_properties(c)));
    return p;
}

BufResult<PartialProfile> read_partial_profile(Cursor& c) {
    PartialProfile p;
    if (TRY(calyra_buf::read_bool(c)))
        p.name = TRY(calyra_buf::read_string_max_owned(c, kMaxPartialNameChars));
    if (TRY(calyra_buf::read_bool(c))) p.id = TRY(calyra_buf::read_uuid(c));
    p.properties = TRY(read_profile_properties(c));
    return p;
}

BufResult<ProfileUnpack> read_profile_unpack(Cursor& c) {
    if (TRY(calyra_buf::read_varint(c)) == 1) return ProfileUnpack{TRY(read_game_profile(c))};
    return ProfileUnpack{TRY(read_partial_profile(c))};
}

BufResult<PlayerSkinPatch> read_player_skin_patch(Cursor& c) {
    PlayerSkinPatch s;
    s.body = TRY(read_texture(c));
    s.cape = TRY(read_texture(c));
    s.elytra = TRY(read_texture(c));
    if (TRY(calyra_buf::read_bool(c)))
        s.model = TRY(calyra_buf::read_varint(c)) == 1 ? SkinModel::Slim : SkinModel::Wide;
    return s;
}

BufResult<Profile> read_profile_component(Cursor& c) {
    ProfileUnpack unpack = TRY(read_profile_unpack(c));
    PlayerSkinPatch skin = TRY(read_player_skin_patch(c));
    return Profile(std::move(unpack), std::move(skin));
}

WriteResult write_profile_properties(const GameProfileProperties& props, WriteBuf& buf) {
    return atomically(buf, [&]() -> WriteResult {
        calyra_buf::write_varint_u32(static_cast<std::uint32_t>(props.size()), buf);
        for (const auto& [name, v] : props) {
            TRY(write_str(name, buf));
            TRY(write_str(v.value, buf));
            TRY(write_opt(v.signature, buf, write_str));
        }
        return {};
    });
}

WriteResult write_game_profile(const GameProfile& p, WriteBuf& buf) {
    return atomically(buf, [&]() -> WriteResult {
        calyra_buf::write_uuid(p.uuid, buf);
        TRY(write_str(p.name, buf));
        return write_profile_properties(*p.properties, buf);
    });
}

WriteResult write_profile_component(const Profile& p, WriteBuf& buf) {
    return atomically(buf, [&]() -> WriteResult {
        if (const auto* full = std::get_if<GameProfile>(p.unpack.get())) {
            calyra_buf::write_u8(1, buf);
            TRY(write_game_profile(*full, buf));
        } else {
            const auto& partial = std::get<PartialProfile>(*p.unpack);
            calyra_buf::write_u8(0, buf);
            TRY(write_opt(partial.name, buf, write_str));
            calyra_buf::write_bool(partial.id.has_value(), buf);
            if (partial.id) calyra_buf::write_uuid(*partial.id, buf);
            TRY(write_profile_properties(partial.properties, buf));
        }
        const PlayerSkinPatch& s = *p.skin_patch;
        TRY(write_opt(s.body, buf, write_texture));
        TRY(write_opt(s.cape, buf, write_texture));
        TRY(write_opt(s.elytra, buf, write_texture));
        calyra_buf::write_bool(s.model.has_value(), buf);
        if (s.model) calyra_buf::write_u8(*s.model == SkinModel::Slim ? 1 : 0, buf);
        return {};
    });
}

Profile clone_profile_component(const Profile& p) {
    return Profile(p);
}

SinkResult ProfilePropertyValue::describe(Formatter& f) const {
    return RecordBuilder(f, "ProfilePropertyValue")
        .field("value", value)
        .field("signature", signature)
        .finish();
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

SinkResult GameProfile::describe(Formatter& f) const {
    return RecordBuilder(f, "GameProfile")
        .field("uuid", uuid)
        .field("name", name)
        .field("properties", *properties)
        .finish();
}

SinkResult PartialProfile::describe(Formatter& f) const {
    return RecordBuilder(f, "PartialProfile")
        .field("name", name)
        .field("id", id)
        .field("properties", properties)
        .finish();
}

SinkResult ResourceTexture::describe(Formatter& f) const {
    return RecordBuilder(f, "ResourceTexture").field("id", id).finish();
}

SinkResult PlayerSkinPatch::describe(Formatter& f) const {
    return RecordBuilder(f, "PlayerSkinPatch")
        .field("body", body)
        .field("cape", cape)
        .field("elytra", elytra)
        .field_with("model",
                    [&](Formatter& inner) -> SinkResult {
                        if (!model) return inner.write("None");
                        return TupleBuilder(inner, "Some")
                            .field_with([&](Formatter& m) {
                                return m.write(*model == SkinModel::Slim ? "Slim" : "Wide");
                            })
                            .finish();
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
