# Game profiles and the readable descriptions of shared types.
target_sources(calyra_core PRIVATE
  ${CMAKE_CURRENT_SOURCE_DIR}/describe.cpp
  ${CMAKE_CURRENT_SOURCE_DIR}/describe_nbt.cpp
  ${CMAKE_CURRENT_SOURCE_DIR}/game_profile.cpp)
target_link_libraries(calyra_core PUBLIC nbt)

quenk_test(calyra_core_shared_tests
  SOURCES tests/describe_test.cpp tests/game_profile_test.cpp
  DEPS calyra_core)
