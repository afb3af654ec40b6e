#include "platform/ecs/system.hpp"

#include "platform/ecs/observer.hpp"

namespace platform::ecs {

void detail::add_query_access(Access& into, const Access& from) {
    into.reads.insert(into.reads.end(), from.reads.begin(), from.reads.end());
    into.writes.insert(into.writes.end(), from.writes.begin(), from.writes.end());
}

void detail::report_skipped(SystemMeta& meta, const ParamError& err) {
    if (meta.reported_invalid) return;
    QLOG_ERROR(log_target, "System {} is skipped: {}", meta.name, err.display());
    meta.reported_invalid = true;
}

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
    if (world.id() != world_id)
        return tl::unexpected(
            ParamError{fmt::format("{} was prepared for another store", meta.name)});
    world.flush_entities();
    if (auto err = check_params(world, checks, count)) return tl::unexpected(std::move(*err));
    return world.increment_change_tick();
}

std::unique_ptr<System> detail::name_system(std::unique_ptr<System> system, std::string_view name,
                                            const void* key) {
    system->meta.name = std::string(name);
    system->key = key;
    return system;
}

}  // namespace platform::ecs
