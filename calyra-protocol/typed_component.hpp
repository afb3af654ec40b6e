#pragma once
// A data component's kind and value, as the proxy's item scan reads them.

#include "calyra-inventory/component_value.hpp"

namespace calyra_protocol {

using calyra_inventory::read_typed_data_component;
using calyra_inventory::TypedDataComponent;

}  // namespace calyra_protocol
