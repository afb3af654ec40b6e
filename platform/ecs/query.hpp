#pragma once
// Queries: typed views over the entities whose components match a list of
// terms. Data terms say what each visited entity yields:
//   Entity            the entity id
//   const T&          read access to T (required)
//   Mut<T>            write access to T (required); marks T changed when written
//   Ref<T>            read access with is_added() / is_changed()
//   Has<T>            whether the entity has T (bool)
//   Opt<const T&>     T when present (const T*, nullptr when absent)
//   Opt<Mut<T>>, Opt<Ref<T>>   the same as std::optional
// Filter terms narrow the visit and yield nothing:
//   With<T>, Without<T>, Added<T>, Changed<T>, Or<F...>
// Added and Changed compare the component's ticks with the system's previous
// run; a newly added component counts as changed.
// A query with one data term yields that item; with several, a std::tuple.

#include "platform/ecs/change.hpp"
#include "platform/ecs/world.hpp"

#include <array>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <optional>
#include <tuple>
#include <type_traits>
#include <utility>
#include <vector>

namespace platform::ecs {

template <class T>
struct With {};
template <class T>
struct Without {};
template <class T>
struct Added {};
template <class T>
struct Changed {};
template <class... Fs>
struct Or {};
template <class T>
struct Has {};
template <class X>
struct Opt {};

// What a system reads and writes, for the scheduler's conflict report.
struct Access {
    std::vector<ComponentId> reads, writes;
    std::vector<TypeKey> resource_reads, resource_writes;
    bool exclusive = false;

