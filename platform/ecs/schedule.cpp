/*
 * Turns groups of systems with ordering rules into one fixed run order and executes it system by
 * system on the calling thread. SystemConfigs gathers systems as leaves, with edges between leaf
 * indices and rules naming systems or sets; add_systems moves them into the schedule's nodes and
 * marks it dirty. The next initialize resolves the rules to node indices, sorts the graph,
 * initializes the systems and, if configured, reports conflicting pairs that have no order. run
 * calls initialize first, so adding systems takes effect at the following run. World finds
 * schedules by label and passes itself in.
 */
#include "platform/ecs/schedule.hpp"

#include <algorithm>
#include <functional>
#include <queue>

namespace platform::ecs {

namespace {
void sort_unique(std::vector<std::uint32_t>& v) {
    std::sort(v.begin(), v.end());
    v.erase(std::unique(v.begin(), v.end()), v.end());
}
}  // namespace

SystemConfigs::Leaf::Leaf() = default;
SystemConfigs::Leaf::Leaf(Leaf&&) noexcept = default;
SystemConfigs::Leaf& SystemConfigs::Leaf::operator=(Leaf&&) noexcept = default;
SystemConfigs::Leaf::~Leaf() = default;

SystemConfigs::SystemConfigs(std::unique_ptr<System> system) {
    Leaf leaf;
    leaf.system = std::move(system);
    leaves.push_back(std::move(leaf));
    // Elements are half-open ranges of leaf indices, the units that chain orders; a single system
    // is the range 0 to 1.
    elements.push_back({0, 1});
}
SystemConfigs::SystemConfigs(SystemConfigs&&) noexcept = default;
SystemConfigs& SystemConfigs::operator=(SystemConfigs&&) noexcept = default;
SystemConfigs::~SystemConfigs() = default;

// Orders each element before the next by linking all leaves of one to all leaves of the other.
// Elements {0,2} and {2,3} give the edges 0-2 and 1-2; leaves 0 and 1 stay unordered between
// themselves.
SystemConfigs& SystemConfigs::chain() & {
    for (std::size_t k = 1; k < elements.size(); ++k)
        for (auto a = elements[k - 1].first; a < elements[k - 1].second; ++a)
            for (auto b = elements[k].first; b < elements[k].second; ++b) edges.push_back({a, b});
    return *this;
}

SetKey detail::make_set_key(TypeKey type, std::uint64_t value, std::string_view text,
                            SetNaming naming) {
    SetKey key;
    key.type = type;
    key.value = value;
    switch (naming) {
        case SetNaming::Given:
            key.name = std::string(text);
            break;
        case SetNaming::EnumValue:
            key.name = fmt::format("{}({})", short_name(text), value);
            break;
        case SetNaming::TypeName:
            key.name = short_name(text);
            break;
    }
    return key;
}

// Matching in resolve goes by the key alone; the name plays no part in it.
SystemConfigs& SystemConfigs::add_order(Order kind, const void* system, std::string_view name) {
    return add_order_ref(kind, SystemRef{system, std::string(name)});
}

SystemConfigs& SystemConfigs::add_order(Order kind, SetKey set) {
    return add_order_ref(kind, std::move(set));
}

// Each leaf gets its own copy of the reference, so the rule binds every system now in the group.
// Leaves appended later do not receive it.
SystemConfigs& SystemConfigs::add_order_ref(Order kind, const OrderRef& ref) {
    auto list = kind == Order::Before  ? &Leaf::before
                : kind == Order::After ? &Leaf::after
                                       : &Leaf::ambiguous;
    for (auto& l : leaves) (l.*list).push_back(ref);
    return *this;
}

SystemConfigs& SystemConfigs::add_set(SetKey set) {
    for (auto& l : leaves) l.sets.push_back(set);
    return *this;
}

// Stores the factory, not a condition: add_systems calls it once per leaf, so each system gets the
// result of its own call.
SystemConfigs& SystemConfigs::add_condition(ConditionFactory make) {
    for (auto& l : leaves) l.conditions.push_back(make);
    return *this;
}

// Moves the other group in as one element, however many elements it had, so a later chain treats
// it as a unit. Its edges shift by the old leaf count: with three leaves present, edge 0-1 becomes
// 3-4. The base must therefore be read before the leaves are moved.
void SystemConfigs::append(SystemConfigs&& other) {
    auto base = static_cast<std::uint32_t>(leaves.size());
    for (auto& l : other.leaves) leaves.push_back(std::move(l));
    for (auto [a, b] : other.edges) edges.push_back({a + base, b + base});
    elements.push_back({base, static_cast<std::uint32_t>(leaves.size())});
}

// Node indices follow the order of adding, and initialize uses that order to break ties. Chain
// edges shift by the number of nodes already present, as in append.
void Schedule::add_systems(SystemConfigs configs) {
    auto base = static_cast<std::uint32_t>(nodes_.size());
    for (auto& leaf : configs.leaves) {
        Node node;
        node.system = std::move(leaf.system);
        node.sets = std::move(leaf.sets);
        node.before = std::move(leaf.before);
        node.after = std::move(leaf.after);
        node.ambiguous = std::move(leaf.ambiguous);
        for (auto& make : leaf.conditions) node.conditions.push_back(make());
        nodes_.push_back(std::move(node));
    }
    for (auto [a, b] : configs.edges) chain_edges_.push_back({a + base, b + base});
    dirty_ = true;
}

// Returns the matching nodes in ascending order. A reference can match several nodes, or none, in
// which case its rule has no effect and no error is raised.
std::vector<std::uint32_t> Schedule::resolve(const OrderRef& ref) const {
    std::vector<std::uint32_t> out;
    for (std::uint32_t i = 0; i < nodes_.size(); ++i) {
        const Node& n = nodes_[i];
        if (const auto* s = std::get_if<SystemRef>(&ref)) {
            // A null key matches nothing; without this test it would match every system whose own
            // key is null.
            if (s->key && n.system->key == s->key) out.push_back(i);
        } else {
            const auto& set = std::get<SetKey>(ref);
            if (std::find(n.sets.begin(), n.sets.end(), set) != n.sets.end()) out.push_back(i);
        }
    }
    return out;
}

std::string Schedule::display_name(std::uint32_t node) const {
    const std::string& full = nodes_[node].system->meta.name;
    return settings_.use_shortnames ? short_name(full) : full;
}

std::vector<std::string> Schedule::system_names() const {
    std::vector<std::string> out;
    // order_ describes the current nodes only while the schedule is not dirty; until then the
    // names come in the order of adding.
    if (!dirty_) {
        for (auto i : order_) out.push_back(nodes_[i].system->meta.name);
    } else {
        for (const auto& n : nodes_) out.push_back(n.system->meta.name);
    }
    return out;
}

// Merges chain edges, before rules and after rules into one successor list per node. A system
// ordered against a set it belongs to is not ordered against itself, which would be a cycle of
// one.
std::vector<std::vector<std::uint32_t>> Schedule::successors() const {
    const auto n = static_cast<std::uint32_t>(nodes_.size());
    std::vector<std::vector<std::uint32_t>> succ(n);
    for (auto [a, b] : chain_edges_) succ[a].push_back(b);
    for (std::uint32_t i = 0; i < n; ++i) {
        for (const auto& ref : nodes_[i].before)
            for (auto t : resolve(ref))
                if (t != i) succ[i].push_back(t);
        for (const auto& ref : nodes_[i].after)
            for (auto t : resolve(ref))
                if (t != i) succ[t].push_back(i);
    }
    // The same pair may come from a chain, a before and an after rule; later passes see it once.
    for (auto& s : succ) sort_unique(s);
    return succ;
}

// Expects the indegrees left by an unfinished sort, with at least one above zero; the search for a
// starting system relies on that to stop.
std::vector<std::string> Schedule::cycle(const std::vector<std::vector<std::uint32_t>>& succ,
                                         const std::vector<std::uint32_t>& indegree) const {
    // Every unresolved system has an unresolved predecessor; walking
    // predecessors must repeat a system, and that loop is a cycle.
    const auto n = static_cast<std::uint32_t>(nodes_.size());
    std::vector<std::vector<std::uint32_t>> pred(n);
    for (std::uint32_t i = 0; i < n; ++i)
        for (auto t : succ[i]) pred[t].push_back(i);
    std::vector<int> seen_at(n, -1);
    std::vector<std::uint32_t> path;
    std::uint32_t cur = 0;
    while (indegree[cur] == 0) ++cur;
    while (seen_at[cur] < 0) {
        // Records the position in path, so that a repeated system tells where the loop begins.
        seen_at[cur] = static_cast<int>(path.size());
        path.push_back(cur);
        for (auto p : pred[cur])
            if (indegree[p] > 0) {
                cur = p;
                break;
            }
    }
    // The path runs against the edges, so it is read backwards to give run order, stopping at the
    // loop's start. For path 3, 1, 2 returning to 1, the names are those of 2 and 1; system 3 only
    // depends on the loop and is left out.
    std::vector<std::string> names;
    for (auto k = path.size(); k-- > static_cast<std::size_t>(seen_at[cur]);)
        names.push_back(nodes_[path[k]].system->meta.name);
    return names;
}

// On a cycle nothing is replaced or initialized and the schedule stays dirty, so the next call
// tries again. A successful rebuild initializes all systems, including those from an earlier
// build.
tl::expected<void, ScheduleError> Schedule::initialize(World& world) {
    if (!dirty_) return {};
    const auto n = static_cast<std::uint32_t>(nodes_.size());
    const auto succ = successors();
    std::vector<std::uint32_t> indegree(n, 0);
    for (const auto& s : succ)
        for (auto t : s) ++indegree[t];
    // Kahn's algorithm, always taking the earliest-added ready system.
    std::priority_queue<std::uint32_t, std::vector<std::uint32_t>, std::greater<>> ready;
    for (std::uint32_t i = 0; i < n; ++i)
        if (indegree[i] == 0) ready.push(i);
    std::vector<std::uint32_t> order;
    order.reserve(n);
    while (!ready.empty()) {
        auto i = ready.top();
        ready.pop();
        order.push_back(i);
        // A system becomes ready when its last predecessor is placed. With systems 0, 1, 2 and the
        // rule 2 before 0, the order is 1, 2, 0.
        for (auto t : succ[i])
            if (--indegree[t] == 0) ready.push(t);
    }
    // Systems on a cycle, and those behind one, never reach indegree zero and are missing from the
    // order.
    if (order.size() != n) {
        return tl::unexpected(
            ScheduleError{ScheduleError::Kind::Cycle, name_, cycle(succ, indegree)});
    }
    // Must be set before detect_ambiguities, whose reachability pass walks order_.
    order_ = std::move(order);
    for (auto& node : nodes_) {
        node.system->initialize(world);
        for (auto& c : node.conditions) c->initialize(world);
    }
    ambiguities_.clear();
    if (settings_.ambiguity_detection != ScheduleBuildSettings::Report::Ignore)
        detect_ambiguities(world, succ);
    dirty_ = false;
    return {};
}

// Builds an n by n table where entry i * n + t is 1 when i precedes t through any path of edges.
// Walking order_ backwards means a successor's row is complete before it is merged. For edges 0-1
// and 1-2, row 1 becomes 0 0 1, then row 0 becomes 0 1 1.
std::vector<std::uint8_t> Schedule::reachability(
    const std::vector<std::vector<std::uint32_t>>& succ) const {
    const std::size_t n = nodes_.size();
    std::vector<std::uint8_t> reach(n * n, 0);
    for (auto it = order_.rbegin(); it != order_.rend(); ++it) {
        const std::size_t i = *it;
        for (std::size_t t : succ[i]) {
            reach[i * n + t] = 1;
            for (std::size_t k = 0; k < n; ++k) reach[i * n + k] |= reach[t * n + k];
        }
    }
    return reach;
}

void Schedule::detect_ambiguities(World& world,
                                  const std::vector<std::vector<std::uint32_t>>& succ) {
    const std::size_t n = nodes_.size();
    const auto reach = reachability(succ);
    // Looks only at the rules of a, so the caller asks both ways round; an exemption on either
    // system is enough.
    auto excluded = [&](std::uint32_t a, std::uint32_t b) {
        for (const auto& ref : nodes_[a].ambiguous) {
            auto r = resolve(ref);
            if (std::find(r.begin(), r.end(), b) != r.end()) return true;
        }
        return false;
    };
    auto sets_of = [&](std::uint32_t i) {
        std::string s;
        for (const auto& set : nodes_[i].sets) s += (s.empty() ? "" : ", ") + set.name;
        return s.empty() ? std::string() : " (in " + s + ")";
    };
    // Starting b after a visits each pair once and never compares a system with itself.
    for (std::uint32_t a = 0; a < n; ++a)
        for (std::uint32_t b = a + 1; b < n; ++b) {
            if (reach[a * n + b] || reach[b * n + a] || excluded(a, b) || excluded(b, a)) continue;
            auto conflicts =
                nodes_[a].system->meta.access.conflicts_with(nodes_[b].system->meta.access, world);
            if (conflicts.empty()) continue;
            std::string what;
            for (const auto& c : conflicts)
                what += (what.empty() ? "" : ", ") + (settings_.use_shortnames ? short_name(c) : c);
            std::string line =
                fmt::format("{}{} and {}{} conflict on {} and have no order", display_name(a),
                            settings_.report_sets ? sets_of(a) : "", display_name(b),
                            settings_.report_sets ? sets_of(b) : "", what);
            ambiguities_.push_back(line);
        }
    // The Error setting changes only the log level; the schedule still builds and runs.
    for (const auto& line : ambiguities_) {
        if (settings_.ambiguity_detection == ScheduleBuildSettings::Report::Error)
            QLOG_ERROR(log_target, "Schedule {}: {}", name_, line);
        else
            QLOG_WARN(log_target, "Schedule {}: {}", name_, line);
    }
}

tl::expected<void, ScheduleError> Schedule::run(World& world) {
    // Refuses a hook, condition or system that runs its own schedule again. The test precedes
    // initialize, so order_ is not rebuilt while the loop below walks it.
    if (running_)
        return tl::unexpected(ScheduleError{ScheduleError::Kind::AlreadyRunning, name_, {}});
    if (auto built = initialize(world); !built) return built;
    running_ = true;
    for (auto& hook : before_run_) hook(world);
    for (std::size_t k = 0; k < order_.size(); ++k) {
        Node& node = nodes_[order_[k]];
        bool go = true;
        // Conditions are checked just before their system, so they see what earlier systems did.
        // All of them run even after one has said no, so none misses a run.
        for (auto& c : node.conditions)
            if (!c->run(world)) go = false;
        if (go) node.system->run(world);
    }
    running_ = false;
    return {};
}

// Creates the schedule on first use, whereas get returns null for an unknown label.
Schedule& Schedules::entry(ScheduleLabel label) {
    auto& slot = map_[std::string(label.name)];
    if (!slot) slot = std::make_unique<Schedule>(std::string(label.name));
    return *slot;
}

Schedule::Schedule(std::string name) : name_(std::move(name)) {}

bool Schedules::contains(ScheduleLabel label) const {
    return map_.count(std::string(label.name)) != 0;
}

Schedule* Schedules::get(ScheduleLabel label) {
    auto it = map_.find(std::string(label.name));
    return it == map_.end() ? nullptr : it->second.get();
}

tl::expected<void, ScheduleError> World::try_run_schedule(ScheduleLabel label) {
    Schedule* s = schedules_->get(label);
    if (!s)
        return tl::unexpected(
            ScheduleError{ScheduleError::Kind::NotFound, std::string(label.name), {}});
    return s->run(*this);
}

// Logs a failure and drops it; callers that must react use try_run_schedule.
void World::run_schedule(ScheduleLabel label) {
    if (auto r = try_run_schedule(label); !r) QLOG_ERROR(log_target, "{}", r.error().display());
}

}  // namespace platform::ecs
