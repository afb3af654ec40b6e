/*
 * Defines the records that a component can carry inline in place of a registry id, and the forms
 * for their less regular parts. Each record lists its fields in wire order through fields, and the
 * aliases at the end pair it with a server registry through HolderOf. Reading therefore starts
 * with the holder's number and goes on into the record only when that number is 0. Sounds inside a
 * record repeat the scheme with a number of their own, handled by form::Sound. The two asset forms
 * exist mainly because their hash differs from that of an ordinary record.
 */
#pragma once
// The holders of component values (sounds, instruments, songs, trim
// materials, paintings) and the holder sets of the built-in registries.

#include "calyra-inventory/components/holder_set.hpp"
#include "calyra-inventory/components/shared.hpp"
#include "calyra-inventory/components/text.hpp"

#include "calyra-core/sound_reference.hpp"
#include "registries/generated/sound_events.hpp"

#include <algorithm>
#include <cstdint>
#include <variant>
#include <vector>

namespace calyra_inventory {

using calyra_core::CustomSound;
using calyra_core::SoundEventHolder;

namespace form {

// A sound: VarInt n, 0 followed by an inline sound (identifier, optional
// range), 1 to 1968 the sound event n - 1; anything higher is refused with
// UnexpectedEnumVariant carrying n - 1.
struct Sound {
    using value_type = SoundEventHolder;
    // A reference to a low event id takes a single byte.
    static constexpr std::size_t min_size = 1;
    static BufResult<value_type> read(Cursor& c);
    static WriteResult write(const value_type& v, WriteBuf& b);
    // A reference as the sound's identifier, an inline sound as the map of
    // "sound_id" and "range" (the empty value without a range).
    static HashResult hash(ComponentHasher& h, const HashContext& ctx, const value_type& v);
    static void describe(Describer& d, const value_type& v);
};

// The pair of an armour material and the asset suffix that replaces it:
// hashed as the list of the identifier and the suffix.
struct AssetOverride;

}  // namespace form

// True when the sound is the reference to that sound event (an inline sound
// never is, whatever its identifier).
inline bool is_sound_reference(const SoundEventHolder& s, registries::SoundEvent event) {
    // get_if gives nullptr for an inline sound, so the pointer is tested before the events are
    // compared.
    const auto* ref = std::get_if<registries::SoundEvent>(&s.value);
    return ref && *ref == event;
}

// As the inline side of a holder, an instrument playing sound event 4 starts with 0 from the
// holder and 5 from the sound (4 + 1), followed by the use duration, the range and the
// description.
struct InstrumentData {
    static constexpr std::string_view record_name = "InstrumentData";
    SoundEventHolder sound_event;
    float use_duration = 0;
    // Belongs to the instrument and is always present, unlike the optional range inside an inline
    // sound_event.
    float range = 0;
    FormattedText description;

    static void fields(auto& self, auto& v) {
        v(form::Sound{}, "sound_event", self.sound_event);
        v(form::F32{}, "use_duration", self.use_duration);
        v(form::F32{}, "range", self.range);
        v(form::Text{}, "description", self.description);
    }
    friend bool operator==(const InstrumentData&, const InstrumentData&) = default;
};

struct JukeboxSongData {
    static constexpr std::string_view record_name = "JukeboxSongData";
    SoundEventHolder sound_event;
    FormattedText description;
    float length_in_seconds = 0;
    std::int32_t comparator_output = 0;

