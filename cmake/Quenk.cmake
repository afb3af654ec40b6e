# Shared build settings and the helpers every library's CMakeLists uses.

# Static libraries are thin archives: they name their objects rather than
# copying them, which halves what a build leaves on disk.
foreach(lang C CXX)
  set(CMAKE_${lang}_ARCHIVE_CREATE "<CMAKE_AR> qcT <TARGET> <LINK_FLAGS> <OBJECTS>")
  set(CMAKE_${lang}_ARCHIVE_APPEND "<CMAKE_AR> qT <TARGET> <LINK_FLAGS> <OBJECTS>")
endforeach()

set(QUENK_WARNINGS -Wall -Wextra)

# The stricter set, for the directories listed in QUENK_STRICT_DIRS: shadowed
# names and implicit narrowing conversions are warnings there, and with
# QUENK_WERROR (the debug and clang presets, which CI builds) every warning
# in them is an error. Release builds leave QUENK_WERROR off, so a newer
# compiler's new warnings never stop a build of a released tree.
# -Wconversion as GCC means it for C++: clang's also takes in sign changes,
# which the code base does not hold to yet.
option(QUENK_WERROR "Treat warnings in the strict directories as errors" OFF)
set(QUENK_STRICT_WARNINGS -Wshadow -Wconversion)
if(CMAKE_CXX_COMPILER_ID STREQUAL "Clang")
  list(APPEND QUENK_STRICT_WARNINGS -Wno-sign-conversion)
endif()
if(QUENK_WERROR)
  list(APPEND QUENK_STRICT_WARNINGS -Werror)
  # GCC 12 reports variants holding optionals as used before set where they
  # are not; the sanitizers watch for the real thing.
  if(CMAKE_CXX_COMPILER_ID STREQUAL "GNU")
    list(APPEND QUENK_STRICT_WARNINGS -Wno-error=maybe-uninitialized)
  endif()
endif()
# Paths from the repository root; a directory's subdirectories are included.
# Every target declared there (libraries, tests, fuzz and benchmark
# programs) gets the strict set for its own sources.
set(QUENK_STRICT_DIRS
  platform/base
  platform/ecs
  platform/rt
  platform/log
  platform/json
  platform/os
  platform/gpu
  platform/window
  platform/webview
  calyra-buf
  nbt
  registries
  calyra-core
  calyra-protocol
  blocks
  calyra-chat
  calyra-inventory
  calyra-world
  calyra-physics
  calyra-entity
  calyra-client
  calyra
  client-net
  client
  testing
  quenk-common
  quenk-content
  quenk-core
  quenk-install
  quenk-launch
  app
)

function(_quenk_strict_dir dir out)
  file(RELATIVE_PATH rel ${PROJECT_SOURCE_DIR} ${dir})
  set(${out} OFF PARENT_SCOPE)
  foreach(strict IN LISTS QUENK_STRICT_DIRS)
    if(rel STREQUAL strict OR rel MATCHES "^${strict}/")
      set(${out} ON PARENT_SCOPE)
    endif()
  endforeach()
endfunction()

function(_quenk_apply_strict_warnings dir)
  _quenk_strict_dir(${dir} strict)
  if(strict)
    get_property(targets DIRECTORY ${dir} PROPERTY BUILDSYSTEM_TARGETS)
    foreach(target IN LISTS targets)
      get_target_property(type ${target} TYPE)
      if(type MATCHES "^(STATIC_LIBRARY|SHARED_LIBRARY|MODULE_LIBRARY|OBJECT_LIBRARY|EXECUTABLE)$")
        target_compile_options(${target} PRIVATE ${QUENK_STRICT_WARNINGS})
      endif()
    endforeach()
  endif()
  get_property(subdirs DIRECTORY ${dir} PROPERTY SUBDIRECTORIES)
  foreach(sub IN LISTS subdirs)
    _quenk_apply_strict_warnings(${sub})
  endforeach()
endfunction()

# Runs once every directory has declared its targets.
function(_quenk_strict_warnings_at_end)
  _quenk_apply_strict_warnings(${PROJECT_SOURCE_DIR})
