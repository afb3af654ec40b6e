// Packet descriptions as the log lines carry them, character for character.

#include "calyra-protocol/packets/game/packet.hpp"

#include <fmt/format.h>
#include <gtest/gtest.h>

#include <array>
#include <cstdint>
#include <limits>
#include <optional>
#include <utility>

namespace calyra_protocol {
namespace {

using calyra_core::description;
namespace game = packets::game;

// Each pair holds a text and its quoted description. Double quotes, backslashes and control
// characters are escaped, as are the combining accent and the invisible or unusual spaces, in
// lowercase hex without leading zeros. Turkish and Japanese letters, the emoji and the single
// quote stay as they are.
TEST(PacketDescription, TextEscapes) {
    // The raw strings keep their backslashes literally. The case with \0 passes its length of 4,
    // because a string built from the bare literal would end at the zero and hold only "a".
    const std::pair<std::string, std::string> cases[] = {
        {"a\"b\\\t\n", R"("a\"b\\\t\n")"},
        {"it's", R"("it's")"},
        {std::string("a\0b\r", 4), R"("a\0b\r")"},
        {"e\u0301", R"("e\u{301}")"},
        {"a\u00a0b", R"("a\u{a0}b")"},
        {"çğıöşü ÇĞİÖŞÜ", "\"çğıöşü ÇĞİÖŞÜ\""},
        {"\u00ad\u200b\u2028\u202e", R"("\u{ad}\u{200b}\u{2028}\u{202e}")"},
        {"\x7f", R"("\u{7f}")"},
        {"\u3000", R"("\u{3000}")"},
        {"\ue000", R"("\u{e000}")"},
        {"\uff9e\uff9f", "\"\uff9e\uff9f\""},
        {"日本 😀", "\"日本 😀\""},
    };
    for (const auto& [text, want] : cases) EXPECT_EQ(description(text), want) << want;
}

TEST(PacketDescription, FloatsInRecords) {
    // The float nearest to 1e15 is really 999999986991104, so the expected text needs the shortest
    // digits that identify the float, not its exact value. The negative zero must keep its sign.
    game::ClientboundSetHealth health{1e15f, 20, -0.0f};
    EXPECT_EQ(description(health),
              "ClientboundSetHealth { health: 1000000000000000.0, food: 20, saturation: -0.0 }");
    game::ClientboundProjectilePower power{1, 1e15};
    EXPECT_EQ(description(power),
              "ClientboundProjectilePower { id: 1, acceleration_power: 1000000000000000.0 }");
    // 1e15 is still written out in full with a trailing .0, and 1e16 is already in exponent form.
    // 1e-5 below shows the same form for small numbers.
    power.acceleration_power = 1e16;
    EXPECT_EQ(description(power), "ClientboundProjectilePower { id: 1, acceleration_power: 1e16 }");
    power.acceleration_power = 1e-5;
    EXPECT_EQ(description(power), "ClientboundProjectilePower { id: 1, acceleration_power: 1e-5 }");
    power.acceleration_power = std::numeric_limits<double>::quiet_NaN();
    EXPECT_EQ(description(power), "ClientboundProjectilePower { id: 1, acceleration_power: NaN }");
    // Widened to double, 0.1f would print as 0.10000000149011612, so this fails if the float is
    // converted before it is formatted.
    health.health = 0.1f;
    EXPECT_TRUE(description(health).starts_with("ClientboundSetHealth { health: 0.1, "));
}

// The kind decides which members of the method are printed. Add shows the parameters and the
// players as one pair, hence the double parentheses.
TEST(PacketDescription, TeamAddHoldsAPlainPair) {
    game::ClientboundSetPlayerTeam team;
    team.name = "red";
    team.method.kind = game::TeamMethod::Kind::Add;
    // The parameters are optional and have to be created before the next line reaches into them.
    team.method.parameters.emplace();
    team.method.parameters->nametag_visibility = game::NameTagVisibility::HideForOwnTeam;
    team.method.players = {"oyuncu1", "oyuncu2"};
    const std::string text = description(team);
    // Only the start and the end are compared, so the text components between them are not pinned
    // here.
    EXPECT_TRUE(text.starts_with(
        "ClientboundSetPlayerTeam { name: \"red\", method: Add((Parameters { display_name: "))
        << text;
    EXPECT_TRUE(
        text.ends_with("nametag_visibility: HideForOwnTeam, collision_rule: Always, "
                       "color: None, options: 0 }, [\"oyuncu1\", \"oyuncu2\"])) }"))
        << text;
    // The parameters are still set, yet Leave prints the players alone. Remove below prints
    // neither, although both members keep their contents.
    team.method.kind = game::TeamMethod::Kind::Leave;
    EXPECT_EQ(
        description(team),
        "ClientboundSetPlayerTeam { name: \"red\", method: Leave([\"oyuncu1\", \"oyuncu2\"]) }");
    team.method.kind = game::TeamMethod::Kind::Remove;
    EXPECT_EQ(description(team), "ClientboundSetPlayerTeam { name: \"red\", method: Remove }");
}

// The first number of a value picks the case, and the C++ type alone does not: the same
// std::int32_t prints as Int under 1, Direction under 12 and Pose under 20.
TEST(PacketDescription, EntityDataValues) {
    using V = game::EntityDataValue;
    // A byte is stored signed but printed unsigned, so -1 becomes 255. Optional values show None
    // or Some inside their own case name.
    const std::pair<V, std::string> cases[] = {
        {V{0, std::int8_t{-1}}, "Byte(255)"},
        {V{1, std::int32_t{-7}}, "Int(-7)"},
        {V{3, 0.5f}, "Float(0.5)"},
        {V{12, std::int32_t{2}}, "Direction(North)"},
        {V{20, std::int32_t{5}}, "Pose(Crouching)"},
        {V{14, *blocks::BlockState::from_id(1)}, "BlockState(BlockState(id: 1, Stone))"},
        {V{15, *blocks::BlockState::from_id(1)}, "OptionalBlockState(BlockState(id: 1, Stone))"},
        {V{19, std::optional<std::uint32_t>{}}, "OptionalUnsignedInt(OptionalUnsignedInt(None))"},
        {V{19, std::optional<std::uint32_t>{4}},
         "OptionalUnsignedInt(OptionalUnsignedInt(Some(4)))"},
        {V{21, std::int32_t{7}}, "CatVariant(CatVariant { id: 7 })"},
        {V{34, std::int32_t{2}}, "PaintingVariant(PaintingVariant { id: 2 })"},
        {V{35, std::int32_t{6}}, "SnifferState(Rising)"},
        {V{39, std::array<float, 3>{1, 2, 3}}, "Vector3(Vec3f32 { x: 1.0, y: 2.0, z: 3.0 })"},
        {V{42, std::int32_t{1}}, "HumanoidArm(Right)"},
    };
    for (const auto& [value, want] : cases) EXPECT_EQ(description(value), want);
    game::ClientboundSetEntityData data;
    data.id = 3;
    // The first 0 is the item's index in the packet and the second picks the value's case. 0x20
    // prints as 32.
    data.packed_items.push_back({0, V{0, std::int8_t{0x20}}});
    EXPECT_EQ(description(data),
              "ClientboundSetEntityData { id: 3, packed_items: [EntityDataItem { index: 0, value: "
              "Byte(32) }] }");
}

TEST(PacketDescription, CommandGraph) {
    game::ClientboundCommands commands;
    game::BrigadierNodeStub root;
    // Children are positions in the entries list, so 1 means arg, which is stored second. The
    // order in which the entries are assigned below must match.
    root.children = {1};
    game::BrigadierNodeStub arg;
    arg.node_type = game::BrigadierNodeStub::Type::Argument;
    arg.name = "count";
    // The id chooses the parser's case. 3 prints as Integer, and both bounds show None because the
    // range is untouched.
    arg.parser.id = 3;
    arg.is_executable = true;
    commands.tree.entries = {root, arg};
    EXPECT_EQ(description(commands),
              "ClientboundCommands { entries: [BrigadierNodeStub { is_executable: false, children: "
              "[1], redirect_node: None, node_type: Root, is_restricted: false }, "
              "BrigadierNodeStub { is_executable: true, children: [], redirect_node: None, "
              "node_type: Argument { name: \"count\", parser: Integer(BrigadierNumber { min: "
              "None, max: None }), suggestions_type: None }, is_restricted: false }], "
              "root_index: 0 }");
    // One parser is reused on purpose: the id alone decides which members are printed. The
    // registry key set for Resource no longer shows under Float, and Uuid prints neither the key
    // nor the range.
    game::BrigadierParser p;
    p.id = 43;
    EXPECT_EQ(description(p), "Time { min: 0 }");
    p.id = 46;
    // An identifier without a namespace gets minecraft, as the expected text shows.
    p.registry_key = registries::Identifier("item");
    EXPECT_EQ(description(p), "Resource { registry_key: minecraft:item }");
    p.id = 1;
    p.range.min = 0.5;
    EXPECT_EQ(description(p), "Float(BrigadierNumber { min: Some(0.5), max: None })");
    p.id = 56;
    EXPECT_EQ(description(p), "Uuid");
}

TEST(PacketDescription, SmallUnionsAndFlags) {
    // The number inside the stat is looked up according to its kind, so 1 under Mined prints as
    // Stone. The stats print as a map from stat to count.
    EXPECT_EQ(description(game::ClientboundAwardStats{{{game::Stat{game::StatKind::Mined, 1}, 4}}}),
              "ClientboundAwardStats { stats: {Mined(Stone): 4} }");
    game::ClientboundStopSound stop;
    stop.filter.source = game::SoundSource::Hostile;
    EXPECT_EQ(description(stop), "ClientboundStopSound { source: Some(Hostile), name: None }");
    game::ClientboundSetObjective objective;
    objective.objective_name = "o";
    objective.method.kind = game::ObjectiveMethod::Kind::Remove;
    EXPECT_EQ(description(objective),
              "ClientboundSetObjective { objective_name: \"o\", method: Remove }");
    game::ClientboundPlayerAbilities abilities;
    abilities.flags.flying = true;
    // Only the flags are compared, since the packet's remaining fields follow them.
    EXPECT_TRUE(description(abilities).starts_with(
        "ClientboundPlayerAbilities { flags: PlayerAbilitiesFlags { invulnerable: false, flying: "
        "true, can_fly: false, instant_break: false }"))
        << description(abilities);
    game::ClientboundForgetLevelChunk forget;
    forget.pos = {3, -4};
    EXPECT_EQ(description(forget), "ClientboundForgetLevelChunk { pos: ChunkPos { x: 3, z: -4 } }");
}

}  // namespace
}  // namespace calyra_protocol
