#pragma once
// JSON_CHECK(expr): for a tl::expected<void, E>, returns its error from the
// enclosing function. (TRY cannot unwrap a void result: tl::expected<void>
// has no value() to yield.)

#include <tl/expected.hpp>

#include <utility>

#define JSON_CHECK(...)                                                \
    do {                                                               \
        auto&& check_result_ = (__VA_ARGS__);                          \
        if (!check_result_) [[unlikely]]                               \
            return ::tl::unexpected(std::move(check_result_).error()); \
    } while (0)
