#pragma once
// The task and timeout templates for the result types the tests use are
// compiled once, each in one of the instances_*.cpp files, rather than in
// every test file that awaits such a result: each one costs several seconds
// and about 100 MB of compiler memory in the debug build.

#include "platform/rt/task.hpp"
#include "platform/rt/tcp.hpp"
#include "platform/rt/timer.hpp"

#include <tl/expected.hpp>

#include <cstddef>
#include <optional>
#include <string>
#include <utility>

namespace platform::rt::test {
using Half = tl::expected<int, std::string>;
using Connected = tl::expected<TcpStream, IoError>;
}  // namespace platform::rt::test

namespace platform::rt {
// instances_0.cpp
extern template Task<void> detail::spawn_on<void>(asio::any_io_executor, awaitable<void>);
extern template Task<bool> detail::spawn_on<bool>(asio::any_io_executor, awaitable<bool>);
// instances_1.cpp
extern template Task<int> detail::spawn_on<int>(asio::any_io_executor, awaitable<int>);
extern template Task<std::size_t> detail::spawn_on<std::size_t>(asio::any_io_executor,
                                                                awaitable<std::size_t>);
// instances_2.cpp
extern template Task<std::string> detail::spawn_on<std::string>(asio::any_io_executor,
                                                                awaitable<std::string>);
extern template Task<std::optional<int>> detail::spawn_on<std::optional<int>>(
    asio::any_io_executor, awaitable<std::optional<int>>);
// instances_3.cpp
extern template Task<std::optional<bool>> detail::spawn_on<std::optional<bool>>(
    asio::any_io_executor, awaitable<std::optional<bool>>);
extern template Task<std::pair<bool, int>> detail::spawn_on<std::pair<bool, int>>(
    asio::any_io_executor, awaitable<std::pair<bool, int>>);
// instances_4.cpp
extern template Task<TaskResult<int>> detail::spawn_on<TaskResult<int>>(asio::any_io_executor,
                                                                        awaitable<TaskResult<int>>);
extern template Task<std::optional<TaskResult<int>>>
    detail::spawn_on<std::optional<TaskResult<int>>>(asio::any_io_executor,
                                                     awaitable<std::optional<TaskResult<int>>>);
// instances_5.cpp
extern template Task<test::Half> detail::spawn_on<test::Half>(asio::any_io_executor,
                                                              awaitable<test::Half>);
extern template Task<test::Connected> detail::spawn_on<test::Connected>(asio::any_io_executor,
                                                                        awaitable<test::Connected>);
// instances_6.cpp
extern template awaitable<std::optional<int>> with_timeout<int>(std::chrono::nanoseconds,
                                                                awaitable<int>);
extern template awaitable<std::optional<bool>> with_timeout<bool>(std::chrono::nanoseconds,
                                                                  awaitable<bool>);
// instances_7.cpp
extern template awaitable<std::optional<TaskResult<int>>> with_timeout<TaskResult<int>>(
    std::chrono::nanoseconds, awaitable<TaskResult<int>>);
}  // namespace platform::rt
