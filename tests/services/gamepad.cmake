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