    void read(ComponentId c) { reads.push_back(c); }
    void write(ComponentId c) { writes.push_back(c); }
    // Names of what both touch with at least one writing; empty when compatible.
    std::vector<std::string> conflicts_with(const Access& other, const World& world) const;
};

// An optional value that may hold a reference.
template <class T>
class Maybe {
public:
    Maybe() = default;
    Maybe(T value) : value_(std::move(value)) {}
    explicit operator bool() const { return value_.has_value(); }
    bool has_value() const { return value_.has_value(); }
    T& operator*() { return *value_; }
    T* operator->() { return &*value_; }
    T& value() { return *value_; }

private:
    std::optional<T> value_;
};
template <class T>
class Maybe<T&> {
public:
    Maybe() = default;
    Maybe(T& value) : value_(&value) {}
    explicit operator bool() const { return value_ != nullptr; }
    bool has_value() const { return value_ != nullptr; }
    T& operator*() { return *value_; }
    T* operator->() { return value_; }
    T& value() { return *value_; }

private:
    T* value_ = nullptr;
};

// ---------------------------------------------------------------- terms
// Each term names the components it touches as slots of one table per query
// type. The query's non-template core registers the slots' components, adds
// their reads and writes to the system's, matches archetypes against them
// and looks up their columns, so a query type only adds its typed access to
// the rows.
enum class SlotAccess : std::uint8_t { None, Read, Write };
// What an archetype must have for the slot to hold; Never: no archetype.
enum class SlotMatch : std::uint8_t { Any, Require, Exclude, Never };
// The per-row tick test of an Added / Changed filter.
enum class SlotTicks : std::uint8_t { None, Added, Changed };

struct TermSlot {
    TypeKey (*key)() = nullptr;
    ComponentInfo (*make)(ComponentId) = nullptr;
    SlotAccess access = SlotAccess::None;
    SlotMatch match = SlotMatch::Any;
    SlotTicks ticks = SlotTicks::None;
    // The archetype test of this slot is or-ed with the next slot's.
    bool or_next = false;
};

namespace detail {
template <class T>
constexpr std::array<TermSlot, 1> slot_of(SlotAccess access, SlotMatch match,
                                          SlotTicks ticks = SlotTicks::None) {
    return {TermSlot{&type_key<T>, &ComponentInfo::of<T>, access, match, ticks, false}};
}

// The constant tables of several parts, one after the other.
template <class E, std::size_t... Ns>
constexpr std::array<E, (Ns + ... + 0)> concat_tables(const std::array<E, Ns>&... parts) {
    std::array<E, (Ns + ... + 0)> out{};
    [[maybe_unused]] std::size_t at = 0;
    (
        [&] {
            for (const E& e : parts) out[at++] = e;
        }(),
        ...);
    return out;
}

// One literal of an Or filter in one archetype: whether its archetype test
// holds and, for Added / Changed, the ticks to test per row.
struct OrLiteral {
    bool matched = false;
    const Tick* ticks = nullptr;
};
// Fills the literals of the Or filter whose slots (and their columns in one
// archetype) start at `slots` / `columns`.
void or_literals(const TermSlot* slots, Column* const* columns, std::size_t count, OrLiteral* out);
inline bool any_literal(const OrLiteral* lits, std::size_t count, Tick last_run, std::size_t row) {
    for (std::size_t i = 0; i < count; ++i)
        if (lits[i].matched && (!lits[i].ticks || lits[i].ticks[row] > last_run)) return true;
    return false;
}
}  // namespace detail

template <class T>
struct Term {
    static_assert(sizeof(T) == 0,
                  "unsupported query term: use Entity, const T&, Mut<T>, Ref<T>, Has<T>, Opt<...>, "
                  "With<T>, Without<T>, Added<T>, Changed<T> or Or<...>");
};

struct NoState {};

// Column pointers handed to a term's fetch start at the term's first slot.
template <>
struct Term<Entity> {
    static constexpr bool is_filter = false;
    static constexpr std::array<TermSlot, 0> slots{};
    using Fetch = const Entity*;
    static Fetch fetch(Column* const*, Archetype& a, RunTicks) { return a.entities().data(); }
    using Item = Entity;
    static Item get(Fetch& f, std::size_t row) { return f[row]; }
};

template <class T>
struct Term<T&> {
    static_assert(std::is_const_v<T>, "use Mut<T> for write access to a component");
};

template <class T>
struct Term<const T&> {
    static constexpr bool is_filter = false;
    static constexpr auto slots = detail::slot_of<T>(SlotAccess::Read, SlotMatch::Require);
    using Fetch = const T*;
    static Fetch fetch(Column* const* c, Archetype&, RunTicks) {
        return static_cast<const T*>(static_cast<void*>(c[0]->data()));
    }
    using Item = const T&;
    static Item get(Fetch& f, std::size_t row) { return f[row]; }
};

namespace detail {
template <class T>
struct TickFetch {
    T* data = nullptr;
    Tick* added = nullptr;
    Tick* changed = nullptr;
    RunTicks run{};
};
template <class T>
TickFetch<T> tick_fetch(Column* col, RunTicks run) {
    if (!col) return {};
    return TickFetch<T>{static_cast<T*>(static_cast<void*>(col->data())), col->added(),
                        col->changed(), run};
}
}  // namespace detail

template <class T>
struct Term<Mut<T>> {
    static constexpr bool is_filter = false;
    static constexpr auto slots = detail::slot_of<T>(SlotAccess::Write, SlotMatch::Require);
    using Fetch = detail::TickFetch<T>;
    static Fetch fetch(Column* const* c, Archetype&, RunTicks run) {
        return detail::tick_fetch<T>(c[0], run);
    }
    using Item = Mut<T>;
    static Item get(Fetch& f, std::size_t row) {
        return Mut<T>(f.data + row, f.added + row, f.changed + row, f.run);
    }
};

template <class T>
struct Term<Ref<T>> {
    static constexpr bool is_filter = false;
    static constexpr auto slots = detail::slot_of<T>(SlotAccess::Read, SlotMatch::Require);
    using Fetch = detail::TickFetch<T>;
    static Fetch fetch(Column* const* c, Archetype&, RunTicks run) {
        return detail::tick_fetch<T>(c[0], run);
    }
    using Item = Ref<T>;
    static Item get(Fetch& f, std::size_t row) {
        return Ref<T>(f.data + row, f.added + row, f.changed + row, f.run);
    }
};

template <class T>
struct Term<Has<T>> {
    static constexpr bool is_filter = false;
    static constexpr auto slots = detail::slot_of<T>(SlotAccess::None, SlotMatch::Any);
    using Fetch = bool;
    static Fetch fetch(Column* const* c, Archetype&, RunTicks) { return c[0] != nullptr; }
    using Item = bool;
    static Item get(Fetch& f, std::size_t) { return f; }
};

template <class T>
struct Term<Opt<const T&>> {
    static constexpr bool is_filter = false;
    static constexpr auto slots = detail::slot_of<T>(SlotAccess::Read, SlotMatch::Any);
    using Fetch = const T*;
    static Fetch fetch(Column* const* c, Archetype&, RunTicks) {
        return c[0] ? static_cast<const T*>(static_cast<void*>(c[0]->data())) : nullptr;
    }
    using Item = const T*;
    static Item get(Fetch& f, std::size_t row) { return f ? f + row : nullptr; }
};

template <class T>
struct Term<Opt<Mut<T>>> {
    static constexpr bool is_filter = false;
    static constexpr auto slots = detail::slot_of<T>(SlotAccess::Write, SlotMatch::Any);
    using Fetch = detail::TickFetch<T>;
    static Fetch fetch(Column* const* c, Archetype&, RunTicks run) {
        return detail::tick_fetch<T>(c[0], run);
    }
    using Item = std::optional<Mut<T>>;
    static Item get(Fetch& f, std::size_t row) {
        if (!f.data) return std::nullopt;
        return Mut<T>(f.data + row, f.added + row, f.changed + row, f.run);
    }
};

template <class T>
struct Term<Opt<Ref<T>>> {
    static constexpr bool is_filter = false;
    static constexpr auto slots = detail::slot_of<T>(SlotAccess::Read, SlotMatch::Any);
    using Fetch = detail::TickFetch<T>;
    static Fetch fetch(Column* const* c, Archetype&, RunTicks run) {
        return detail::tick_fetch<T>(c[0], run);
    }
    using Item = std::optional<Ref<T>>;
    static Item get(Fetch& f, std::size_t row) {
        if (!f.data) return std::nullopt;
        return Ref<T>(f.data + row, f.added + row, f.changed + row, f.run);
    }
};

namespace detail {
// A filter that only narrows the archetypes.
template <SlotMatch M, class T>
struct ArchetypeFilter {
    static constexpr bool is_filter = true;
    static constexpr bool per_row = false;
    static constexpr auto slots = slot_of<T>(SlotAccess::None, M);
    using Fetch = NoState;
    static Fetch fetch(Column* const*, Archetype&, RunTicks) { return {}; }
    static bool test(const Fetch&, std::size_t) { return true; }
};

template <class T, bool Added>
struct TickFilter {
    static constexpr bool is_filter = true;
    static constexpr bool per_row = true;
    static constexpr auto slots = slot_of<T>(SlotAccess::Read, SlotMatch::Require,
                                             Added ? SlotTicks::Added : SlotTicks::Changed);
    struct Fetch {
        const Tick* ticks = nullptr;
        Tick last_run = 0;
    };
    static Fetch fetch(Column* const* c, Archetype&, RunTicks run) {
        return Fetch{Added ? c[0]->added() : c[0]->changed(), run.last_run};
    }
    static bool test(const Fetch& f, std::size_t row) { return f.ticks[row] > f.last_run; }
};

template <class... Fs>
constexpr auto or_slots() {
    if constexpr (sizeof...(Fs) == 0) {
        // An empty Or holds for no archetype.
        return std::array<TermSlot, 1>{
            TermSlot{nullptr, nullptr, SlotAccess::None, SlotMatch::Never}};
    } else {
        auto out = concat_tables<TermSlot>(Term<Fs>::slots...);
        for (std::size_t i = 0; i + 1 < out.size(); ++i) out[i].or_next = true;
        return out;
    }
}
}  // namespace detail

template <class T>
struct Term<With<T>> : detail::ArchetypeFilter<SlotMatch::Require, T> {};
template <class T>
struct Term<Without<T>> : detail::ArchetypeFilter<SlotMatch::Exclude, T> {};
template <class T>
struct Term<Added<T>> : detail::TickFilter<T, true> {};
template <class T>
struct Term<Changed<T>> : detail::TickFilter<T, false> {};

template <class... Fs>
struct Term<Or<Fs...>> {
    static_assert((Term<Fs>::is_filter && ...), "Or<...> takes filters");
    static constexpr bool is_filter = true;
    static constexpr auto slots = detail::or_slots<Fs...>();
    static constexpr bool per_row = [] {
        for (const TermSlot& s : slots)
            if (s.ticks != SlotTicks::None) return true;
        return false;
    }();
    struct Fetch {
        std::array<detail::OrLiteral, slots.size()> literals{};
        Tick last_run = 0;
    };
    static Fetch fetch(Column* const* c, Archetype&, RunTicks run) {
        Fetch f;
        if constexpr (per_row) {
            detail::or_literals(slots.data(), c, slots.size(), f.literals.data());
            f.last_run = run.last_run;
        }
        return f;
    }
    static bool test(const Fetch& f, std::size_t row) {
        return detail::any_literal(f.literals.data(), slots.size(), f.last_run, row);
    }
};

// ---------------------------------------------------------------- query state
namespace detail {
template <class T>
constexpr bool row_filter() {
    if constexpr (Term<T>::is_filter)
        return Term<T>::per_row;
    else
        return false;
}
template <class T>
bool row_test(const typename Term<T>::Fetch& f, std::size_t row) {
    if constexpr (row_filter<T>())
        return Term<T>::test(f, row);
    else
        return true;
}
// The items of the data terms, as a type list (a filter yields none).
template <class T, bool Filter = Term<T>::is_filter>
struct item_list {
    using type = type_list<typename Term<T>::Item>;
};
template <class T>
struct item_list<T, true> {
    using type = type_list<>;
};
template <class List>
struct as_tuple;
template <class... Is>
struct as_tuple<type_list<Is...>> {
    using type = std::tuple<Is...>;
};
// The positions of the data terms among all terms.
template <std::size_t N, class... Ts>
constexpr std::array<std::size_t, N> data_positions() {
    std::array<std::size_t, N> out{};
    std::size_t at = 0, i = 0;
    ((Term<Ts>::is_filter ? void() : void(out[at++] = i), ++i), ...);
    return out;
}

// The slots of a list of terms, and where each term's slots start.
template <class... Ts>
struct QueryTable {
    static constexpr auto slots = concat_tables<TermSlot>(Term<Ts>::slots...);
    static constexpr std::array<std::size_t, sizeof...(Ts) + 1> first = [] {
        std::array<std::size_t, sizeof...(Ts) + 1> out{};
        std::size_t at = 0, i = 0;
        ((out[i++] = at, at += Term<Ts>::slots.size()), ...);
        out[i] = at;
        return out;
    }();
};
}  // namespace detail

// Executes `count` batches, possibly on several threads, and returns when
// all are done (the compute task pool of platform/rt provides this).
template <class E>
concept BatchExecutor = requires(E& e, std::size_t n, std::function<void(std::size_t)> f) {
    e.run_batches(n, f);
};

template <class... Ts>
class Query;

// The part of a query state that does not depend on its types: the
// components of its slots and the archetypes that match, extended as the
// store creates archetypes.
class QueryCore {
public:
    // `slots` outlives the state (each query type's table is static).
    QueryCore(World& world, const TermSlot* slots, std::size_t count);
    QueryCore(const QueryCore&);
    QueryCore(QueryCore&&) noexcept;
    QueryCore& operator=(const QueryCore&);
    QueryCore& operator=(QueryCore&&) noexcept;
    ~QueryCore();

