# The real program as a native Wayland client of a headless sway of its own
# (wlroots, another family than Weston), run as an ordinary user; swaymsg
# plays the desktop, grim takes the pictures.
find_package(Qt6 REQUIRED COMPONENTS Gui Test)
add_executable(prog_sway ${CMAKE_CURRENT_LIST_DIR}/prog_sway.cpp)
target_link_libraries(prog_sway PRIVATE Qt6::Gui Qt6::Test)
target_include_directories(prog_sway PRIVATE ${CMAKE_CURRENT_LIST_DIR})
target_compile_definitions(prog_sway PRIVATE VEMKO2_BINARY="$<TARGET_FILE:vemko2>")
add_dependencies(prog_sway vemko2)
add_test(NAME sway_program COMMAND prog_sway)
set_tests_properties(sway_program PROPERTIES LABELS program TIMEOUT 600
  ENVIRONMENT "VEMKO_SOUND=none")
