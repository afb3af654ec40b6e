#pragma once
// The relay's systems as configurations ready to order and add. Turning a
// function into a system compiles its whole parameter state (each query's
// cache and iteration, the resources, cursors and command queue), so each
// system is made in the one file that defines it: its header declares the
// instantiation extern, its source instantiates it, and the plugin, tests
// and benchmarks that add it only call it.

#include "platform/ecs/ecs.hpp"

namespace client_net::relay {

template <auto F>
platform::ecs::SystemConfigs relay_system() {
    return platform::ecs::into_configs(platform::ecs::sys<F>);
}

}  // namespace client_net::relay
