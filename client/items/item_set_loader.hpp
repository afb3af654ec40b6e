#pragma once
// Compiling every item definition of the resource layers into one item
// model set, once per start: the weapon data load runs it and every other
// holder of the set shares its result. Definitions are parsed in batches of
// about 24 MiB of files on short-lived workers and compiled on the calling
// thread in path order. A definition that cannot be read or does not parse
// leaves out its own item only; its message is handed on as it happens and
// the first sixteen are kept.

#include "client/items/item_model_set.hpp"
#include "client/items/parallel_parse.hpp"
#include "client/resources/layers.hpp"
#include "client/resources/resource_error.hpp"

#include <tl/expected.hpp>

#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace client::items {

inline constexpr std::size_t max_kept_messages = 16;
inline constexpr std::uint64_t item_batch_bytes = 25165824;  // 24 MiB of files

struct ItemSetLoad {
    std::shared_ptr<const ItemModelSet> set;
    // "{} okunamadı: {}" of the first failures, in path order; the count of
    // the later ones.
    std::vector<std::string> messages;
    std::size_t more_failures = 0;
    std::uint64_t items_compiled = 0;
    std::uint64_t definition_bytes = 0;
    std::uint64_t item_nodes = 0;

    // Keeps the message while there is room and counts it otherwise.
    void keep(std::string message);
};

struct ItemCompileOptions {
    ParseWorkers workers;
    // A batch is parsed once its files reach this many bytes.
    std::uint64_t batch_bytes = item_batch_bytes;
    // Each failure's display form, as it happens.
    std::function<void(std::string_view)> failed;
};

// "assets/<namespace>/items/<name>.json" to ("<namespace>:<name>"); the
// name may hold '/' and may be empty.
std::optional<std::string> item_id_from_path(std::string_view path);

// Fails only when a worker stops abnormally or cannot be started.
tl::expected<ItemSetLoad, WorkerFailure> compile_item_definitions(
    const resources::ResourceReader& layers, const ItemCompileOptions& options = {});

}  // namespace client::items
