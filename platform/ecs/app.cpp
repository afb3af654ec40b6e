/*
 * Runs an application's plugins through their life cycle and drives its schedules. The constructor
 * puts one system in Main that runs the five stages in turn, so update() needs to run only Main.
 * Adding a plugin records it and calls its build step at once; readiness, finish and cleanup are
 * separate passes over the plugins in the order they were added, and the caller starts each one.
 * The logging plugin at the end is built the same way.
 */
#include "platform/ecs/app.hpp"

#include <cxxabi.h>

#include <cstdlib>
#include <typeinfo>

namespace platform::ecs {

namespace {
void run_main_stages(World& world) {
    for (ScheduleLabel stage : {First, PreUpdate, Update, PostUpdate, Last})
        if (world.schedules().contains(stage)) world.run_schedule(stage);
}
void update_messages(World& world) {
    world.update_messages();
}
}  // namespace

void App::add_system(ScheduleLabel label, std::unique_ptr<System> system) {
    world_.schedules().entry(label).add_systems(SystemConfigs(std::move(system)));
}

void App::add_configs(ScheduleLabel label, SystemConfigs configs) {
    world_.schedules().entry(label).add_systems(std::move(configs));
}

PluginGroupBuilder::PluginGroupBuilder(std::string group_name) : group_(std::move(group_name)) {}

std::string PluginError::display() const {
    return fmt::format("plugin {} was already added to this application", plugin);
}

// typeid of *this gives the dynamic type, so a plugin held by base pointer still reports its own
// class. The demangled text is allocated with malloc and must be freed after the copy; if
// demangling fails, the mangled name is used.
std::string Plugin::name() const {
    const char* mangled = typeid(*this).name();
    int status = 0;
    char* demangled = abi::__cxa_demangle(mangled, nullptr, nullptr, &status);
    std::string out = status == 0 && demangled ? demangled : mangled;
    std::free(demangled);
    return out;
}

std::vector<std::string> PluginGroupBuilder::names() const {
    std::vector<std::string> out;
    for (const auto& m : members_) out.push_back(m.plugin->name());
    return out;
}

// Leaves the builder empty: enabled plugins move to the caller, and clear() destroys the disabled
// ones.
std::vector<std::pair<TypeKey, std::unique_ptr<Plugin>>> PluginGroupBuilder::finish() && {
    std::vector<std::pair<TypeKey, std::unique_ptr<Plugin>>> out;
    for (auto& m : members_)
        if (m.enabled) out.emplace_back(m.key, std::move(m.plugin));
    members_.clear();
    return out;
}

App::App() {
    add_systems(Main, named("platform::ecs::run_main_stages", run_main_stages));
    // Creates the stages up front, so they exist even if no system is ever added to them.
    for (ScheduleLabel stage : {First, PreUpdate, Update, PostUpdate, Last}) init_schedule(stage);
    add_systems(First, named("platform::ecs::update_messages", update_messages));
}

tl::expected<void, PluginError> App::try_add_plugin(std::unique_ptr<Plugin> plugin) {
    // Identified by name: a plugin handed over as a base pointer has no type key.
    return try_add_plugin_typed(0xFFFFFFFFu, std::move(plugin));
}

tl::expected<void, PluginError> App::try_add_plugin_typed(TypeKey key,
                                                          std::unique_ptr<Plugin> plugin) {
    std::string name = plugin->name();
    // Only the incoming plugin's is_unique() counts; one that returns false is accepted again and
    // its name listed twice.
    if (plugin->is_unique() && std::find(names_.begin(), names_.end(), name) != names_.end())
        return tl::unexpected(PluginError{name});
    names_.push_back(name);
    // Plugins added without a type key are not counted, so is_plugin_added does not find them;
    // plugin_names does.
    if (key != 0xFFFFFFFFu) ++added_[key];
    // build() may add further plugins and make plugins_ reallocate, but the plugin itself stays
    // where it is. As its name is already recorded, a unique plugin that adds itself again while
    // building is refused.
    Plugin* raw = plugin.get();
    plugins_.push_back(std::move(plugin));
    raw->build(*this);
    return {};
}

std::vector<std::string> App::plugin_names() const {
    return names_;
}

bool App::plugins_ready() {
    for (auto& p : plugins_)
        if (!p->ready(*this)) return false;
    return true;
}

void App::finish() {
    // Indexing with a fresh size check keeps the loop valid if a finish() adds plugins, and
    // reaches those too.
    for (std::size_t i = 0; i < plugins_.size(); ++i) plugins_[i]->finish(*this);
}

void App::cleanup() {
    for (std::size_t i = 0; i < plugins_.size(); ++i) plugins_[i]->cleanup(*this);
}

void App::update() {
    world_.run_schedule(Main);
    world_.clear_trackers();
}

tl::expected<void, ScheduleError> App::initialize_schedules(
    std::initializer_list<ScheduleLabel> labels) {
    // Labels without a schedule are skipped. The first error ends the loop, leaving later labels
    // untouched.
    for (ScheduleLabel l : labels)
        if (Schedule* s = world_.schedules().get(l))
            if (auto r = s->initialize(world_); !r) return r;
    return {};
}

void LogPlugin::build(App&) {
    // A variable that is set but empty counts as unset.
    if (const char* env = std::getenv("QUENK_LOG"); env && *env) {
        platform::log::init_from_env("QUENK_LOG");
        return;
    }
    platform::log::Filter out(level);
    std::string_view rest = filter;
    while (!rest.empty()) {
        auto comma = rest.find(',');
        auto part = rest.substr(0, comma);
        // The last directive has no comma. Without this case npos + 1 would wrap to 0 and the loop
        // would read the same text forever.
        rest = comma == std::string_view::npos ? std::string_view{} : rest.substr(comma + 1);
        auto eq = part.find('=');
        // Parts without an equals sign, or with a level that does not parse, are passed over and
        // the rest still apply.
        if (eq == std::string_view::npos) continue;
        auto target = part.substr(0, eq);
        if (auto lvl = platform::log::parse_level(part.substr(eq + 1))) out.set(target, *lvl);
    }
    platform::log::set_filter(out);
}

}  // namespace platform::ecs
