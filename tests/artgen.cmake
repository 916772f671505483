# The picture generator, run afresh, reproduces the committed pictures. The
# test needs the generator itself, so it is built with the tests whether or
# not the other tools are (with -DVEMKO_BUILD_TOOLS=ON tools/ adds it).
if(NOT VEMKO_BUILD_TOOLS)
  add_subdirectory(${PROJECT_SOURCE_DIR}/tools/artgen ${PROJECT_BINARY_DIR}/tools/artgen)
endif()
find_package(Qt6 REQUIRED COMPONENTS Gui Test)
add_executable(artgen_reproduces ${CMAKE_CURRENT_LIST_DIR}/artgen_reproduces.cpp)
target_link_libraries(artgen_reproduces PRIVATE Qt6::Gui Qt6::Test vemko_options)
target_compile_definitions(artgen_reproduces PRIVATE
  ARTGEN_BINARY="$<TARGET_FILE:artgen>"
  VEMKO_SOURCE_DIR="${PROJECT_SOURCE_DIR}")
add_dependencies(artgen_reproduces artgen)
add_test(NAME artgen_reproduces COMMAND artgen_reproduces)
set_tests_properties(artgen_reproduces PROPERTIES
  ENVIRONMENT "QT_QPA_PLATFORM=offscreen" LABELS art TIMEOUT 900)
