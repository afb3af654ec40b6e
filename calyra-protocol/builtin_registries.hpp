#pragma once
// The chat types a client knows without the server's registries.

#include "calyra-core/registry_holder_fwd.hpp"

namespace calyra_protocol {

// A registry holder with the seven chat types in kind order, each without
// data, and nothing else; built on the first call, the same one afterwards.
const calyra_core::RegistryHolder& builtin_registry_holder();

}  // namespace calyra_protocol
