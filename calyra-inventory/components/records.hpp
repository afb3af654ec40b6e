#pragma once
// The value record of every data-component kind, ids 0 to 110, and the
// sub-records that only they use. Each record's field list serves its wire
// form, its hash form and its description; equality and copying are the
// record's own.
//
// The records live in a few headers by what their values are built from, so
// that code working with some kinds compiles only what those need.

#include "calyra-inventory/components/records_effects.hpp"
#include "calyra-inventory/components/records_holder.hpp"
#include "calyra-inventory/components/records_predicates.hpp"
#include "calyra-inventory/components/records_profile.hpp"
#include "calyra-inventory/components/records_stacks.hpp"
#include "calyra-inventory/components/records_text.hpp"
#include "calyra-inventory/components/records_values.hpp"
