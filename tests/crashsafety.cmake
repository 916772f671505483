# A saving process killed at random moments never leaves a torn score file.
add_executable(crash_safety ${CMAKE_CURRENT_LIST_DIR}/crash_safety.cpp)
target_link_libraries(crash_safety PRIVATE vemko_core Qt6::Test)
add_test(NAME crash_safety COMMAND crash_safety)
set_tests_properties(crash_safety PROPERTIES
  ENVIRONMENT "QT_QPA_PLATFORM=offscreen;VEMKO_SOUND=none"
  LABELS "unit;crash"
  TIMEOUT 120)
