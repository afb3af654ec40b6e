#pragma once
// Why a connection could not be opened or went on no further.

#include <string>

namespace calyra_client {

struct ConnectionError {
    std::string message;
    std::string display() const { return message; }
};

}  // namespace calyra_client
