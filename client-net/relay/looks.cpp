/*
 * Builds the look of one entity from its metadata pointers, and compares looks by their content.
 * build_entity_look chooses a builder by kind, and the builder puts a default in place of each
 * absent component it reads. A kind without a builder, or one that lacks the data it needs, gets a
 * generic look with just its identifier. The comparison walks nested texts by value, so a look
 * built anew can equal an earlier one. Skins can outlast a run in the MannequinSkins cache handed
 * in through the context; its prune belongs after the run's mannequins have been built.
 */
#include "client-net/relay/looks.hpp"
#include "client-net/relay/particles.hpp"

#include "calyra-core/registry_holder_maps.hpp"
#include "client-net/relay/item_view.hpp"
#include "client-net/skin/skin_record.hpp"
#include "client-net/text/convert.hpp"
#include "client-net/text/rich_text.hpp"
#include "registries/generated/particle_kinds.hpp"

#include <fmt/format.h>

#include <algorithm>
#include <array>
#include <cmath>

namespace client_net {

// Compares the texts behind the pointers, so two separately built but identical texts are equal.
// Neither pointer may be null.
bool operator==(const LookText& a, const LookText& b) {
    return relay::rich_text_equal(*a.text_, *b.text_);
}

namespace entity_look {
// Only these five fields decide equality. A change elsewhere in the skin record would not make the
// looks differ.
bool operator==(const Mannequin& a, const Mannequin& b) {
    return a.skin.uuid == b.skin.uuid && a.skin.name == b.skin.name &&
           a.skin.skin_url == b.skin.skin_url && a.skin.slim == b.skin.slim &&
           a.skin.signed_ == b.skin.signed_;
}
}  // namespace entity_look

bool operator==(const EntityLook& a, const EntityLook& b) {
    // The casts select the comparison of the underlying variant. Without them this operator would
    // call itself without end.
    return static_cast<const EntityLookVariant&>(a) == static_cast<const EntityLookVariant&>(b);
}

}  // namespace client_net

