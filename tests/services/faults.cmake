# The services under faults: killed writers, damaged settings files, and
# hundreds of broken sample files.
add_executable(faults_settings_writer ${CMAKE_CURRENT_LIST_DIR}/faults_settings_writer.cpp)
target_link_libraries(faults_settings_writer PRIVATE services_settings)

add_executable(test_settings_faults ${CMAKE_CURRENT_LIST_DIR}/test_settings_faults.cpp ${CMAKE_CURRENT_LIST_DIR}/settings_test_main.cpp)
target_link_libraries(test_settings_faults PRIVATE services_settings GTest::gtest)
target_compile_definitions(test_settings_faults PRIVATE
  SETTINGS_PROBE="$<TARGET_FILE:settings_probe>"
  FAULTS_SETTINGS_WRITER="$<TARGET_FILE:faults_settings_writer>")
add_dependencies(test_settings_faults settings_probe faults_settings_writer)
gtest_discover_tests(test_settings_faults PROPERTIES LABELS services TIMEOUT 120)

if(TARGET services_sound)
  add_executable(test_sound_faults ${CMAKE_CURRENT_LIST_DIR}/test_sound_faults.cpp)
  target_link_libraries(test_sound_faults PRIVATE
    services_sound SDL2_mixer::SDL2_mixer SDL2::SDL2 GTest::gtest GTest::gtest_main)
  target_compile_definitions(test_sound_faults PRIVATE SOUND_ASSETS="${CMAKE_SOURCE_DIR}/assets/SOUND")
  gtest_discover_tests(test_sound_faults PROPERTIES LABELS services TIMEOUT 120)
endif()

# gtest_discover_tests flattens a list property ("LABELS services sanitize"
# keeps only "services"), so the sanitizer label comes from the directory;
# every test here is meant to run under the sanitizers.
set_property(DIRECTORY APPEND PROPERTY LABELS sanitize)
