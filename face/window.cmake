# The main window: the pictured unit, its segments, outline, dragging and
# console buttons, and the game's timers on QTimer.
find_package(Qt6 REQUIRED COMPONENTS Core Gui Widgets)

add_library(face STATIC
  ${CMAKE_CURRENT_LIST_DIR}/Unit1.cpp
  ${CMAKE_CURRENT_LIST_DIR}/qt_clock.cpp
)
target_include_directories(face PUBLIC ${CMAKE_CURRENT_LIST_DIR})
target_link_libraries(face PUBLIC engine face_layout vinelark_assets services_settings Qt6::Widgets)
