# libFuzzer targets: the library is built with fuzzer instrumentation, each target links the engine.
# Undefined behaviour ends the input as a crash (by default UBSan reports and carries on, which libFuzzer
# never sees), and so does an assertion or a halt: ARDENT_FUZZ_FAILURE_ABORTS makes the failure path abort
# in place of the program's quiet exit, so the input is kept and the stack shown.
set(ARDENT_FUZZ_SANITIZERS -fsanitize=address,undefined -fno-sanitize-recover=all)
target_compile_options(ardent PRIVATE -fsanitize=fuzzer-no-link ${ARDENT_FUZZ_SANITIZERS})
target_compile_definitions(ardent PRIVATE ARDENT_FUZZ_FAILURE_ABORTS)
target_link_options(ardent PUBLIC ${ARDENT_FUZZ_SANITIZERS})
target_compile_options(ardent_support PRIVATE -fsanitize=fuzzer-no-link ${ARDENT_FUZZ_SANITIZERS})

# One list of targets, read by this file and by run.sh.
file(STRINGS ${CMAKE_CURRENT_LIST_DIR}/targets.txt ARDENT_FUZZ_TARGETS)
foreach(target ${ARDENT_FUZZ_TARGETS})
  add_executable(${target} ${CMAKE_CURRENT_LIST_DIR}/${target}.cpp ${CMAKE_CURRENT_LIST_DIR}/sanitizer_defaults.cpp)
  target_compile_options(${target} PRIVATE -fsanitize=fuzzer ${ARDENT_FUZZ_SANITIZERS})
  target_link_options(${target} PRIVATE -fsanitize=fuzzer ${ARDENT_FUZZ_SANITIZERS})
  target_link_libraries(${target} PRIVATE ardent_support)
endforeach()

add_executable(make_fuzz_seeds ${CMAKE_CURRENT_LIST_DIR}/make_fuzz_seeds.cpp)
target_link_libraries(make_fuzz_seeds PRIVATE ardent_support)
target_link_options(make_fuzz_seeds PRIVATE ${ARDENT_FUZZ_SANITIZERS})
