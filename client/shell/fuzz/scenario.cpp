// The scenario text comes from the command line: any bytes give steps or a
// message, never an empty list.
#include "client/shell/scenario.hpp"

#include <cstddef>
#include <cstdint>
#include <cstdlib>

using namespace client::shell;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    auto steps = parse_scenario(text);
    if (!steps) {
        if (steps.error().display().empty()) std::abort();
        return 0;
    }
    if (steps->empty()) std::abort();
    for (const auto& step : *steps)
        if (step.text.empty() || step.text.find(';') != std::string::npos) std::abort();
    return 0;
}