    // Looks at the archetypes created since the last call.
    void update(World& world) {
        if (seen_ != world.archetype_count()) match_new(world);
    }

    std::uint64_t world_id() const { return world_id_; }
    const Access& access() const { return access_; }
    const std::vector<ArchetypeId>& matched() const { return matched_; }
    bool matches_archetype(ArchetypeId id) const {
        return id < is_matched_.size() && is_matched_[id] != 0;
    }
    // The component of a slot (0 for a slot that names none).
    ComponentId slot_component(std::size_t slot) const { return ids_[slot]; }

private:
    void match_new(World& world);

    std::uint64_t world_id_;
    Access access_;
    const TermSlot* slots_;
    std::size_t slot_count_;
    std::vector<ComponentId> ids_;
    std::vector<ArchetypeId> matched_;
    // One flag per archetype; bytes, since every file that sees a query
    // would otherwise compile the bit vector.
    std::vector<std::uint8_t> is_matched_;
    std::size_t seen_ = 0;
};

template <class... Ts>
class QueryState : public QueryCore {
    using Table = detail::QueryTable<Ts...>;

public:
    using Items = typename detail::as_tuple<
        typename detail::concat<typename detail::item_list<Ts>::type...>::type>::type;
    static constexpr std::size_t data_count = std::tuple_size_v<Items>;
    using Item = std::conditional_t<
        data_count == 1,
        std::tuple_element_t<0, std::conditional_t<data_count == 1, Items, std::tuple<int>>>,
        Items>;
    using Fetches = std::tuple<typename Term<Ts>::Fetch...>;
    static constexpr bool has_row_filter = (detail::row_filter<Ts>() || ...);
    static constexpr auto data_at = detail::data_positions<data_count, Ts...>();

