/*
 * Checks how player profiles and their properties are read from bytes, written, cloned and
 * described. The helpers assemble wire bytes by hand, so the reader is tested on input that did
 * not come from the matching writer; the wire form test then feeds the writer's output back
 * through the reader. Failure cases compare the error itself, and some also check where the cursor
 * stopped or that the output buffer is unchanged.
 */
#include "calyra-core/game_profile.hpp"

#include "calyra-buf/string.hpp"
#include "calyra-buf/varint.hpp"

#include <gtest/gtest.h>

namespace calyra_core {
namespace {

using calyra_buf::Cursor;
using calyra_buf::WriteBuf;

// The length prefix counts bytes, not characters, so a two-byte character adds 2 to it.
void put_string(WriteBuf& b, std::string_view s) {
    calyra_buf::write_varint_u32(static_cast<std::uint32_t>(s.size()), b);
    calyra_buf::append_bytes(b, s.data(), s.size());
}

// On the wire a property is its name, its value and a flag byte; the signature string follows only
// when that flag is 1.
void put_property(WriteBuf& b, std::string_view name, std::string_view value,
                  std::optional<std::string_view> sig = {}) {
    put_string(b, name);
    put_string(b, value);
    b.push_back(sig ? 1 : 0);
    if (sig) put_string(b, *sig);
}

TEST(GameProfile, PropertiesCountLimitAndDuplicates) {
    // The braces make a buffer holding the single byte 16, which is the property count, not a
    // buffer of sixteen bytes.
    WriteBuf sixteen{16};
    for (int i = 0; i < 16; ++i) put_property(sixteen, fmt::format("p{}", i), "v");
    Cursor c(sixteen);
    auto ok = read_profile_properties(c);
    ASSERT_TRUE(ok) << ok.error().display();
    EXPECT_EQ(ok->size(), 16u);

    // No properties follow this count, so the limit error can only come out if the count is
    // checked before the first property is read.
    WriteBuf seventeen{17};
    Cursor c17(seventeen);
    auto err = read_profile_properties(c17);
    ASSERT_FALSE(err);
    EXPECT_EQ(err.error(),
              calyra_buf::BufReadError(calyra_buf::buf_error::VecLengthTooLong{17, 16}));
    EXPECT_EQ(c17.position(), 1u);  // nothing read after the count

    // The count says 3 but two names are equal. The later value replaces the earlier one whole, so
    // the signature "sig" goes too, while the key keeps its first place in the order.
    WriteBuf dup{3};
    put_property(dup, "textures", "first", "sig");
    put_property(dup, "other", "x");
    put_property(dup, "textures", "second");
    Cursor cd(dup);
    auto props = read_profile_properties(cd);
    ASSERT_TRUE(props);
    ASSERT_EQ(props->size(), 2u);
    EXPECT_EQ(props->begin()->first, "textures");
    EXPECT_EQ(props->begin()->second, (ProfilePropertyValue{"second", std::nullopt}));
    WriteBuf out;
    ASSERT_TRUE(write_profile_properties(*props, out));
    // The written count is the size of the map, 2, and not the 3 that was read.
    EXPECT_EQ(out[0], 2);
}

TEST(GameProfile, StringLimits) {
    // A partial name is bounded by 4 * 16 bytes, not by its 17 characters.
    WriteBuf name17{0, 1};
    put_string(name17, "abcdefghijklmnopq");
    // The reader needs six of these zeros: an absent id, a property count of 0, and absent body,
    // cape, elytra and model.
    name17.insert(name17.end(), {0, 0, 0, 0, 0, 0, 0, 0});
    Cursor c(name17);
    auto p = read_profile_component(c);
    ASSERT_TRUE(p) << p.error().display();
    EXPECT_EQ(std::get<PartialProfile>(*p->unpack).name, "abcdefghijklmnopq");

    WriteBuf name65{0, 1};
    put_string(name65, std::string(65, 'a'));
    Cursor c65(name65);
    auto too_long = read_profile_component(c65);
    ASSERT_FALSE(too_long);
    EXPECT_EQ(too_long.error(),
              calyra_buf::BufReadError(calyra_buf::buf_error::StringLengthTooLong{65, 64}));

    // A name the reader took (32767 characters) can be too long to write.
    GameProfile big;
    big.name.assign(32767, 'a').append("\xC3\xA9");
    // The buffer already holds one byte of output, and the refused write must leave it exactly so.
    // The name takes 32767 + 2 = 32769 bytes, since the last character is two bytes long.
    WriteBuf out{9};
    auto w = write_game_profile(big, out);
    ASSERT_FALSE(w);
    EXPECT_EQ(w.error().display(), "String too big (was 32769 bytes encoded, max 32767)");
    EXPECT_EQ(out, WriteBuf{9});
}

TEST(GameProfile, ComponentWireForm) {
    EXPECT_EQ(
        [] {
            WriteBuf out;
            EXPECT_TRUE(write_profile_component(Profile{}, out));
            return out;
        }(),
        (WriteBuf{0, 0, 0, 0, 0, 0, 0, 0}));

    GameProfile full;
    full.uuid = calyra_buf::Uuid::from_halves(1, 2);
    full.name = "Steve";
    GameProfileProperties props;
    props.insert_or_assign("textures", {"abc", std::string("sig")});
    full.properties = std::make_shared<const GameProfileProperties>(props);
    PlayerSkinPatch skin;
    skin.cape = ResourceTexture{registries::Identifier("entity/cape")};
    skin.model = SkinModel::Slim;
    const Profile profile(full, skin);

    WriteBuf bytes;
    ASSERT_TRUE(write_profile_component(profile, bytes));
    EXPECT_EQ(bytes[0], 1);
    Cursor c(bytes);
    auto back = read_profile_component(c);
    ASSERT_TRUE(back) << back.error().display();
    // The profile read back has a property map of its own, so this equality has to compare the
    // maps' contents, not their pointers.
    EXPECT_EQ(*back, profile);
    EXPECT_TRUE(c.at_end());

    // Any selector but 1 is partial; a model id other than 1 is wide.
    WriteBuf odd{2, 0, 0, 0, 0, 0, 0, 1, 5};
    Cursor co(odd);
    auto p = read_profile_component(co);
    ASSERT_TRUE(p);
    EXPECT_TRUE(std::holds_alternative<PartialProfile>(*p->unpack));
    EXPECT_EQ(p->skin_patch->model, SkinModel::Wide);

    // Truncated anywhere: an error, never a partial value.
    for (std::size_t n = 0; n < bytes.size(); ++n) {
        // The length n stops one short of the whole, so each proper prefix is tried, the empty one
        // included.
        Cursor ct(bytes.data(), n);
        EXPECT_FALSE(read_profile_component(ct)) << n;
    }
}

TEST(GameProfile, CloneSharesTheFullProfilesProperties) {
    GameProfile full;
    GameProfileProperties props;
    props.insert_or_assign("textures", {"abc", std::nullopt});
    full.properties = std::make_shared<const GameProfileProperties>(props);
    auto original = std::make_unique<Profile>(ProfileUnpack{full}, PlayerSkinPatch{});
    Profile copy = clone_profile_component(*original);
    // This refers into the copy, not the original, so it stays valid after the reset below.
    const auto& shared = std::get<GameProfile>(*copy.unpack).properties;
    EXPECT_EQ(shared.get(), std::get<GameProfile>(*original->unpack).properties.get());
    // The three owners are full, the profile inside original, and the copy.
    EXPECT_EQ(shared.use_count(), 3);
    original.reset();
    EXPECT_EQ(shared->find("textures")->value, "abc");
}

TEST(GameProfile, Descriptions) {
    PlayerSkinPatch skin;
    skin.model = SkinModel::Slim;
    EXPECT_EQ(description(Profile(PartialProfile{}, skin)),
              "Profile { unpack: Partial(PartialProfile { name: None, id: None, properties: "
              "GameProfileProperties { "
              "map: {} } }), skin_patch: PlayerSkinPatch { body: None, cape: None, elytra: None, "
              "model: Some(Slim) } }");
    GameProfileProperties props;
    props.insert_or_assign("textures", {"v", std::string("s")});
    EXPECT_EQ(description(props),
              "GameProfileProperties { map: {\"textures\": ProfilePropertyValue { value: \"v\", "
              "signature: Some(\"s\") }} }");
    // Passing true selects the form spread over several lines, with four-space indents and
    // trailing commas.
    EXPECT_EQ(description(GameProfileProperties{}, true),
              "GameProfileProperties {\n    map: {},\n}");
}

}  // namespace
}  // namespace calyra_core