endfunction()
cmake_language(DEFER DIRECTORY ${PROJECT_SOURCE_DIR} CALL _quenk_strict_warnings_at_end)
# Several computations must give the exact IEEE results of the reference,
# so contraction into fused multiply-adds is off and fast-math is never used.
set(QUENK_FP_FLAGS -ffp-contract=off)

add_library(quenk_options INTERFACE)
target_compile_options(quenk_options INTERFACE ${QUENK_WARNINGS} ${QUENK_FP_FLAGS})
target_include_directories(quenk_options INTERFACE ${PROJECT_SOURCE_DIR} ${PROJECT_BINARY_DIR}/generated)
# Debian's libfmt is built by GCC, and clang mangles some of its exported
# templates differently (fmt::detail::vformat_to), so clang builds compile
# {fmt} into each program instead of linking those symbols from the library.
if(CMAKE_CXX_COMPILER_ID STREQUAL "Clang")
  target_compile_definitions(quenk_options INTERFACE FMT_HEADER_ONLY)
endif()

if(QUENK_SANITIZE OR QUENK_FUZZ)
  set(QUENK_SAN_FLAGS -fsanitize=address,undefined -fno-sanitize-recover=undefined -fno-omit-frame-pointer)
  target_compile_options(quenk_options INTERFACE ${QUENK_SAN_FLAGS})
  target_link_options(quenk_options INTERFACE -fsanitize=address,undefined)
endif()
if(QUENK_FUZZ)
  # Coverage instrumentation for every library the fuzzers link.
  target_compile_options(quenk_options INTERFACE -fsanitize=fuzzer-no-link)
endif()

# The allocator of the game client and the benchmarks. The client builds many small
# values from what the server sends (NBT compounds, component records) and
# frees them as quickly; mimalloc serves that pattern faster than
# glibc's allocator. Linking it replaces malloc for the whole process, so it
# is left out where a sanitizer brings its own allocator.
add_library(quenk_allocator INTERFACE)
if(NOT QUENK_SANITIZE AND NOT QUENK_FUZZ)
  find_package(mimalloc 2.0 CONFIG REQUIRED)
  # No symbol of the library is named, so keep the linker from dropping it.
  target_link_libraries(quenk_allocator INTERFACE -Wl,--push-state,--no-as-needed mimalloc -Wl,--pop-state)
  target_sources(quenk_allocator INTERFACE ${CMAKE_CURRENT_LIST_DIR}/allocator_options.cpp)
endif()

# Asio's settings, given once: they change its types and allocators, so every
# file of a program must see the same ones.
# - Its frame allocator depends on whether a standard header came first.
# - Its clang check looks for the coroutine TS only; clang 16 with libstdc++
#   has the C++20 header.
# - Its non-template code is compiled once, in this library, rather than
#   inline in every file that includes it (a third of such a file's time).
#   Asio's own list of those sources (asio/impl/src.hpp) is compiled in two
#   files by subject: its sockets, descriptors and addresses, and the
#   scheduler with the rest of its services. Each source is in exactly one.
find_file(QUENK_ASIO_SOURCE_LIST asio/impl/src.hpp REQUIRED)
file(STRINGS ${QUENK_ASIO_SOURCE_LIST} _quenk_asio_lines REGEX "^#include \"asio/.*\\.ipp\"")
set(_quenk_asio_sockets "")
set(_quenk_asio_scheduler "")
foreach(line IN LISTS _quenk_asio_lines)
  if(line MATCHES "socket_service|socket_ops|descriptor|/ip/|resolver|serial_port|connect_pipe|/local/|/generic/|buffer_sequence")
    string(APPEND _quenk_asio_sockets "${line}\n")
  else()
    string(APPEND _quenk_asio_scheduler "${line}\n")
  endif()
