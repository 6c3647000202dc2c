# The main window: the pictured unit, its segments, outline, dragging and
# console buttons, and the engine's clock on the wall clock.
find_package(Qt6 REQUIRED COMPONENTS Core Gui Widgets)

add_library(face STATIC
  ${CMAKE_CURRENT_LIST_DIR}/Unit1.cpp
  ${CMAKE_CURRENT_LIST_DIR}/live_game.cpp
)
target_include_directories(face PUBLIC ${CMAKE_CURRENT_LIST_DIR})
target_link_libraries(face PUBLIC engine face_layout vinelark_assets Qt6::Widgets)
