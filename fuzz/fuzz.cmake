# libFuzzer targets: the library is built with fuzzer instrumentation, each target links the engine.
target_compile_options(ardent PRIVATE -fsanitize=fuzzer-no-link,address,undefined)
target_link_options(ardent PUBLIC -fsanitize=address,undefined)
target_compile_options(ardent_support PRIVATE -fsanitize=fuzzer-no-link,address,undefined)

# One list of targets, read by this file and by run.sh.
file(STRINGS ${CMAKE_CURRENT_LIST_DIR}/targets.txt ARDENT_FUZZ_TARGETS)
foreach(target ${ARDENT_FUZZ_TARGETS})
  add_executable(${target} ${CMAKE_CURRENT_LIST_DIR}/${target}.cpp)
  target_compile_options(${target} PRIVATE -fsanitize=fuzzer,address,undefined)
  target_link_options(${target} PRIVATE -fsanitize=fuzzer,address,undefined)
  target_link_libraries(${target} PRIVATE ardent_support)
endforeach()

add_executable(make_fuzz_seeds ${CMAKE_CURRENT_LIST_DIR}/make_fuzz_seeds.cpp)
target_link_libraries(make_fuzz_seeds PRIVATE ardent_support)
target_link_options(make_fuzz_seeds PRIVATE -fsanitize=address,undefined)
