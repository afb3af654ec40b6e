/*
 * Reads and changes block definitions through the constant catalogue tables. The kind number picks
 * a row of KINDS, and each property's byte picks an entry in the lists of that property's value
 * type. Byte i belongs to property i throughout, so the catalogue's property order ties together
 * lookup, text output and state numbering.
 */
#include "blocks/block_definition.hpp"

#include "blocks/detail/catalogue.hpp"

namespace blocks {
namespace {

using detail::KINDS;
using detail::PropertyInfo;
using detail::VALUE_TYPES;

// Names are matched exactly; string_view compares lengths before bytes.
std::optional<std::size_t> find(std::span<const PropertyInfo> props, std::string_view name) {
    for (std::size_t i = 0; i < props.size(); ++i) {
        if (props[i].name == name) return i;
    }
    return std::nullopt;
}

// The stored byte must be below the type's count, since nothing tests it here; set_property keeps
// to that bound.
std::string_view text_of(const PropertyInfo& p, std::uint8_t stored) {
    return VALUE_TYPES[p.type].texts[stored];
}

// A boolean is written as plain text, so it takes the sink's width, fill,
// alignment and precision; the debug names of the other values ignore them.
SinkResult write_value(const PropertyInfo& p, std::uint8_t stored, Formatter& sink) {
    std::string_view name = VALUE_TYPES[p.type].debug_names[stored];
    return p.boolean ? write_padded(sink, name) : sink.write(name);
}

}  // namespace

SinkResult BlockDefinition::describe(Formatter& sink) const {
    const detail::KindInfo& info = KINDS[kind_];
    RecordBuilder record(sink, info.type_name);
    auto props = detail::properties_of(info);
    for (std::size_t i = 0; i < props.size(); ++i) {
        record.field_with(props[i].field,
                          [&](Formatter& to) { return write_value(props[i], values_[i], to); });
    }
    return record.finish();
}

// Treats the properties as digits of a mixed-radix number, the first most significant, and adds
// the result to the kind's first state. With counts 3 and 2 and value indices 2 and 1, offset goes
// from 0 to 2, then to 2 * 2 + 1 = 5.
BlockState BlockDefinition::as_block_state() const noexcept {
    const detail::KindInfo& info = KINDS[kind_];
    auto props = detail::properties_of(info);
    std::uint32_t offset = 0;
    for (std::size_t i = 0; i < props.size(); ++i) {
        offset = offset * props[i].count + detail::value_index(props[i], values_[i]);
    }
    return BlockState::from_id_or_air(info.first_state + offset);
}

PropertyMap BlockDefinition::property_map() const {
    PropertyMap map;
    auto props = detail::properties_of(KINDS[kind_]);
    for (std::size_t i = 0; i < props.size(); ++i)
        map.emplace(props[i].name, text_of(props[i], values_[i]));
    return map;
}

std::optional<std::string_view> BlockDefinition::get_property(
    std::string_view name) const noexcept {
    auto props = detail::properties_of(KINDS[kind_]);
    auto i = find(props, name);
    if (!i) return std::nullopt;
    return text_of(props[*i], values_[*i]);
}

tl::expected<void, InvalidProperty> BlockDefinition::set_property(std::string_view name,
                                                                  std::string_view value) noexcept {
    auto props = detail::properties_of(KINDS[kind_]);
    auto i = find(props, name);
    if (!i) return tl::unexpected(InvalidProperty{});
    const detail::ValueTypeInfo& type = VALUE_TYPES[props[*i].type];
    // The number stored is the position in the type's text list, the same one text_of reads back.
    // The byte is written only on a match.
    for (std::uint8_t number = 0; number < type.count; ++number) {
        if (type.texts[number] == value) {
            values_[*i] = number;
            return {};
        }
    }
    return tl::unexpected(InvalidProperty{});
}

}  // namespace blocks
