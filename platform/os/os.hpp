#pragma once
// The operating-system layer: whole-file writes, processes, folders, environment.

#include "platform/os/error.hpp"
#include "platform/os/files.hpp"
#include "platform/os/process.hpp"
#include "platform/os/system.hpp"