namespace client_net::relay {

namespace {

namespace el = entity_look;
using registries::EntityKind;

template <class T, class Eq>
bool optional_equal(const std::optional<T>& a, const std::optional<T>& b, Eq eq) {
    // Two empty optionals are equal, and eq runs only when both hold a value.
    if (a.has_value() != b.has_value()) return false;
    return !a || eq(*a, *b);
}

// f(x, y) on the two values of one alternative; unequal alternatives differ.
template <class V, class F>
bool same_alternative_and(const V& a, const V& b, F f) {
    // The index check must come first, since std::get throws when b holds another alternative.
    if (a.index() != b.index()) return false;
    return std::visit([&](const auto& x) { return f(x, std::get<std::decay_t<decltype(x)>>(b)); },
                      a);
}

bool boxed_text_equal(const Box<RichText>& a, const Box<RichText>& b) {
    return rich_text_equal(*a, *b);
}

bool click_equal(const SpanClickEvent& a, const SpanClickEvent& b) {
    // A new alternative needs a branch of its own here. Without one the lambda returns void for
    // that type, and std::visit does not compile when the return types differ.
    return same_alternative_and(a, b, [](const auto& x, const auto& y) {
        using T = std::decay_t<decltype(x)>;
        if constexpr (std::is_same_v<T, click::OpenUrl>) return x.url == y.url;
        if constexpr (std::is_same_v<T, click::RunCommand> ||
                      std::is_same_v<T, click::SuggestCommand>)
            return x.command == y.command;
        if constexpr (std::is_same_v<T, click::ChangePage>) return x.page == y.page;
        if constexpr (std::is_same_v<T, click::CopyToClipboard>) return x.value == y.value;
        // Dialogs are immutable once built; the same dialog is the same
        // shared record.
        if constexpr (std::is_same_v<T, click::ShowDialog>) return x.dialog == y.dialog;
        if constexpr (std::is_same_v<T, click::Custom>)
            return x.id == y.id && x.payload == y.payload;
    });
}

bool hover_equal(const SpanHoverEvent& a, const SpanHoverEvent& b) {
    if (a.index() != b.index()) return false;
    if (const auto* t = std::get_if<hover::ShowText>(&a))
        return rich_text_equal(*t->text, *std::get<hover::ShowText>(b).text);
    // Apart from ShowText, two hover events of the same kind count as equal.
    return true;
}

bool style_equal(const SpanStyle& a, const SpanStyle& b) {
    return a.colour == b.colour && a.shadow_colour == b.shadow_colour && a.bold == b.bold &&
           a.italic == b.italic && a.underlined == b.underlined &&
           a.strikethrough == b.strikethrough && a.obfuscated == b.obfuscated &&
           optional_equal(a.click, b.click, click_equal) &&
           optional_equal(a.hover, b.hover, hover_equal) && a.insertion == b.insertion &&
           a.font == b.font;
}

bool profile_equal(const TextPlayerProfile& a, const TextPlayerProfile& b) {
    return a.id == b.id && a.name == b.name && a.skin_url == b.skin_url && a.texture == b.texture &&
           a.slim == b.slim;
}

// Whatever is not a Player is read as an AtlasSprite, so a third alternative would make std::get
// throw here.
bool object_equal(const TextObject& a, const TextObject& b) {
    if (a.index() != b.index()) return false;
    if (const auto* p = std::get_if<text_object::Player>(&a)) {
        const auto& q = std::get<text_object::Player>(b);
        return p->hat == q.hat && profile_equal(p->profile, q.profile);
    }
    const auto& s = std::get<text_object::AtlasSprite>(a);
    const auto& t = std::get<text_object::AtlasSprite>(b);
    return s.atlas == t.atlas && s.sprite == t.sprite;
}

// An argument is either a plain string or a nested text. The nested case goes back into
// rich_text_equal, so the depth of recursion follows the nesting of the text.
bool arg_equal(const TranslationArg& a, const TranslationArg& b) {
    if (a.index() != b.index()) return false;
    if (const auto* s = std::get_if<std::string>(&a)) return *s == std::get<std::string>(b);
    return boxed_text_equal(std::get<Box<RichText>>(a), std::get<Box<RichText>>(b));
}

bool content_equal(const RichTextContent& a, const RichTextContent& b) {
    return same_alternative_and(a, b, [](const auto& x, const auto& y) {
        using T = std::decay_t<decltype(x)>;
        if constexpr (std::is_same_v<T, content::Object>)
            return object_equal(x.object, y.object) &&
                   optional_equal(x.fallback, y.fallback, boxed_text_equal);
        if constexpr (std::is_same_v<T, content::Literal>) return x.text == y.text;
        if constexpr (std::is_same_v<T, content::Translatable>)
            return x.key == y.key && x.fallback == y.fallback && x.args.size() == y.args.size() &&
                   std::equal(x.args.begin(), x.args.end(), y.args.begin(), arg_equal);
        if constexpr (std::is_same_v<T, content::Keybind>) return x.keybind == y.keybind;
        if constexpr (std::is_same_v<T, content::Score>)
            return x.name == y.name && x.objective == y.objective;
        if constexpr (std::is_same_v<T, content::Selector>)
            return x.pattern == y.pattern &&
                   optional_equal(x.separator, y.separator, boxed_text_equal);
        if constexpr (std::is_same_v<T, content::Nbt>) return x.path == y.path;
    });
}

// A server's number that is not finite stands for the default: a look with
// NaN in it would never equal the one reported before and went out again on
// every tick.
float finite_or(float v, float fallback) {
    return std::isfinite(v) ? v : fallback;
}

// Each axis falls back on its own. With the fallback {-10, 0, -10} and a pose of {30, NaN, 5} the
// result is {30, 0, 5}.
el::Rotations rotations_or(const auto* component, el::Rotations fallback) {
    if (!component) return fallback;
    return {finite_or(component->value.x, fallback.x), finite_or(component->value.y, fallback.y),
            finite_or(component->value.z, fallback.z)};
}

std::array<float, 3> finite_vector(const auto& v, std::array<float, 3> fallback) {
    return {finite_or(v.x, fallback[0]), finite_or(v.y, fallback[1]), finite_or(v.z, fallback[2])};
}

// Gives a copy of the component's value, or the fallback for a null pointer. The value itself is
// not checked, so a float that may be NaN needs a check by the caller, as cloud_look does.
template <class C, class D>
auto value_or(const C* component, D fallback) {
    return component ? component->value : fallback;
}

// Starts from the defaults of DisplayTransform and passes them as fallbacks, so an absent or
// non-finite rotation, translation or scale leaves the default in place.
el::DisplayTransform display_of(const LookInputs& in) {
    el::DisplayTransform d;
    // A quaternion is replaced as a whole, unlike the vectors: mixing the parts of two quaternions
    // would give a rotation that is neither of them.
    const auto quaternion = [](const auto& q, auto fallback) {
        const bool finite =
            std::isfinite(q.x) && std::isfinite(q.y) && std::isfinite(q.z) && std::isfinite(q.w);
        return finite ? decltype(fallback){q.x, q.y, q.z, q.w} : fallback;
    };
    if (in.left_rotation) d.left_rotation = quaternion(in.left_rotation->value, d.left_rotation);
    if (in.right_rotation)
        d.right_rotation = quaternion(in.right_rotation->value, d.right_rotation);
    if (in.translation) d.translation = finite_vector(in.translation->value, d.translation);
    if (in.scale) d.scale = finite_vector(in.scale->value, d.scale);
    d.transformation_interpolation_duration = value_or(in.transformation_duration, 0);
    d.transformation_interpolation_start_delta_ticks = value_or(in.transformation_start, 0);
    d.pos_rot_interpolation_duration = value_or(in.pos_rot_duration, 0);
    d.glow_color_override = value_or(in.glow_color, -1);
    d.billboard = value_or(in.billboard, std::uint8_t{0});
    // The value -1 means no override. Otherwise two four-bit levels are packed in one integer, in
    // bits 4 to 7 and bits 20 to 23: 0x00F00070 gives Brightness{7, 15}.
    if (in.brightness && in.brightness->value != -1) {
        const auto v = static_cast<std::uint32_t>(in.brightness->value);
        d.brightness = el::Brightness{static_cast<std::uint8_t>((v >> 4) & 15),
                                      static_cast<std::uint8_t>((v >> 20) & 15)};
    }
    return d;
}

// Both a null pointer and an empty stack give no view. Callers pass null when the component is
// absent, because they may only take the address of its value when it exists.
std::optional<ItemView> view_of(const calyra_inventory::ItemStack* stack) {
    if (!stack || stack->is_empty()) return std::nullopt;
    return item_view_from_stack(*stack);
}

el::Chicken chicken_look(const LookInputs& in, const LookContext& ctx) {
    // Stays in force when the variant component, the registries or the entry for the index is
    // missing. Otherwise name points into the strings of ctx.registries, which must live until the
    // texture has been formatted.
    std::string_view name = "minecraft:temperate";
    if (in.chicken_variant && ctx.registries) {
        const auto& names = ctx.registries->chicken_variants;
        if (auto it = names.find(in.chicken_variant->value); it != names.end()) name = it->second;
    }
    // Cuts the namespace off: "minecraft:cold" becomes "cold", and a baby then gets the texture
    // "entity/chicken/chicken_cold_baby". The comparison with "cold" below relies on this step.
    if (auto colon = name.rfind(':'); colon != std::string_view::npos)
        name = name.substr(colon + 1);
    el::Chicken c;
    c.baby = value_or(in.baby, false);
    c.cold = name == "cold";
    c.texture = c.baby ? fmt::format("entity/chicken/chicken_{}_baby", name)
                       : fmt::format("entity/chicken/chicken_{}", name);
    return c;
}

// An absent pose takes the resting angles given here, which are not zero for arms and legs. The
// base plate is the one flag that defaults to true.
el::ArmorStand armor_stand_look(const LookInputs& in) {
    el::ArmorStand a;
    a.head = rotations_or(in.head_pose, {0, 0, 0});
    a.body = rotations_or(in.body_pose, {0, 0, 0});
    a.left_arm = rotations_or(in.left_arm_pose, {-10, 0, -10});
    a.right_arm = rotations_or(in.right_arm_pose, {-15, 0, 10});
    a.left_leg = rotations_or(in.left_leg_pose, {-1, 0, -1});
    a.right_leg = rotations_or(in.right_leg_pose, {1, 0, 1});
    a.small = value_or(in.small, false);
    a.show_arms = value_or(in.show_arms, false);
    a.show_base_plate = value_or(in.show_base_plate, true);
    a.marker = value_or(in.marker, false);
    a.invisible = value_or(in.invisible, false);
    return a;
}

el::ItemFrame item_frame_look(EntityKind kind, std::int32_t id, const LookInputs& in,
                              const LookContext& ctx) {
    el::ItemFrame f;
    f.item = view_of(in.frame_item ? &in.frame_item->value : nullptr);
    f.glow = kind == EntityKind::GlowItemFrame;
    f.invisible = value_or(in.invisible, false);
    // The mask keeps the rotation within 0 to 7: 9 becomes 1 and -1 becomes 7.
    f.rotation = static_cast<std::uint8_t>(value_or(in.frame_rotation, 0) & 7);
    if (ctx.spawn_data) {
        if (auto it = ctx.spawn_data->find(id);
            it != ctx.spawn_data->end() && it->second >= 0 && it->second <= 255)
            f.facing = static_cast<std::uint8_t>(it->second);
    }
    return f;
}

el::AreaEffectCloud cloud_look(const LookInputs& in) {
    el::AreaEffectCloud c;
    std::optional<ParticleView> particle;
    if (in.particle) particle = parse_particle_event(*in.particle);
    // Used both when the component is absent and when the particle cannot be parsed.
    c.particle = particle ? std::move(*particle)
                          : ParticleView{"minecraft:entity_effect", particle_options::Tint{-1}};
    // A NaN from the server counts as 0, so the look still compares equal
    // to itself from one run to the next.
    const float radius = value_or(in.radius, 3.0f);
    // NaN is tested separately because std::clamp would hand it back unchanged. Infinity ends up
    // as 32 and a negative radius as 0.
    c.radius = std::isnan(radius) ? 0.0f : std::clamp(radius, 0.0f, 32.0f);
    c.waiting = value_or(in.waiting, false);
    return c;
}

RichText empty_text() {
    return RichText{content::Literal{}, {}, {}};
}

// Absent text and text that cannot be converted both become an empty literal, so a text display
// still gets a look.
RichText text_of(const md::Text* text) {
    if (!text) return empty_text();
    return rich_text_from_formatted(text->value).value_or(empty_text());
}

el::TextDisplay text_display_look(const LookInputs& in) {
    el::TextDisplay t;
    t.text = LookText(text_of(in.text));
    t.line_width = value_or(in.line_width, 200);
    t.background = value_or(in.background, 0x40000000);
    t.display = display_of(in);
    t.opacity = value_or(in.opacity, std::uint8_t{255});
    t.style_flags = value_or(in.style_flags, std::uint8_t{0});
    return t;
}

// Brings both forms of a profile to a full GameProfile, so the skin code handles one type. A
// partial profile without an id or a name gets a default Uuid or an empty string.
calyra_core::GameProfile profile_of(const calyra_core::Profile& profile) {
    if (const auto* full = std::get_if<calyra_core::GameProfile>(profile.unpack.get()))
        return *full;
    const auto& partial = std::get<calyra_core::PartialProfile>(*profile.unpack);
    calyra_core::GameProfile out;
    out.uuid = partial.id.value_or(calyra_buf::Uuid{});
    out.name = partial.name.value_or(std::string{});
    out.properties = std::make_shared<const calyra_core::GameProfileProperties>(partial.properties);
    return out;
}

SkinRecord mannequin_skin(std::int32_t id, calyra_core::GameProfile profile,
                          const LookContext& ctx) {
    MannequinSkins* cache = ctx.mannequin_skins;
    if (!cache) return default_skin_for_profile(profile, ctx.skin_fetcher);
    // The profile is compared as well as the id, so a mannequin whose profile has changed gets a
    // new record. A hit must be marked as seen, or prune would drop the entry at the end of the
    // run.
    if (auto it = cache->by_id.find(id);
        it != cache->by_id.end() && it->second.profile == profile) {
        it->second.seen = cache->run;
        return it->second.skin;
    }
    SkinRecordResult made = skin_record_for_profile(profile, ctx.skin_fetcher);
    // A record whose signature is still pending is not kept, and an older entry for the id goes
    // too, so the next call makes the record again. It is still returned for use in this run.
    if (made.signature_pending)
        cache->by_id.erase(id);
    else
        cache->by_id.insert_or_assign(
            id, MannequinSkins::Entry{std::move(profile), made.record, cache->run});
    return std::move(made.record);
}

el::Generic generic_look(EntityKind kind) {
    return el::Generic{std::string(registries::entity_kind_identifier(kind))};
}

}  // namespace

void MannequinSkins::prune() {
    // Entries carry the run in which they were last used. Called before the run's mannequins are
    // built, this would throw away records that are about to be needed.
    std::erase_if(by_id, [&](const auto& entry) { return entry.second.seen != run; });
}

// Compares content, style and siblings, in that order, and descends into each sibling. The order
// of siblings matters, and their number is checked first because std::equal trusts the second list
// to be long enough.
bool rich_text_equal(const RichText& a, const RichText& b) {
    return content_equal(a.content, b.content) && style_equal(a.style, b.style) &&
           a.siblings.size() == b.siblings.size() &&
           std::equal(a.siblings.begin(), a.siblings.end(), b.siblings.begin(), rich_text_equal);
}

LookRegistries look_registries_of(const calyra_core::RegistryHolder& holder,
                                  const std::vector<std::uint32_t>& chicken_variant_indices) {
    static const registries::Identifier chicken_variant("minecraft:chicken_variant");
    LookRegistries out;
    for (std::uint32_t index : chicken_variant_indices) {
        // A repeated index is looked up only once. An index left out of the map makes chicken_look
        // fall back to the temperate variant.
        if (out.chicken_variants.contains(index)) continue;
        if (const auto* id = registry_holder_get(holder, chicken_variant, index))
            out.chicken_variants.emplace(index, fmt::format("{}", *id));
    }
    return out;
}

std::optional<EntityLook> build_entity_look(EntityKind kind, std::int32_t id, const LookInputs& in,
                                            const LookContext& ctx) {
    std::optional<EntityLook> look;
    switch (kind) {
        case EntityKind::AreaEffectCloud:
            look = cloud_look(in);
            break;
        case EntityKind::ArmorStand:
            look = armor_stand_look(in);
            break;
        case EntityKind::BlockDisplay:
            look = el::BlockDisplay{value_or(in.block_state, blocks::BlockState{}).id(),
                                    display_of(in)};
            break;
        case EntityKind::Chicken:
            look = chicken_look(in, ctx);
            break;
        case EntityKind::ItemFrame:
        case EntityKind::GlowItemFrame:
            look = item_frame_look(kind, id, in, ctx);
            break;
        case EntityKind::Item:
            // A dropped item whose stack is absent or gives no view leaves look empty and so
            // becomes a generic look. A mannequin without a profile does the same.
            if (auto item = view_of(in.item ? &in.item->value : nullptr))
                look = el::DroppedItem{std::move(*item)};
            break;
        case EntityKind::ItemDisplay:
            look = el::ItemDisplay{view_of(in.display_item ? &in.display_item->value : nullptr),
                                   value_or(in.display_context, std::uint8_t{0}), display_of(in)};
            break;
        case EntityKind::Mannequin:
            if (in.profile)
                look = el::Mannequin{mannequin_skin(id, profile_of(in.profile->value), ctx)};
            break;
        case EntityKind::TextDisplay:
            look = text_display_look(in);
            break;
        default:
            break;
    }
    // Has to run before the invisibility check, so that entities which fell back to the generic
    // look can be hidden as well.
    if (!look) look = generic_look(kind);
    // Only these looks vanish when the entity is invisible. Armor stands and item frames carry the
    // flag in their own look and are still returned, while clouds, displays and dropped items with
    // a view ignore it. An invisible dropped item without a view is generic by now, so it gives no
    // look.
    const bool hidden_when_invisible = std::holds_alternative<el::Chicken>(*look) ||
                                       std::holds_alternative<el::Mannequin>(*look) ||
                                       std::holds_alternative<el::Generic>(*look);
    if (hidden_when_invisible && value_or(in.invisible, false)) return std::nullopt;
    return look;
}

}  // namespace client_net::relay
