// Builds an NBT value from arbitrary bytes (one byte picks each kind,
// keys and strings come from a small alphabet so the readers' keys turn up)
// and runs every reader of server texts, styles, dialogs, signs and items
// over it; the same bytes also go to the session-token check and the
// textures-property decoder.
#include "client-net/skin/textures.hpp"
#include "client-net/text/block_entity.hpp"
#include "client-net/text/convert.hpp"
#include "client-net/text/dialog.hpp"
#include "client-net/token/session_token.hpp"

#include <cstddef>
#include <cstdint>
#include <span>
#include <string>

namespace {

using nbt::NbtValue;

// Each decision takes the next byte in order, so the same input always builds the same tree. The
// span is only a view, so the bytes must outlive the builder. When they run out, next() yields 0,
// which value() turns into a Byte tag, a leaf, so building ends.
class Builder {
public:
    explicit Builder(std::span<const std::uint8_t> b) : b_(b) {}

    NbtValue value(int depth) {
        const std::uint8_t k = next();
        // Bounds the recursion: a container at depth 40 may still have children, but those at
        // depth 41 become strings whatever their kind byte says.
        if (depth > 40) return nbt::to_mutf8_owned(word());
        switch (k % 12) {
            case 0:
                return NbtValue{static_cast<std::int8_t>(next())};
            case 1:
                return NbtValue{static_cast<std::int16_t>(next() - 128)};
            case 2:
                // The product spreads one byte over a wide range: 0 gives -1000000 and 255 gives
                // 16777215 - 1000000 = 15777215.
                return NbtValue{static_cast<std::int32_t>(next() * 65793 - 1000000)};
            case 3:
                return NbtValue{static_cast<std::int64_t>(next()) << (next() % 40)};
            // At most 255 shifted by 39, which stays below 2^47, so the shift cannot overflow.
            case 4:
                return NbtValue{static_cast<float>(next()) / 7.0f - 10.0f};
            case 5:
                // A first byte of 255 gives a number far beyond the range of a float; otherwise a
                // second byte gives 0 to 85.
                return NbtValue{next() == 255 ? 1e300 : next() / 3.0};
            case 6:
                return NbtValue{nbt::ByteArray(next() % 4, 1)};
            case 7:
                return nbt::to_mutf8_owned(word());
            case 8: {
                std::vector<NbtValue> l;
                // The more() test ends the list with the input instead of padding it with zero
                // Byte tags. Each element picks its own kind, so one list can mix kinds.
                for (int n = next() % 5; n > 0 && more(); --n) l.push_back(value(depth + 1));
                return NbtValue{nbt::nbt_list_from_tags(std::move(l))};
            }
            case 10:
                return NbtValue{std::vector<std::int32_t>(next() % 6, 7)};
            case 11:
                return NbtValue{std::vector<std::int64_t>(next() % 3, 9)};
            // Reached only for 9, the one remainder without a case of its own.
            default: {
                nbt::NbtCompound c;
                for (int n = next() % 6; n > 0 && more(); --n) {
                    // Drawn in its own statement because the evaluation order of function
                    // arguments is unspecified; inside the call, key and value could take their
                    // bytes in either order. Keys can repeat within one compound.
                    const std::string key = word();
                    c.append(key, value(depth + 1));
                }
                return NbtValue{std::move(c)};
            }
        }
    }

private:
    bool more() const { return i_ < b_.size(); }
    std::uint8_t next() { return more() ? b_[i_++] : 0; }
    std::string word() {
        // Words are picked by position, so reordering or inserting entries changes what existing
        // corpus inputs build. With fewer than 256 words, one byte can reach each of them.
        static const char* const words[] = {
            "",          "text",         "type",         "translate",
            "with",      "extra",        "color",        "bold",
            "score",     "name",         "objective",    "selector",
            "separator", "nbt",          "object",       "sprite",
            "atlas",     "player",       "id",           "properties",
            "textures",  "value",        "hover_event",  "action",
            "show_text", "click_event",  "show_dialog",  "dialog",
            "notice",    "title",        "body",         "inputs",
            "actions",   "multi_action", "dialog_list",  "dialogs",
            "label",     "key",          "options",      "messages",
            "count",     "components",   "shadow_color", "#FF00FF",
            "custom",    "payload",      "fallback",     "\xC2\xA7"};
        return words[next() % (sizeof(words) / sizeof(words[0]))];
    }
    std::span<const std::uint8_t> b_;
    std::size_t i_ = 0;
};

}  // namespace

// An empty input works too: the builder returns a zero Byte tag, and both views have length 0.
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::span<const std::uint8_t> bytes(data, size);
    Builder builder(bytes);
    const NbtValue v = builder.value(0);
    (void)client_net::proxy_nbt_text_convert(v, 0);
    (void)client_net::read_span_style(v, 0);
    (void)client_net::parse_dialog(v, 0);
    (void)client_net::read_sign_side(client_net::NbtRef(v));
    (void)client_net::read_item_view_nbt(v);
    (void)client_net::read_text_player_profile(v);
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    (void)client_net::validate_session_token(bytes, "Ali");
    (void)client_net::decode_textures_property(text);
    return 0;
}
