/*
 * Carries ModifierDisplay to and from the wire, into the hash and into text, and defines the error
 * and the depth counter of NestingGuard. The four Display functions turn on the same variant
 * index: 0 Default, 1 Hidden, 2 Override. Only Override has content, which each of them hands on
 * to Text.
 */
#include "calyra-inventory/components/effects.hpp"
#include "calyra-inventory/field_variant_members.hpp"

namespace calyra_inventory {

calyra_buf::BufReadError NestingGuard::error() {
    return calyra_buf::custom_error(
        fmt::format("Nested values are deeper than {} levels", kMaxValueNesting));
}

// One counter per thread, so values handled on different threads do not use up each other's
// levels.
thread_local std::size_t NestingGuard::depth_ = 0;

namespace form {

BufResult<ModifierDisplay> Display::read(Cursor& c) {
    switch (TRY(calyra_buf::read_varint(c))) {
        case 1:
            return ModifierDisplay{ModifierDisplay::Hidden{}};
        case 2:
            return ModifierDisplay{ModifierDisplay::Override{TRY(Text::read(c))}};
        // Unknown numbers are accepted, not refused: a type of 7 becomes Default and is written
        // back as 0.
        default:
            return ModifierDisplay{};
    }
}

WriteResult Display::write(const ModifierDisplay& v, WriteBuf& b) {
    const std::size_t mark = b.size();
    calyra_buf::write_varint(static_cast<std::int32_t>(v.value.index()), b);
    if (const auto* o = std::get_if<ModifierDisplay::Override>(&v.value)) {
        if (auto r = Text::write(o->text, b); !r) {
            // Takes back the type number too, so a failed text leaves no Override without its
            // content.
            b.resize(mark);
            return r;
        }
    }
    return {};
}

HashResult Display::hash(ComponentHasher& h, const HashContext& ctx, const ModifierDisplay& v) {
    switch (v.value.index()) {
        case 0:
            return calyra_core::component_hash_str(h, "default"), HashResult{};
        case 1:
            return calyra_core::component_hash_str(h, "hidden"), HashResult{};
        default: {
            // Unlike the two plain strings above, Override hashes as a map with the one key
            // "text". If the text fails, TRY returns before finish passes the map to h.
            PairList pairs;
            TRY(pairs.field("text", [&](ComponentHasher& th) {
                return Text::hash(th, ctx, std::get<ModifierDisplay::Override>(v.value).text);
            }));
            pairs.finish(h);
            return {};
        }
    }
}

void Display::describe(Describer& d, const ModifierDisplay& v) {
    switch (v.value.index()) {
        case 0:
            return d.put("Default");
        case 1:
            return d.put("Hidden");
        default:
            describe_tuple(d, "Override", [&](Describer& id) {
                Text::describe(id, std::get<ModifierDisplay::Override>(v.value).text);
            });
    }
}

}  // namespace form

}  // namespace calyra_inventory

namespace calyra_inventory {

template class FieldVariant<ModifierDisplay::Default, ModifierDisplay::Hidden,
                            ModifierDisplay::Override>;

}  // namespace calyra_inventory
