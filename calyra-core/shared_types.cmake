# Game profiles and the readable descriptions of shared types.
target_sources(calyra_core PRIVATE
  ${CMAKE_CURRENT_SOURCE_DIR}/describe.cpp
  ${CMAKE_CURRENT_SOURCE_DIR}/game_profile.cpp)

quenk_test(calyra_core_shared_tests
  SOURCES tests/describe_test.cpp tests/game_profile_test.cpp
  DEPS calyra_core)
