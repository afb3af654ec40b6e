#pragma once
// Systems: plain functions whose parameters say what they use. Parameter
// kinds:
//   Query<...>                 entities and components (query.hpp)
//   Res<T>, ResMut<T>          a resource, read or written; the system is
//                              skipped (with one error line) while it is missing
//   std::optional<Res<T>>, std::optional<ResMut<T>>   a resource that may be missing
//   Commands                   deferred changes, applied right after the system
//   MessageReader<T>, MessageWriter<T>   buffered messages of type T
//   RemovedComponents<T>       entities that lost T since the system last ran
//   Local<T>                   a value owned by this system, kept between runs
//   World&                     the whole store (an exclusive system)
// Each system keeps its parameter state (query caches, cursors, its command
// queue, locals) between runs, and the tick of its previous run for change
// detection. A function is turned into a system with sys<&function>, which
// also gives it its full name and its identity for ordering; closures use
// named("name", closure).

#include "platform/ecs/commands.hpp"
#include "platform/ecs/message.hpp"
#include "platform/ecs/query.hpp"
#include "platform/ecs/world.hpp"

#include <tl/expected.hpp>

#include <array>
#include <memory>
#include <optional>
#include <string>
#include <tuple>
#include <type_traits>
#include <utility>

namespace platform::ecs {

struct SystemMeta {
    std::string name;
    Tick last_run = 0;
    Access access;
    bool reported_invalid = false;
};

// A parameter that cannot be handed out (a missing resource or message queue).
struct ParamError {
    std::string message;
    std::string display() const { return message; }
};

// ---------------------------------------------------------------- parameter kinds
template <class T>
class Local {
public:
    explicit Local(T* value) : value_(value) {}
    T& operator*() const { return *value_; }
    T* operator->() const { return value_; }
    T& get() const { return *value_; }

private:
    T* value_;
};

template <class T>
class MessageWriter {
public:
    explicit MessageWriter(Messages<T>* queue) : queue_(queue) {}
    MessageId write(T message) { return queue_->write(std::move(message)); }

private:
    Messages<T>* queue_;
};

// Each reader has its own cursor; iterating read() marks each visited message
// as seen, so stopping early leaves the rest for the next run.
template <class T>
class MessageReader {
public:
    MessageReader(const Messages<T>* queue, MessageId* cursor) : queue_(queue), cursor_(cursor) {}

    class iterator {
    public:
        iterator(const Messages<T>* q, MessageId* cursor, MessageId id)
            : q_(q), cursor_(cursor), id_(id) {}
        const T& operator*() const {
            *cursor_ = id_ + 1;
            return q_->find(id_)->message;
        }
        iterator& operator++() {
            ++id_;
            return *this;
        }
        bool operator==(const iterator& o) const { return id_ == o.id_; }

    private:
        const Messages<T>* q_;
        MessageId* cursor_;
        MessageId id_;
    };
    struct Range {
        const Messages<T>* q;
        MessageId* cursor;
        iterator begin() const { return iterator(q, cursor, std::max(*cursor, q->oldest_id())); }
        iterator end() const { return iterator(q, cursor, q->next_id()); }
    };

