/*
 * Reads one side of a sign, or a stored item stack, out of NBT. read_sign_side converts the
 * messages through proxy_nbt_text_convert and leaves a field at its default when it does not read.
 * read_item_view_nbt checks id and count first and looks at the components once it knows the slot
 * is not empty.
 */
#include "client-net/text/block_entity.hpp"

#include "client-net/text/convert.hpp"
#include "client-net/text/helpers.hpp"

#include <limits>

namespace client_net {

SignSide read_sign_side(std::optional<NbtRef> side) {
    SignSide out;
    if (!side || !side->compound()) return out;
    if (auto messages = side->get("messages"); messages && messages->list()) {
        const NbtListRef list = *messages->list();
        // Entries past the fourth are ignored. A line that does not convert stays empty in its own
        // place, so the lines after it do not move up.
        for (std::size_t i = 0; i < 4 && i < list.size(); ++i)
            if (auto t = proxy_nbt_text_convert(list[i], 0)) out.lines[i] = std::move(*t);
    }
    if (std::optional<std::string> colour = text::compound_get_string(*side, "color"))
        out.colour = *colour;
    out.glowing = text::compound_get_int(*side, "has_glowing_text").value_or(0) != 0;
    return out;
}

namespace {

bool positive_byte(NbtRef v) {
    const auto b = v.as<std::int8_t>();
    return b && *b > 0;
}

// A missing or unreadable count means 1. A long outside the 32-bit range also gives 1: 4294967298
// would become 2 under a bare cast.
std::int32_t item_count(NbtRef item) {
    std::optional<NbtRef> c = item.get("count");
    if (!c) return 1;
    if (const auto l = c->as<std::int64_t>())
        return *l >= std::numeric_limits<std::int32_t>::min() &&
                       *l <= std::numeric_limits<std::int32_t>::max()
                   ? static_cast<std::int32_t>(*l)
                   : 1;
    return text::compound_get_int(item, "count").value_or(1);
}

CustomModelData custom_model_data(NbtRef cmd) {
    CustomModelData out;
    auto each = [&](const char* key, auto&& take) {
        if (auto l = cmd.get(key))
            if (auto list = l->list())
                for (NbtRef e : *list) take(e.unwrapped());
    };
    each("floats", [&](NbtRef e) {
        if (const auto f = e.as<float>())
            out.floats.push_back(*f);
        else if (const auto d = e.as<double>())
            out.floats.push_back(static_cast<float>(*d));
    });
    // A flag that is not a positive byte is stored as false and keeps its index. The other three
    // lists leave out entries of the wrong type.
    each("flags", [&](NbtRef e) { out.flags.push_back(positive_byte(e)); });
    each("strings", [&](NbtRef e) {
        if (const auto s = e.string()) out.strings.push_back(*s);
    });
    each("colors", [&](NbtRef e) {
        if (const auto i = e.as<std::int32_t>()) out.colors.push_back(*i);
    });
    return out;
}

}  // namespace

std::optional<ItemView> read_item_view_nbt(NbtRef item) {
    std::optional<std::string> id = text::compound_get_string(item, "id");
    if (!id) return std::nullopt;
    ItemView view;
    view.item = text::with_default_namespace(*id);
    // Compared after the namespace is added, so a plain "air" is caught too.
    if (view.item == "minecraft:air") return std::nullopt;
    view.count = item_count(item);
    if (view.count < 1) return std::nullopt;
    if (auto comps = item.get("components"); comps && comps->compound()) {
        if (std::optional<std::string> model =
                text::compound_get_string(*comps, "minecraft:item_model"))
            view.model = text::with_default_namespace(*model);
        if (auto cmd = comps->get("minecraft:custom_model_data"); cmd && cmd->compound())
            view.custom_model_data = custom_model_data(*cmd);
        if (auto g = comps->get("minecraft:enchantment_glint_override"))
            view.glint = positive_byte(*g);
    }
    return view;
}

}  // namespace client_net
