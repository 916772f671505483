# The real program as a desktop game under a window manager (openbox on a
# private Xvfb): keys, pauses by focus, minimise and P, a typed name stored.
find_package(Qt6 REQUIRED COMPONENTS Gui)
find_library(VEMKO_XCB_LIBRARY xcb REQUIRED)
# The C generator pinned inside the program, so that a round can be won.
add_library(vemko_stillfish MODULE ${CMAKE_CURRENT_LIST_DIR}/support/stillfish.cpp)
add_executable(prog_desktop ${CMAKE_CURRENT_LIST_DIR}/prog_desktop.cpp)
target_link_libraries(prog_desktop PRIVATE vemko_core Qt6::Test ${VEMKO_XCB_LIBRARY})
target_compile_definitions(prog_desktop PRIVATE
  VEMKO2_BINARY="$<TARGET_FILE:vemko2>"
  VEMKO_STILLFISH="$<TARGET_FILE:vemko_stillfish>")
add_dependencies(prog_desktop vemko2 vemko_stillfish)
add_test(NAME desktop_play
         COMMAND ${CMAKE_CURRENT_LIST_DIR}/with_xvfb.sh --wm $<TARGET_FILE:prog_desktop>)
set_tests_properties(desktop_play PROPERTIES LABELS program TIMEOUT 180
  ENVIRONMENT "LSAN_OPTIONS=suppressions=${CMAKE_CURRENT_LIST_DIR}/lsan.supp;VEMKO_SOUND=none")
