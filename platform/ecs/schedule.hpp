#pragma once
// Schedules: named lists of systems with a fixed, deterministic run order.
// Systems are added in configurations: one system, or a group of them
// (systems(a, b, ...)), with
//   .chain()                 each element runs after the previous one
//   .before(x) / .after(x)   x is a system (sys<&f>, all its instances in the
//                            schedule) or a system set value
//   .in_set(s)               membership of a system set (an enum value or a
//                            struct without fields)
//   .run_if(condition)       a system returning bool; the system runs only
//                            when every condition is true
//   .ambiguous_with(x)       no conflict report for this pair
// A modifier on a group applies to every system in it. The order is the
// insertion order wherever the constraints leave it open: of the systems
// whose predecessors have all run, the earliest added runs next. Orderings against a
// system or set that has no member in the schedule constrain nothing. A
// cycle is an error that names its systems. Systems run one after another on
// the calling thread; each system's commands are applied right after it.

#include "platform/ecs/system.hpp"
#include "platform/ecs/world.hpp"

#include <tl/expected.hpp>

#include <functional>
#include <memory>
#include <string>
#include <type_traits>
#include <unordered_map>
#include <variant>
#include <vector>

namespace platform::ecs {

inline constexpr ScheduleLabel Main{"Main"};
inline constexpr ScheduleLabel First{"First"};
inline constexpr ScheduleLabel PreUpdate{"PreUpdate"};
inline constexpr ScheduleLabel Update{"Update"};
inline constexpr ScheduleLabel PostUpdate{"PostUpdate"};
inline constexpr ScheduleLabel Last{"Last"};

// ---------------------------------------------------------------- system sets
struct SetKey {
    TypeKey type = 0;
    std::uint64_t value = 0;
    std::string name;
    friend bool operator==(const SetKey& a, const SetKey& b) {
        return a.type == b.type && a.value == b.value;
    }
};

namespace detail {
template <class S>
concept has_set_name = requires(const S& s) {
    { system_set_name(s) } -> std::convertible_to<std::string_view>;
};

enum class SetNaming { Given, EnumValue, TypeName };
// The key of a set of type `type`; its name is `text` as given, or made of
// the type's full name (`text`) and, for enumerations, the value.
SetKey make_set_key(TypeKey type, std::uint64_t value, std::string_view text, SetNaming naming);
}  // namespace detail

// A set is an enumeration value or a struct without fields. Its readable form
// is what an ADL function `system_set_name(s)` returns, else the type's short
// name (with the value for enumerations).
template <class S>
SetKey set_key(const S& s) {
    static_assert(std::is_enum_v<S> || std::is_empty_v<S>,
                  "a system set is an enumeration or a struct without fields");
    std::uint64_t value = 0;
    if constexpr (std::is_enum_v<S>) value = static_cast<std::uint64_t>(s);
    if constexpr (detail::has_set_name<S>)
        return detail::make_set_key(type_key<S>(), value, system_set_name(s),
                                    detail::SetNaming::Given);
    else
        return detail::make_set_key(
            type_key<S>(), value, type_name<S>(),
            std::is_enum_v<S> ? detail::SetNaming::EnumValue : detail::SetNaming::TypeName);
}

struct SystemRef {
    const void* key;
    std::string name;
};
using OrderRef = std::variant<SystemRef, SetKey>;

template <class X>
OrderRef order_ref(const X& x) {
    if constexpr (requires { X::function; }) {
        return SystemRef{reinterpret_cast<const void*>(X::function), std::string(X::name())};
    } else {
        return set_key(x);
    }
}

// ---------------------------------------------------------------- configurations
using ConditionFactory = std::function<std::unique_ptr<System>()>;

template <class C>
ConditionFactory condition_factory(C condition) {
    if constexpr (is_system_descriptor<C>::value) {
        return [condition] { return make_system(condition); };
    } else {
        return [condition] { return make_function_system(condition, "run condition", nullptr); };
    }
}

class SystemConfigs {
public:
    struct Leaf {
        std::unique_ptr<System> system;
        std::vector<SetKey> sets;
        std::vector<OrderRef> before, after, ambiguous;
        std::vector<ConditionFactory> conditions;

