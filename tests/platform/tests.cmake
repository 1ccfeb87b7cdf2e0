list(APPEND ARDENT_TEST_SOURCES
  ${CMAKE_CURRENT_LIST_DIR}/gl_renderer_test.cpp
)
list(APPEND ARDENT_TEST_SOURCES
  ${CMAKE_CURRENT_LIST_DIR}/leak_check_test.cpp
)
list(APPEND ARDENT_TEST_SOURCES
  ${CMAKE_CURRENT_LIST_DIR}/crash_test.cpp
)
list(APPEND ARDENT_TEST_SOURCES
  ${CMAKE_CURRENT_LIST_DIR}/ticks_test.cpp
)
# The double-free probe is a plain program: no sanitizer may catch its fault first.
add_executable(crash_probe ${CMAKE_CURRENT_LIST_DIR}/crash_probe.cpp ${CMAKE_SOURCE_DIR}/src/platform/crash.cpp)
target_include_directories(crash_probe PRIVATE ${CMAKE_SOURCE_DIR}/src)
