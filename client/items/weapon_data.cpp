#include "client/items/weapon_data.hpp"

#include "client/gui/asset.hpp"
#include "client/items/item_set_loader.hpp"
#include "client/items/model_tables.hpp"
#include "client/items/texts.hpp"
#include "client/resources/png.hpp"
#include "platform/rt/pool.hpp"

#include <fmt/core.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <unordered_set>

namespace client::items {

namespace {

using resources::Bytes;
using Clock = std::chrono::steady_clock;

double ms_since(Clock::time_point start) {
    return std::chrono::duration<double, std::milli>(Clock::now() - start).count();
}

std::string_view text_of(const Bytes& bytes) {
    return {reinterpret_cast<const char*>(bytes.data()), bytes.size()};
}

// Ends the load with a worker failure.
#define TRY_OR_FAIL(expr)                                                  \
    do {                                                                   \
        if (!(expr)) return tl::unexpected(texts::weapon_worker_failed()); \
    } while (false)

class Loader {
public:
    Loader(const resources::ResourceReader& source, const WeaponLoadOptions& options)
        : source_(source),
          texture_source_(&source),
          options_(options),
          own_refusals_([this](std::string_view line) { print(line); }) {}

    tl::expected<WeaponData, ItemError> run() {
        TRY(start());
        return finish();
    }

    // The items and the models.
    tl::expected<void, ItemError> start() {
        const auto start = Clock::now();
        TRY_OR_FAIL(load_items());
        data_.item_ms = ms_since(start);

        const auto models_start = Clock::now();
        TRY_OR_FAIL(load_models());
        data_.model_ms = ms_since(models_start);
        return {};
    }
    const std::shared_ptr<const ItemModelSet>& set() const { return data_.set; }

    // The textures, read through `textures` when given, and the meshes; a
    // load told to stop ends before its next decode batch.
    tl::expected<WeaponData, ItemError> finish(const resources::ResourceReader* textures = nullptr,
                                               const std::atomic<bool>* stop = nullptr) {
        if (textures != nullptr) texture_source_ = textures;
        stop_ = stop;
        const auto textures_start = Clock::now();
        TRY_OR_FAIL(load_textures());
        data_.texture_ms = ms_since(textures_start);

        const auto meshes_start = Clock::now();
        data_.entries.assign(data_.set->model_ids.size(), std::nullopt);
        data_.meshes =
            build_weapon_meshes(models_, resolved_, slots_, data_.textures, data_.entries);
        // As its warning says, a model that reaches a refused file draws as
        // the missing model, which has no display transforms.
        for (const std::uint32_t id : refused_)
            if (id < data_.entries.size())
                data_.entries[id] = FirstPersonModelEntry{
                    default_display_matrix(), default_display_matrix(), missing_weapon_mesh};
        data_.model_ms += ms_since(meshes_start);

        for (const auto& entry : data_.entries) data_.entries_present += entry.has_value();
        data_.mesh_count = data_.meshes.size();
        for (const WeaponMesh& mesh : data_.meshes) data_.quads += mesh.vertices.size() / 4;
        data_.texture_count = data_.textures.size();
        if (data_.more_failures != 0) print(texts::more_files_left_out(data_.more_failures));
        return std::move(data_);
    }

private:
    void print(std::string_view line) const {
        if (options_.print)
            options_.print(line);
        else
            fmt::print(stderr, "{}\n", line);
    }

    // A file that did not read or parse: printed, and kept while there is room.
    void fail(const ItemError& error) {
        const std::string message = error.display();
        print(texts::weapon_file_left_out(message));
        keep(message);
    }

    // A texture that did not decode: the item roads draw it as the missing
    // texture, and whichever road met it first says so.
    void fail_texture(std::string_view id, const ItemError& error) {
        const std::string message = error.display();
        refusals().report(texture_file_path(id), texts::weapon_texture_left_out(message));
        keep(message);
    }

    void keep(const std::string& message) {
        if (data_.messages.size() < max_kept_messages)
            data_.messages.push_back(message);
        else
            ++data_.more_failures;
    }

    // A file's bytes; nothing for a path no layer has or one that did not
    // read, which leaves out only what that file defines.
    std::optional<Bytes> read(const std::string& path) {
        auto bytes = texture_source_->read(path);
        if (!bytes) {
            fail(bytes.error());
            return std::nullopt;
        }
        return std::move(*bytes);
    }

    ModelRefusals& refusals() {
        return options_.refusals != nullptr ? *options_.refusals : own_refusals_;
    }

