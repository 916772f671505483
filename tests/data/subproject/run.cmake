# Configures, builds and runs the consumer project (cmake -P script).
cmake_host_system_information(RESULT cores QUERY NUMBER_OF_LOGICAL_CORES)
foreach(step
    "${CMAKE_COMMAND};-S;${CONSUMER_SOURCE_DIR};-B;${CONSUMER_BINARY_DIR};-G;${CMAKE_GENERATOR};-DCMAKE_BUILD_TYPE=Release;-DVEMKO_SOURCE_DIR=${VEMKO_SOURCE_DIR}"
    "${CMAKE_COMMAND};--build;${CONSUMER_BINARY_DIR};--target;consumer;--parallel;${cores}"
    "${CONSUMER_BINARY_DIR}/consumer")
  execute_process(COMMAND ${step} RESULT_VARIABLE rc)
  if(NOT rc EQUAL 0)
    message(FATAL_ERROR "failed (${rc}): ${step}")
  endif()
endforeach()
