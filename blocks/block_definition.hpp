#pragma once
// The definition of a block state: its kind with one value for each of the
// kind's properties, and the kind's constant behaviour record.
//
// block_state_definition gives the definition of a state, built from the
// constant per-state tables; nothing changes them. A definition is a plain
// value: a copy (clone_box) may be changed by set_property, and as_block_state
// then names the state with the new values.

#include "blocks/block_behavior.hpp"
#include "blocks/block_kind.hpp"
#include "blocks/block_state.hpp"
#include "blocks/detail/catalogue.hpp"
#include "blocks/type_identity.hpp"
#include "calyra-core/describe.hpp"

#include <tl/expected.hpp>

#include <cstdint>
#include <cstring>
#include <optional>
#include <string_view>
#include <unordered_map>

namespace blocks {

// Property name to value text; both texts are constants of the catalogue.
// The map promises no iteration order: a caller that needs one sorts.
using PropertyMap = std::unordered_map<std::string_view, std::string_view>;

// set_property's failure: the kind lacks the name, or the property the value.
struct InvalidProperty {
    friend bool operator==(InvalidProperty, InvalidProperty) = default;
};

class BlockDefinition {
public:
    // Air.
    constexpr BlockDefinition() noexcept = default;

    // The debug form: the kind's type name, then its fields with their values
    // ("OakLog { axis: Y }"), one field a line when the sink's alternate flag
    // is set.
    SinkResult describe(Formatter& sink) const;
    TypeIdentity type_identity() const noexcept { return detail::TYPE_IDENTITIES[kind_]; }
    // A copy that the caller owns and may change.
    BlockDefinition clone_box() const noexcept { return *this; }
    BlockBehavior behavior() const noexcept {
        return detail::BEHAVIORS[detail::KINDS[kind_].behavior];
    }
    // The kind's id text without namespace, such as "oak_log".
    std::string_view id() const noexcept { return detail::KINDS[kind_].id; }
    // The state of this kind with these property values.
    BlockState as_block_state() const noexcept;
    BlockKind block_kind() const noexcept { return BlockKind{kind_}; }
    BlockKind block_kind_id() const noexcept { return block_kind(); }
    // One entry per property, name to value text.
    PropertyMap property_map() const;
    // The text of the named property's value; nothing when the kind has no
    // property of that name.
    std::optional<std::string_view> get_property(std::string_view name) const noexcept;
    // Sets the named property to the value with this text. Fails, changing
    // nothing, when the kind lacks the name or the property the value.
    tl::expected<void, InvalidProperty> set_property(std::string_view name,
                                                     std::string_view value) noexcept;

private:
    friend const BlockDefinition block_state_definition(BlockState state) noexcept;
    template <class K>
    friend const K* definition_as(const BlockDefinition& definition) noexcept;
    template <class K>
    friend K* definition_as(BlockDefinition& definition) noexcept;

    std::uint16_t kind_ = 0;
    // The property bytes in field order: the kind type's object lives here.
    unsigned char values_[MAX_BLOCK_PROPERTIES] = {};
};

// The definition of a state, as constant as the tables it comes from: the
// result is const, so it cannot be changed; clone_box gives a copy that can.
inline const BlockDefinition block_state_definition(BlockState state) noexcept {
    BlockDefinition definition;
    const std::uint32_t kind = kind_number(block_state_kind(state));
    const detail::KindInfo& info = detail::KINDS[kind];
    definition.kind_ = static_cast<std::uint16_t>(kind);
    if (const std::size_t count = detail::LAYOUTS[info.layout].count; count > 0) {
        std::memcpy(definition.values_,
                    &detail::STATE_VALUES[info.values + (state.id() - info.first_state) * count],
                    count);
    }
    return definition;
}

// BLOCK_STATE_TABLE[state] is block_state_definition(state).
struct BlockStateTable {
    const BlockDefinition operator[](BlockState state) const noexcept {
        return block_state_definition(state);
    }
    static constexpr std::size_t size() noexcept { return BLOCK_STATE_COUNT; }
};

inline constexpr BlockStateTable BLOCK_STATE_TABLE{};

}  // namespace blocks
