# The per-user settings store, kept by Qt's QSettings (registry on Windows,
# an INI file under the user's config folder elsewhere).
find_package(Qt6 REQUIRED COMPONENTS Core)

add_library(services_settings STATIC
  ${CMAKE_CURRENT_LIST_DIR}/settings_store.cpp
)
target_include_directories(services_settings PUBLIC ${CMAKE_CURRENT_LIST_DIR})
target_link_libraries(services_settings PUBLIC engine Qt6::Core)