    explicit QueryState(World& world)
        : QueryCore(world, Table::slots.data(), Table::slots.size()) {}

    Fetches fetch(Archetype& a, RunTicks run) const {
        // Looked up inline: a query's fetch sits on the path of every lookup.
        std::array<Column*, Table::slots.size() + 1> cols;
        for (std::size_t i = 0; i < Table::slots.size(); ++i)
            cols[i] = Table::slots[i].key ? a.column(slot_component(i)) : nullptr;
        return [&]<std::size_t... I>(std::index_sequence<I...>) {
            return Fetches{Term<Ts>::fetch(cols.data() + Table::first[I], a, run)...};
        }
        (std::index_sequence_for<Ts...>{});
    }
    static bool passes(const Fetches& f, std::size_t row) {
        if constexpr (!has_row_filter)
            return true;
        else
            return [&]<std::size_t... I>(std::index_sequence<I...>) {
                return (detail::row_test<Ts>(std::get<I>(f), row) && ...);
            }
        (std::index_sequence_for<Ts...>{});
    }
    static Items items(Fetches& f, std::size_t row) {
        return with_items(
            f, row, [](auto&&... items) { return Items(std::forward<decltype(items)>(items)...); });
    }
    static Item item(Fetches& f, std::size_t row) {
        if constexpr (data_count == 1)
            return with_items(f, row, [](Item item) -> Item { return item; });
        else
            return items(f, row);
    }
    // Calls f with the row's items as arguments, as std::apply would with
    // items(f, row), without building their tuple.
    template <class F>
    static decltype(auto) with_items(Fetches& f, std::size_t row, F&& fn) {
        return [&]<std::size_t... J>(std::index_sequence<J...>)->decltype(auto) {
            return std::forward<F>(fn)(
                Term<std::tuple_element_t<data_at[J], std::tuple<Ts...>>>::get(
                    std::get<data_at[J]>(f), row)...);
        }
        (std::make_index_sequence<data_count>{});
    }

