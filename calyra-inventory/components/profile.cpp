#include "calyra-inventory/components/profile.hpp"

namespace calyra_inventory {

namespace {

using form::Optional;
using form::String;

constexpr std::uint32_t kMaxProperties = 16;

BufResult<GameProfileProperties> read_properties(Cursor& c) {
    const std::uint32_t count = TRY(calyra_buf::read_varint_u32(c));
    if (count > kMaxProperties) [[unlikely]]
        return tl::unexpected(BufReadError(calyra_buf::buf_error::VecLengthTooLong{count, kMaxProperties}));
    std::vector<std::pair<std::string, ProfilePropertyValue>> pairs;
    pairs.reserve(count);
    for (std::uint32_t i = 0; i < count; ++i) {
        std::string name = TRY(calyra_buf::read_string_max_owned(c, 16));
        ProfilePropertyValue value;
        value.value = TRY(calyra_buf::read_string(c));
        if (TRY(calyra_buf::read_bool(c))) value.signature = TRY(calyra_buf::read_string_max_owned(c, 1024));
        pairs.emplace_back(std::move(name), std::move(value));
    }
    return GameProfileProperties::from_pairs(std::move(pairs));
}

WriteResult write_properties(const GameProfileProperties& p, WriteBuf& b) {
    calyra_buf::write_varint_u32(static_cast<std::uint32_t>(p.size()), b);
    for (const auto& [name, value] : p) {
        TRY(calyra_buf::write_string(name, b));
        TRY(calyra_buf::write_string(value.value, b));
        TRY(Optional<String>::write(value.signature, b));
    }
    return {};
}

BufResult<std::optional<Identifier>> read_texture(Cursor& c) { return Optional<form::Ident>::read(c); }

void add_properties(PairList& pairs, const GameProfileProperties& p) {
    ElementList list(p.size());
    for (const auto& [name, value] : p) {
        PairList property;
        property.add(string_hash("name"), string_hash(name));
        property.add(string_hash("value"), string_hash(value.value));
        if (value.signature) property.add(string_hash("signature"), string_hash(*value.signature));
        list.add(*hash_fresh([&](ComponentHasher& ph) { property.finish(ph); }));
    }
    pairs.add(string_hash("properties"), *hash_fresh([&](ComponentHasher& lh) { list.finish(lh); }));
}

std::uint32_t uuid_hash(const calyra_buf::Uuid& u) {
    return *hash_fresh([&](ComponentHasher& h) { calyra_core::component_hash_uuid_string(h, u); });
}

std::uint32_t identifier_hash(const Identifier& id) {
    return *hash_fresh([&](ComponentHasher& h) { calyra_core::component_hash_identifier(h, id); });
}

}  // namespace

namespace form {

BufResult<ResolvableProfile> Profile::read(Cursor& c) {
    ResolvableProfile p;
    if (TRY(calyra_buf::read_varint(c)) == 1) {
        GameProfile g;
        g.uuid = TRY(calyra_buf::read_uuid(c));
        g.name = TRY(calyra_buf::read_string(c));
        g.properties = std::make_shared<const GameProfileProperties>(TRY(read_properties(c)));
        p.unpack = std::move(g);
    } else {
        PartialProfile partial;
        partial.name = TRY(Optional<StringMax<16>>::read(c));
        partial.id = TRY(calyra_buf::read_optional<calyra_buf::wire::Uuid>(c));
        partial.properties = TRY(read_properties(c));
        p.unpack = std::move(partial);
    }
    p.skin_patch.body = TRY(read_texture(c));
    p.skin_patch.cape = TRY(read_texture(c));
    p.skin_patch.elytra = TRY(read_texture(c));
    if (TRY(calyra_buf::read_bool(c)))
        p.skin_patch.model = TRY(calyra_buf::read_varint(c)) == 1 ? SkinModel::Slim : SkinModel::Wide;
    return p;
}

WriteResult Profile::write(const ResolvableProfile& v, WriteBuf& b) {
    const std::size_t mark = b.size();
    auto body = [&]() -> WriteResult {
        if (const auto* g = std::get_if<GameProfile>(&v.unpack)) {
            calyra_buf::write_u8(1, b);
            calyra_buf::write_uuid(g->uuid, b);
            TRY(calyra_buf::write_string(g->name, b));
            TRY(write_properties(*g->properties, b));
        } else {
            const auto& partial = std::get<PartialProfile>(v.unpack);
            calyra_buf::write_u8(0, b);
            TRY(Optional<String>::write(partial.name, b));
            TRY(calyra_buf::write_optional<calyra_buf::wire::Uuid>(partial.id, b));
            TRY(write_properties(partial.properties, b));
        }
        TRY(Optional<Ident>::write(v.skin_patch.body, b));
        TRY(Optional<Ident>::write(v.skin_patch.cape, b));
        TRY(Optional<Ident>::write(v.skin_patch.elytra, b));
        calyra_buf::write_bool(v.skin_patch.model.has_value(), b);
        if (v.skin_patch.model) calyra_buf::write_u8(*v.skin_patch.model == SkinModel::Slim ? 1 : 0, b);
        return {};
    };
    auto r = body();
    if (!r) b.resize(mark);
    return r;
}

HashResult Profile::hash(ComponentHasher& h, const HashContext&, const ResolvableProfile& v) {
    PairList pairs;
    if (const auto* g = std::get_if<GameProfile>(&v.unpack)) {
        pairs.add(string_hash("id"), uuid_hash(g->uuid));
        pairs.add(string_hash("name"), string_hash(g->name));
        if (!g->properties->empty()) add_properties(pairs, *g->properties);
    } else {
        const auto& partial = std::get<PartialProfile>(v.unpack);
        if (partial.name) pairs.add(string_hash("name"), string_hash(*partial.name));
        if (partial.id) pairs.add(string_hash("id"), uuid_hash(*partial.id));
        if (!partial.properties.empty()) add_properties(pairs, partial.properties);
    }
    const auto& skin = v.skin_patch;
    if (skin.body) pairs.add(string_hash("texture"), identifier_hash(*skin.body));
    if (skin.cape) pairs.add(string_hash("cape"), identifier_hash(*skin.cape));
    if (skin.elytra) pairs.add(string_hash("elytra"), identifier_hash(*skin.elytra));
    if (skin.model) pairs.add(string_hash("model"), string_hash(*skin.model == SkinModel::Slim ? "slim" : "wide"));
    pairs.finish(h);
    return {};
}

void Profile::describe(Describer& d, const ResolvableProfile& v) {
    RecordDescriber r(d, "Profile");
    r.field("unpack", [&](Describer& ud) {
        if (const auto* g = std::get_if<GameProfile>(&v.unpack)) {
            describe_tuple(ud, "Full", [&](Describer& gd) {
                RecordDescriber gr(gd, "GameProfile");
                gr.field("uuid", [&](Describer& fd) { fd.putf("{}", g->uuid); });
                gr.field("name", [&](Describer& fd) { fd.put(quoted_text(g->name)); });
                gr.finish();
            });
        } else {
            const auto& partial = std::get<PartialProfile>(v.unpack);
            describe_tuple(ud, "Partial", [&](Describer& pd) {
                RecordDescriber pr(pd, "PartialProfile");
                pr.field("name", [&](Describer& fd) { Optional<String>::describe(fd, partial.name); });
                pr.finish();
            });
        }
    });
    r.finish();
}

}  // namespace form

}  // namespace calyra_inventory
