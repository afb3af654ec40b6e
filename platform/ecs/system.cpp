/*
 * Runs systems and observers whose function and parameter state sit behind a SystemOps table and
 * an opaque block. Both wrappers own their block, prepare it once at the latest on the first run,
 * and destroy it through the table. A run checks that the required resources exist, takes a new
 * change tick, calls the function, records the tick as the last run and then applies deferred
 * work. A missing resource skips the run with a log entry instead of an error to the caller.
 */
#include "platform/ecs/system.hpp"

#include "platform/ecs/observer.hpp"

namespace platform::ecs {

// Appends without removing duplicates, so a key used by two queries is listed twice.
void detail::add_query_access(Access& into, const Access& from) {
    into.reads.insert(into.reads.end(), from.reads.begin(), from.reads.end());
    into.writes.insert(into.writes.end(), from.writes.begin(), from.writes.end());
}

// Logs once per unbroken series of skips, because start_run clears the flag on success. Skipped
// three times, run once, then skipped again gives two log entries.
void detail::report_skipped(SystemMeta& meta, const ParamError& err) {
    if (meta.reported_invalid) return;
    QLOG_ERROR(log_target, "System {} is skipped: {}", meta.name, err.display());
    meta.reported_invalid = true;
}

// ErasedObserver::run does not clear the flag after a successful run, so later skips stay silent
// too, unlike those of systems.
void detail::report_observer_skipped(SystemMeta& meta, const ParamError& err) {
    if (!meta.reported_invalid)
        QLOG_ERROR(log_target, "Observer {} is skipped: {}", meta.name, err.display());
    meta.reported_invalid = true;
}

void detail::add_resource_read(SystemMeta& meta, TypeKey key) {
    meta.access.resource_reads.push_back(key);
}

void detail::add_resource_write(SystemMeta& meta, TypeKey key) {
    meta.access.resource_writes.push_back(key);
}

std::optional<ParamError> detail::check_params(const World& world, const ParamCheck* checks,
                                               std::size_t count) {
    // Stops at the first missing entry in table order, so one error names one parameter. An empty
    // table passes.
    for (std::size_t i = 0; i < count; ++i) {
        const ParamCheck& check = checks[i];
        if (world.resource_box(check.key())) continue;
        if (check.message)
            return ParamError{fmt::format("message type {} is not registered", check.name)};
        return ParamError{fmt::format("resource {} does not exist", check.name)};
    }
    return std::nullopt;
}

void detail::report_missing(SystemMeta& meta, const World& world, const ParamCheck* checks,
                            std::size_t count) {
    if (auto err = check_params(world, checks, count)) report_skipped(meta, *err);
}

tl::expected<Tick, ParamError> detail::begin_state_run(World& world, std::uint64_t world_id,
                                                       const SystemMeta& meta,
                                                       const ParamCheck* checks,
                                                       std::size_t count) {
    // The state belongs to the world it was prepared with, so the ids are compared before anything
    // in this world is touched.
    if (world.id() != world_id)
        return tl::unexpected(
            ParamError{fmt::format("{} was prepared for another store", meta.name)});
    world.flush_entities();
    if (auto err = check_params(world, checks, count)) return tl::unexpected(std::move(*err));
    return world.increment_change_tick();
}

System::~System() = default;

// Writes this_run only when it returns true. A skipped system still flushes entities but uses up
// no change tick.
bool detail::start_run(World& world, SystemMeta& meta, const ParamCheck* checks, std::size_t count,
                       Tick& this_run) {
    world.flush_entities();
    if (auto err = check_params(world, checks, count)) {
        report_skipped(meta, *err);
        return false;
    }
    meta.reported_invalid = false;
    this_run = world.increment_change_tick();
    return true;
}

namespace {
// A function system behind its type's table.
class ErasedSystem final : public System {
public:
    ErasedSystem(const detail::SystemOps& ops, void* block) : ops_(&ops), block_(block) {}
    ErasedSystem(const ErasedSystem&) = delete;
    ErasedSystem& operator=(const ErasedSystem&) = delete;
    ~ErasedSystem() override { ops_->destroy(block_); }

    void initialize(World& world) override {
        if (prepared_) return;
        ops_->prepare(block_, world, meta);
        prepared_ = true;
    }

    bool run(World& world) override {
        // Covers a system run without a prior initialize; the flag keeps prepare from running
        // twice on one block.
        if (!prepared_) initialize(world);
        Tick this_run = 0;
        if (!detail::start_run(world, meta, ops_->checks, ops_->check_count, this_run))
            return false;
        // The null event and empty target fill arguments that only observers use.
        bool result = ops_->call(block_, world, meta, this_run, nullptr, std::nullopt);
        // Set after the call, so the function still sees the tick of its previous run. A skip
        // leaves it alone: after a run at tick 10 and a skip, a run at 25 still compares against
        // 10.
        meta.last_run = this_run;
        if (ops_->apply) ops_->apply(block_, world);
        return result;
    }

private:
    const detail::SystemOps* ops_;
    void* block_;
    bool prepared_ = false;
};

// An observer behind its type's table.
class ErasedObserver final : public ObserverRunner {
public:
    ErasedObserver(const detail::SystemOps& ops, void* block, std::string name)
        : ops_(&ops), block_(block) {
        meta_.name = std::move(name);
    }
    ErasedObserver(const ErasedObserver&) = delete;
    ErasedObserver& operator=(const ErasedObserver&) = delete;
    ~ErasedObserver() override { ops_->destroy(block_); }

    void run(World& world, void* event, std::optional<Entity> target) override {
        if (!prepared_) {
            ops_->prepare(block_, world, meta_);
            prepared_ = true;
        }
        // Goes to check_params directly rather than through start_run, so an observer run does not
        // flush entities itself.
        if (auto err = detail::check_params(world, ops_->checks, ops_->check_count)) {
            detail::report_observer_skipped(meta_, *err);
            return;
        }
        Tick this_run = world.increment_change_tick();
        ops_->call(block_, world, meta_, this_run, event, target);
        meta_.last_run = this_run;
        if (ops_->apply) ops_->apply(block_, world);
    }
    std::string_view name() const override { return meta_.name; }

private:
    const detail::SystemOps* ops_;
    void* block_;
    SystemMeta meta_;
    bool prepared_ = false;
};
}  // namespace

// Takes ownership of block from the moment of the call, whether or not it succeeds.
std::unique_ptr<System> detail::make_erased_system(const SystemOps& ops, void* block,
                                                   std::string_view name, const void* key) {
    std::unique_ptr<System> system;
    try {
        system = std::make_unique<ErasedSystem>(ops, block);
    } catch (...) {
        // With no wrapper built, no destructor will release the block, so it is destroyed here
        // before the exception goes on.
        ops.destroy(block);
        throw;
    }
    system->meta.name = std::string(name);
    system->key = key;
    return system;
}

Entity detail::add_erased_observer(World& world, const SystemOps& ops, void* block,
                                   std::string name, TypeKey event, std::string_view event_name,
                                   std::optional<Entity> watched) {
    std::shared_ptr<ObserverRunner> runner;
    try {
        // Once this succeeds the runner owns the block, so a later failure to register it releases
        // the block through the destructor.
        runner = std::make_shared<ErasedObserver>(ops, block, std::move(name));
    } catch (...) {
        ops.destroy(block);
        throw;
    }
    return world.add_observer_erased(event, event_name, std::move(runner), watched);
}

}  // namespace platform::ecs
