#pragma once
// One data-component value of any kind (component_value_core.hpp) with the
// records of every kind, for code that makes or inspects records of many
// kinds.

#include "calyra-inventory/component_value_core.hpp"
#include "calyra-inventory/components/records.hpp"
