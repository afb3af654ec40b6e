#pragma once
// tl::expected as every library here uses it: a result that is dropped
// without a look is a warning. The attribute rides on a declaration made
// before the library's own, which the compilers merge with its definition;
// platform_base puts this header in front of every source that links it.

namespace tl {
template <class T, class E>
class [[nodiscard]] expected;
}  // namespace tl

#include <tl/expected.hpp>
