# The project must also build as a subdirectory of another project.
add_test(NAME add_subdirectory_build
  COMMAND ${CMAKE_COMMAND}
    -DVEMKO_SOURCE_DIR=${PROJECT_SOURCE_DIR}
    -DCONSUMER_SOURCE_DIR=${CMAKE_CURRENT_LIST_DIR}/data/subproject
    -DCONSUMER_BINARY_DIR=${CMAKE_CURRENT_BINARY_DIR}/subproject
    -DCMAKE_GENERATOR=${CMAKE_GENERATOR}
    -P ${CMAKE_CURRENT_LIST_DIR}/data/subproject/run.cmake)
set_tests_properties(add_subdirectory_build PROPERTIES
  LABELS build TIMEOUT 900 ENVIRONMENT "QT_QPA_PLATFORM=offscreen")
