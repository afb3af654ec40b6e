#pragma once
// The environment a test gives the client it starts, so that nothing of
// the client reaches outside the machine: every HTTP request that is not
// for loopback (the game vendor's key service, skin images) goes through
// the proxy variables the HTTP library reads to a loopback port where
// nothing listens, and fails at once without an outside name resolved.
// Loopback servers of the test are reached directly.

#include <string>
#include <utility>
#include <vector>

namespace quenk_testing {

inline std::vector<std::pair<std::string, std::string>> offline_client_environment() {
    const std::string nowhere = "http://127.0.0.1:9";
    return {{"http_proxy", nowhere},
            {"https_proxy", nowhere},
            {"all_proxy", nowhere},
            {"no_proxy", "127.0.0.1,localhost"}};
}

}  // namespace quenk_testing
