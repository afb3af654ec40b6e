/*
 * Loads item definition files from the resource layers into one frozen model set. Paths are turned
 * into item ids and their files gathered into batches by size; each batch is parsed by workers,
 * then interned on the calling thread in path order. A file that fails to read or parse costs only
 * its own item and leaves a message, while a failure of the parallel step ends the whole load.
 */
#include "client/items/item_set_loader.hpp"

#include "client/items/texts.hpp"

namespace client::items {

namespace {

using resources::Bytes;
using resources::ResourceError;

struct ItemWork {
    std::string id, path;
    Bytes bytes;
    // A file that did not read keeps its place, so messages stay in path order.
    std::optional<ResourceError> read_error;
};

// Runs on the workers, so it touches only its own work item and leaves the shared set alone. A
// read error passes through here to come out in the file's place.
tl::expected<ParsedItem, ResourceError> parse_item_file(const ItemWork& work) {
    if (work.read_error) return tl::unexpected(*work.read_error);
    const std::string_view text(reinterpret_cast<const char*>(work.bytes.data()),
                                work.bytes.size());
    return parse_item_json(text).map_error([&](const auto& e) {
        return texts::unreadable_file(texts::item_definition_subject(work.path), e);
    });
}

}  // namespace

// Past the limit messages are only counted, which bounds the memory a broken pack can take.
void ItemSetLoad::keep(std::string message) {
    if (messages.size() < max_kept_messages)
        messages.push_back(std::move(message));
    else
        ++more_failures;
}

// "assets/foo/items/tools/axe.json" gives "foo:tools/axe"; subfolders stay in the id.
std::optional<std::string> item_id_from_path(std::string_view path) {
    constexpr std::string_view assets = "assets/", items = "/items/", json = ".json";
    if (!path.starts_with(assets)) return std::nullopt;
    path.remove_prefix(assets.size());
    const auto slash = path.find('/');
    if (slash == std::string_view::npos) return std::nullopt;
    const std::string_view ns = path.substr(0, slash);
    // Keeps the leading slash, so the items folder must come directly after the namespace.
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

tl::expected<ItemSetLoad, WorkerFailure> compile_item_definitions(
    const resources::ResourceReader& layers, const ItemCompileOptions& options) {
    ItemSetLoad load;
    auto set = std::make_shared<ItemModelSet>();
    std::vector<ItemWork> batch;
    std::uint64_t batch_bytes = 0;
    // Results are matched to the batch by position. Interning changes the set's tables and maps,
    // so it stays in this serial loop. False means the parallel step failed, not a single file.
    const auto process = [&]() -> bool {
        const auto parsed = parallel_parse_scope(std::span<const ItemWork>(batch), parse_item_file,
                                                 options.workers);
        if (!parsed) return false;
        for (std::size_t i = 0; i < batch.size(); ++i) {
            const auto& item = (*parsed)[i];
            if (!item) {
                std::string message = item.error().display();
                if (options.failed) options.failed(message);
                load.keep(std::move(message));
                continue;
            }
            const std::uint32_t root = set->intern_item_model_node(item->model);
            // Should an id come up twice, the later definition wins.
            set->items.insert_or_assign(
                std::move(batch[i].id),
                ItemModelEntry{root, item->swap_animation_scale, item->hand_animation_on_swap});
        }
        batch.clear();
        batch_bytes = 0;
        return true;
    };
    for (const std::string& path : layers.list_dir("assets", ".json")) {
        auto id = item_id_from_path(path);
        if (!id) continue;
        auto file = layers.read(path);
        if (!file) {
            batch.push_back({std::move(*id), path, {}, std::move(file.error())});
            continue;
        }
        auto& bytes = *file;
        // A read that succeeds but yields no bytes object is skipped without a message.
        if (!bytes) continue;
        load.definition_bytes += bytes->size();
        batch_bytes += bytes->size();
        batch.push_back({std::move(*id), path, std::move(*bytes)});
        // Checked after adding, so a batch can pass the limit by part of its last file: with a
        // limit of 100, files of 60 and 70 go together as 130.
        if (batch_bytes >= options.batch_bytes && !process())
            return tl::unexpected(WorkerFailure{});
    }
    // The last batch is usually below the limit and still has to be compiled before freezing.
    if (!batch.empty() && !process()) return tl::unexpected(WorkerFailure{});
    set->freeze();
    load.items_compiled = set->items.size();
    load.item_nodes = set->nodes.size();
    load.set = std::move(set);
    return load;
}

}  // namespace client::items
