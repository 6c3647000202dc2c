# The sound player on SDL2_mixer, and the samples beside the programs.
find_package(SDL2 REQUIRED)
find_package(SDL2_mixer REQUIRED)

add_library(services_sound STATIC
  ${CMAKE_CURRENT_LIST_DIR}/sound_player.cpp
)
target_include_directories(services_sound PUBLIC ${CMAKE_CURRENT_LIST_DIR})
target_link_libraries(services_sound PUBLIC engine PRIVATE SDL2_mixer::SDL2_mixer SDL2::SDL2)

# The samples are looked up in SOUND/ under the current directory; the
# programs are started from bin/, so SOUND/ goes there.
set(VINELARK_SOUND_DIR ${CMAKE_CURRENT_LIST_DIR}/../assets/SOUND)
file(GLOB vinelark_sound_files CONFIGURE_DEPENDS ${VINELARK_SOUND_DIR}/*.wav)
set(vinelark_sound_copies)
foreach(wav ${vinelark_sound_files})
  get_filename_component(name ${wav} NAME)
  set(copy ${CMAKE_BINARY_DIR}/bin/SOUND/${name})
  add_custom_command(OUTPUT ${copy}
    COMMAND ${CMAKE_COMMAND} -E make_directory ${CMAKE_BINARY_DIR}/bin/SOUND
    COMMAND ${CMAKE_COMMAND} -E copy_if_different ${wav} ${copy}
    DEPENDS ${wav}
    COMMENT "Copying sample ${name}"
    VERBATIM)
  list(APPEND vinelark_sound_copies ${copy})
endforeach()
add_custom_target(vinelark_sounds ALL DEPENDS ${vinelark_sound_copies})
install(FILES ${vinelark_sound_files} DESTINATION ${VINELARK_APPDIR}/SOUND)
