# The real program as a native Wayland client of a headless Weston of its
# own, with a small Weston module of the test's that plays the desktop's and
# the player's part (headless Weston has no input of its own). It needs
# Weston's headers (Debian's libweston-10-dev, which ./test installs); a
# build for playing only, as ./run makes, goes on without the test.
find_package(PkgConfig REQUIRED)
pkg_check_modules(VEMKO_WESTON QUIET IMPORTED_TARGET libweston-10 libweston-desktop-10)
if(NOT VEMKO_WESTON_FOUND)
  message(STATUS "libweston-10 not found: the Wayland test is left out")
  return()
endif()
enable_language(C)
add_library(weston_control MODULE ${CMAKE_CURRENT_LIST_DIR}/wayland/weston_control.c)
target_link_libraries(weston_control PRIVATE PkgConfig::VEMKO_WESTON)
set_target_properties(weston_control PROPERTIES PREFIX "")
find_package(Qt6 REQUIRED COMPONENTS Gui Test)
add_executable(prog_wayland ${CMAKE_CURRENT_LIST_DIR}/prog_wayland.cpp)
target_link_libraries(prog_wayland PRIVATE Qt6::Gui Qt6::Test)
target_include_directories(prog_wayland PRIVATE ${CMAKE_CURRENT_LIST_DIR})
target_compile_definitions(prog_wayland PRIVATE
  VEMKO2_BINARY="$<TARGET_FILE:vemko2>"
  WESTON_CONTROL_MODULE="$<TARGET_FILE:weston_control>")
add_dependencies(prog_wayland vemko2 weston_control)
add_test(NAME wayland_program COMMAND prog_wayland)
set_tests_properties(wayland_program PROPERTIES LABELS program TIMEOUT 600
  ENVIRONMENT "VEMKO_SOUND=none")