    Range read() { return Range{queue_, cursor_}; }
    // The next unread message, marking it read; nullptr when none is left.
    const T* next() {
        MessageId id = std::max(*cursor_, queue_->oldest_id());
        if (id >= queue_->next_id()) return nullptr;
        *cursor_ = id + 1;
        return &queue_->find(id)->message;
    }
    std::size_t unread() const {
        MessageId id = std::max(*cursor_, queue_->oldest_id());
        return static_cast<std::size_t>(queue_->next_id() - id);
    }
    bool empty() const { return unread() == 0; }
    void mark_all_read() { *cursor_ = queue_->next_id(); }

private:
    const Messages<T>* queue_;
    MessageId* cursor_;
};

// The entities from which T was removed (or that were despawned with T)
// since this system last read; removals are kept for two passes.
template <class T>
class RemovedComponents {
public:
    RemovedComponents(const World::RemovedLog* log, std::uint64_t* cursor)
        : log_(log), cursor_(cursor) {}
    std::vector<Entity> read() {
        std::vector<Entity> out;
        for (const auto* list : {&log_->previous, &log_->current})
            for (const auto& [id, e] : *list)
                if (id >= *cursor_) out.push_back(e);
        *cursor_ = log_->next_id;
        return out;
    }

private:
    const World::RemovedLog* log_;
    std::uint64_t* cursor_;
};

// ---------------------------------------------------------------- parameter traits
// A resource that a parameter needs before its system can run: a parameter
// kind lists its checks as a constant table, so a system's checks run as one
// loop in the library.
struct ParamCheck {
    TypeKey (*key)() = nullptr;
    std::string_view name;  // the resource's type, or the message type
    bool message = false;
};

namespace detail {
// Adds a query's component reads and writes to its system's; out of line so
// that registering a system does not compile the vector inserts again.
void add_query_access(Access& into, const Access& from);
void add_resource_read(SystemMeta& meta, TypeKey key);
void add_resource_write(SystemMeta& meta, TypeKey key);
// Reports once, until it runs again, that a system is skipped for a
// parameter it cannot have.
void report_skipped(SystemMeta& meta, const ParamError& err);
// The first check whose resource is missing, as an error.
std::optional<ParamError> check_params(const World& world, const ParamCheck* checks,
                                       std::size_t count);
// Inline, since it runs before every system: the keys of a constant table
// are direct calls.
template <std::size_t N>
bool params_present(const World& world, const std::array<ParamCheck, N>& checks) {
    for (std::size_t i = 0; i < N; ++i)
        if (!world.resource_box(checks[i].key())) return false;
    return true;
}
// Reports once that a system is skipped for its first missing resource.
void report_missing(SystemMeta& meta, const World& world, const ParamCheck* checks,
                    std::size_t count);
// The common start of a system's run: places reserved entities, checks the
// parameters (reporting a skip once) and advances the change tick. False
// when the system is skipped.
bool start_run(World& world, SystemMeta& meta, const ParamCheck* checks, std::size_t count,
               Tick& this_run);

// A value handed out as an lvalue, as std::apply hands out a tuple's parts.
template <class T>
T& as_lvalue(T&& value) {
    return value;
}

inline constexpr std::array<ParamCheck, 0> no_checks{};
}  // namespace detail

template <class P>
struct Param {
    static_assert(sizeof(P) == 0, "unsupported system parameter type");
};

template <class... Ts>
struct Param<Query<Ts...>> {
    using State = QueryState<Ts...>;
    static constexpr auto checks = detail::no_checks;
    static State init(World& w, SystemMeta& m) {
        State s(w);
        detail::add_query_access(m.access, s.access());
        return s;
    }
    static std::optional<ParamError> validate(State&, World&) { return std::nullopt; }
    static Query<Ts...> get(State& s, World& w, SystemMeta& m, Tick this_run) {
        s.update(w);
        return Query<Ts...>(&s, &w, RunTicks{m.last_run, this_run});
    }
    static void apply(State&, World&) {}
};

template <class T>
struct Param<Res<T>> {
    using State = NoState;
    static constexpr std::array<ParamCheck, 1> checks{ParamCheck{&type_key<T>, type_name<T>()}};
    static State init(World&, SystemMeta& m) {
        detail::add_resource_read(m, type_key<T>());
        return {};
    }
    static std::optional<ParamError> validate(State&, World& w) {
        return detail::check_params(w, checks.data(), checks.size());
    }
    static Res<T> get(State&, World& w, SystemMeta& m, Tick this_run) {
        auto [v, t] = w.resource_entry<T>();
        return Res<T>(v, &t->added, &t->changed, RunTicks{m.last_run, this_run});
    }
    static void apply(State&, World&) {}
};

template <class T>
struct Param<ResMut<T>> {
    using State = NoState;
    static constexpr std::array<ParamCheck, 1> checks{ParamCheck{&type_key<T>, type_name<T>()}};
    static State init(World&, SystemMeta& m) {
        detail::add_resource_write(m, type_key<T>());
        return {};
    }
    static std::optional<ParamError> validate(State&, World& w) {
        return detail::check_params(w, checks.data(), checks.size());
    }
    static ResMut<T> get(State&, World& w, SystemMeta& m, Tick this_run) {
        auto [v, t] = w.resource_entry<T>();
        return ResMut<T>(v, &t->added, &t->changed, RunTicks{m.last_run, this_run});
    }
    static void apply(State&, World&) {}
};

template <class R>
struct Param<std::optional<R>> {
    using Inner = Param<R>;
    using State = typename Inner::State;
    static constexpr auto checks = detail::no_checks;
    static State init(World& w, SystemMeta& m) { return Inner::init(w, m); }
    static std::optional<ParamError> validate(State&, World&) { return std::nullopt; }
    static std::optional<R> get(State& s, World& w, SystemMeta& m, Tick this_run) {
        if (!detail::params_present(w, Inner::checks)) return std::nullopt;
        return Inner::get(s, w, m, this_run);
    }
    static void apply(State&, World&) {}
};

template <>
struct Param<Commands> {
    using State = CommandQueue;
    static constexpr auto checks = detail::no_checks;
    static State init(World&, SystemMeta&) { return {}; }
    static std::optional<ParamError> validate(State&, World&) { return std::nullopt; }
    static Commands get(State& s, World& w, SystemMeta&, Tick) { return Commands(&s, &w); }
    static void apply(State& s, World& w) {
        if (!s.empty()) s.apply(w);
    }
};

template <class T>
struct Param<Local<T>> {
    using State = T;
    static constexpr auto checks = detail::no_checks;
    static State init(World&, SystemMeta&) { return T{}; }
    static std::optional<ParamError> validate(State&, World&) { return std::nullopt; }
    static Local<T> get(State& s, World&, SystemMeta&, Tick) { return Local<T>(&s); }
    static void apply(State&, World&) {}
};

template <class T>
struct Param<MessageReader<T>> {
    using State = MessageId;
    static constexpr std::array<ParamCheck, 1> checks{
        ParamCheck{&type_key<Messages<T>>, type_name<T>(), true}};
    static State init(World&, SystemMeta& m) {
        detail::add_resource_read(m, type_key<Messages<T>>());
        return 0;
    }
    static std::optional<ParamError> validate(State&, World& w) {
        return detail::check_params(w, checks.data(), checks.size());
    }
    static MessageReader<T> get(State& s, World& w, SystemMeta&, Tick) {
        return MessageReader<T>(w.resource<Messages<T>>(), &s);
    }
    static void apply(State&, World&) {}
};

template <class T>
struct Param<MessageWriter<T>> {
    using State = NoState;
    static constexpr std::array<ParamCheck, 1> checks{
        ParamCheck{&type_key<Messages<T>>, type_name<T>(), true}};
    static State init(World&, SystemMeta& m) {
        detail::add_resource_write(m, type_key<Messages<T>>());
        return {};
    }
    static std::optional<ParamError> validate(State&, World& w) {
        return detail::check_params(w, checks.data(), checks.size());
    }
    static MessageWriter<T> get(State&, World& w, SystemMeta&, Tick) {
        return MessageWriter<T>(w.resource_mut<Messages<T>>());
    }
    static void apply(State&, World&) {}
};

template <class T>
struct Param<RemovedComponents<T>> {
    static constexpr auto checks = detail::no_checks;
    struct State {
        ComponentId id;
        std::uint64_t cursor = 0;
    };
    static State init(World& w, SystemMeta&) {
        ComponentId id = w.register_component<T>();
        auto& log = w.removed_log(id);
        log.tracked = true;
        return State{id, log.next_id};
    }
    static std::optional<ParamError> validate(State&, World&) { return std::nullopt; }
    static RemovedComponents<T> get(State& s, World& w, SystemMeta&, Tick) {
        return RemovedComponents<T>(&w.removed_log(s.id), &s.cursor);
    }
    static void apply(State&, World&) {}
};

template <>
struct Param<World> {
    using State = NoState;
    static constexpr auto checks = detail::no_checks;
    static State init(World&, SystemMeta& m) {
        m.access.exclusive = true;
        return {};
    }
    static std::optional<ParamError> validate(State&, World&) { return std::nullopt; }
    static World& get(State&, World& w, SystemMeta&, Tick) { return w; }
    static void apply(State&, World&) {}
};

// ---------------------------------------------------------------- function traits
namespace detail {
template <class F>
struct fn_traits : fn_traits<decltype(&F::operator())> {};
template <class R, class... A>
struct fn_traits<R (*)(A...)> {
    using result = R;
    using args = std::tuple<A...>;
};
template <class R, class... A>
struct fn_traits<R(A...)> : fn_traits<R (*)(A...)> {};
template <class C, class R, class... A>
struct fn_traits<R (C::*)(A...) const> : fn_traits<R (*)(A...)> {};
template <class C, class R, class... A>
struct fn_traits<R (C::*)(A...)> : fn_traits<R (*)(A...)> {};

template <class A>
using param_of = Param<std::remove_cvref_t<A>>;
}  // namespace detail

// ---------------------------------------------------------------- parameter sets
// The state of a list of parameters and how to hand them out; shared by
// function systems, observers and SystemState.
template <class... As>
class ParamSet {
public:
    using States = std::tuple<typename detail::param_of<As>::State...>;
    // What must exist before the parameters can be handed out, in order.
    static constexpr auto checks =
        detail::concat_tables<ParamCheck>(detail::param_of<As>::checks...);

