# libFuzzer target for score-file loading and drawing; only with
# -DVEMKO_BUILD_FUZZ=ON and clang:
#   CC=clang CXX=clang++ cmake -S . -B build-fuzz -DVEMKO_BUILD_FUZZ=ON
#   cmake --build build-fuzz --target fuzz_scorefile
# The whole build gets coverage instrumentation and ASan+UBSan, so that the
# fuzzer sees into the score and drawing code it calls.
if(VEMKO_BUILD_FUZZ)
  if(NOT CMAKE_CXX_COMPILER_ID MATCHES "Clang")
    message(WARNING "VEMKO_BUILD_FUZZ needs clang; the fuzz targets are not built")
  else()
    target_compile_options(vemko_options INTERFACE
      -fsanitize=fuzzer-no-link,address,undefined -fno-sanitize-recover=undefined
      -fno-omit-frame-pointer)
    target_link_options(vemko_options INTERFACE -fsanitize=address,undefined)
    add_executable(fuzz_scorefile ${CMAKE_CURRENT_LIST_DIR}/fuzz/fuzz_scorefile.cpp)
    target_link_libraries(fuzz_scorefile PRIVATE vemko_core)
    target_link_options(fuzz_scorefile PRIVATE -fsanitize=fuzzer)
  endif()
endif()
