#pragma once
// Console lines from the network side's threads. A line that cannot be
// written (a closed stream, a bad format) is lost, never fatal.

#include <fmt/format.h>

#include <cstdio>
#include <utility>

namespace client_net {

template <class... A>
void print_line(std::FILE* to, fmt::format_string<A...> format, A&&... args) noexcept {
    try {
        fmt::print(to, format, std::forward<A>(args)...);
        std::fflush(to);
    } catch (...) {
    }
}

}  // namespace client_net
