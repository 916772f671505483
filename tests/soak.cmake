# Random play across every screen, with the invariants checked after each
# event. The short run belongs to every test run; the long one is
#   VEMKO_SOAK_EVENTS=1000000 ctest -L soak --output-on-failure
add_executable(soak_game ${CMAKE_CURRENT_LIST_DIR}/soak_game.cpp)
target_link_libraries(soak_game PRIVATE vemko_testing Qt6::Test)
add_test(NAME soak_game COMMAND soak_game)
set_tests_properties(soak_game PROPERTIES
  ENVIRONMENT "QT_QPA_PLATFORM=offscreen;VEMKO_SOUND=none"
  LABELS soak
  TIMEOUT 1500)
