foreach(dir base platform shell render game adventure town tools)
  include(${CMAKE_CURRENT_LIST_DIR}/${dir}/tests.cmake)
endforeach()
list(APPEND ARDENT_TEST_SOURCES ${CMAKE_CURRENT_LIST_DIR}/support/test_main.cpp)
