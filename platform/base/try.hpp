#pragma once
// Errors are values: every fallible function returns tl::expected<T, E>.
// TRY(expr) evaluates expr; on error it returns the error (converted to the
// enclosing function's error type), otherwise it yields the value. It relies
// on GNU statement expressions, which GCC and clang both accept.
// Inside a braced initializer, use TRY only before any member that owns
// memory: when it returns, clang does not destroy the members the
// initializer had already built, so they leak. Read into a local first.

#include "platform/base/expected.hpp"

#include <cstdio>
#include <cstdlib>
#include <source_location>

#include <string_view>
#include <type_traits>
#include <utility>

namespace platform::detail {
// Yields the value of a successful result by value (nothing for void), so
// TRY works on tl::expected<void, E> as well. Every caller has checked the
// result first, so the value is read directly: value() would build its
// throwing path, with a copy of the error, in every TRY of every file.
template <class R>
auto try_unwrap(R&& result) -> typename std::remove_cvref_t<R>::value_type {
    if constexpr (!std::is_void_v<typename std::remove_cvref_t<R>::value_type>)
        return *std::move(result);
}
}  // namespace platform::detail

#define TRY(...)                                                     \
    ({                                                               \
        auto&& try_result_ = (__VA_ARGS__);                          \
        if (!try_result_) [[unlikely]]                               \
            return ::tl::unexpected(std::move(try_result_).error()); \
        ::platform::detail::try_unwrap(std::move(try_result_));      \
    })

namespace platform {
namespace detail {
template <class E>
void print_must_error(const E& error) {
    if constexpr (requires { error.display(); }) {
        const auto text = error.display();
        std::fprintf(stderr, ": %.*s", static_cast<int>(std::string_view(text).size()),
                     std::string_view(text).data());
    }
}
}  // namespace detail

// must(expr): the value of a result that cannot fail where it is used (a
// writer without a limit, a sink that never refuses). Should it fail after
// all, the program stops with a message naming the place, rather than going
// on with a value that is not there.
template <class R>
auto must(R&& result, std::source_location where = std::source_location::current()) ->
    typename std::remove_cvref_t<R>::value_type {
    if (!result) [[unlikely]] {
        std::fprintf(stderr, "%s:%u: a result that cannot fail failed", where.file_name(),
                     static_cast<unsigned>(where.line()));
        detail::print_must_error(result.error());
        std::fputc('\n', stderr);
        std::abort();
    }
    return detail::try_unwrap(std::forward<R>(result));
}
}  // namespace platform

// CO_TRY(decl, expr) is TRY for coroutines, where GCC 12 cannot compile a
// statement expression that holds co_return: it evaluates expr (which may
// co_await), co_returns its error, and otherwise declares `decl` holding the
// value: CO_TRY(auto list, co_await fetch(url));
// CO_CHECK(expr) does the same for a result whose value is not needed.
#define CO_TRY_CAT_(a, b) a##b
#define CO_TRY_NAME_(line) CO_TRY_CAT_(co_try_result_, line)
#define CO_CHECK(...)                                      \
    decltype(auto) CO_TRY_NAME_(__LINE__) = (__VA_ARGS__); \
    if (!CO_TRY_NAME_(__LINE__)) [[unlikely]]              \
    co_return ::tl::unexpected(std::move(CO_TRY_NAME_(__LINE__)).error())
#define CO_TRY(decl, ...)  \
    CO_CHECK(__VA_ARGS__); \
    decl = ::platform::detail::try_unwrap(std::move(CO_TRY_NAME_(__LINE__)))
