/*
 * Turns a set of input files into a stack of resource layers that readers can query. A build first
 * stamps the inputs into a key; a cache with a live index under an equal key only reopens the
 * archives, otherwise build_index reads everything anew. Layers go in bottom first, and each
 * insertion covers the path's earlier entry while linking to it. The jar has to be indexed before
 * the packs, because the pack format read from it is passed to the parsing of each pack's
 * metadata. Archive paths, open files and archive numbers share one order throughout: the jar at
 * 0, pack k at k.
 */
#include "client/resources/layers.hpp"

#include "client/resources/asset_index.hpp"
#include "platform/os/files.hpp"

#include <fmt/format.h>

#include <algorithm>
#include <cstdio>
#include <mutex>
#include <set>

namespace client::resources {

namespace fs = std::filesystem;

namespace {

// Stands for a file's state without reading its contents: two stamps are equal when path, size and
// write time all match.
struct FileStamp {
    fs::path path;
    std::uint64_t size = 0;
    // Empty for the asset store's own directory, which enters the key by path alone.
    std::optional<fs::file_time_type> modified;

    bool operator==(const FileStamp&) const = default;
};

using CacheKey = std::vector<FileStamp>;

// The warning texts already written; each reaches standard error once.
using WrittenWarnings = std::set<std::string>;

// The set is not locked here, so a caller that shares it between threads has to hold a lock. The
// text must bring its own line end, as fputs adds none.
void warn_once(WrittenWarnings& written, const std::string& text) {
    if (!written.insert(text).second) return;
    std::fputs(text.c_str(), stderr);
    std::fflush(stderr);
}

// A path that does not exist ends in an error, at the latest when its write time is asked for.
tl::expected<FileStamp, ResourceError> stamp_of(const fs::path& path) {
    std::error_code ec;
    const auto status = fs::status(path, ec);
    if (ec) return tl::unexpected(resource_error_io(path, ec));
    FileStamp stamp{path, 0, std::nullopt};
    // The size is asked for regular files only, since file_size has no portable meaning for a
    // directory; other kinds keep 0.
    if (fs::is_regular_file(status)) {
        stamp.size = fs::file_size(path, ec);
        if (ec) return tl::unexpected(resource_error_io(path, ec));
    }
    stamp.modified = fs::last_write_time(path, ec);
    if (ec) return tl::unexpected(resource_error_io(path, ec));
    return stamp;
}

// Order is part of the key: the same packs in another order cover each other differently and so
// must not match. Any input that cannot be stamped fails the whole key.
tl::expected<CacheKey, ResourceError> make_key(const LayerInputs& inputs) {
    CacheKey key;
    key.reserve(inputs.packs.size() + 4);
    key.push_back(TRY(stamp_of(inputs.client_jar)));
    for (const fs::path& pack : inputs.packs) key.push_back(TRY(stamp_of(pack)));
    if (inputs.asset_store) {
        // Only the store's path goes in here. Changes are noticed through the index files stamped
        // below, so a new object file alone leaves the key equal.
        key.push_back(FileStamp{*inputs.asset_store, 0, std::nullopt});
        const fs::path indexes = *inputs.asset_store / "indexes";
        std::error_code ec;
        fs::directory_iterator it(indexes, ec);
        if (ec) return tl::unexpected(resource_error_io(indexes, ec));
        std::vector<fs::path> names;
        for (; it != fs::directory_iterator(); it.increment(ec)) {
            if (ec) break;
            names.push_back(it->path());
        }
        // Directory iteration has no defined order; unsorted, the same unchanged files could give
        // unequal keys.
        std::sort(names.begin(), names.end());
        for (const fs::path& p : names) key.push_back(TRY(stamp_of(p)));
        const fs::path version = version_description_path(inputs.client_jar);
        // The version description may be absent. If it appears later, the key grows by one stamp
        // and no longer matches.
        if (fs::is_regular_file(version, ec)) key.push_back(TRY(stamp_of(version)));
    }
    return key;
}

// Accepts "assets/<namespace>/<rest>" in lower-case letters, digits, '_', '-' and '.', with
// further slashes allowed after the namespace. "assets/minecraft/a/b.png" passes;
// "assets/minecraft/A.png" fails on the capital.
bool is_pack_path(std::string_view path) {
    constexpr std::string_view prefix = "assets/";
    if (!path.starts_with(prefix)) return false;
    path.remove_prefix(prefix.size());
    const auto slash = path.find('/');
    // Refuses an empty namespace, a path without a slash after the namespace, and one with nothing
    // behind that slash.
    if (slash == 0 || slash == std::string_view::npos || slash + 1 == path.size()) return false;
    auto plain = [](char c) {
        return (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '_' || c == '-' || c == '.';
    };
    for (std::size_t i = 0; i < path.size(); ++i) {
        const char c = path[i];
        if (i > slash && c == '/') continue;
        if (i == slash) continue;
        if (!plain(c)) return false;
    }
    return true;
}

// Keeps the index's lists in step while it is filled. It holds only a reference, so the index must
// outlive it, and the order of calls decides which layer covers which.
class IndexBuilder {
public:
    explicit IndexBuilder(LayerIndex& index) : index_(index) {}

    // The number is the layer's position in both lists, capped to fit 16 bits: position 70000 is
    // returned as 65535, though its label is still stored.
    std::uint16_t append_layer(std::string label, std::uint16_t group) {
        index_.layer_labels.push_back(std::move(label));
        index_.layer_groups.push_back(group);
        return static_cast<std::uint16_t>(
            std::min<std::size_t>(index_.layer_labels.size() - 1, max_layer));
    }

    void insert(std::string_view path, IndexEntry entry) {
        // The temporary string selects the overload below; passing the view on would call this one
        // again.
        insert(std::string(path), std::move(entry));
    }
    // Takes the path's text rather than copying it.
    void insert(std::string&& path, IndexEntry entry) {
        if (index_.entries.size() >= (std::uint64_t{1} << 32)) return;
        const auto number = static_cast<std::uint32_t>(index_.entries.size());
        auto [it, fresh] = index_.by_path.try_emplace(std::move(path), number);
        // Chains the copies of one path. If the jar's copy is entry 5 and a pack's is entry 9,
        // by_path changes from 5 to 9, entry 9 gets next = 5, and entry 5 keeps no_entry.
        entry.next = fresh ? no_entry : std::exchange(it->second, number);
        index_.entries.push_back(std::move(entry));
    }

private:
    LayerIndex& index_;
};

IndexEntry archive_entry(std::uint16_t archive, std::uint16_t layer, const Locator& locator) {
    IndexEntry e;
    e.kind = EntryKind::Archive;
    e.archive = archive;
    e.layer = layer;
    e.locator = locator;
    return e;
}

// The files lie in the order of the index's archive_paths and go to the first instance, while the
// index may be shared with later ones.
struct Built {
    std::shared_ptr<const LayerIndex> index;
    std::vector<ArchiveFile> files;
};

// Any archive that fails to open, or a pack whose metadata cannot be read or parsed, ends the
// build with no index. Warnings written before that stay in `written`.
tl::expected<Built, ResourceError> build_index(const LayerInputs& inputs,
                                               WrittenWarnings& written) {
    auto index = std::make_shared<LayerIndex>();
    IndexBuilder builder(*index);
    std::vector<ArchiveFile> files;

    // Opened before the store is read so that its entry count can size the reservations below.
    OpenArchive jar = TRY(open_resource_archive(inputs.client_jar, "Oyunun jar'ı"));

    if (inputs.asset_store) {
        AssetStoreIndex assets =
            TRY(read_asset_store_index(*inputs.asset_store, inputs.client_jar));
        // Added before the jar, so that the jar's copy of a path covers the store's; both belong
        // to group 0.
        const auto layer = builder.append_layer(fmt::format("varlık deposu ({})", assets.id), 0);
        index->entries.reserve(assets.assets.size() + jar.entries.size());
        index->by_path.reserve(assets.assets.size() + jar.entries.size());
        for (AssetRecord& record : assets.assets) {
            IndexEntry e;
            e.kind = EntryKind::AssetObject;
            e.layer = layer;
            e.object_path = std::move(record.object_path);
            builder.insert(record.resource_path, std::move(e));
        }
        index->asset_objects_dir = *inputs.asset_store / "objects";
    } else {
        index->entries.reserve(jar.entries.size());
        index->by_path.reserve(jar.entries.size());
    }

    {
        const auto layer =
            builder.append_layer(fmt::format("jar ({})", display_name(inputs.client_jar)), 0);
        index->archive_paths.push_back(inputs.client_jar);
        for (ArchiveEntry& entry : jar.entries) {
            // Class files are left out of the index, so the reservation above is an upper bound.
            if (entry.name.ends_with(".class")) continue;
            builder.insert(std::move(entry.name), archive_entry(0, layer, entry.locator));
        }
        files.push_back(std::move(jar.file));
    }

    if (auto it = index->by_path.find(std::string_view("version.json"));
        it != index->by_path.end()) {
        const IndexEntry& e = index->entries[it->second];
        // Without a version.json in the jar, the path could lead to an object of the store, which
        // files[0] cannot read. If reading or parsing fails, the default pack format stays and the
        // build goes on.
        if (e.kind == EntryKind::Archive && e.archive == 0) {
            if (auto bytes =
                    read_archive_entry(files[0], inputs.client_jar, "version.json", e.locator)) {
                const std::string_view text(reinterpret_cast<const char*>(bytes->data()),
                                            bytes->size());
                if (auto format = read_client_pack_format(text))
                    index->client_pack_format = *format;
            }
        }
    }

    // Counts from 1 because 0 is the jar; k is at once the archive number and the layer group.
    for (std::size_t k = 1; k <= inputs.packs.size(); ++k) {
        // Keeps the narrowing to 16 bits below exact: pack 65536 would otherwise become group 0,
        // that of the jar.
        if (k > max_layer)
            return tl::unexpected(
                resource_error_invalid(ResourceError::Invalid::Kind::TooManyPacks));
        const fs::path& pack_path = inputs.packs[k - 1];
        OpenArchive pack = TRY(open_resource_archive(pack_path, "Doku paketi"));
        const auto group = static_cast<std::uint16_t>(k);

        // A pack without pack.mcmeta is accepted and keeps this default value.
        PackMeta meta;
        const auto mcmeta =
            std::find_if(pack.entries.begin(), pack.entries.end(),
                         [](const ArchiveEntry& e) { return e.name == "pack.mcmeta"; });
        if (mcmeta != pack.entries.end()) {
            const Bytes bytes =
                TRY(read_archive_entry(pack.file, pack_path, "pack.mcmeta", mcmeta->locator));
            auto parsed = parse_pack_mcmeta(
                std::string_view(reinterpret_cast<const char*>(bytes.data()), bytes.size()),
                index->client_pack_format);
            if (!parsed)
                return tl::unexpected(resource_error_parse(
                    fmt::format("{} içindeki pack.mcmeta", display_path(pack_path)),
                    std::move(parsed).error()));
            meta = std::move(*parsed);
        }
        const std::string pack_name = display_name(pack_path);
        for (const std::string& dir : meta.unranged)
            warn_once(written, fmt::format("Uyarı: {} paketindeki `{}` katmanının biçim aralığı "
                                           "yok; katman kullanılmıyor.\n",
                                           pack_name, dir));

        const std::string label = fmt::format("paket {}", pack_name);
        index->archive_paths.push_back(pack_path);

        // Slot 0 collects the pack's own files and slot j those of overlay j - 1, since archive
        // entries may come in any order but layers must be inserted bottom first. The views and
        // pointers refer into pack.entries, which must stay unchanged until the insertions are
        // done.
        std::vector<std::vector<std::pair<std::string_view, const Locator*>>> slots(
            meta.overlays.size() + 1);
        for (const ArchiveEntry& entry : pack.entries) {
            std::string_view name = entry.name;
            std::size_t slot = 0;
            if (!name.starts_with("assets/")) {
                const auto slash = name.find('/');
                if (slash == std::string_view::npos) continue;
                const std::string_view dir = name.substr(0, slash);
                const std::string_view rest = name.substr(slash + 1);
                if (!rest.starts_with("assets/")) continue;
                // Searching from the back lets the last of several equal names win. With overlays
                // {a, b, a}, "a" is found at once and gives slot 3, "b" gives slot 2, and slot 1
                // stays empty.
                const auto found = std::find(meta.overlays.rbegin(), meta.overlays.rend(), dir);
                if (found == meta.overlays.rend()) continue;
                slot = static_cast<std::size_t>(meta.overlays.rend() - found);
                // Dropping the overlay's directory gives the file the same path as the one it
                // covers.
                name = rest;
            }
            if (!is_pack_path(name)) continue;
            slots[slot].emplace_back(name, &entry.locator);
        }
        // A slot without files still gets its layer and label.
        for (std::size_t j = 0; j < slots.size(); ++j) {
            const auto layer = builder.append_layer(
                j == 0 ? label : fmt::format("{} › {}", label, meta.overlays[j - 1]), group);
            for (const auto& [name, locator] : slots[j])
                builder.insert(name, archive_entry(group, layer, *locator));
        }
        files.push_back(std::move(pack.file));
    }

    // A few names among many thousand paths: each is kept once as it is met.
    std::set<std::string_view> namespaces;
    for (const auto& [path, number] : index->by_path) {
        std::string_view p = path;
        if (!p.starts_with("assets/")) continue;
        p.remove_prefix(7);
        const auto slash = p.find('/');
        if (slash == std::string_view::npos) continue;
        namespaces.insert(p.substr(0, slash));
    }
    // The set is already sorted and unique. Its views point into the keys of by_path, so they are
    // copied into strings before the map is rehashed.
    index->namespaces.assign(namespaces.begin(), namespaces.end());
    index->entries.shrink_to_fit();
    index->by_path.rehash(0);
    // Sized by the final entry count, so nothing may be inserted after this point.
    index->budgets =
        std::make_unique<PackBudgets>(index->entries.size(), index->archive_paths.size());
    return Built{std::move(index), std::move(files)};
}

}  // namespace

// Charges a file's size once: later reads of a taken file are granted even when the budget is
// spent. A refusal charges nothing, so with 500 MiB spent a 20 MiB file is refused while a 12 MiB
// one still fits.
PackBudgets::Answer PackBudgets::take(std::uint32_t number, std::uint16_t archive,
                                      std::uint64_t size) {
    const std::lock_guard lock(mutex_);
    if (number >= taken_.size() || archive >= spent_.size()) return Answer::Refused;
    if (taken_[number]) return Answer::Read;
    // Spent never exceeds the budget, so the subtraction cannot wrap, whereas adding a huge size
    // to the spent sum could.
    if (size > pack_size_budget - spent_[archive]) {
        if (refused_[archive]) return Answer::Refused;
        refused_[archive] = true;
        return Answer::FirstRefused;
    }
    spent_[archive] += size;
    taken_[number] = true;
    return Answer::Read;
}

ResourceLayers::ResourceLayers(std::vector<ArchiveFile> files,
                               std::shared_ptr<const LayerIndex> index)
    : files_(std::move(files)), index_(std::move(index)) {}
ResourceLayers::ResourceLayers(ResourceLayers&&) noexcept = default;
ResourceLayers& ResourceLayers::operator=(ResourceLayers&&) noexcept = default;
ResourceLayers::~ResourceLayers() = default;

// The mutex guards both members. The weak pointers let an index go with its last instance, leaving
// an expired pair for the next build to remove.
struct LayerIndexCache::State {
    std::mutex mutex;
    std::vector<std::pair<CacheKey, std::weak_ptr<const LayerIndex>>> pairs;
    WrittenWarnings written;
};

LayerIndexCache::LayerIndexCache() : state_(std::make_unique<State>()) {}
// Defined here because destroying the unique_ptr needs the complete State.
LayerIndexCache::~LayerIndexCache() = default;

tl::expected<ResourceLayers, ResourceError> LayerIndexCache::build(const LayerInputs& inputs) {
    // Stamped before the files are indexed: if one changes its size or write time during the
    // build, the stored key is the older one and the next build does not match it.
    CacheKey key = TRY(make_key(inputs));
    State& cache = *state_;
    std::unique_lock lock(cache.mutex);
    std::erase_if(cache.pairs, [](const auto& pair) { return pair.second.expired(); });
    for (const auto& [cached_key, weak] : cache.pairs) {
        if (cached_key != key) continue;
        auto index = weak.lock();
        // The last instance may have gone on another thread since the expired pairs were removed;
        // the index is then built anew.
        if (!index) break;
        // The local shared_ptr now keeps the index alive, so the archives can be opened without
        // blocking other builds. The pair's references must not be used from here on.
        lock.unlock();
        std::vector<ArchiveFile> files;
        files.reserve(index->archive_paths.size());
        for (const fs::path& path : index->archive_paths) {
            auto file = ArchiveFile::open(path);
            if (!file) return tl::unexpected(resource_error_io(path, file.error()));
            files.push_back(std::move(*file));
        }
        return ResourceLayers(std::move(files), std::move(index));
    }
    // The lock stays held during the build, so a second thread with the same inputs waits and then
    // finds this index. A failed build stores nothing.
    Built built = TRY(build_index(inputs, cache.written));
    cache.pairs.emplace_back(std::move(key), built.index);
    return ResourceLayers(std::move(built.files), std::move(built.index));
}

tl::expected<ResourceLayers, ResourceError> build_resource_layers(const LayerInputs& inputs) {
    if (inputs.shared != nullptr) return inputs.shared->build(inputs);
    // The inputs are examined first either way, so a file that cannot be
    // is reported alike.
    TRY(make_key(inputs));
    // Lives for this call only, so a later build without a cache writes the same warnings again.
    WrittenWarnings written;
    Built built = TRY(build_index(inputs, written));
    return ResourceLayers(std::move(built.files), std::move(built.index));
}

}  // namespace client::resources
