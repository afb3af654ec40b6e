#pragma once
// Everything of the wire layer in one include.

#include "calyra-buf/cursor.hpp"
#include "calyra-buf/error.hpp"
#include "calyra-buf/primitives.hpp"
#include "calyra-buf/string.hpp"
#include "calyra-buf/varint.hpp"
#include "calyra-buf/wire.hpp"
