#pragma once
// The resource layer stack: the asset store at the bottom, then the client
// jar, then each texture pack followed by its overlays that apply. One
// index, shared by every instance built from unchanged inputs and unchanged
// but for its packs' budgets, maps each resource path to its topmost entry;
// each instance has its own open archive files, so it serves one thread at
// a time. Nothing here caches bytes: each read goes to the file again and
// readers keep what they decode.

#include "client/resources/archive.hpp"
#include "client/resources/pack_meta.hpp"
#include "client/resources/resource_error.hpp"
#include "platform/base/text_hash.hpp"

#include <tl/expected.hpp>

#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <utility>
#include <vector>

namespace client::resources {

class LayerIndexCache;

struct LayerInputs {
    std::filesystem::path client_jar;
    std::vector<std::filesystem::path> packs;  // a later pack covers an earlier one
    std::optional<std::filesystem::path> asset_store;
    // Where stacks over the same unchanged files share one index; without
    // it every build makes its own.
    LayerIndexCache* shared = nullptr;
};

enum class EntryKind : std::uint16_t {
    Archive = 0,      // a file inside an archive layer
    AssetObject = 1,  // an object file of the asset store
};

inline constexpr std::uint32_t no_entry = 0xFFFFFFFF;
inline constexpr std::uint16_t max_layer = 0xFFFF;
// What the files of one texture pack that are read may hold in all,
// inflated: files asked for once it is spent are not read, so a pack of many
// honest large entries costs a bounded amount of memory and time.
inline constexpr std::uint64_t pack_size_budget = 512ull << 20;

struct IndexEntry {
    Locator locator;                // archive entries
    std::string object_path;        // asset objects: "<hh>/<hash>" below the objects directory
    std::uint32_t next = no_entry;  // the entry this path had before this one was inserted
    EntryKind kind = EntryKind::Archive;
    std::uint16_t archive = 0;
    std::uint16_t layer = 0;  // layers from 65535 up share the number 65535
};

// Each pack's budget, spent by the first read of each of its files: a file
// no reader asks for costs nothing. Safe across threads.
class PackBudgets {
public:
    enum class Answer : std::uint8_t { Read, Refused, FirstRefused };
    PackBudgets(std::size_t entries, std::size_t archives)
        : taken_(entries), spent_(archives), refused_(archives) {}
    // Whether the index's entry `number`, of the pack `archive` and `size`
    // bytes, may be read; FirstRefused for the pack's first file refused.
    Answer take(std::uint32_t number, std::uint16_t archive, std::uint64_t size);

private:
    std::mutex mutex_;
    std::vector<bool> taken_;           // by entry number
    std::vector<std::uint64_t> spent_;  // by archive
    std::vector<bool> refused_;         // by archive
};

struct LayerIndex {
    std::vector<std::string> layer_labels;    // bottom layer first
    std::vector<std::uint16_t> layer_groups;  // 0: asset store and jar; k: k-th pack and overlays
    std::vector<IndexEntry> entries;          // in insertion order
    std::vector<std::filesystem::path> archive_paths;  // 0: the jar; k: the k-th pack
    std::vector<std::string> namespaces;               // below assets/, sorted, unique
    std::optional<std::filesystem::path> asset_objects_dir;
    platform::TextMap<std::uint32_t> by_path;
    PackFormat client_pack_format = default_client_pack_format;
    std::unique_ptr<PackBudgets> budgets;  // what the readers have spent
};

struct LabelledBytes {
    std::string label;
    Bytes bytes;
};

// How the readers of textures, models, fonts, languages, sounds and shaders
// reach the resource files: the layer stack, or the files of a test. A
// source of one layer needs only `read`; the others then answer as one
// layer of the client jar would.
class ResourceReader {
public:
    virtual ~ResourceReader() = default;
    // The topmost layer's copy; nothing when no layer holds the path.
    virtual tl::expected<std::optional<Bytes>, ResourceError> read(std::string_view path) const = 0;
    // One copy per layer group (the jar and the asset store, then each pack
    // with its overlays), bottom first.
    virtual tl::expected<std::vector<Bytes>, ResourceError> read_every_layer(
        std::string_view path) const;
    // The texture pack that copy number `copy` of read_every_layer comes
    // from, by its name; none for the jar and the asset store.
    virtual std::optional<std::string> pack_of_copy(std::string_view, std::size_t) const {
        return std::nullopt;
    }
    // The namespaces below assets/, sorted.
    virtual std::vector<std::string> namespaces() const { return {"minecraft"}; }
    // The paths below the directory `dir` that end in `suffix`, sorted.
    virtual std::vector<std::string> list_dir(std::string_view dir, std::string_view suffix) const;
    // Whether the topmost copy comes from a texture pack (or one of its
    // overlays) rather than the client jar or the asset store.
    virtual bool from_pack(std::string_view) const { return false; }
    // The client jar's (or the asset store's) copy, whatever the packs hold:
    // nothing when only a pack has the path.
    virtual tl::expected<std::optional<Bytes>, ResourceError> read_jar(
        std::string_view path) const {
        if (from_pack(path)) return std::optional<Bytes>{};
        return read(path);
    }
};

class ResourceLayers final : public ResourceReader {
public:
    ResourceLayers(std::vector<ArchiveFile> files, std::shared_ptr<const LayerIndex> index);
    ResourceLayers(ResourceLayers&&) noexcept;
    ResourceLayers& operator=(ResourceLayers&&) noexcept;
    ~ResourceLayers() override;