        // Compiled once in the library rather than in every file that
        // registers a system.
        Leaf();
        Leaf(Leaf&&) noexcept;
        Leaf& operator=(Leaf&&) noexcept;
        ~Leaf();
    };

    SystemConfigs() = default;
    explicit SystemConfigs(std::unique_ptr<System> system);
    SystemConfigs(SystemConfigs&&) noexcept;
    SystemConfigs& operator=(SystemConfigs&&) noexcept;
    ~SystemConfigs();

    SystemConfigs& chain() &;
    template <class X>
    SystemConfigs& before(const X& x) & {
        return order(Order::Before, x);
    }
    template <class X>
    SystemConfigs& after(const X& x) & {
        return order(Order::After, x);
    }
    template <class S>
    SystemConfigs& in_set(const S& s) & {
        return add_set(set_key(s));
    }
    template <class C>
    SystemConfigs& run_if(C condition) & {
        return add_condition(condition_factory(std::move(condition)));
    }
    template <class X>
    SystemConfigs& ambiguous_with(const X& x) & {
        return order(Order::Ambiguous, x);
    }

    SystemConfigs&& chain() && { return std::move(chain()); }
    template <class X>
    SystemConfigs&& before(const X& x) && {
        return std::move(before(x));
    }
    template <class X>
    SystemConfigs&& after(const X& x) && {
        return std::move(after(x));
    }
    template <class S>
    SystemConfigs&& in_set(const S& s) && {
        return std::move(in_set(s));
    }
    template <class C>
    SystemConfigs&& run_if(C c) && {
        return std::move(run_if(std::move(c)));
    }
    template <class X>
    SystemConfigs&& ambiguous_with(const X& x) && {
        return std::move(ambiguous_with(x));
    }

    // Appends another configuration as one element of this group.
    void append(SystemConfigs&& other);

    std::vector<Leaf> leaves;
    std::vector<std::pair<std::uint32_t, std::uint32_t>> edges;  // leaf a runs before leaf b
    std::vector<std::pair<std::uint32_t, std::uint32_t>>
        elements;  // leaf ranges of the group's elements

private:
    // Each modifier is one call into the library per leaf list, so a file
    // that configures systems compiles no growth of the leaves' vectors.
    enum class Order { Before, After, Ambiguous };
    template <class X>
    SystemConfigs& order(Order kind, const X& x) {
        if constexpr (requires { X::function; })
            return add_order(kind, reinterpret_cast<const void*>(X::function), X::name());
        else
            return add_order(kind, set_key(x));
    }
    SystemConfigs& add_order(Order kind, const void* system, std::string_view name);
    SystemConfigs& add_order(Order kind, SetKey set);
    SystemConfigs& add_order_ref(Order kind, const OrderRef& ref);
    SystemConfigs& add_set(SetKey set);
    SystemConfigs& add_condition(ConditionFactory make);
};

template <class X>
SystemConfigs into_configs(X&& x) {
    using D = std::remove_cvref_t<X>;
    if constexpr (std::is_same_v<D, SystemConfigs>)
        return std::move(x);
    else if constexpr (is_system_descriptor<D>::value)
        return SystemConfigs(make_system(x));
    else {
        static_assert(is_system_descriptor<D>::value,
                      "add systems as sys<&function>, named(\"name\", closure) or a group of them");
        return {};
    }
}

// A group: each argument is one element (a system or a nested group).
template <class... Xs>
SystemConfigs systems(Xs&&... xs) {
    SystemConfigs out;
    (out.append(into_configs(std::forward<Xs>(xs))), ...);
    return out;
}
// A chained group.
template <class... Xs>
SystemConfigs chain(Xs&&... xs) {
    return systems(std::forward<Xs>(xs)...).chain();
}

template <auto F>
template <class X>
SystemConfigs SystemFn<F>::before(const X& x) const {
    return into_configs(*this).before(x);
}
template <auto F>
template <class X>
SystemConfigs SystemFn<F>::after(const X& x) const {
    return into_configs(*this).after(x);
}
template <auto F>
template <class S>
SystemConfigs SystemFn<F>::in_set(const S& s) const {
    return into_configs(*this).in_set(s);
}
template <auto F>
template <class C>
SystemConfigs SystemFn<F>::run_if(C c) const {
    return into_configs(*this).run_if(std::move(c));
}
template <auto F>
template <class X>
SystemConfigs SystemFn<F>::ambiguous_with(const X& x) const {
    return into_configs(*this).ambiguous_with(x);
}

// ---------------------------------------------------------------- schedules
struct ScheduleBuildSettings {
    enum class Report { Ignore, Warn, Error };
    // Pairs of systems that touch the same data, at least one writing, with
    // no order between them.
    Report ambiguity_detection = Report::Ignore;
    // Reports name systems by their last path segment.
    bool use_shortnames = true;
    // Reports name the sets each system of a pair is in.
    bool report_sets = true;
};

class Schedule {
public:
    explicit Schedule(std::string name);

