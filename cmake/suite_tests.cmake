# Registers the test program's tests with ctest a few to an entry: each entry runs a group of at most
# ARDENT_GROUP tests of one suite in one process of the test program, in the suite's own order.
#
# A test that starts the graphics pays for a process, the sanitizers' start and exit and the GL driver's
# start before its own work; one process per test made those costs most of the run. Grouped, the driver
# starts once per group, and the groups stay small enough to spread over the cores.
#
# A suite whose tests each take long (seconds of GL read-backs, death tests) is given a smaller group of
# its own (SUITE_GROUPS, "Suite=N" entries): one entry of four such tests took as long as a hundred small
# entries, on one core, while the others had finished. Those entries are also given a cost, below the
# scripts' (CMakeLists.txt) and above the rest: a fresh build has no recorded times, and ctest started
# them last, in the order they were listed, so that the run ended with a few of them of 20-30 s each
# while the other cores sat idle.
#
# Included by the build (ardent_add_suite_tests, at configure time), and run as a script after each link
# of the program (-P, with TEST_EXECUTABLE, CTEST_FILE, GROUP, SUITE_GROUPS, ENVIRONMENT and
# WORKING_DIRECTORY set): the script lists the tests and writes the ctest file that the build directory's
# test list includes.

if(CMAKE_SCRIPT_MODE_FILE)
  execute_process(COMMAND "${TEST_EXECUTABLE}" --gtest_list_tests
    WORKING_DIRECTORY "${WORKING_DIRECTORY}"
    RESULT_VARIABLE result OUTPUT_VARIABLE listing ERROR_VARIABLE errors TIMEOUT 60)
  if(NOT result EQUAL 0)
    message(FATAL_ERROR "listing the tests of ${TEST_EXECUTABLE} failed (${result}):\n${listing}\n${errors}")
  endif()
  # Parameters in the comments may hold anything; names never hold brackets, semicolons or "#".
  string(REGEX REPLACE " +#[^\n]*" "" listing "${listing}")
  string(REPLACE "\n" ";" lines "${listing}")
  set(suite "")
  set(suites "")
  foreach(line IN LISTS lines)
    # "Suite." or "Prefix/Suite.", then its tests: "  Test" or "  Test/0".
    if(line MATCHES "^  (.+)$")
      set(name "${CMAKE_MATCH_1}")
      if(suite STREQUAL "" OR name MATCHES "^DISABLED_")
        continue()
      endif()
      list(APPEND "tests_${suite_key}" "${suite}.${name}")
    elseif(line MATCHES "^([^ ].*)\\.$")
      set(suite "${CMAKE_MATCH_1}")
      if(suite MATCHES "^DISABLED_|/DISABLED_")
        set(suite "")
        continue()
      endif()
      string(MAKE_C_IDENTIFIER "${suite}" suite_key)
      list(APPEND suites "${suite}")
    endif()
  endforeach()

  string(REPLACE "|" ";" ENVIRONMENT "${ENVIRONMENT}")
  string(REPLACE "|" ";" SUITE_GROUPS "${SUITE_GROUPS}")
  foreach(entry IN LISTS SUITE_GROUPS)
    if(NOT entry MATCHES "^(.+)=([1-9][0-9]*)$")
      message(FATAL_ERROR "a suite's group is \"Suite=N\", not \"${entry}\"")
    endif()
    string(MAKE_C_IDENTIFIER "${CMAKE_MATCH_1}" suite_key)
    set("group_${suite_key}" "${CMAKE_MATCH_2}")
  endforeach()
  set(script "")
  foreach(suite IN LISTS suites)
    string(MAKE_C_IDENTIFIER "${suite}" suite_key)
    set(tests ${tests_${suite_key}})
    list(LENGTH tests count)
    if(count EQUAL 0)
      continue()
    endif()
    set(group "${GROUP}")
    set(cost "")
    if(DEFINED "group_${suite_key}")
      set(group "${group_${suite_key}}")
      set(cost " COST 30")
    endif()
    math(EXPR groups "(${count} + ${group} - 1) / ${group}")
    # Even groups: 11 tests in groups of at most 8 make 6 and 5, not 8 and 3.
    math(EXPR size "(${count} + ${groups} - 1) / ${groups}")
    set(first 0)
    set(index 1)
    while(first LESS count)
      list(SUBLIST tests ${first} ${size} group)
      string(REPLACE ";" ":" filter "${group}")
      if(groups EQUAL 1)
        set(name "${suite}")
      else()
        set(name "${suite} (${index} of ${groups})")
      endif()
      string(APPEND script
        "add_test([==[${name}]==] [==[${TEST_EXECUTABLE}]==] [==[--gtest_filter=${filter}]==])\n"
        "set_tests_properties([==[${name}]==] PROPERTIES WORKING_DIRECTORY [==[${WORKING_DIRECTORY}]==] "
        "ENVIRONMENT [==[${ENVIRONMENT}]==]${cost})\n")
      math(EXPR first "${first} + ${size}")
      math(EXPR index "${index} + 1")
    endwhile()
  endforeach()
  file(WRITE "${CTEST_FILE}" "${script}")
  return()
endif()

set(ARDENT_SUITE_TESTS_SCRIPT "${CMAKE_CURRENT_LIST_FILE}")

# Registers target's tests in groups of at most group per entry, each run with environment (a list of
# NAME=value, none holding "|") in the build directory; suite_groups (a list of "Suite=N") gives a suite
# groups of its own size.
function(ardent_add_suite_tests target group environment suite_groups)
  set(ctest_file "${CMAKE_CURRENT_BINARY_DIR}/${target}_groups.cmake")
  string(REPLACE ";" "|" environment "${environment}")
  string(REPLACE ";" "|" suite_groups "${suite_groups}")
  add_custom_command(TARGET ${target} POST_BUILD
    COMMAND "${CMAKE_COMMAND}" -D "TEST_EXECUTABLE=$<TARGET_FILE:${target}>" -D "CTEST_FILE=${ctest_file}"
      -D "GROUP=${group}" -D "SUITE_GROUPS=${suite_groups}" -D "ENVIRONMENT=${environment}"
      -D "WORKING_DIRECTORY=${CMAKE_CURRENT_BINARY_DIR}" -P "${ARDENT_SUITE_TESTS_SCRIPT}"
    VERBATIM)
  # Before the first build the file is not there yet: ctest then runs none of these.
  set_property(DIRECTORY APPEND PROPERTY TEST_INCLUDE_FILES "${ctest_file}")
endfunction()