    // Whether apply() has anything to do: only command queues apply.
    static constexpr bool has_commands =
        (std::is_same_v<typename detail::param_of<As>::State, CommandQueue> || ...);

    ParamSet(World& world, SystemMeta& meta)
        : states_{detail::param_of<As>::init(world, meta)...} {}

    std::optional<ParamError> validate(World& w) {
        if (detail::params_present(w, checks)) return std::nullopt;
        return detail::check_params(w, checks.data(), checks.size());
    }
    auto get(World& w, SystemMeta& m, Tick this_run) {
        return [&]<std::size_t... I>(std::index_sequence<I...>) {
            return std::tuple<decltype(detail::param_of<As>::get(std::get<I>(states_), w, m,
                                                                 this_run))...>{
                detail::param_of<As>::get(std::get<I>(states_), w, m, this_run)...};
        }
        (std::index_sequence_for<As...>{});
    }
    // Calls f with the parameters handed out (each as an lvalue, as get()'s
    // tuple would give them) without building the tuple.
    template <class F, class... Lead>
    decltype(auto) call(F& f, World& w, SystemMeta& m, Tick this_run, Lead&... lead) {
        return [&]<std::size_t... I>(std::index_sequence<I...>)->decltype(auto) {
            return f(lead..., detail::as_lvalue(detail::param_of<As>::get(std::get<I>(states_), w,
                                                                          m, this_run))...);
        }
        (std::index_sequence_for<As...>{});
    }
    void apply(World& w) {
        [&]<std::size_t... I>(std::index_sequence<I...>) {
            (apply_one<As>(std::get<I>(states_), w), ...);
        }
        (std::index_sequence_for<As...>{});
    }

private:
    // Only command queues have anything to apply.
    template <class A, class S>
    static void apply_one(S& state, World& w) {
        if constexpr (std::is_same_v<S, CommandQueue>) detail::param_of<A>::apply(state, w);
    }

