/*
 * Stores entities as slots in entities_, each naming an archetype and a row, where one row index
 * serves the archetype's entity list and its columns. Adding or removing components looks up the
 * target archetype through cached edges, then move_entity carries the row across and insert_erased
 * fills the new columns. Reserved entities have no row until flush_entities runs, so the
 * operations that change or remove components flush first. Resources and message queues share one
 * table of boxes indexed by type key. Observers are ordinary entities plus an entry in observers_,
 * and despawn keeps the two in step.
 */
#include "platform/ecs/world.hpp"

#include "platform/ecs/schedule.hpp"

#include <algorithm>
#include <atomic>
#include <new>

namespace platform::ecs {

namespace {
// Atomic because worlds may be created on different threads, even though each world is used by
// one.
std::atomic<std::uint64_t> next_world_id{1};

// Moves the value at src over the value at dst.
template <class Ops>
void replace_value(const Ops& ops, void* dst, void* src) {
    // Types without move assignment are destroyed and rebuilt in the same storage, so dst must
    // hold a live value and must not be src. The source stays a moved-from object that its owner
    // still has to destroy.
    if (ops.move_assign) {
        ops.move_assign(dst, src);
    } else {
        ops.destroy(dst);
        ops.move_construct(dst, src);
    }
}

}  // namespace

std::string ScheduleError::display() const {
    switch (kind) {
        case Kind::NotFound:
            return fmt::format("schedule {} does not exist", schedule);
        case Kind::AlreadyRunning:
            return fmt::format("schedule {} is already running", schedule);
        case Kind::Cycle: {
            std::string path;
            // A cycle of a and b reads "a -> b -> a": each name adds an arrow, and the first name
            // closes the loop.
            for (const auto& name : cycle) path += name + " -> ";
            if (!cycle.empty()) path += cycle.front();
            return fmt::format("schedule {} has an ordering cycle: {}", schedule, path);
        }
    }
    return "schedule error";
}

World::World() : id_(next_world_id.fetch_add(1)), schedules_(std::make_unique<Schedules>()) {
    // Archetype 0 has no components and is filed under the empty set. flush_entities relies on
    // that index, and removing an entity's last component finds the same archetype.
    archetypes_.push_back(std::make_unique<Archetype>(0, std::vector<ComponentId>{},
                                                      std::vector<const ComponentInfo*>{}));
    archetype_by_set_[{}] = 0;
}

World::~World() {
    // Observers and systems hold state that may refer to resources; drop them first.
    observers_.clear();
    schedules_.reset();
}

ComponentId World::register_component(TypeKey key, ComponentInfo (*make)(ComponentId)) {
    if (key < component_by_key_.size() && component_by_key_[key] != no_component)
        return component_by_key_[key];
    // The id passed to make is the index push_back is about to fill, so component_infos_[id] holds
    // only if nothing registers in between.
    return add_component_info(make(static_cast<ComponentId>(component_infos_.size())));
}

ComponentId World::add_component_info(ComponentInfo info) {
    ComponentId id = info.id;
    if (info.key >= component_by_key_.size()) component_by_key_.resize(info.key + 1, no_component);
    component_by_key_[info.key] = id;
    // The deque keeps existing elements in place as it grows, so the info pointers handed to
    // archetypes stay valid.
    component_infos_.push_back(info);
    return id;
}

Entity World::reserve_entity() {
    std::uint32_t index;
    if (!free_.empty()) {
        index = free_.back();
        free_.pop_back();
    } else {
        index = static_cast<std::uint32_t>(entities_.size());
        entities_.emplace_back();
    }
    EntityMeta& meta = entities_[index];
    meta.alive = true;
    // Alive without an archetype is the reserved state: contains() already says true, while
    // location() gives nothing until the flush.
    meta.archetype = no_archetype;
    ++alive_count_;
    pending_.push_back(index);
    return Entity{index, meta.generation};
}

void World::flush_entities() {
    if (pending_.empty()) return;
    Archetype& empty = *archetypes_[0];
    for (std::uint32_t index : pending_) {
        EntityMeta& meta = entities_[index];
        // An index listed twice gets a single row, since the first pass sets its archetype to 0.
        if (!meta.alive || meta.archetype != no_archetype) continue;
        meta.archetype = 0;
        meta.row = static_cast<std::uint32_t>(empty.size());
        empty.entities().push_back(Entity{index, meta.generation});
    }
    pending_.clear();
}

Entity World::spawn_empty() {
    Entity e = reserve_entity();
    flush_entities();
    return e;
}

// The generation tells a reused slot from its former owner: after a despawn, slot 5 goes from
// generation 0 to 1, and an old handle {5, 0} no longer matches.
bool World::contains(Entity e) const {
    return e.index < entities_.size() && entities_[e.index].alive &&
           entities_[e.index].generation == e.generation;
}

std::optional<World::Location> World::location(Entity e) const {
    if (!contains(e)) return std::nullopt;
    const EntityMeta& meta = entities_[e.index];
    if (meta.archetype == no_archetype) return std::nullopt;
    return Location{meta.archetype, meta.row};
}

std::vector<std::string_view> World::component_names(Entity e) const {
    std::vector<std::string_view> out;
    auto loc = location(e);
    if (!loc) return out;
    for (ComponentId id : archetypes_[loc->archetype]->components())
        out.push_back(component_infos_[id].name);
    return out;
}

// The list must be sorted, because the map compares it as a sequence: {1, 2} and {2, 1} would
// become two archetypes.
ArchetypeId World::archetype_for(std::vector<ComponentId> components) {
    auto it = archetype_by_set_.find(components);
    if (it != archetype_by_set_.end()) return it->second;
    auto id = static_cast<ArchetypeId>(archetypes_.size());
    std::vector<const ComponentInfo*> infos;
    infos.reserve(components.size());
    for (ComponentId c : components) infos.push_back(&component_infos_[c]);
    archetypes_.push_back(std::make_unique<Archetype>(id, components, infos));
    archetype_by_set_.emplace(std::move(components), id);
    return id;
}

ArchetypeId World::archetype_with(ArchetypeId from, ComponentId add) {
    Archetype& a = *archetypes_[from];
    if (a.contains(add)) return from;
    if (ArchetypeId known = a.add_edge(add); known != no_archetype) return known;
    std::vector<ComponentId> set = a.components();
    // Inserting at the upper bound keeps the set sorted: adding 2 to {1, 3} gives {1, 2, 3}.
    set.insert(std::upper_bound(set.begin(), set.end(), add), add);
    ArchetypeId to = archetype_for(std::move(set));
    archetypes_[from]->set_add_edge(add, to);
    return to;
}

ArchetypeId World::archetype_without(ArchetypeId from, ComponentId remove) {
    Archetype& a = *archetypes_[from];
    if (!a.contains(remove)) return from;
    if (ArchetypeId known = a.remove_edge(remove); known != no_archetype) return known;
    std::vector<ComponentId> set = a.components();
    set.erase(std::find(set.begin(), set.end(), remove));
    ArchetypeId to = archetype_for(std::move(set));
    archetypes_[from]->set_remove_edge(remove, to);
    return to;
}

// The returned reference may dangle once a later call with a higher id makes the vector grow.
World::RemovedLog& World::removed_log(ComponentId id) {
    if (id >= removed_.size()) removed_.resize(id + 1);
    return removed_[id];
}

void World::note_removed(ComponentId id, Entity e) {
    if (id >= removed_.size() || !removed_[id].tracked) return;
    auto& log = removed_[id];
    // next_id is not reset when clear_trackers rotates the buffers, so record ids keep rising
    // across passes.
    log.current.emplace_back(log.next_id++, e);
}

std::uint32_t World::move_entity(Entity e, ArchetypeId dst_id) {
    EntityMeta& meta = entities_[e.index];
    Archetype& src = *archetypes_[meta.archetype];
    Archetype& dst = *archetypes_[dst_id];
    std::uint32_t row = meta.row;
    // Must be read before e is appended to dst; it is the row the moved values take at the end of
    // the shared columns. Both callers make sure that dst differs from src.
    auto new_row = static_cast<std::uint32_t>(dst.size());
    for (Column& col : src.columns()) {
        ComponentId id = col.info().id;
        if (Column* to = dst.column(id)) {
            col.move_row_to(row, *to);
        } else {
            note_removed(id, e);
            col.swap_remove(row);
        }
    }
    auto& ents = src.entities();
    // The last entity fills the gap and its slot learns the new row. With 5 rows, removing row 1
    // moves the entity of row 4 there; removing row 4 itself needs only the pop.
    if (row + 1 != ents.size()) {
        ents[row] = ents.back();
        entities_[ents[row].index].row = row;
    }
    ents.pop_back();
    dst.entities().push_back(e);
    meta.archetype = dst_id;
    meta.row = new_row;
    return new_row;
}

void World::insert_erased(Entity e, const ComponentId* ids, void* const* sources,
                          std::size_t count) {
    const EntityMeta& meta = entities_[e.index];
    const ArchetypeId src = meta.archetype;
    ArchetypeId dst = src;
    // Components are added one at a time, so adding 2 and 4 to {1} passes through {1, 2}, which is
    // created even if no entity ever rests there.
    for (std::size_t i = 0; i < count; ++i) dst = archetype_with(dst, ids[i]);
    const Tick tick = change_tick_;
    std::uint32_t row = meta.row;
    const bool moved = dst != src;
    if (moved) row = move_entity(e, dst);
    Archetype& a = *archetypes_[dst];
    const Archetype& s = *archetypes_[src];
    for (std::size_t i = 0; i < count; ++i) {
        Column& col = *a.column(ids[i]);
        const ComponentInfo& info = col.info();
        // A component the entity had before already sits in the row, carried over if the entity
        // moved, so its value is replaced and only its changed tick is set. Going from {1, 3} with
        // 2 and 3 inserted, 3 is replaced while 2 is pushed with both ticks new. That push
        // completes the row which move_entity left open in the new columns.
        if (!moved || s.contains(ids[i])) {
            replace_value(info, col.at(row), sources[i]);
            col.changed()[row] = tick;
        } else {
            info.move_construct(col.push_uninit({tick, tick}), sources[i]);
        }
    }
}

bool World::despawn(Entity e) {
    // Without this, a reserved entity would have no archetype to index below.
    flush_entities();
    if (!contains(e)) return false;
    if (observer_info_id_) {
        auto loc = location(e);
        if (loc && archetypes_[loc->archetype]->contains(*observer_info_id_)) {
            for (auto& [key, list] : observers_)
                std::erase_if(list, [&](const ObserverEntry& o) {
                    if (o.observer != e) return false;
                    // watching_observers_ counts the entries with a watched entity, which lets
                    // despawn skip the search when there are none.
                    if (o.watched) --watching_observers_;
                    return true;
                });
        }
    }
    EntityMeta& meta = entities_[e.index];
    Archetype& a = *archetypes_[meta.archetype];
    std::uint32_t row = meta.row;
    for (Column& col : a.columns()) {
        note_removed(col.info().id, e);
        col.swap_remove(row);
    }
    auto& ents = a.entities();
    if (row + 1 != ents.size()) {
        ents[row] = ents.back();
        entities_[ents[row].index].row = row;
    }
    ents.pop_back();
    meta.alive = false;
    meta.archetype = no_archetype;
    ++meta.generation;
    free_.push_back(e.index);
    --alive_count_;
    // Comes last because it calls despawn again. By now e is dead and its own entries are gone, so
    // two observers watching each other do not recurse forever.
    if (watching_observers_ > 0) forget_observers_of(e);
    return true;
}

void World::forget_observers_of(Entity e) {
    // Observers that watch only this entity go with it.
    std::vector<Entity> doomed;
    // Collected first, since despawn erases from the very lists walked here.
    for (auto& [key, list] : observers_)
        for (auto& o : list)
            if (o.watched == e) doomed.push_back(o.observer);
    for (Entity o : doomed) despawn(o);
}

namespace {
void* allocate_value(const ValueOps& ops) {
    return ::operator new (ops.size, std::align_val_t{ops.align});
}
template <class Make>
void construct_value(const ValueOps& ops, void* at, Make&& make) {
    // If construction throws, the box's destructor does not run, so the memory has to be released
    // here.
    try {
        make(at);
    } catch (...) {
        ::operator delete (at, std::align_val_t{ops.align});
        throw;
    }
}
}  // namespace

World::ResourceBox::ResourceBox(const ValueOps& ops, void* source)
    : name(ops.name), ops_(&ops), value_(allocate_value(ops)) {
    construct_value(ops, value_, [&](void* at) { ops.move_construct(at, source); });
}

World::ResourceBox::ResourceBox(const ValueOps& ops, void (*make)(void* at))
    : name(ops.name), ops_(&ops), value_(allocate_value(ops)) {
    construct_value(ops, value_, make);
}

World::ResourceBox::~ResourceBox() {
    ops_->destroy(value_);
    ::operator delete (value_, std::align_val_t{ops_->align});
}

void* World::insert_resource_erased(TypeKey key, const ValueOps& ops, void* source) {
    if (key >= resources_.size()) resources_.resize(key + 1);
    auto& slot = resources_[key];
    if (slot) {
        // The value keeps its address, so pointers handed out earlier see the new value.
        replace_value(ops, slot->value(), source);
        slot->ticks.changed = change_tick_;
        return slot->value();
    }
    return place_resource(key, std::make_unique<ResourceBox>(ops, source));
}

void* World::place_resource(TypeKey key, std::unique_ptr<ResourceBox> box) {
    if (key >= resources_.size()) resources_.resize(key + 1);
    box->ticks = {change_tick_, change_tick_};
    resources_[key] = std::move(box);
    return resources_[key]->value();
}

void World::add_message_erased(TypeKey key, const ValueOps& ops, void (*make)(void* at),
                               std::string_view name, void (*update)(void* queue)) {
    // An existing queue keeps its messages; place_resource would replace its box.
    if (resource_box(key)) return;
    place_resource(key, std::make_unique<ResourceBox>(ops, make));
    message_updates_.push_back(MessageUpdate{name, key, update});
}

void World::drop_resource(TypeKey key) {
    if (key < resources_.size()) resources_[key].reset();
}

void World::update_messages() {
    // An entry outlives its queue's removal from the resources, so the box is looked up on each
    // call and may be null.
    for (const MessageUpdate& u : message_updates_)
        if (ResourceBox* box = resource_box(u.key)) u.update(box->value());
}

void World::clear_trackers() {
    for (auto& log : removed_) {
        // A removal stays readable through one rotation: logged in current, it moves to previous
        // at the next call and is dropped at the one after.
        log.previous = std::move(log.current);
        // A moved-from vector has unspecified contents, so it is emptied explicitly.
        log.current.clear();
    }
    ++change_tick_;
}

Entity World::add_observer_erased(TypeKey event, std::string_view event_name,
                                  std::shared_ptr<ObserverRunner> runner,
                                  std::optional<Entity> watched) {
    if (!observer_info_id_) observer_info_id_ = register_component<ObserverInfo>();
    // Copies the runner's name before the next line moves the runner away.
    Entity e = spawn(ObserverInfo{std::string(runner->name()), event_name, watched});
    observers_[event].push_back(ObserverEntry{e, watched, std::move(runner)});
    if (watched) ++watching_observers_;
    return e;
}

std::size_t World::observer_count(TypeKey event) const {
    auto it = observers_.find(event);
    return it == observers_.end() ? 0 : it->second.size();
}

void World::trigger_erased(TypeKey event, void* payload, std::optional<Entity> target) {
    flush_entities();
    auto it = observers_.find(event);
    if (it == observers_.end() || it->second.empty()) return;
    // Observers may add or remove observers while they run.
    std::vector<ObserverEntry> list = it->second;
    for (auto& o : list) {
        // An entry without a watched entity runs for every trigger. One that watches an entity
        // needs that exact target, so an untargeted trigger skips it.
        if (o.watched && o.watched != target) continue;
        // The copied list still holds observers that an earlier one in this loop despawned. Those
        // added meanwhile wait for the next trigger.
        if (!contains(o.observer)) continue;
        // The flag lives in the runner, which the copied entries share, so a nested trigger sees
        // it too. Only this observer is skipped; the others still run.
        if (o.runner->running) {
            QLOG_ERROR(log_target, "Observer {} triggered itself; the nested run is skipped",
                       o.runner->name());
            continue;
        }
        o.runner->running = true;
        o.runner->run(*this, payload, target);
        o.runner->running = false;
    }
}

}  // namespace platform::ecs