    // The description comes before the length here, whereas InstrumentData has it after its two
    // floats; the orders are separate and cannot be aligned without changing the format.
    static void fields(auto& self, auto& v) {
        v(form::Sound{}, "sound_event", self.sound_event);
        v(form::Text{}, "description", self.description);
        v(form::F32{}, "length_in_seconds", self.length_in_seconds);
        v(form::VarInt{}, "comparator_output", self.comparator_output);
    }
    friend bool operator==(const JukeboxSongData&, const JukeboxSongData&) = default;
};

// A record around a single string. The forms Asset and AssetOverride both hash it as the bare
// string, so a field added here would not reach the hash through either of them.
struct AssetInfo {
    static constexpr std::string_view record_name = "AssetInfo";
    std::string suffix;
    static void fields(auto& self, auto& v) { v(form::String{}, "suffix", self.suffix); }
    friend bool operator==(const AssetInfo&, const AssetInfo&) = default;
};

using AssetOverride = std::pair<Identifier, AssetInfo>;

namespace form {
// Shares its name with the pair it carries. Inside this namespace the plain name means the form,
// which is why value_type spells out calyra_inventory::AssetOverride. The earlier declaration in
// form lets the name exist there before the pair does.
struct AssetOverride {
    using value_type = calyra_inventory::AssetOverride;
    // At least one byte for the identifier and one for the suffix.
    static constexpr std::size_t min_size = 2;
    static BufResult<value_type> read(Cursor& c) {
        value_type v;
        v.first = TRY(registries::read_identifier(c));
        v.second.suffix = TRY(calyra_buf::read_string(c));
        return v;
    }
    static WriteResult write(const value_type& v, WriteBuf& b) {
        const std::size_t mark = b.size();
        auto r = registries::write_identifier(v.first, b);
        // The suffix is tried only when the identifier succeeded, and one mark covers both, so the
        // pair is written whole or not at all.
        if (r) r = calyra_buf::write_string(v.second.suffix, b);
        if (!r) b.resize(mark);
        return r;
    }
    static HashResult hash(ComponentHasher& h, const HashContext&, const value_type& v) {
        // The size given here has to match the two add calls below, and their order counts:
        // identifier first, then suffix.
        ElementList list(2);
        list.add(*hash_fresh(
            [&](ComponentHasher& eh) { calyra_core::component_hash_identifier(eh, v.first); }));
        list.add(string_hash(v.second.suffix));
        list.finish(h);
        return {};
    }
    static void describe(Describer& d, const value_type& v) {
        d.putf("({}, ", v.first);
        // Describes the suffix as a full AssetInfo record, though the hash reduces it to its
        // string.
        describe_record(d, v.second);
        d.put(")");
    }
};

// The asset suffix, hashed as the string alone.
struct Asset : Rec<AssetInfo> {
    // Hides the hash inherited from Rec<AssetInfo>, while the rest of the form is used unchanged.
    // The functions are static, so this one is chosen only where the form is named as Asset;
    // Rec<AssetInfo> still hashes a record.
    static HashResult hash(ComponentHasher& h, const HashContext&, const AssetInfo& v) {
        return calyra_core::component_hash_str(h, v.suffix), HashResult{};
    }
};
}  // namespace form

struct MaterialAssetGroup {
    static constexpr std::string_view record_name = "MaterialAssetGroup";
    AssetInfo assert_name;
    std::vector<AssetOverride> override_armor_assets;

    static void fields(auto& self, auto& v) {
        // The key comes from kTrimAssetHashKey and not from the member's name. The form has to be
        // Asset and not Rec<AssetInfo>, or the value under that key would hash as a map instead of
        // a string.
        v(form::Asset{}, "assert_name", self.assert_name, rule::Key{kTrimAssetHashKey});
        // A material without overrides has no such key at all, rather than one with an empty list.
        v(form::List<form::AssetOverride>{}, "override_armor_assets", self.override_armor_assets,
          rule::omit_empty);
    }
    friend bool operator==(const MaterialAssetGroup&, const MaterialAssetGroup&) = default;
};

struct DirectTrimMaterial {
    static constexpr std::string_view record_name = "DirectTrimMaterial";
    MaterialAssetGroup assets;
    FormattedText description;

    static void fields(auto& self, auto& v) {
        // The group's fields stand beside "description" instead of in a map under "assets", so a
        // field added to MaterialAssetGroup must not reuse a key of this record.
        v(form::Rec<MaterialAssetGroup>{}, "assets", self.assets, rule::flatten);
        v(form::Text{}, "description", self.description);
    }
    friend bool operator==(const DirectTrimMaterial&, const DirectTrimMaterial&) = default;
};

struct PaintingVariantData {
    static constexpr std::string_view record_name = "PaintingVariantData";
    std::int32_t width = 0;
    std::int32_t height = 0;
    Identifier asset_id;
    std::optional<FormattedText> title;
    std::optional<FormattedText> author;

    static void fields(auto& self, auto& v) {
        v(form::VarInt{}, "width", self.width);
        v(form::VarInt{}, "height", self.height);
        v(form::Ident{}, "asset_id", self.asset_id);
        // An absent title is left out, while a title that is present but empty is kept, as the
        // rule asks only whether there is a value. The same holds for the author.
        v(form::Optional<form::Text>{}, "title", self.title, rule::omit_absent);
        v(form::Optional<form::Text>{}, "author", self.author, rule::omit_absent);
    }
    friend bool operator==(const PaintingVariantData&, const PaintingVariantData&) = default;
};

using InstrumentHolder = Holder<std::uint32_t, InstrumentData>;
using JukeboxSongHolder = Holder<std::uint32_t, JukeboxSongData>;
using TrimMaterialHolder = Holder<std::uint32_t, DirectTrimMaterial>;
using PaintingVariantHolder = Holder<std::uint32_t, PaintingVariantData>;

namespace form {
using InstrumentHolder = HolderOf<ServerRef<server_registry::Instrument>, Rec<InstrumentData>>;
using JukeboxSongHolder = HolderOf<ServerRef<server_registry::JukeboxSong>, Rec<JukeboxSongData>>;
using TrimMaterialHolder =
    HolderOf<ServerRef<server_registry::TrimMaterial>, Rec<DirectTrimMaterial>>;
using PaintingVariantHolder =
    HolderOf<ServerRef<server_registry::PaintingVariant>, Rec<PaintingVariantData>>;
}  // namespace form

}  // namespace calyra_inventory
