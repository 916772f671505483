# The real program under a virtual X server, driven like a player would.
find_package(Qt6 REQUIRED COMPONENTS Gui)
find_library(VEMKO_XCB_LIBRARY xcb REQUIRED)
add_executable(prog_realgame ${CMAKE_CURRENT_LIST_DIR}/prog_realgame.cpp)
target_link_libraries(prog_realgame PRIVATE vemko_core Qt6::Test ${VEMKO_XCB_LIBRARY})
target_include_directories(prog_realgame PRIVATE ${CMAKE_CURRENT_LIST_DIR})
target_compile_definitions(prog_realgame PRIVATE VEMKO2_BINARY="$<TARGET_FILE:vemko2>")
add_dependencies(prog_realgame vemko2)
add_test(NAME real_program
         COMMAND ${CMAKE_CURRENT_LIST_DIR}/with_xvfb.sh $<TARGET_FILE:prog_realgame>)
set_tests_properties(real_program PROPERTIES LABELS program TIMEOUT 180)
# Under the sanitizer build the program's own leaks are reported; those of
# the system's D-Bus library, which the X11 platform uses, are not ours.
set_tests_properties(real_program PROPERTIES
  ENVIRONMENT "LSAN_OPTIONS=suppressions=${CMAKE_CURRENT_LIST_DIR}/lsan.supp;VEMKO_SOUND=none")
# The same program on a large screen: opening size, a window of another
# size, play at that scale.
add_test(NAME real_program_scaled
         COMMAND ${CMAKE_CURRENT_LIST_DIR}/with_xvfb.sh $<TARGET_FILE:prog_realgame> scaledToTheWindow)
set_tests_properties(real_program_scaled PROPERTIES LABELS program TIMEOUT 120
  ENVIRONMENT "LSAN_OPTIONS=suppressions=${CMAKE_CURRENT_LIST_DIR}/lsan.supp;VEMKO_SOUND=none;VEMKO_XVFB_SCREEN=1280x1024x24")
