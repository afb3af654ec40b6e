#pragma once
// The data-component patch of a stack (patch_core.hpp) with the records of
// every kind.

#include "calyra-inventory/component_value.hpp"
#include "calyra-inventory/patch_core.hpp"
