#pragma once
// The JSON layer: strict reader with line and column, value tree, writer,
// typed records.

#include "platform/json/error.hpp"
#include "platform/json/reader.hpp"
#include "platform/json/record.hpp"
#include "platform/json/value.hpp"
#include "platform/json/writer.hpp"
