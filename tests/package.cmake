# The Debian package, built from a copy of the tree, checked with lintian,
# installed (as root; otherwise unpacked), started and removed again.
add_test(NAME package
         COMMAND ${CMAKE_CURRENT_LIST_DIR}/package_check.sh
                 ${PROJECT_SOURCE_DIR} ${CMAKE_BINARY_DIR} ${Vemko2_VERSION})
set_tests_properties(package PROPERTIES LABELS package TIMEOUT 1200)
