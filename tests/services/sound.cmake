# The sound player on SDL's disk driver, with the real samples and a few
# fixtures, each test in a folder of its own.
find_package(SDL2 REQUIRED)
find_package(SDL2_mixer REQUIRED)

add_executable(test_sound_player ${CMAKE_CURRENT_LIST_DIR}/test_sound_player.cpp)
target_link_libraries(test_sound_player PRIVATE
  services_sound SDL2_mixer::SDL2_mixer SDL2::SDL2 GTest::gtest GTest::gtest_main)
target_compile_definitions(test_sound_player PRIVATE
  SOUND_ASSETS="${CMAKE_SOURCE_DIR}/assets/SOUND"
  SOUND_FIXTURES="${CMAKE_CURRENT_LIST_DIR}/sound_fixtures")
gtest_discover_tests(test_sound_player PROPERTIES LABELS services)
