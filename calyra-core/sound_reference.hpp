#pragma once
// Sounds named by registry data and item components: one of the game's
// sound events, or a sound of the server's own by identifier with an
// optional audible range.

#include "calyra-buf/cursor.hpp"
#include "calyra-buf/error.hpp"
#include "calyra-core/nbt_record.hpp"
#include "registries/generated/sound_events.hpp"
#include "registries/identifier.hpp"

#include <optional>
#include <string_view>
#include <variant>
#include <vector>

namespace calyra_core {

struct CustomSound {
    registries::Identifier sound_id;
    std::optional<float> range;
    friend bool operator==(const CustomSound&, const CustomSound&) = default;
};

// A Reference to a sound event, or the direct form.
struct SoundEventHolder {
    std::variant<registries::SoundEvent, CustomSound> value;
    friend bool operator==(const SoundEventHolder&, const SoundEventHolder&) = default;
};

// "sound_id" (a String, required) and "range" (a Float, kept when it is one).
DeResult<CustomSound> read_custom_sound(const nbt::TapeCompound& compound);

// The required-field form: a String naming a known sound event gives the
// reference, a compound a custom sound; anything else MissingField.
DeResult<SoundEventHolder> read_sound_event_holder_field(const nbt::TapeCompound& compound,
                                                         std::string_view name);

// The wire form: an identifier, a presence flag, then the range as f32.
calyra_buf::BufResult<CustomSound> read_custom_sound_wire(calyra_buf::Cursor& cur);

// A list of Strings each naming a known sound event, as references in
// order; any other value, or one unknown name, gives none.
std::optional<std::vector<SoundEventHolder>> read_sound_reference_list(const nbt::TapeTag& tag);

}  // namespace calyra_core
