#pragma once
// {fmt} 9 declares its formatting core in the header but compiles it once in
// the shared library. Without this declaration every file that formats
// anything instantiates that core (float and integer writers, the format
// string parser) again, which costs seconds and hundreds of kilobytes of
// code per file. platform_base puts this header in front of every source
// that links it, like expected.hpp.

#include <fmt/core.h>

#if FMT_VERSION >= 90000 && FMT_VERSION < 100000 && !defined(FMT_HEADER_ONLY)
FMT_BEGIN_NAMESPACE
namespace detail {
extern template FMT_API void vformat_to<char>(buffer<char>&, string_view,
                                              basic_format_args<FMT_BUFFER_CONTEXT(char)>,
                                              locale_ref);
}  // namespace detail
FMT_END_NAMESPACE
#endif
