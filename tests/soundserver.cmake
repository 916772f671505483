# The real program against a private PulseAudio server (Debian's pulseaudio
# and pulseaudio-utils), its null sink recorded: every lift's cue on time
# and whole, and the game unharmed by a missing, stalled or dying server.
find_library(VEMKO_XCB_XTEST_LIBRARY xcb-xtest REQUIRED)
find_library(VEMKO_XCB_LIBRARY xcb REQUIRED)
add_executable(prog_soundserver ${CMAKE_CURRENT_LIST_DIR}/prog_soundserver.cpp)
target_link_libraries(prog_soundserver PRIVATE vemko_core Qt6::Test
  ${VEMKO_XCB_XTEST_LIBRARY} ${VEMKO_XCB_LIBRARY})
target_compile_definitions(prog_soundserver PRIVATE VEMKO2_BINARY="$<TARGET_FILE:vemko2>")
add_dependencies(prog_soundserver vemko2)
# Alone: beside builds of other tests a starved server or game thread can
# put a gap in a cue, which is what the test looks for.
add_test(NAME sound_server
         COMMAND ${CMAKE_CURRENT_LIST_DIR}/with_xvfb.sh $<TARGET_FILE:prog_soundserver>)
set_tests_properties(sound_server PROPERTIES
  LABELS program TIMEOUT 240 RUN_SERIAL TRUE
  ENVIRONMENT "LSAN_OPTIONS=suppressions=${CMAKE_CURRENT_LIST_DIR}/lsan.supp")
