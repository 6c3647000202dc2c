# The gamepad service with SDL's virtual pads on the offscreen platform.
find_package(SDL2 REQUIRED)
find_package(Qt6 REQUIRED COMPONENTS Widgets)

add_executable(test_gamepad
  ${CMAKE_CURRENT_LIST_DIR}/../face/qt_main.cpp
  ${CMAKE_CURRENT_LIST_DIR}/test_gamepad.cpp)
target_link_libraries(test_gamepad PRIVATE
  services_gamepad services_sound SDL2::SDL2 Qt6::Widgets GTest::gtest)
gtest_discover_tests(test_gamepad PROPERTIES LABELS services ENVIRONMENT "QT_QPA_PLATFORM=offscreen"
  DISCOVERY_TIMEOUT 30)

# Wake-ups with no pad and press latency; scripts/perf/gamepad.sh runs it
# longer. The short test holds the service to its limits.
add_executable(gamepad_probe ${CMAKE_CURRENT_LIST_DIR}/gamepad_probe.cpp)
target_link_libraries(gamepad_probe PRIVATE services_gamepad SDL2::SDL2 Qt6::Gui)
add_test(NAME gamepad_figures
  COMMAND bash ${CMAKE_SOURCE_DIR}/scripts/perf/gamepad.sh ${CMAKE_BINARY_DIR} 3 100 1.5 10)
set_tests_properties(gamepad_figures PROPERTIES LABELS services TIMEOUT 60)
