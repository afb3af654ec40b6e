/*
 * Checks how identifiers, particle kinds, sound events and damage kinds are read from NBT. Each
 * value is serialised and parsed again by TapeOf, whose root tag is handed to the reader under
 * test. Text built with str() is converted to Modified UTF-8, while raw() keeps its bytes as
 * given, so malformed strings reach the readers too.
 */
#include "registries/generated/particle_kinds.hpp"
#include "registries/generated/sound_events.hpp"
#include "registries/identifier.hpp"
#include "registries/open_kinds.hpp"

#include "nbt/tape.hpp"
#include "nbt/write.hpp"

#include <gtest/gtest.h>

using namespace registries;
using nbt::NbtValue;
using nbt::TagKind;

namespace {

// One NBT value parsed into a tape over its own bytes.
class TapeOf {
public:
    explicit TapeOf(const NbtValue& v) {
        EXPECT_TRUE(nbt::write_nbt_tag(v, bytes_));
        calyra_buf::Cursor cur(bytes_);
        auto parsed = nbt::read_network_nbt_borrowed(cur);
        EXPECT_TRUE(parsed && *parsed);
        tape_ = std::move(**parsed);
    }
    // A copied tape would still refer to the bytes of the object it was copied from.
    TapeOf(const TapeOf&) = delete;
    // The tag is used only while this object lives. The tests pass it on within one full
    // expression, so the temporary outlasts the reader's call.
    nbt::TapeTag tag() const { return tape_.root(); }

private:
    // Declared before tape_, so it is destroyed after the tape that refers to it.
    calyra_buf::WriteBuf bytes_;
    nbt::NbtTape tape_;
};

NbtValue str(std::string_view text) {
    return nbt::to_mutf8_owned(text);
}
NbtValue raw(std::string bytes) {
    return NbtValue::of<TagKind::String>(nbt::Mutf8String::from_bytes(std::move(bytes)));
}

TEST(IdentifierNbt, StringsOnlyAndLenientDecoding) {
    EXPECT_FALSE(identifier_from_nbt(TapeOf(NbtValue::of<TagKind::Int>(1)).tag()));
    // C0 80 is how Modified UTF-8 spells U+0000, so it decodes to one NUL character.
    const auto nul = identifier_from_nbt(TapeOf(raw("\xC0\x80")).tag());
    ASSERT_TRUE(nul);
    // The length is given explicitly because the view would otherwise stop at the NUL and be
    // empty.
    EXPECT_EQ(nul->path(), std::string_view("\0", 1));
    EXPECT_EQ(nul->ns(), "minecraft");
    // A string that cannot be decoded still gives an identifier, an empty one, whereas a tag of
    // another type gives none.
    const auto bad = identifier_from_nbt(TapeOf(raw("\xFF")).tag());
    ASSERT_TRUE(bad);
    EXPECT_EQ(bad->to_string(), "minecraft:");
    EXPECT_EQ(identifier_from_nbt(TapeOf(str("srv:thing")).tag())->ns(), "srv");
}

TEST(RegistryNbt, ParticleAndSoundForms) {
    struct Row {
        NbtValue value;
        std::optional<std::uint32_t> particle;
    };
    // ED A0 BD encodes half of a surrogate pair and so names nothing. The Int 21 equals the id of
    // dust but is refused, since particles are read here by name only.
    const Row particles[] = {
        {str("dust"), 21},
        {str("minecraft:dust"), 21},
        {str(":dust"), 21},
        {str("Dust"), std::nullopt},
        {str("other:dust"), std::nullopt},
        {str("no_such_particle"), std::nullopt},
        {raw("\xED\xA0\xBD"), std::nullopt},
        {NbtValue::of<TagKind::Int>(21), std::nullopt},
    };
    for (const auto& r : particles) {
        const auto got = read_particle_kind_nbt(TapeOf(r.value).tag());
        EXPECT_EQ(got ? std::optional(registry_id(*got)) : std::nullopt, r.particle);
    }
    EXPECT_EQ(sound_event_from_nbt(TapeOf(str("minecraft:entity.generic.explode")).tag()),
              SoundEvent(699));
    EXPECT_EQ(sound_event_from_nbt(TapeOf(str("entity.generic.explode")).tag()), SoundEvent(699));
    EXPECT_FALSE(sound_event_from_nbt(TapeOf(NbtValue::of<TagKind::Int>(699)).tag()));
    // 0xC0 opens a two-byte sequence that never ends, and the empty result matches no sound.
    EXPECT_FALSE(sound_event_from_nbt(TapeOf(raw("\xC0")).tag()));
}

TEST(RegistryNbt, DamageKinds) {
    const auto arrow = read_damage_kind_nbt(TapeOf(str("arrow")).tag());
    ASSERT_TRUE(arrow);
    EXPECT_EQ(arrow->builtin(), BuiltinDamageKind::Arrow);
    const auto custom = read_damage_kind_nbt(TapeOf(str("srv:laser")).tag());
    ASSERT_TRUE(custom && custom->is_custom());
    EXPECT_EQ(custom->custom_identifier()->text(), "srv:laser");
    // Here undecodable text does give a value: the empty identifier is no built-in name, so it
    // becomes a custom kind.
    const auto empty = read_damage_kind_nbt(TapeOf(raw("\xFF")).tag());
    ASSERT_TRUE(empty && empty->is_custom());
    EXPECT_EQ(empty->custom_identifier()->to_string(), "minecraft:");
    EXPECT_FALSE(read_damage_kind_nbt(TapeOf(NbtValue::of<TagKind::Byte>(1)).tag()));
}

}  // namespace
