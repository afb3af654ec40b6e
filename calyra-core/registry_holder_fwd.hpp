#pragma once
// The registries a server sent, named without their definitions: headers
// that only pass them by reference or pointer include this, so that the many
// files reading packets do not pay for the registry records.

namespace calyra_core {
struct RegistryHolder;
struct DimensionKindElement;
}  // namespace calyra_core