    const LayerIndex& index() const { return *index_; }
    const std::shared_ptr<const LayerIndex>& shared_index() const { return index_; }

    const IndexEntry* find_resource(std::string_view path) const;
    tl::expected<Bytes, ResourceError> read_layer_entry(std::string_view path,
                                                        const IndexEntry& entry) const;
    tl::expected<std::optional<Bytes>, ResourceError> read_resource(std::string_view path) const;
    std::vector<const IndexEntry*> find_resource_all_layers(std::string_view path) const;
    tl::expected<std::vector<LabelledBytes>, ResourceError> read_resource_all_layers(
        std::string_view path) const;
    std::vector<std::string> list_resource_dir(std::string_view dir, std::string_view suffix) const;
    std::vector<std::string> resource_namespaces() const { return index_->namespaces; }
    // "?" for a layer number without a label.
    std::string_view layer_label(std::uint16_t layer) const;

    tl::expected<std::optional<Bytes>, ResourceError> read(std::string_view path) const override {
        return read_resource(path);
    }
    tl::expected<std::vector<Bytes>, ResourceError> read_every_layer(
        std::string_view path) const override;
    std::optional<std::string> pack_of_copy(std::string_view path, std::size_t copy) const override;
    std::vector<std::string> namespaces() const override { return resource_namespaces(); }
    std::vector<std::string> list_dir(std::string_view dir,
                                      std::string_view suffix) const override {
        return list_resource_dir(dir, suffix);
    }
    bool from_pack(std::string_view path) const override;
    tl::expected<std::optional<Bytes>, ResourceError> read_jar(
        std::string_view path) const override;

private:
    std::vector<ArchiveFile> files_;
    std::shared_ptr<const LayerIndex> index_;
};

// The indexes built for one run of the client, by their input files, and the
// warnings their builds wrote. It keeps no index alive by itself: an index
// lives as long as an instance over it. Any thread may build through it;
// builds run one at a time.
class LayerIndexCache {
public:
    LayerIndexCache();
    LayerIndexCache(const LayerIndexCache&) = delete;
    LayerIndexCache& operator=(const LayerIndexCache&) = delete;
    ~LayerIndexCache();

    // A new instance over the index already built from the same unchanged
    // input files, or a new index.
    tl::expected<ResourceLayers, ResourceError> build(const LayerInputs& inputs);

private:
    struct State;
    std::unique_ptr<State> state_;
};

// The files as the client jar (and the asset store below it) hold them,
// whatever the packs hold: what a pack's broken file falls back to.
class JarResources final : public ResourceReader {
public:
    explicit JarResources(const ResourceLayers& layers) : layers_(layers) {}
    tl::expected<std::optional<Bytes>, ResourceError> read(std::string_view path) const override {
        return layers_.read_jar(path);
    }
    std::vector<std::string> namespaces() const override { return layers_.namespaces(); }

private:
    const ResourceLayers& layers_;
};

// Builds the stack, through `inputs.shared` when it is given.
tl::expected<ResourceLayers, ResourceError> build_resource_layers(const LayerInputs& inputs);

// "stone" -> "minecraft:stone"; an id with a ':' stays as it is.
std::string resource_location_parse(std::string_view id);
// ("textures", "block/stone", ".png") -> "assets/minecraft/textures/block/stone.png".
std::string resource_location_affixed(std::string_view dir, std::string_view id,
                                      std::string_view suffix);

}  // namespace client::resources
