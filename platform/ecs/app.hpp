#pragma once
// The application: a World, its schedules and the plugins that built them.
// A plugin is a class with a build step that adds systems, observers,
// resources and message types; a plugin group is an ordered list of plugins
// whose members can be disabled or replaced before the group is added.
//
// App::update() runs the Main schedule (First, PreUpdate, Update, PostUpdate,
// Last) and then the end-of-update bookkeeping (World::clear_trackers).
// Message queues advance once per pass, in First.

#include "platform/ecs/observer.hpp"
#include "platform/ecs/schedule.hpp"
#include "platform/ecs/system.hpp"
#include "platform/ecs/world.hpp"

#include <tl/expected.hpp>

#include <memory>
#include <string>
#include <type_traits>
#include <vector>

namespace platform::ecs {

class App;

class Plugin {
public:
    virtual ~Plugin() = default;
    virtual void build(App& app) = 0;
    // Polled until true before finish(); for plugins that wait for something.
    virtual bool ready(App&) { return true; }
    virtual void finish(App&) {}
    virtual void cleanup(App&) {}
    // The full type name ("calyra_physics::PhysicsPlugin") unless overridden.
    virtual std::string name() const;
    // A unique plugin is accepted once per application.
    virtual bool is_unique() const { return true; }
};

struct PluginError {
    std::string plugin;
    std::string display() const;
};

// The ordered members of a plugin group, each identified by its type.
class PluginGroupBuilder {
public:
    explicit PluginGroupBuilder(std::string group_name);

    // Appends a member (or replaces the member of the same type in its place).
    template <class P>
    PluginGroupBuilder& add(P plugin) {
        static_assert(std::is_base_of_v<Plugin, P>);
        auto key = type_key<P>();
        for (auto& m : members_)
            if (m.key == key) {
                m.plugin = std::make_unique<P>(std::move(plugin));
                return *this;
            }
        members_.push_back(Member{key, std::make_unique<P>(std::move(plugin)), true});
        return *this;
    }
    // Replaces the member of type P, keeping its place; adds it when absent.
    template <class P>
    PluginGroupBuilder& set(P plugin) {
        return add(std::move(plugin));
    }
    template <class P>
    PluginGroupBuilder& disable() {
        for (auto& m : members_)
            if (m.key == type_key<P>()) m.enabled = false;
        return *this;
    }
    template <class P>
    PluginGroupBuilder& enable() {
        for (auto& m : members_)
            if (m.key == type_key<P>()) m.enabled = true;
        return *this;
    }
    template <class P>
    bool contains() const {
        for (auto& m : members_)
            if (m.key == type_key<P>()) return true;
        return false;
    }
    template <class P>
    bool enabled() const {
        for (auto& m : members_)
            if (m.key == type_key<P>()) return m.enabled;
        return false;
    }
    // Member names in order, disabled ones included.
    std::vector<std::string> names() const;
    const std::string& group_name() const { return group_; }

    // Hands out the enabled members in order, with their type keys.
    std::vector<std::pair<TypeKey, std::unique_ptr<Plugin>>> finish() &&;

private:
    struct Member {
        TypeKey key;
        std::unique_ptr<Plugin> plugin;
        bool enabled;
    };
    std::string group_;
    std::vector<Member> members_;
};

class PluginGroup {
public:
    virtual ~PluginGroup() = default;
    virtual PluginGroupBuilder build() = 0;
};

class App {
public:
    // A world with the Main schedule and its five stages.
    App();
    App(const App&) = delete;
    App& operator=(const App&) = delete;

    World& world() { return world_; }

    // Adds plugins, plugin groups and group builders, in order, building each
    // plugin at once. A second unique plugin of the same name is refused:
    // logged as an error and not built.
    template <class... Ps>
    App& add_plugins(Ps&&... plugins) {
        (add_one(std::forward<Ps>(plugins)), ...);
        return *this;
    }
    // One plugin, with the refusal as a value.
    tl::expected<void, PluginError> try_add_plugin(std::unique_ptr<Plugin> plugin);

    template <class P>
    bool is_plugin_added() const {
        return added_.count(type_key<P>()) != 0;
    }
    std::vector<std::string> plugin_names() const;

    bool plugins_ready();
    void finish();
    void cleanup();

    template <class X>
    App& add_systems(ScheduleLabel label, X&& configs) {
        // A single system goes in as one call, so registering many costs
        // little per system.
        if constexpr (is_system_descriptor<std::remove_cvref_t<X>>::value)
            add_system(label, make_system(configs));
        else
            add_configs(label, into_configs(std::forward<X>(configs)));
        return *this;
    }
    Schedule& schedule(ScheduleLabel label) { return world_.schedules().entry(label); }
    App& init_schedule(ScheduleLabel label) {
        world_.schedules().entry(label);
        return *this;
    }

    template <class D>
    App& add_observer(D descriptor) {
        world_.add_observer(descriptor);
        return *this;
    }
    template <class T>
    App& add_message() {
        world_.add_message<T>();
        return *this;
    }
    template <class T>
    App& insert_resource(T value) {
        world_.insert_resource(std::move(value));
        return *this;
    }
    template <class T>
    App& init_resource() {
        world_.init_resource<T>();
        return *this;
    }

    // One pass: Main, then the end-of-update bookkeeping.
    void update();
    // Builds every schedule's order; the first error (a cycle) is returned.
    tl::expected<void, ScheduleError> initialize_schedules(
        std::initializer_list<ScheduleLabel> labels);

private:
    template <class P>
    void add_one(P&& p) {
        using D = std::remove_cvref_t<P>;
        if constexpr (std::is_base_of_v<Plugin, D>) {
            if (auto r =
                    try_add_plugin_typed(type_key<D>(), std::make_unique<D>(std::forward<P>(p)));
                !r)
                QLOG_ERROR(log_target, "{}", r.error().display());
        } else if constexpr (std::is_base_of_v<PluginGroup, D>) {
            add_one(p.build());
        } else if constexpr (std::is_same_v<D, PluginGroupBuilder>) {
            for (auto& [key, member] : std::move(p).finish())
                if (auto r = try_add_plugin_typed(key, std::move(member)); !r)
                    QLOG_ERROR(log_target, "{}", r.error().display());
        } else {
            static_assert(std::is_base_of_v<Plugin, D>,
                          "add_plugins takes plugins, plugin groups or group builders");
        }
    }
    tl::expected<void, PluginError> try_add_plugin_typed(TypeKey key,
                                                         std::unique_ptr<Plugin> plugin);
    void add_system(ScheduleLabel label, std::unique_ptr<System> system);
    void add_configs(ScheduleLabel label, SystemConfigs configs);

    World world_;
    std::vector<std::unique_ptr<Plugin>> plugins_;
    std::vector<std::string> names_;
    std::unordered_map<TypeKey, int> added_;
};

// The runtime's logging plugin: sets the log filter once. QUENK_LOG, when
// set, wins over the plugin's settings.
class LogPlugin final : public Plugin {
public:
    LogPlugin() = default;
    LogPlugin(platform::log::Level lvl, std::string log_filter)
        : level(lvl), filter(std::move(log_filter)) {}
    void build(App& app) override;
    std::string name() const override { return "platform::ecs::LogPlugin"; }

    platform::log::Level level = platform::log::Level::Info;
    // Directives "target=level" joined by commas.
    std::string filter;
};

}  // namespace platform::ecs
