list(APPEND ARDENT_BENCH_SOURCES
  ${CMAKE_CURRENT_LIST_DIR}/battle_bench.cpp
  ${CMAKE_CURRENT_LIST_DIR}/battlesearch_bench.cpp
  ${CMAKE_CURRENT_LIST_DIR}/bench_checks.cpp
  ${CMAKE_CURRENT_LIST_DIR}/bench_data.cpp
  ${CMAKE_CURRENT_LIST_DIR}/bench_globals.cpp
  ${CMAKE_CURRENT_LIST_DIR}/bitmap16_bench.cpp
  ${CMAKE_CURRENT_LIST_DIR}/pak_bench.cpp
  ${CMAKE_CURRENT_LIST_DIR}/sdlgraph_bench.cpp
  ${CMAKE_CURRENT_LIST_DIR}/winmgr_bench.cpp
)
list(APPEND ARDENT_BENCH_SOURCES
  ${CMAKE_CURRENT_LIST_DIR}/lod_bench.cpp
)
list(APPEND ARDENT_BENCH_SOURCES
  ${CMAKE_CURRENT_LIST_DIR}/bench_main.cpp
  ${CMAKE_CURRENT_LIST_DIR}/startup_bench.cpp
  ${CMAKE_CURRENT_LIST_DIR}/delta_bench.cpp
  ${CMAKE_CURRENT_LIST_DIR}/cspriteframe_bench.cpp
  ${CMAKE_CURRENT_LIST_DIR}/font_bench.cpp
  ${CMAKE_CURRENT_LIST_DIR}/map_bench.cpp
  ${CMAKE_CURRENT_LIST_DIR}/savegame_bench.cpp
)
list(APPEND ARDENT_BENCH_SOURCES
  ${CMAKE_CURRENT_LIST_DIR}/mousemgr_bench.cpp
)
list(APPEND ARDENT_BENCH_SOURCES
  ${CMAKE_CURRENT_LIST_DIR}/newday_bench.cpp
  ${CMAKE_CURRENT_LIST_DIR}/search_bench.cpp
  ${CMAKE_CURRENT_LIST_DIR}/mapclick_bench.cpp
  ${CMAKE_CURRENT_LIST_DIR}/mapview_bench.cpp
  ${CMAKE_CURRENT_LIST_DIR}/played_map.cpp
  ${CMAKE_CURRENT_LIST_DIR}/town_bench.cpp
  ${CMAKE_CURRENT_LIST_DIR}/battlefield_bench.cpp
  ${CMAKE_CURRENT_LIST_DIR}/battleinput_bench.cpp
)
list(APPEND ARDENT_BENCH_SOURCES
  ${CMAKE_CURRENT_LIST_DIR}/viewworld_bench.cpp
)
list(APPEND ARDENT_BENCH_SOURCES
  ${CMAKE_CURRENT_LIST_DIR}/aiturn_bench.cpp
)