    // Loads the fetches of an archetype for the range-for walk.
    static void load_fetches(const QueryCore& core, Archetype& a, RunTicks run, void* out) {
        *static_cast<Fetches*>(out) = static_cast<const QueryState&>(core).fetch(a, run);
    }

    // A view for use outside systems: everything counts as new, writes are
    // marked at the world's current tick.
    Query<Ts...> query(World& world);
};

namespace detail {
// What every query view holds, whatever its types.
class QueryView {
public:
    QueryView(QueryCore* state, World* world, RunTicks run)
        : state_(state), world_(world), run_(run) {}

    RunTicks run_ticks() const { return run_; }

protected:
    QueryCore* state_;
    World* world_;
    RunTicks run_;

    friend class QueryWalk;
};

// The range-for walk over the matched archetypes' rows, compiled once: a
// query type adds how to load an archetype's fetches and its row test.
class QueryWalk {
public:
    using LoadFetches = void (*)(const QueryCore& state, Archetype& a, RunTicks run, void* out);

    bool same_place(const QueryWalk& o) const {
        return q_ == o.q_ && (q_ == nullptr || (k_ == o.k_ && row_ == o.row_));
    }

protected:
    // At the first row of the first matched archetype, or at the end when none matches.
    void start(const QueryView* q, LoadFetches load, void* fetches);
    // Loads the next matched archetype; false, at the end, after the last.
    bool next_archetype(LoadFetches load, void* fetches);
    void load_current(LoadFetches load, void* fetches);

