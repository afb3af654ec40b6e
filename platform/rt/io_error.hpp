#pragma once
// The failure of a socket or stream operation: the system's error code.

#include <string>
#include <system_error>

namespace platform::rt {

struct IoError {
    std::error_code code;
    std::string display() const { return code.message(); }
};

}  // namespace platform::rt
