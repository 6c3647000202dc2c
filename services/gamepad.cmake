# Gamepads through SDL2's game controller API (Qt Gui for the key repeat hint).
find_package(SDL2 REQUIRED)
find_package(Qt6 REQUIRED COMPONENTS Core Gui)

add_library(services_gamepad STATIC
  ${CMAKE_CURRENT_LIST_DIR}/gamepad.h
  ${CMAKE_CURRENT_LIST_DIR}/gamepad.cpp
)
set_target_properties(services_gamepad PROPERTIES AUTOMOC ON)
target_include_directories(services_gamepad PUBLIC ${CMAKE_CURRENT_LIST_DIR})
target_link_libraries(services_gamepad PUBLIC engine Qt6::Core Qt6::Gui PRIVATE SDL2::SDL2)
