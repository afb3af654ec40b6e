#pragma once
// The default components of the items (defaults_core.hpp) with the records
// of every kind.

#include "calyra-inventory/component_value.hpp"
#include "calyra-inventory/defaults_core.hpp"
#include "calyra-inventory/patch.hpp"
