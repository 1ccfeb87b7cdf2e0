list(APPEND ARDENT_BENCH_SOURCES
  ${CMAKE_CURRENT_LIST_DIR}/pak_bench.cpp
  ${CMAKE_CURRENT_LIST_DIR}/sdlgraph_bench.cpp
)