    // A model file's bytes within the element budget, as read().
    std::optional<Bytes> read_model(const std::string& path) {
        auto bytes = read_model_file(source_, path, refusals());
        if (!bytes) {
            fail(bytes.error());
            return std::nullopt;
        }
        return std::move(*bytes);
    }

    template <class Item, class F>
    auto parse(const std::vector<Item>& batch, F&& f) {
        return parallel_parse_scope(std::span<const Item>(batch), f, options_.workers);
    }

    // Every item definition, compiled once; the set is shared from here on.
    bool load_items() {
        ItemCompileOptions compile;
        compile.workers = options_.workers;
        compile.batch_bytes = options_.item_batch;
        compile.failed = [this](std::string_view message) {
            print(texts::weapon_file_left_out(message));
        };
        auto load = compile_item_definitions(source_, compile);
        if (!load) return false;
        data_.messages = std::move(load->messages);
        data_.more_failures = load->more_failures;
        data_.items_compiled = load->items_compiled;
        data_.item_definition_bytes = load->definition_bytes;
        data_.item_nodes = load->item_nodes;
        data_.set = std::move(load->set);
        return true;
    }

    struct ModelWork {
        std::string id;
        Bytes bytes;
    };

    bool load_models() {
        const ItemModelSet& set = *data_.set;
        std::vector<std::uint32_t> ids;
        for (const auto& [item, entry] : set.items) first_person_model_ids(set, entry.root, ids);
        std::sort(ids.begin(), ids.end());
        ids.erase(std::unique(ids.begin(), ids.end()), ids.end());
        data_.first_person_models = ids.size();

        platform::TextSet seen;
        std::vector<std::string> work;
        for (const std::uint32_t id : ids) {
            std::string text = id < set.model_ids.size() ? set.model_ids[id] : std::string();
            if (seen.insert(text).second) work.push_back(std::move(text));
        }
        while (!work.empty()) {
            std::vector<ModelWork> batch;
            for (std::string& id : std::exchange(work, {}))
                if (auto bytes = read_model(model_file_path(id)))
                    batch.push_back({std::move(id), std::move(*bytes)});
            const auto parsed = parse(batch, [](const ModelWork& w) {
                return parse_model_json(text_of(w.bytes)).map_error([&](const auto& e) {
                    return texts::unreadable_file(texts::model_subject(w.id), e);
                });
            });
            if (!parsed) return false;
            for (std::size_t i = 0; i < batch.size(); ++i) {
                auto model = std::move((*parsed)[i]);
                if (!model) {
                    fail(model.error());
                    continue;
                }
                if (model->parent) {
                    model->parent = normalize_model_id(*model->parent);
                    if (seen.insert(*model->parent).second) work.push_back(*model->parent);
                }
                models_.insert_or_assign(std::move(batch[i].id), std::move(*model));
            }
        }
        data_.model_files = models_.size();
        for (const std::uint32_t id : ids) {
            const std::string_view text = id < set.model_ids.size()
                                              ? std::string_view(set.model_ids[id])
                                              : std::string_view();
            if (reaches_refused_model(models_, text, refusals()))
                refused_.push_back(id);
            else
                resolved_.emplace_back(id, resolve_model_chain(models_, text));
        }
        return true;
    }

    struct TextureWork {
        std::string id;
        Bytes bytes;
    };

    // The decoded size a candidate's header claims, or none when the file
    // cannot be a weapon texture.
    static std::optional<std::uint64_t> candidate_pixels(const Bytes& b) {
        const auto size = resources::png_size(b);
        if (!size || size->width < min_weapon_texture_width) return std::nullopt;
        // The decoder refuses more than its limit before it allocates.
        return std::min<std::uint64_t>(size->rgba_bytes(), gui::image_memory_limit);
    }

    bool load_textures() {
        std::vector<std::string> ids;
        {
            std::unordered_set<std::string_view> distinct;
            for (const auto& [id, model] : resolved_)
                if (model.elements_owner)
                    for (const auto& [name, texture] : model.textures)
                        if (distinct.insert(texture).second) ids.push_back(texture);
        }
        std::sort(ids.begin(), ids.end());

        std::vector<TextureWork> batch;
        std::uint64_t batch_bytes = 0;
        const auto process = [&] {
            data_.peak_decode_bytes = std::max(data_.peak_decode_bytes, batch_bytes);
            const auto decoded = parse(
                batch, [](const TextureWork& w) { return decode_texture_png(w.id, w.bytes); });
            if (!decoded) return false;
            for (std::size_t i = 0; i < batch.size(); ++i) {
                auto image = std::move((*decoded)[i]);
                if (!image) {
                    fail_texture(batch[i].id, image.error());
                    continue;
                }
                slots_[batch[i].id] = {true, static_cast<std::uint32_t>(data_.textures.size())};
                data_.textures.push_back({std::move(batch[i].id), std::move(image->pixels),
                                          image->width, image->height});
            }
            batch.clear();
            batch_bytes = 0;
            return true;
        };
        for (std::string& id : ids) {
            slots_[id] = {};
            auto bytes = read(texture_file_path(id));
            if (!bytes) continue;
            const auto pixels = candidate_pixels(*bytes);
            if (!pixels) continue;
            const std::uint64_t cost = bytes->size() + *pixels;
            if (!batch.empty() && batch_bytes + cost > options_.decode_budget && !process())
                return false;
            if (stop_ != nullptr && stop_->load(std::memory_order_relaxed)) return false;
            batch_bytes += cost;
            batch.push_back({std::move(id), std::move(*bytes)});
        }
        return batch.empty() || process();
    }
#undef TRY_OR_FAIL

