/*
 * Looks resources up in the layers' index and reads their bytes from the asset store or from an
 * archive. A lookup yields the first entry of a path, and that entry's `next` number leads on to
 * further copies. The reading methods choose among those copies and hand the chosen entry to
 * read_layer_entry(), where size limits and pack budgets apply. A path without an entry is an
 * ordinary empty result, while an entry that cannot be read is an error. The functions at the end
 * turn resource ids into the paths used for lookup.
 */
#include "client/resources/layers.hpp"

#include "platform/os/files.hpp"

#include <fmt/format.h>

#include <algorithm>
#include <cstdio>
#include <functional>

namespace client::resources {

namespace fs = std::filesystem;

// The pointer leads into the index's own entry list, so it must not outlive the index, and
// read_layer_entry() relies on that position to number the entry. A number beyond the list counts
// as not found.
const IndexEntry* ResourceLayers::find_resource(std::string_view path) const {
    const LayerIndex& index = *index_;
    if (index.by_path.empty()) return nullptr;
    const auto it = index.by_path.find(path);
    if (it == index.by_path.end() || it->second >= index.entries.size()) return nullptr;
    return &index.entries[it->second];
}

tl::expected<Bytes, ResourceError> ResourceLayers::read_layer_entry(std::string_view path,
                                                                    const IndexEntry& entry) const {
    const LayerIndex& index = *index_;
    if (entry.kind == EntryKind::AssetObject) {
        // The index can name an asset object while no store directory is set; that is reported as
        // an error and not as a missing file.
        if (!index.asset_objects_dir)
            return tl::unexpected(resource_error_invalid(
                ResourceError::Invalid::Kind::AssetStoreClosed, std::string(path)));
        const fs::path file = *index.asset_objects_dir / entry.object_path;
        auto bytes = platform::os::read_file(file, entry_size_limit(path));
        if (!bytes) return tl::unexpected(resource_error_io(file, bytes.error().code));
        return Bytes(bytes->begin(), bytes->end());
    }
    // The archive number indexes both the open files and their paths, so it must fit both lists
    // before either is used below.
    if (entry.archive >= files_.size() || entry.archive >= index.archive_paths.size())
        return tl::unexpected(resource_error_invalid(
            ResourceError::Invalid::Kind::LayerArchiveClosed, std::string(path)));
    // A pack's file takes its budget when it is first read; one that its
    // kind's limit refuses is never read and takes nothing.
    const std::uint64_t size =
        std::max(entry.locator.uncompressed_size, entry.locator.compressed_size);
    // std::less orders pointers even when they belong to different arrays, where a plain <
    // promises nothing. It tells whether the entry lies inside the index's list; one from
    // elsewhere has no number and skips the budget.
    const std::less<const IndexEntry*> before;
    const bool listed = !before(&entry, index.entries.data()) &&
                        before(&entry, index.entries.data() + index.entries.size());
    // Archive 0 is not charged. The charge is the larger of the two sizes, so a file of 10 bytes
    // stored as 12 counts as 12.
    if (entry.archive != 0 && listed && index.budgets && size <= entry_size_limit(path)) {
        const auto number = static_cast<std::uint32_t>(&entry - index.entries.data());
        const fs::path& pack = index.archive_paths[entry.archive];
        // FirstRefused differs from Refused by the warning alone: it prints, then falls through to
        // the same error, so a pack over its budget does not repeat the message for each file.
        switch (index.budgets->take(number, entry.archive, size)) {
            case PackBudgets::Answer::Read:
                break;
            case PackBudgets::Answer::FirstRefused:
                // Shifting right by 20 turns bytes into MiB, for example 536870912 into 512.
                std::fputs(fmt::format("Uyarı: {} paketi {} MiB toplam boyut sınırını aşıyor; "
                                       "sınırın ötesindeki dosyaları okunmuyor.\n",
                                       display_name(pack), pack_size_budget >> 20)
                               .c_str(),
                           stderr);
                std::fflush(stderr);
                [[fallthrough]];
            case PackBudgets::Answer::Refused:
                return tl::unexpected(
                    resource_error_parse(fmt::format("{} içindeki {}", display_path(pack), path),
                                         ResourceError::Parse::Fault::Kind::PackBudgetExceeded));
        }
    }
    return read_archive_entry(files_[entry.archive], index.archive_paths[entry.archive], path,
                              entry.locator);
}

tl::expected<std::optional<Bytes>, ResourceError> ResourceLayers::read_resource(
    std::string_view path) const {
    const IndexEntry* entry = find_resource(path);
    // Absence is a success holding an empty optional, so callers can tell it from a read that
    // failed, which TRY returns as the error.
    if (entry == nullptr) return std::optional<Bytes>{};
    return TRY(read_layer_entry(path, *entry));
}

// Follows the chain from the entry read_resource() would use and returns the copies in reverse, so
// that entry comes last. Layers of one group give one copy: a chain with groups 2, 2, 0 keeps its
// first and third entries and returns them as 0, 2.
std::vector<const IndexEntry*> ResourceLayers::find_resource_all_layers(
    std::string_view path) const {
    std::vector<const IndexEntry*> found;
    const IndexEntry* entry = find_resource(path);
    if (entry == nullptr) return found;
    const LayerIndex& index = *index_;
    std::optional<std::uint16_t> last_group;
    for (;;) {
        // A layer without a recorded group is treated as group max_layer.
        const std::uint16_t group =
            entry->layer < index.layer_groups.size() ? index.layer_groups[entry->layer] : max_layer;
        // Compares with the last group kept, so a group's entries must be neighbours in the chain
        // to be merged. `last_group` starts empty, which lets the first entry in whatever its
        // group.
        if (group != last_group) {
            found.push_back(entry);
            last_group = group;
        }
        // A `next` at or beyond the list's size marks the end of the chain.
        if (entry->next >= index.entries.size()) break;
        entry = &index.entries[entry->next];
    }
    std::reverse(found.begin(), found.end());
    return found;
}

// One copy that fails to read fails the whole call; the copies already read are dropped.
tl::expected<std::vector<LabelledBytes>, ResourceError> ResourceLayers::read_resource_all_layers(
    std::string_view path) const {
    std::vector<LabelledBytes> out;
    for (const IndexEntry* entry : find_resource_all_layers(path)) {
        auto bytes = TRY(read_layer_entry(path, *entry));
        out.push_back({std::string(layer_label(entry->layer)), std::move(bytes)});
    }
    return out;
}

tl::expected<std::vector<Bytes>, ResourceError> ResourceLayers::read_every_layer(
    std::string_view path) const {
    std::vector<Bytes> out;
    for (const IndexEntry* entry : find_resource_all_layers(path))
        out.push_back(TRY(read_layer_entry(path, *entry)));
    return out;
}

// `copy` counts as in read_every_layer()'s result, since both use the same list. Copies of group
// 0, asset objects and numbers past the end have no pack to name.
std::optional<std::string> ResourceLayers::pack_of_copy(std::string_view path,
                                                        std::size_t copy) const {
    const std::vector<const IndexEntry*> entries = find_resource_all_layers(path);
    if (copy >= entries.size()) return std::nullopt;
    const IndexEntry& entry = *entries[copy];
    const LayerIndex& index = *index_;
    if (entry.layer >= index.layer_groups.size() || index.layer_groups[entry.layer] == 0 ||
        entry.kind != EntryKind::Archive || entry.archive >= index.archive_paths.size())
        return std::nullopt;
    return display_name(index.archive_paths[entry.archive]);
}

// Scans the whole index and includes files in subdirectories. The slash put back after trimming
// keeps "a/b" from matching "a/bc/x", and sorting makes the result independent of the map's order.
std::vector<std::string> ResourceLayers::list_resource_dir(std::string_view dir,
                                                           std::string_view suffix) const {
    while (dir.ends_with('/')) dir.remove_suffix(1);
    const std::string prefix = fmt::format("{}/", dir);
    std::vector<std::string> out;
    for (const auto& [path, number] : index_->by_path)
        if (path.starts_with(prefix) && path.ends_with(suffix)) out.push_back(path);
    std::sort(out.begin(), out.end());
    return out;
}

// Judges the copy read_resource() would use. A layer without a recorded group answers false.
bool ResourceLayers::from_pack(std::string_view path) const {
    const IndexEntry* entry = find_resource(path);
    if (entry == nullptr) return false;
    const auto& groups = index_->layer_groups;
    return entry->layer < groups.size() && groups[entry->layer] != 0;
}

// The front of the list is the end of the chain, the copy beneath the others. It is read when its
// group is 0; a file found just in other groups gives an empty optional.
tl::expected<std::optional<Bytes>, ResourceError> ResourceLayers::read_jar(
    std::string_view path) const {
    const std::vector<const IndexEntry*> entries = find_resource_all_layers(path);
    const auto& groups = index_->layer_groups;
    if (entries.empty() || entries.front()->layer >= groups.size() ||
        groups[entries.front()->layer] != 0)
        return std::optional<Bytes>{};
    return std::optional<Bytes>(TRY(read_layer_entry(path, *entries.front())));
}

// Built on read() alone, so it yields one copy or, for an absent file, an empty list.
tl::expected<std::vector<Bytes>, ResourceError> ResourceReader::read_every_layer(
    std::string_view path) const {
    std::vector<Bytes> out;
    if (auto bytes = TRY(read(path))) out.push_back(std::move(*bytes));
    return out;
}

std::vector<std::string> ResourceReader::list_dir(std::string_view, std::string_view) const {
    return {};
}

std::string_view ResourceLayers::layer_label(std::uint16_t layer) const {
    if (layer >= index_->layer_labels.size()) return "?";
    return index_->layer_labels[layer];
}

std::string resource_location_parse(std::string_view id) {
    if (id.find(':') == std::string_view::npos) return fmt::format("minecraft:{}", id);
    return std::string(id);
}

// Splits at the first colon: dir "textures", id "demo:block/stone" and suffix ".png" give
// "assets/demo/textures/block/stone.png". Without a colon the namespace is "minecraft"; an empty
// one before a colon is kept empty.
std::string resource_location_affixed(std::string_view dir, std::string_view id,
                                      std::string_view suffix) {
    std::string_view ns = "minecraft";
    std::string_view path = id;
    if (const auto colon = id.find(':'); colon != std::string_view::npos) {
        ns = id.substr(0, colon);
        path = id.substr(colon + 1);
    }
    return fmt::format("assets/{}/{}/{}{}", ns, dir, path, suffix);
}

}  // namespace client::resources
