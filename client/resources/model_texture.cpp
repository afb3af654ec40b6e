/*
 * Turns one parsed JSON value into a SpriteEntry. read_raw_texture takes a bare string at once and
 * hands everything else to sprite_entry_deserialize, which checks the members in a single pass and
 * needs only the sprite.
 */
#include "client/resources/model_texture.hpp"

namespace client::resources {

namespace json = platform::json;

tl::expected<SpriteEntry, std::string> sprite_entry_deserialize(const json::Value& value) {
    const json::Object* object = value.if_object();
    if (object == nullptr)
        return tl::unexpected(std::string("invalid type: expected struct SpriteEntry"));
    SpriteEntry entry;
    // These record that a member was seen, which the values cannot show: an empty sprite or a
    // false flag given twice is still a duplicate.
    bool has_sprite = false;
    bool has_flag = false;
    // Members with other keys are passed over without an error.
    for (const json::Member& member : *object) {
        if (member.key == "sprite") {
            if (has_sprite) return tl::unexpected(std::string("duplicate field `sprite`"));
            const std::string* s = member.value.if_string();
            if (s == nullptr) return tl::unexpected(std::string("invalid type: expected a string"));
            entry.sprite = *s;
            has_sprite = true;
        } else if (member.key == "force_translucent") {
            if (has_flag) return tl::unexpected(std::string("duplicate field `force_translucent`"));
            const bool* b = member.value.if_bool();
            if (b == nullptr)
                return tl::unexpected(std::string("invalid type: expected a boolean"));
            entry.force_translucent = *b;
            has_flag = true;
        }
    }
    if (!has_sprite) return tl::unexpected(std::string("missing field `sprite`"));
    return entry;
}

tl::expected<SpriteEntry, std::string> read_raw_texture(const json::Value& value) {
    if (const std::string* s = value.if_string()) return SpriteEntry{*s, false};
    auto entry = sprite_entry_deserialize(value);
    // The object form's own reason is dropped, so a number and an object without a sprite give the
    // same text.
    if (!entry) return tl::unexpected(std::string(raw_texture_mismatch));
    return entry;
}

}  // namespace client::resources