    const resources::ResourceReader& source_;
    const resources::ResourceReader* texture_source_;
    const std::atomic<bool>* stop_ = nullptr;
    const WeaponLoadOptions& options_;
    ModelRefusals own_refusals_;
    WeaponData data_;
    ModelTable models_;
    std::vector<std::pair<std::uint32_t, ResolvedModel>> resolved_;
    std::vector<std::uint32_t> refused_;  // the model ids that draw the missing model
    WeaponTextureTable slots_;
};

}  // namespace

namespace {

// The options with one pool for the whole load, started unless they name
// one; false when it could not be started.
bool with_parse_pool(WeaponLoadOptions& options, std::optional<platform::rt::TaskPool>& pool) {
    if (options.workers.pool != nullptr) return true;
    bool started = false;
    pool = make_parse_pool(options.workers, started);
    if (!started) return false;
    if (pool) options.workers.pool = &*pool;
    return true;
}

}  // namespace

tl::expected<WeaponData, ItemError> load_weapon_data(const resources::ResourceReader& source,
                                                     const WeaponLoadOptions& options) {
    // One pool for the whole load, joined when it ends.
    std::optional<platform::rt::TaskPool> pool;
    WeaponLoadOptions with_pool = options;
    if (!with_parse_pool(with_pool, pool)) return tl::unexpected(texts::weapon_worker_failed());
    return Loader(source, with_pool).run();
}

// What the load's thread owns: it may outlive the load at the program's end.
struct WeaponDataLoad::State {
    WeaponLoadOptions options;
    std::optional<platform::rt::TaskPool> pool;
    std::unique_ptr<const resources::ResourceReader> textures;
    std::optional<Loader> loader;
    std::atomic<bool> stop{false};
};

tl::expected<WeaponDataLoad, ItemError> WeaponDataLoad::start(
    const resources::ResourceReader& source,
    std::unique_ptr<const resources::ResourceReader> textures, WeaponLoadOptions options,
    std::chrono::nanoseconds join_limit) {
    auto state = std::make_shared<State>();
    state->options = std::move(options);
    state->textures = std::move(textures);
    if (!with_parse_pool(state->options, state->pool))
        return tl::unexpected(texts::weapon_worker_failed());
    Loader& loader = state->loader.emplace(source, state->options);
    TRY(loader.start());
    WeaponDataLoad load;
    load.set_ = loader.set();
    load.join_limit_ = join_limit;
    auto [done, taken] = platform::rt::channel<tl::expected<WeaponData, ItemError>>();
    load.done_.emplace(std::move(taken));
    load.state_ = state;
    auto thread = platform::rt::Thread::start("quenk-silah", [state, done = std::move(done)] {
        auto data = state->loader->finish(state->textures.get(), &state->stop);
        if (!state->stop.load(std::memory_order_relaxed)) (void)done.send(std::move(data));
    });
    // A system that refuses the thread has the rest read here.
    if (thread)
        load.thread_ = std::move(*thread);
    else
        load.finished_ = loader.finish(state->textures.get());
    return load;
}

WeaponDataLoad::WeaponDataLoad() = default;
WeaponDataLoad::WeaponDataLoad(WeaponDataLoad&&) noexcept = default;

WeaponDataLoad::~WeaponDataLoad() {
    if (!thread_.joinable()) return;
    state_->stop.store(true, std::memory_order_relaxed);
    // What it reads is its own.
    thread_.join_or_leave(join_limit_);
}

std::optional<tl::expected<WeaponData, ItemError>> WeaponDataLoad::take() {
    if (finished_) return std::exchange(finished_, std::nullopt);
    if (!done_) return std::nullopt;
    auto data = done_->try_take();
    if (data) done_.reset();
    return data;
}

}  // namespace client::items