    States states_;
};

// ---------------------------------------------------------------- systems
class System {
public:
    virtual ~System();
    virtual void initialize(World& world) = 0;
    // Runs the system once and applies its commands. Returns the function's
    // result for conditions (bool) and true otherwise; false when skipped.
    virtual bool run(World& world) = 0;

    SystemMeta meta;
    // The identity by which other systems order against this one: the
    // function's address for sys<&f>, nullptr for named closures.
    const void* key = nullptr;
};

namespace detail {
// What a system needs of its function and its parameter list, as one
// constant table per system type; the system around it (preparing on first
// use, the skip report, the change ticks, applying commands) is compiled
// once in the library. Observers use the same table with their event.
struct SystemOps {
    // Prepares the parameter states in `block`, once.
    void (*prepare)(void* block, World& world, SystemMeta& meta);
    // Hands out the parameters (after the event, for an observer) and calls
    // the function; its result for conditions, true otherwise.
    bool (*call)(void* block, World& world, SystemMeta& meta, Tick this_run, void* event,
                 std::optional<Entity> target);
    // Applies the queued commands; null when no parameter queues any.
    void (*apply)(void* block, World& world);
    void (*destroy)(void* block);
    const ParamCheck* checks;
    std::size_t check_count;
};

// A system's function and its parameter states, prepared on first use.
template <class F, class... As>
struct SystemBlock {
    F fn;
    std::optional<ParamSet<As...>> params;

    static void prepare(void* b, World& w, SystemMeta& m) {
        static_cast<SystemBlock*>(b)->params.emplace(w, m);
    }
    static void apply(void* b, World& w) { static_cast<SystemBlock*>(b)->params->apply(w); }
    static void destroy(void* b) { delete static_cast<SystemBlock*>(b); }

    // The table of this block's type, with the call of its function.
    static constexpr SystemOps table(decltype(SystemOps::call) call) {
        using Set = ParamSet<As...>;
        return SystemOps{&prepare,
                         call,
                         Set::has_commands ? &apply : nullptr,
                         &destroy,
                         Set::checks.data(),
                         Set::checks.size()};
    }
};

template <class F, class Args>
struct SystemTable;
template <class F, class... As>
struct SystemTable<F, std::tuple<As...>> {
    using Result = typename fn_traits<F>::result;
    static_assert(std::is_void_v<Result> || std::is_same_v<Result, bool>,
                  "systems return void or bool (conditions)");
    using Block = SystemBlock<F, As...>;