endforeach()
set(_quenk_asio_sources "")
foreach(unit sockets scheduler)
  set(source ${PROJECT_BINARY_DIR}/generated/quenk_asio/${unit}.cpp)
  file(CONFIGURE OUTPUT ${source} CONTENT
"// Generated by cmake/Quenk.cmake from asio/impl/src.hpp: Asio's compiled ${unit}.
#include <asio/detail/config.hpp>
${_quenk_asio_${unit}}")
  list(APPEND _quenk_asio_sources ${source})
endforeach()
add_library(quenk_asio STATIC ${_quenk_asio_sources})
target_compile_definitions(quenk_asio PUBLIC ASIO_STANDALONE ASIO_NO_DEPRECATED
  ASIO_DISABLE_STD_ALIGNED_ALLOC ASIO_HAS_CO_AWAIT=1 ASIO_HAS_STD_COROUTINE=1
  ASIO_SEPARATE_COMPILATION)
target_link_libraries(quenk_asio PRIVATE quenk_options PUBLIC Threads::Threads)
# GCC 12 reads Asio's frame allocator (its own operator new and delete) in
# coroutines as a mismatched pair.
if(CMAKE_CXX_COMPILER_ID STREQUAL "GNU")
  target_compile_options(quenk_asio PUBLIC -Wno-mismatched-new-delete)
endif()

# Directory of generated sources for a library.
set(QUENK_GENERATED_DIR ${PROJECT_BINARY_DIR}/generated)

# quenk_library(<target> [INTERFACE] SOURCES ... DEPS ...)
# One library per directory; headers are included by their path from the root.
function(quenk_library target)
  cmake_parse_arguments(ARG "INTERFACE" "" "SOURCES;DEPS" ${ARGN})
  if(ARG_INTERFACE)
    add_library(${target} INTERFACE)
    target_link_libraries(${target} INTERFACE quenk_options ${ARG_DEPS})
  else()
    add_library(${target} STATIC ${ARG_SOURCES})
    target_link_libraries(${target} PUBLIC quenk_options ${ARG_DEPS})
    _quenk_target_pch(${target})
  endif()
endfunction()

# Options for the tests' own sources, after the build type's: the debug
# preset compiles them unoptimised, since code generation under the
# sanitizers is most of a test file's compile time and a test's body runs
# once; the libraries under test keep the build type's optimisation.
set(QUENK_TEST_OPTIONS "" CACHE STRING "Compile options for test sources")

# quenk_discover_tests(<name> PROPERTIES ...)
# Registers a GoogleTest binary's cases one by one. They are listed when the
# binary is linked, not when CTest starts: copies of CTest started together
# on a fresh build would otherwise each write the list while the others read
# it, and run a part of the suite or none. Listing a sanitized binary (under
# its own X server, for the window tests) on a busy machine can take long.
macro(quenk_discover_tests name)
  gtest_discover_tests(${name} DISCOVERY_MODE POST_BUILD DISCOVERY_TIMEOUT 300
    TEST_PREFIX "${name}." WORKING_DIRECTORY ${CMAKE_CURRENT_SOURCE_DIR} ${ARGN})
endmacro()

# quenk_test(<name> SOURCES ... DEPS ...)
# A GoogleTest binary whose cases are registered with CTest one by one.
function(quenk_test name)
  if(NOT QUENK_BUILD_TESTS)
    return()
  endif()
  cmake_parse_arguments(ARG "" "" "SOURCES;DEPS" ${ARGN})
  add_executable(${name} ${ARG_SOURCES})
  target_link_libraries(${name} PRIVATE quenk_options ${ARG_DEPS} GTest::gtest GTest::gmock GTest::gtest_main)
  target_compile_options(${name} PRIVATE ${QUENK_TEST_OPTIONS})
  _quenk_target_pch(${name} TESTS)
  quenk_discover_tests(${name}
    PROPERTIES ENVIRONMENT "QUENK_SOURCE_DIR=${PROJECT_SOURCE_DIR};QUENK_BINARY_DIR=${PROJECT_BINARY_DIR}")
endfunction()

# quenk_test_helpers(<name> SOURCES ... DEPS ...)
# Fixtures and writers of test data that several tests and benchmarks link:
# compiled once for all of them, with the tests' options and compiled
# headers, instead of once in every binary that lists them.
function(quenk_test_helpers target)
  if(NOT QUENK_BUILD_TESTS AND NOT QUENK_BUILD_BENCH)
    return()
  endif()
  cmake_parse_arguments(ARG "" "" "SOURCES;DEPS" ${ARGN})
  add_library(${target} STATIC ${ARG_SOURCES})
  target_link_libraries(${target} PUBLIC quenk_options ${ARG_DEPS})
  if(QUENK_BUILD_TESTS)
    target_compile_options(${target} PRIVATE ${QUENK_TEST_OPTIONS})
    # GoogleTest's options, which its compiled headers were made with, but
    # not its library: a benchmark links the helpers without it.
    target_compile_options(${target} PRIVATE $<TARGET_PROPERTY:GTest::gtest,INTERFACE_COMPILE_OPTIONS>)
    target_include_directories(${target} SYSTEM PRIVATE
      $<TARGET_PROPERTY:GTest::gtest,INTERFACE_INCLUDE_DIRECTORIES>)
    _quenk_target_pch(${target} TESTS)
  else()
    _quenk_target_pch(${target})
  endif()
endfunction()

# quenk_bench(<name> SOURCES ... DEPS ...): a Google Benchmark binary, built
# by default and run by hand (build/release/bench/<name>).
function(quenk_bench name)
  if(NOT QUENK_BUILD_BENCH)
    return()
  endif()
  cmake_parse_arguments(ARG "" "" "SOURCES;DEPS" ${ARGN})
  add_executable(${name} ${ARG_SOURCES})
  target_link_libraries(${name} PRIVATE quenk_options quenk_allocator ${ARG_DEPS} benchmark::benchmark)
  _quenk_target_pch(${name})
  set_target_properties(${name} PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${PROJECT_BINARY_DIR}/bench)
endfunction()

# The replay driver reads none of the project's headers: one object,
# compiled with the smallest set, serves every entry point.
function(_quenk_fuzz_replay_main)
  if(NOT TARGET quenk_fuzz_replay_main)
    add_library(quenk_fuzz_replay_main OBJECT ${PROJECT_SOURCE_DIR}/fuzz/replay_main.cpp)
    target_link_libraries(quenk_fuzz_replay_main PRIVATE quenk_options)
    set(QUENK_PCH base)
    _quenk_target_pch(quenk_fuzz_replay_main)
  endif()
endfunction()

# quenk_fuzz(<name> SOURCES ... DEPS ... [CORPUS <dir>])
# A libFuzzer entry point. The fuzz build links it with libFuzzer
# (build/fuzz/fuzz/fuzz_<name>, with the path of its corpus beside it in
# fuzz_<name>.corpus for scripts/fuzz); every other build links it with the
# replay driver and runs it over its committed corpus as a test. The corpus
# is fuzz/corpus/<name> unless CORPUS names another directory.
function(quenk_fuzz name)
  cmake_parse_arguments(ARG "" "CORPUS" "SOURCES;DEPS" ${ARGN})
  set(corpus ${PROJECT_SOURCE_DIR}/fuzz/corpus/${name})
  if(ARG_CORPUS)
    set(corpus ${ARG_CORPUS})
  endif()
  if(QUENK_FUZZ)
    add_executable(fuzz_${name} ${ARG_SOURCES})
    target_link_libraries(fuzz_${name} PRIVATE quenk_options ${ARG_DEPS})
    target_link_options(fuzz_${name} PRIVATE -fsanitize=fuzzer)
    _quenk_target_pch(fuzz_${name})
    set_target_properties(fuzz_${name} PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${PROJECT_BINARY_DIR}/fuzz)
    file(WRITE ${PROJECT_BINARY_DIR}/fuzz/fuzz_${name}.corpus "${corpus}\n")
  elseif(QUENK_BUILD_TESTS)
    _quenk_fuzz_replay_main()
    add_executable(fuzz_${name}_replay ${ARG_SOURCES})
    target_link_libraries(fuzz_${name}_replay PRIVATE quenk_options ${ARG_DEPS} quenk_fuzz_replay_main)
    _quenk_target_pch(fuzz_${name}_replay)
    add_test(NAME fuzz_replay.${name} COMMAND fuzz_${name}_replay ${corpus})
  endif()
endfunction()