    const std::string& name() const { return name_; }
    ScheduleBuildSettings& settings() { return settings_; }

    void add_systems(SystemConfigs configs);
    // Orders the systems (when they changed) and prepares their state.
    tl::expected<void, ScheduleError> initialize(World& world);
    tl::expected<void, ScheduleError> run(World& world);

    std::size_t system_count() const { return nodes_.size(); }
    // Names in run order once built, else in insertion order.
    std::vector<std::string> system_names() const;
    // The conflict report of the last build (empty unless detection is on).
    const std::vector<std::string>& ambiguities() const { return ambiguities_; }
    bool running() const { return running_; }
    // Called before every run (the time plugin advances fixed time with it).
    void add_before_run(std::function<void(World&)> hook) {
        before_run_.push_back(std::move(hook));
    }

private:
    struct Node {
        std::unique_ptr<System> system;
        std::vector<SetKey> sets;
        std::vector<OrderRef> before, after, ambiguous;
        std::vector<std::unique_ptr<System>> conditions;
    };
    std::vector<std::uint32_t> resolve(const OrderRef& ref) const;
    // successors()[i]: the systems that must run after system i, sorted.
    std::vector<std::vector<std::uint32_t>> successors() const;
    // The names of one ordering cycle among the systems whose in-degree
    // stayed above zero, in run order.
    std::vector<std::string> cycle(const std::vector<std::vector<std::uint32_t>>& succ,
                                   const std::vector<std::uint32_t>& indegree) const;
    // reachability(succ)[i * n + j]: system i runs before system j through
    // some chain of constraints, in the built order.
    std::vector<std::uint8_t> reachability(
        const std::vector<std::vector<std::uint32_t>>& succ) const;
    void detect_ambiguities(World& world, const std::vector<std::vector<std::uint32_t>>& succ);
    std::string display_name(std::uint32_t node) const;

    std::string name_;
    ScheduleBuildSettings settings_;
    std::vector<Node> nodes_;
    std::vector<std::pair<std::uint32_t, std::uint32_t>> chain_edges_;
    std::vector<std::uint32_t> order_;
    std::vector<std::string> ambiguities_;
    std::vector<std::function<void(World&)>> before_run_;
    bool dirty_ = true;
    bool running_ = false;
};

class Schedules {
public:
    // The schedule of this label, created when missing.
    Schedule& entry(ScheduleLabel label);
    Schedule* get(ScheduleLabel label);
    bool contains(ScheduleLabel label) const;

private:
    std::unordered_map<std::string, std::unique_ptr<Schedule>> map_;
};

}  // namespace platform::ecs
