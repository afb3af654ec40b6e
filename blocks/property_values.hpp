#pragma once
// Property values: every property of a kind takes one value of a small closed
// set, an enumeration of its own (Facing, Axis, WaterLevel, ...) or a plain
// boolean. A value has a text ("north", "7", "true"), the form of the game's
// block-state files and of property access by name, and a debug name ("North",
// "_7", "true") that the debug forms print.

#include "blocks/block_state.hpp"
#include "blocks/generated/values.hpp"
#include "calyra-core/describe.hpp"

#include <array>
#include <concepts>
#include <cstdint>
#include <optional>
#include <string_view>

namespace blocks {

template <class V>
concept PropertyValue = requires {
    ValueTraits<V>::TEXTS;
    ValueTraits<V>::DEBUG_NAMES;
};

template <PropertyValue V>
constexpr std::size_t value_count() noexcept {
    return ValueTraits<V>::TEXTS.size();
}

template <PropertyValue V>
constexpr std::string_view to_text(V value) noexcept {
    return ValueTraits<V>::TEXTS[static_cast<std::uint8_t>(value)];
}

// The value whose text is exactly this one: no trimming, no case folding and
// no reading of numbers ("07" and "+7" match nothing).
template <PropertyValue V>
constexpr std::optional<V> from_text(std::string_view text) noexcept {
    const auto& texts = ValueTraits<V>::TEXTS;
    for (std::size_t i = 0; i < texts.size(); ++i) {
        if (texts[i] == text) return static_cast<V>(i);
    }
    return std::nullopt;
}

// Writes the debug name in one piece. A boolean is written as plain text, so
// it takes the sink's width, fill, alignment and precision; other values
// ignore them.
template <PropertyValue V>
SinkResult debug_name(V value, Formatter& sink) {
    if constexpr (std::same_as<V, bool>) {
        return write_padded(sink, ValueTraits<bool>::DEBUG_NAMES[value]);
    } else {
        return sink.write(ValueTraits<V>::DEBUG_NAMES[static_cast<std::uint8_t>(value)]);
    }
}

// Per state: 0 when the state's kind has no "facing" of type Facing, else
// 1 + the value number (1 north, 2 south, 3 west, 4 east).
extern const std::array<std::uint16_t, BLOCK_STATE_COUNT> FACING_TABLE;
// Per state: 0 when the kind has no "open", 1 open, 2 closed.
extern const std::array<std::uint16_t, BLOCK_STATE_COUNT> OPEN_TABLE;

}  // namespace blocks
