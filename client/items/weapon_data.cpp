#include "client/items/weapon_data.hpp"

#include "client/gui/asset.hpp"
#include "client/items/item_set_loader.hpp"
#include "client/items/model_tables.hpp"
#include "client/items/texts.hpp"
#include "client/resources/png.hpp"
#include "platform/log/log.hpp"
#include "platform/rt/pool.hpp"

#include <fmt/core.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <exception>
#include <map>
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
          options_(options),
          own_refusals_([this](std::string_view line) { print(line); }) {}

    // The whole load, the textures read through the source on this thread.
    tl::expected<WeaponData, ItemError> run() {
        TRY(start());
        resources::ImageLoader here;
        texture_source_ = &source_;
        return finish(here);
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

    // The textures, read and decoded by `images` (through the source when
    // it has no workers), and the meshes; a load told to stop ends before
    // its next texture.
    tl::expected<WeaponData, ItemError> finish(resources::ImageLoader& images,
                                               const std::atomic<bool>* stop = nullptr) {
        stop_ = stop;
        const auto textures_start = Clock::now();
        TRY_OR_FAIL(load_textures(images));
        data_.texture_ms = ms_since(textures_start);
        if (options_.textures_read) options_.textures_read();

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

    // From here on the warnings are kept, not printed: the load goes on
    // on a thread that may outlive whoever would print them.
    void keep_warnings() { kept_warnings_.emplace(); }
    std::vector<WeaponDataLoad::Warning> take_warnings() {
        return std::exchange(kept_warnings_, std::nullopt)
            .value_or(std::vector<WeaponDataLoad::Warning>{});
    }
    // The kept warnings, on the thread that owns their printer and refusals.
    void print_warnings(std::vector<WeaponDataLoad::Warning> warnings) {
        kept_warnings_.reset();
        for (const WeaponDataLoad::Warning& w : warnings)
            if (w.path.empty())
                print(w.line);
            else
                refusals().report(w.path, w.line);
    }

private:
    void print(std::string_view line) {
        if (kept_warnings_)
            kept_warnings_->push_back({{}, std::string(line)});
        else if (options_.print)
            options_.print(line);
        else
            fmt::print(stderr, "{}\n", line);
    }

    void report(std::string_view path, std::string_view line) {
        if (kept_warnings_)
            kept_warnings_->push_back({std::string(path), std::string(line)});
        else
            refusals().report(path, line);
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
        report(texture_file_path(id), texts::weapon_texture_left_out(message));
        keep(message);
    }

    void keep(const std::string& message) {
        if (data_.messages.size() < max_kept_messages)
            data_.messages.push_back(message);
        else
            ++data_.more_failures;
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

    bool stopped() const { return stop_ != nullptr && stop_->load(std::memory_order_relaxed); }

    // Where the quads of the first-person models put their first corner on
    // each texture, each point once, and the textures that share a model
    // with each texture.
    using Corners = std::vector<std::pair<float, float>>;
    void gather_corners() {
        platform::TextMap<Corners> points;
        for (const auto& [id, model] : resolved_) {
            if (!model.elements_owner) continue;
            std::vector<std::string> textures;
            for (const ModelQuad& quad : model_element_quads(models_, model)) {
                points[quad.texture].emplace_back(quad.vertices[0].u, quad.vertices[0].v);
                if (std::find(textures.begin(), textures.end(), quad.texture) == textures.end())
                    textures.push_back(quad.texture);
            }
            for (const std::string& t : textures)
                for (const std::string& other : textures)
                    if (other != t) beside_[t].push_back(other);
        }
        for (auto& [texture, list] : beside_) {
            std::sort(list.begin(), list.end());
            list.erase(std::unique(list.begin(), list.end()), list.end());
        }
        for (auto& [texture, list] : points) {
            std::sort(list.begin(), list.end());
            list.erase(std::unique(list.begin(), list.end()), list.end());
            corners_.emplace(texture, std::make_shared<const Corners>(std::move(list)));
        }
    }

    std::shared_ptr<const Corners> corners_of(std::string_view texture) const {
        const auto found = corners_.find(texture);
        return found != corners_.end() ? found->second : nullptr;
    }

    static bool finds_block(const resources::RgbaImage& image, const Corners* corners) {
        const render::ImageView view{image.pixels, image.width, image.height};
        return corners != nullptr &&
               std::any_of(corners->begin(), corners->end(), [&](const auto& corner) {
                   return corner_carrier(view, corner.first, corner.second).has_value();
               });
    }

    // Run on the worker. A texture read for its block that holds none at any
    // corner is no weapon texture, and its pixels go before they wait their
    // turn or count toward the bound: a pack's block textures are wide
    // enough to be read, and there are hundreds of them. One wider or taller
    // than the device takes loses its pixels there too, and keeps its size
    // to say so.
    static std::function<void(resources::RgbaImage&, const resources::ImageOrigin&)> shape(
        std::shared_ptr<const Corners> corners, bool whole, std::uint32_t side) {
        return [corners = std::move(corners), whole, side](resources::RgbaImage& image,
                                                           const resources::ImageOrigin&) {
            if (!whole && !finds_block(image, corners.get()))
                image = {};
            else if (image.width > side || image.height > side)
                std::vector<std::uint8_t>().swap(image.pixels);
        };
    }

    // One read of a texture, in the order the bound is spent.
    struct TextureRead {
        std::string id;
        bool whole = false;                // kept whether a corner finds a block in it or not
        std::optional<std::uint64_t> tag;  // once handed to the image loader
    };

    // The bytes each texture load decoded, held from its hand-over until
    // its pixels are taken or its answer comes without them.
    class DecodeSpans {
    public:
        void handed(std::uint64_t tag) {
            if (tag >= spans_.size()) spans_.resize(tag + 1);
            spans_[tag].from = events_++;
        }
        void let_go(std::uint64_t tag, const resources::LoadedImage& answer) {
            Span& span = spans_[tag];
            if (answer.decoded_size)
                span.bytes =
                    std::uint64_t{answer.decoded_size->width} * answer.decoded_size->height * 4;
            span.to = events_++;
        }
        std::uint64_t peak() const {
            std::vector<std::int64_t> change(events_ + 1, 0);
            for (const Span& span : spans_) {
                change[span.from] += static_cast<std::int64_t>(span.bytes);
                change[span.to] -= static_cast<std::int64_t>(span.bytes);
            }
            std::int64_t held = 0, most = 0;
            for (const std::int64_t c : change) most = std::max(most, held += c);
            return static_cast<std::uint64_t>(most);
        }

    private:
        struct Span {
            std::size_t from = 0, to = 0;
            std::uint64_t bytes = 0;
        };
        std::vector<Span> spans_;
        std::size_t events_ = 0;
    };

    // The textures a first-person model with elements names, read and
    // decoded by `images` a few at a time and decided in the order of their
    // ids, so that which ones pass the bound on what they keep does not
    // depend on how long each takes. A weapon texture brings the textures
    // it is drawn beside right after it.
    bool load_textures(resources::ImageLoader& images) {
        std::vector<TextureRead> reads;
        {
            std::vector<std::string> ids;
            std::unordered_set<std::string_view> distinct;
            for (const auto& [id, model] : resolved_)
                if (model.elements_owner)
                    for (const auto& [name, texture] : model.textures)
                        if (distinct.insert(texture).second) ids.push_back(texture);
            std::sort(ids.begin(), ids.end());
            for (std::string& id : ids) reads.push_back({std::move(id)});
        }
        gather_corners();
        // Each load in flight may take the most an image may; one goes alone.
        const std::size_t in_flight =
            std::max<std::uint64_t>(1, options_.decode_budget / resources::image_memory_limit);
        resources::ImageAnswers loads;
        std::map<std::uint64_t, resources::LoadedImage> arrived;
        DecodeSpans spans;
        std::uint64_t tags = 0;
        std::size_t outstanding = 0;
        for (std::size_t next = 0; next < reads.size(); ++next) {
            for (std::size_t i = next; i < reads.size() && outstanding < in_flight; ++i) {
                if (reads[i].tag) continue;
                if (stopped()) return false;
                reads[i].tag = tags++;
                ++outstanding;
                spans.handed(*reads[i].tag);
                resources::ImageRequest request;
                request.path = texture_file_path(reads[i].id);
                request.memory_limit = resources::image_memory_limit;
                request.accept = [](std::uint32_t width, std::uint32_t) {
                    return width >= min_weapon_texture_width;
                };
                request.tag = *reads[i].tag;
                request.shape =
                    shape(corners_of(reads[i].id), reads[i].whole, options_.max_texture_side);
                if (texture_source_ != nullptr)
                    images.load(std::move(request), loads.to, *texture_source_);
                else
                    images.load(std::move(request), loads.to);
            }
            auto found = arrived.find(*reads[next].tag);
            while (found == arrived.end()) {
                if (stopped()) return false;
                std::optional<resources::LoadedImage> answer =
                    loads.answers.recv_for(std::chrono::milliseconds(50));
                if (!answer) continue;
                if (answer->kept_bytes() == 0) spans.let_go(answer->tag, *answer);
                const std::uint64_t tag = answer->tag;
                arrived.emplace(tag, std::move(*answer));
                found = arrived.find(*reads[next].tag);
            }
            resources::LoadedImage answer = std::move(found->second);
            arrived.erase(found);
            --outstanding;
            if (answer.kept_bytes() != 0) spans.let_go(answer.tag, answer);
            decide(reads, next, std::move(answer));
        }
        data_.peak_decode_bytes = spans.peak();
        return true;
    }

    // What the read at `at` keeps, and the reads a weapon texture brings.
    void decide(std::vector<TextureRead>& reads, std::size_t at, resources::LoadedImage answer) {
        const std::string id = reads[at].id;
        const bool whole = reads[at].whole;
        slots_[id] = {};
        if (answer.outcome == resources::ImageOutcome::Failed) {
            if (answer.read_error)
                fail(*answer.read_error);
            else if (answer.decode_error)
                fail_texture(id, resources::resource_error_parse(texts::texture_subject(id),
                                                                 *answer.decode_error));
            return;
        }
        if (answer.outcome != resources::ImageOutcome::Loaded) return;
        if (answer.kept_bytes() == 0) {
            if (answer.image && answer.image->width != 0) {
                report(texture_file_path(id), texts::weapon_texture_over_device_limit(
                                                  id, answer.image->width, answer.image->height,
                                                  options_.max_texture_side));
                return;
            }
            // No corner finds a block in it: read again whole if a weapon
            // texture kept before it is drawn beside it.
            const std::vector<std::string>& beside = beside_[id];
            if (std::any_of(beside.begin(), beside.end(),
                            [&](const std::string& t) { return carriers_.contains(t); }))
                reads.insert(reads.begin() + static_cast<std::ptrdiff_t>(at) + 1, {id, true});
            else
                no_block_.insert(id);
            return;
        }
        if (kept_ + answer.kept_bytes() > options_.texture_budget) {
            if (!std::exchange(over_budget_, true))
                print(texts::weapon_textures_over_budget(options_.texture_budget, id));
            return;
        }
        kept_ += answer.kept_bytes();
        resources::RgbaImage image = answer.take_image();
        const bool carrier = !whole || finds_block(image, corners_of(id).get());
        slots_[id] = {true, static_cast<std::uint32_t>(data_.textures.size())};
        data_.textures.push_back({id, std::move(image.pixels), image.width, image.height});
        if (carrier) {
            carriers_.insert(id);
            bring_beside(reads, at, id);
        }
    }

    // Moves the reads of the textures a weapon texture is drawn beside to
    // right after its own, each kept whole: the one read already, without a
    // block, is read again.
    void bring_beside(std::vector<TextureRead>& reads, std::size_t at, const std::string& id) {
        std::size_t to = at + 1;
        for (const std::string& other : beside_[id]) {
            const auto pending =
                std::find_if(reads.begin() + static_cast<std::ptrdiff_t>(to), reads.end(),
                             [&](const TextureRead& r) { return r.id == other; });
            if (pending != reads.end()) {
                TextureRead read = std::move(*pending);
                // One in flight already is decided from its answer.
                if (!read.tag) read.whole = true;
                reads.erase(pending);
                reads.insert(reads.begin() + static_cast<std::ptrdiff_t>(to++), std::move(read));
            } else if (no_block_.erase(other) != 0) {
                reads.insert(reads.begin() + static_cast<std::ptrdiff_t>(to++), {other, true});
            }
        }
    }
#undef TRY_OR_FAIL

    const resources::ResourceReader& source_;
    // Where a loader without workers or readers reads the textures: none
    // once the load has left the thread that owns the source.
    const resources::ResourceReader* texture_source_ = nullptr;
    const std::atomic<bool>* stop_ = nullptr;
    const WeaponLoadOptions& options_;
    ModelRefusals own_refusals_;
    std::optional<std::vector<WeaponDataLoad::Warning>> kept_warnings_;
    WeaponData data_;
    ModelTable models_;
    std::vector<std::pair<std::uint32_t, ResolvedModel>> resolved_;
    std::vector<std::uint32_t> refused_;  // the model ids that draw the missing model
    WeaponTextureTable slots_;
    platform::TextMap<std::shared_ptr<const Corners>> corners_;
    platform::TextMap<std::vector<std::string>> beside_;  // the others on its models
    platform::TextSet carriers_;                          // kept, with a block a corner finds
    platform::TextSet no_block_;  // decoded, with none, and not read again yet
    std::uint64_t kept_ = 0;      // bytes of the weapon textures
    bool over_budget_ = false;
};

}  // namespace

namespace {

// A step's result, whatever throws on the way (memory the system refuses,
// say): the load fails as it does when a worker stops.
template <class Step>
auto without_throwing(Step&& step) -> decltype(step()) {
    try {
        return step();
    } catch (const std::exception& e) {
        QLOG_ERROR("client::items", "weapon data: {}", e.what());
    } catch (...) {
        QLOG_ERROR("client::items", "weapon data: unknown failure");
    }
    return tl::unexpected(texts::weapon_worker_failed());
}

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
    // The textures are read and decoded on the caller's thread: the source
    // serves one thread at a time. Its warnings were printed as they came.
    return without_throwing([&] { return Loader(source, with_pool).run(); });
}

// What the load's thread owns: it may outlive the load at the program's end.
struct WeaponDataLoad::State {
    explicit State(WeaponLoadOptions given) : options(std::move(given)) {}

    WeaponLoadOptions options;
    std::optional<platform::rt::TaskPool> pool;
    resources::ImageLoader images;
    std::optional<Loader> loader;
    std::atomic<bool> stop{false};

    // The textures and the meshes, and what the load would have said: a
    // fault that throws on the way fails the load, and the warnings met
    // before it are said all the same.
    Finished finish(const std::atomic<bool>* stopped) {
        auto data = without_throwing([&] { return loader->finish(images, stopped); });
        return {std::move(data), loader->take_warnings()};
    }
};

tl::expected<WeaponDataLoad, ItemError> WeaponDataLoad::start(
    const resources::ResourceReader& source, resources::ReaderOpener textures,
    WeaponLoadOptions options, std::chrono::nanoseconds join_limit) {
    // Opening the workers' readers reads the layers too: a throw there
    // fails the load like one in its items or models.
    const std::shared_ptr<State> state =
        TRY(without_throwing([&]() -> tl::expected<std::shared_ptr<State>, ItemError> {
            auto made = std::make_shared<State>(std::move(options));
            // Without readers of its own the load reads nothing on the
            // caller's thread after the start: its loader answers each
            // texture as failed.
            made->images = resources::ImageLoader::start(std::move(textures),
                                                         resources::image_load_workers, join_limit);
            if (!with_parse_pool(made->options, made->pool))
                return tl::unexpected(texts::weapon_worker_failed());
            TRY(made->loader.emplace(source, made->options).start());
            return made;
        }));
    Loader& loader = *state->loader;
    WeaponDataLoad load;
    load.set_ = loader.set();
    load.join_limit_ = join_limit;
    auto [done, taken] = platform::rt::channel<Finished>();
    load.done_.emplace(std::move(taken));
    load.state_ = state;
    // The refusals and the printer are the caller's, which may be gone by
    // the time a thread left at the join writes: the thread keeps what it
    // would say with its data, and take() says it.
    loader.keep_warnings();
    auto thread = platform::rt::Thread::start(
        "quenk-silah",
        [state, done = std::move(done)] {
            Finished finished = state->finish(&state->stop);
            if (!state->stop.load(std::memory_order_relaxed)) (void)done.send(std::move(finished));
        },
        // Frames go first: the view model a moment later costs less than a late frame.
        platform::rt::ThreadPriority::Background);
    // A system that refuses the thread has the rest read here.
    if (thread) {
        load.thread_ = std::move(*thread);
    } else {
        Finished finished = state->finish(nullptr);
        load.finished_ = std::move(finished.data);
        loader.print_warnings(std::move(finished.warnings));
    }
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
    std::optional<Finished> done = done_->try_take();
    if (!done) return std::nullopt;
    done_.reset();
    // The thread is done with the loader: it sent its last.
    state_->loader->print_warnings(std::move(done->warnings));
    return std::move(done->data);
}

}  // namespace client::items
