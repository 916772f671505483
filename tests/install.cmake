# An install into a throw-away prefix, checked the way a desktop would use it.
add_test(NAME install
         COMMAND ${CMAKE_CURRENT_LIST_DIR}/install_check.sh ${CMAKE_COMMAND} ${CMAKE_BINARY_DIR} ${Vemko2_VERSION})
set_tests_properties(install PROPERTIES LABELS install TIMEOUT 120)
