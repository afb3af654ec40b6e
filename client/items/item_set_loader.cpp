#include "client/items/item_set_loader.hpp"

#include "client/items/texts.hpp"

namespace client::items {

std::optional<std::string> item_id_from_path(std::string_view path) {
    constexpr std::string_view assets = "assets/", items = "/items/", json = ".json";
    if (!path.starts_with(assets)) return std::nullopt;
    path.remove_prefix(assets.size());
    const auto slash = path.find('/');
    if (slash == std::string_view::npos) return std::nullopt;
    const std::string_view ns = path.substr(0, slash);
    std::string_view rest = path.substr(slash);
    if (!rest.starts_with(items)) return std::nullopt;
    rest.remove_prefix(items.size());
    if (!rest.ends_with(json)) return std::nullopt;
    rest.remove_suffix(json.size());
    std::string id(ns);
    id += ':';
    id += rest;
    return id;
}

ItemSetLoad load_item_model_set(const resources::ResourceDirectorySource& layers) {
    ItemSetLoad load;
    auto set = std::make_shared<ItemModelSet>();
    const auto fail = [&](std::string message) {
        if (load.messages.size() < max_kept_messages)
            load.messages.push_back(std::move(message));
        else
            ++load.more_failures;
    };
    for (const std::string& path : layers.list_dir("assets", ".json")) {
        auto id = item_id_from_path(path);
        if (!id) continue;
        auto bytes = layers.read(path);
        if (!bytes) {
            fail(bytes.error().display());
            continue;
        }
        if (!*bytes) continue;
        load.definition_bytes += (*bytes)->size();
        const std::string_view text(reinterpret_cast<const char*>((*bytes)->data()),
                                    (*bytes)->size());
        auto parsed = parse_item_json(text);
        if (!parsed) {
            fail(texts::unreadable_file(texts::item_definition_subject(path), parsed.error())
                     .display());
            continue;
        }
        const std::uint32_t root = set->intern_item_model_node(parsed->model);
        set->items.insert_or_assign(
            std::move(*id),
            ItemModelEntry{root, parsed->swap_animation_scale, parsed->hand_animation_on_swap});
    }
    set->freeze();
    load.items_compiled = set->items.size();
    load.item_nodes = set->nodes.size();
    load.set = std::move(set);
    return load;
}

std::vector<std::string> item_set_warning_lines(const ItemSetLoad& load) {
    std::vector<std::string> lines;
    for (const std::string& m : load.messages) lines.push_back(texts::item_definition_left_out(m));
    if (load.more_failures != 0) lines.push_back(texts::more_files_left_out(load.more_failures));
    return lines;
}

}  // namespace client::items
