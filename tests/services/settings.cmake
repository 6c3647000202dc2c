# The settings store against real files. Each test gets its own config
# folder; store calls that must start fresh run in settings_probe.
add_executable(settings_probe ${CMAKE_CURRENT_LIST_DIR}/settings_probe.cpp)
target_link_libraries(settings_probe PRIVATE services_settings)

add_executable(test_settings_store ${CMAKE_CURRENT_LIST_DIR}/test_settings_store.cpp ${CMAKE_CURRENT_LIST_DIR}/settings_test_main.cpp)
target_link_libraries(test_settings_store PRIVATE services_settings GTest::gtest)
target_compile_definitions(test_settings_store PRIVATE
  SETTINGS_PROBE="$<TARGET_FILE:settings_probe>"
  SETTINGS_FIXTURES="${CMAKE_CURRENT_LIST_DIR}/settings_fixtures")
add_dependencies(test_settings_store settings_probe)
gtest_discover_tests(test_settings_store PROPERTIES LABELS services)