    static bool call(void* b, World& w, SystemMeta& m, Tick this_run, void*,
                     std::optional<Entity>) {
        auto& block = *static_cast<Block*>(b);
        if constexpr (std::is_void_v<Result>) {
            block.params->call(block.fn, w, m, this_run);
            return true;
        } else {
            return block.params->call(block.fn, w, m, this_run);
        }
    }
    static constexpr SystemOps ops = Block::table(&call);
};

// The system of `block` (made by new, owned from here on, destroyed through
// ops.destroy), with its name and identity.
std::unique_ptr<System> make_erased_system(const SystemOps& ops, void* block, std::string_view name,
                                           const void* key);
}  // namespace detail

class SystemConfigs;

// A function as a system, with its full name and its identity. The ordering
// members make a one-system configuration (schedule.hpp).
template <auto F>
struct SystemFn {
    static constexpr auto function = F;
    // Worked out while compiling, not on every call.
    static constexpr std::string_view full_name = value_name<F>();
    static std::string_view name() { return full_name; }

    template <class X>
    SystemConfigs before(const X& x) const;
    template <class X>
    SystemConfigs after(const X& x) const;
    template <class S>
    SystemConfigs in_set(const S& s) const;
    template <class C>
    SystemConfigs run_if(C condition) const;
    template <class X>
    SystemConfigs ambiguous_with(const X& x) const;
};
template <auto F>
inline constexpr SystemFn<F> sys{};

// A closure as a system under a chosen name; it has no identity to order against.
template <class F>
struct NamedSystem {
    std::string name;
    F function;
};
template <class F>
NamedSystem<std::decay_t<F>> named(std::string name, F&& f) {
    return NamedSystem<std::decay_t<F>>{std::move(name), std::forward<F>(f)};
}

template <class D>
struct is_system_descriptor : std::false_type {};
template <auto F>
struct is_system_descriptor<SystemFn<F>> : std::true_type {};
template <class F>
struct is_system_descriptor<NamedSystem<F>> : std::true_type {};

template <class F>
std::unique_ptr<System> make_function_system(F fn, std::string_view name, const void* key) {
    using Table = detail::SystemTable<F, typename detail::fn_traits<F>::args>;
    return detail::make_erased_system(Table::ops, new typename Table::Block{std::move(fn), {}},
                                      name, key);
}

template <auto F>
std::unique_ptr<System> make_system(SystemFn<F>) {
    return make_function_system(F, SystemFn<F>::full_name, reinterpret_cast<const void*>(F));
}
template <class F>
std::unique_ptr<System> make_system(const NamedSystem<F>& d) {
    return make_function_system(d.function, d.name, nullptr);
}

// ---------------------------------------------------------------- one-off runs
namespace detail {
// The start of one run of a prepared parameter list, for SystemState and for
// callers that keep such a state behind their own erased interface: refuses
// a state prepared for another store, places reserved entities, refuses a
// missing resource, and advances the store's change tick, giving the new one.
tl::expected<Tick, ParamError> begin_state_run(World& world, std::uint64_t world_id,
                                               const SystemMeta& meta, const ParamCheck* checks,
                                               std::size_t count);
}  // namespace detail

// The prepared state of one parameter list, kept by the caller between runs
// (the packet handlers keep one per parameter list). run() advances the
// store's change tick, brings the queries up to date, hands out the
// parameters, calls f and applies the commands f queued.
template <class... Ps>
class SystemState {
public:
    explicit SystemState(World& world, std::string name = "SystemState")
        : world_id_(world.id()), meta_(make_meta(std::move(name))), params_(world, meta_) {}

    std::uint64_t world_id() const { return world_id_; }
    Tick last_run() const { return meta_.last_run; }
    const SystemMeta& meta() const { return meta_; }

    template <class F>
    tl::expected<void, ParamError> run(World& world, F&& f) {
        using Set = ParamSet<Ps...>;
        auto this_run = detail::begin_state_run(world, world_id_, meta_, Set::checks.data(),
                                                Set::checks.size());
        if (!this_run) return tl::unexpected(std::move(this_run).error());
        auto args = params_.get(world, meta_, *this_run);
        std::apply(std::forward<F>(f), args);
        meta_.last_run = *this_run;
        params_.apply(world);
        return {};
    }

private:
    static SystemMeta make_meta(std::string name) {
        SystemMeta m;
        m.name = std::move(name);
        return m;
    }
    std::uint64_t world_id_;
    SystemMeta meta_;
    ParamSet<Ps...> params_;
};

}  // namespace platform::ecs