    const QueryView* q_ = nullptr;
    std::size_t k_ = 0, row_ = 0, n_ = 0;
};
}  // namespace detail

template <class... Ts>
class Query : public detail::QueryView {
public:
    using State = QueryState<Ts...>;
    using Item = typename State::Item;

    Query(State* state, World* world, RunTicks run) : QueryView(state, world, run) {}

    class iterator : public detail::QueryWalk {
    public:
        using value_type = Item;
        using difference_type = std::ptrdiff_t;
        iterator() = default;
        iterator(const Query* q) {
            start(q, &State::load_fetches, &fetches_);
            settle();
        }
        Item operator*() { return State::item(fetches_, row_); }
        iterator& operator++() {
            ++row_;
            settle();
            return *this;
        }
        void operator++(int) { ++*this; }
        bool operator==(const iterator& o) const { return same_place(o); }

    private:
        void settle() {
            for (;;) {
                if constexpr (State::has_row_filter)
                    while (row_ < n_ && !State::passes(fetches_, row_)) ++row_;
                if (row_ < n_ || !q_) return;
                if (!next_archetype(&State::load_fetches, &fetches_)) return;
            }
        }
        typename State::Fetches fetches_{};
    };

    iterator begin() const { return iterator(this); }
    iterator end() const { return iterator(); }

    // Calls f with the items unpacked: f(entity, position, velocity).
    template <class F>
    void for_each(F&& f) const {
        for (ArchetypeId id : state().matched()) {
            Archetype& a = world_->archetype(id);
            std::size_t n = a.size();
            if (!n) continue;
            auto fetches = state().fetch(a, run_);
            for (std::size_t row = 0; row < n; ++row) {
                if (!State::passes(fetches, row)) continue;
                State::with_items(fetches, row, f);
            }
        }
    }

    // The entity's items when it exists and matches the query and its filters.
    Maybe<Item> get(Entity e) const {
        auto loc = world_->location(e);
        if (!loc || !state().matches_archetype(loc->archetype)) return {};
        auto fetches = state().fetch(world_->archetype(loc->archetype), run_);
        if (!State::passes(fetches, loc->row)) return {};
        return Maybe<Item>(State::item(fetches, loc->row));
    }
    bool contains(Entity e) const { return static_cast<bool>(get(e)); }

    // The only match, or nothing when there are none or several.
    Maybe<Item> single() const {
        auto it = begin();
        if (it == end()) return {};
        Maybe<Item> out(*it);
        ++it;
        if (it != end()) return {};
        return out;
    }
    bool empty() const { return begin() == end(); }
    std::size_t count() const {
        std::size_t n = 0;
        for (auto it = begin(); it != end(); ++it) ++n;
        return n;
    }

    // Visits the matches in batches of at most `batch_size` rows on the
    // executor's threads and returns when all are done. f must touch only
    // what its own items give it.
    template <BatchExecutor E, class F>
    void par_for_each(E& executor, std::size_t batch_size, F&& f) const {
        struct Span {
            ArchetypeId archetype;
            std::size_t begin, end;
        };
        std::vector<Span> spans;
        if (batch_size == 0) batch_size = 1;
        for (ArchetypeId id : state().matched()) {
            std::size_t n = world_->archetype(id).size();
            for (std::size_t b = 0; b < n; b += batch_size)
                spans.push_back({id, b, std::min(n, b + batch_size)});
        }
        if (spans.empty()) return;
        executor.run_batches(spans.size(), [&](std::size_t i) {
            const Span& s = spans[i];
            auto fetches = state().fetch(world_->archetype(s.archetype), run_);
            for (std::size_t row = s.begin; row < s.end; ++row) {
                if (!State::passes(fetches, row)) continue;
                State::with_items(fetches, row, f);
            }
        });
    }

private:
    State& state() const { return static_cast<State&>(*state_); }
};

template <class... Ts>
Query<Ts...> QueryState<Ts...>::query(World& world) {
    update(world);
    return Query<Ts...>(this, &world, RunTicks{0, world.change_tick()});
}

}  // namespace platform::ecs
