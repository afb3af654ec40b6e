/*
 * Reads one dimension type from a tape compound into a record. The two integers are required and
 * the first that fails ends the read, while the flag may stay absent. The whole compound, with the
 * keys already read, is then copied into the map as owned values.
 */
#include "calyra-core/dimension_type.hpp"

#include "nbt/mutf8.hpp"

namespace calyra_core {

DimensionKindElement::DimensionKindElement() = default;
DimensionKindElement::DimensionKindElement(const DimensionKindElement&) = default;
DimensionKindElement::DimensionKindElement(DimensionKindElement&&) noexcept = default;
DimensionKindElement& DimensionKindElement::operator=(const DimensionKindElement&) = default;
DimensionKindElement& DimensionKindElement::operator=(DimensionKindElement&&) noexcept = default;
DimensionKindElement::~DimensionKindElement() = default;
// The scalars come first, so a differing height settles the result without walking the map.
bool operator==(const DimensionKindElement& a, const DimensionKindElement& b) {
    return a.height == b.height && a.min_y == b.min_y && a.ultrawarm == b.ultrawarm &&
           a.fields == b.fields;
}

namespace {

DeResult<std::int32_t> read_int_field(const nbt::TapeCompound& c, std::string_view key,
                                      std::string_view context) {
    return read_field(c, key, context, [](const nbt::TapeTag& t) { return t.as_int(); });
}

}  // namespace

DeResult<DimensionKindElement> read_dimension_kind_element(const nbt::TapeCompound& compound) {
    DimensionKindElement e;
    e.height = TRY(read_int_field(compound, "height", "DimensionKindElement::height"));
    e.min_y = TRY(read_int_field(compound, "min_y", "DimensionKindElement::min_y"));
    e.ultrawarm = read_optional_field(compound, "ultrawarm", read_byte_flag);
    // A map takes its hasher at construction, so it is replaced before it is filled. The 8 is a
    // starting bucket count, not a limit.
    e.fields = decltype(e.fields)(8, registries::KeyedTextHasher::random());
    for (const nbt::TapeEntry& entry : compound)
        e.fields.insert_or_assign(std::string(nbt::mutf8_to_utf8(entry.name).view()),
                                  nbt::tape_tag_to_owned(entry.value));
    return e;
}

}  // namespace calyra_core
