/*
 * Writes values held by packet records as readable text: structs as records of named fields, enums
 * as the enumerator's name, variants under the name of the alternative they hold. Each writer
 * sends its output through the Formatter and returns a SinkResult, so a failed write reaches the
 * caller.
 */
#include "calyra-protocol/describe_shared.hpp"
#include "calyra-inventory/component_value.hpp"

namespace calyra_core {

SinkResult Describe<calyra_inventory::ItemStack>::write(Formatter& f,
                                                        const calyra_inventory::ItemStack& v) {
    // The describing call returns nothing that is used here; its outcome is read from `result`,
    // which must therefore be declared before the describer that is built on it.
    SinkResult result;
    calyra_inventory::Describer d(f, result);
    calyra_inventory::describe_item_stack(d, v);
    return result;
}

SinkResult Describe<calyra_inventory::TypedDataComponent>::write(
    Formatter& f, const calyra_inventory::TypedDataComponent& v) {
    SinkResult result;
    calyra_inventory::Describer d(f, result);
    calyra_inventory::describe_typed_data_component(d, v);
    return result;
}

SinkResult Describe<Vec3>::write(Formatter& f, const Vec3& v) {
    return RecordBuilder(f, "Vec3").field("x", v.x).field("y", v.y).field("z", v.z).finish();
}

SinkResult Describe<PackedVec3>::write(Formatter& f, const PackedVec3& v) {
    if (const auto* n = std::get_if<PackedVec3::Normal>(&v.value))
        return RecordBuilder(f, "Normal")
            .field("a", n->a)
            .field("b", n->b)
            .field("c", n->c)
            .finish();
    if (const auto* e = std::get_if<PackedVec3::Extended>(&v.value))
        return RecordBuilder(f, "Extended")
            .field("a", e->a)
            .field("b", e->b)
            .field("c", e->c)
            .field("d", e->d)
            .finish();
    // Neither alternative with fields is held, so the bare name is the whole description.
    return f.write("Zero");
}

SinkResult Describe<Direction>::write(Formatter& f, Direction v) {
    // Indexed by the enumerator's value, so the order must follow the enum: 5 gives East, while 6
    // is past the end and is described as a plain number.
    static constexpr std::string_view kNames[] = {"Down", "Up", "North", "South", "West", "East"};
    const auto n = static_cast<std::size_t>(v);
    if (n < std::size(kNames)) return f.write(kNames[n]);
    return describe_value(f, static_cast<std::uint8_t>(v));
}

SinkResult Describe<calyra_chat::FormattingCode>::write(Formatter& f,
                                                        calyra_chat::FormattingCode v) {
    // Same indexing rule: 0 to 15 are the colours, 16 to 20 the styles and 21 is Reset.
    static constexpr std::string_view kNames[] = {
        "Black", "DarkBlue",    "DarkGreen", "DarkAqua", "DarkRed",    "DarkPurple",
        "Gold",  "Gray",        "DarkGray",  "Blue",     "Green",      "Aqua",
        "Red",   "LightPurple", "Yellow",    "White",    "Obfuscated", "Strikethrough",
        "Bold",  "Underline",   "Italic",    "Reset"};
    const auto n = static_cast<std::size_t>(v);
    if (n < std::size(kNames)) return f.write(kNames[n]);
    return describe_value(f, static_cast<std::uint8_t>(v));
}

SinkResult Describe<GameMode>::write(Formatter& f, GameMode v) {
    static constexpr std::string_view kNames[] = {"Survival", "Creative", "Adventure", "Spectator"};
    const auto n = static_cast<std::size_t>(v);
    if (n < std::size(kNames)) return f.write(kNames[n]);
    return describe_value(f, static_cast<std::uint8_t>(v));
}

SinkResult Describe<SoundEventHolder>::write(Formatter& f, const SoundEventHolder& v) {
    if (const auto* s = std::get_if<registries::SoundEvent>(&v.value))
        return describe_tuple1(f, "Reference", *s);
    const auto& custom = std::get<CustomSound>(v.value);
    // Nests one description in the other, in the shape Direct(CustomSound { sound_id, range });
    // the inner record is built on the formatter handed to the lambda.
    return TupleBuilder(f, "Direct")
        .field_with([&](Formatter& inner) {
            return RecordBuilder(inner, "CustomSound")
                .field("sound_id", custom.sound_id)
                .field("range", custom.range)
                .finish();
        })
        .finish();
}

}  // namespace calyra_core
