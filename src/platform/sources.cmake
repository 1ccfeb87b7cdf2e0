ardent_unit(ARDENT_SOURCES platform_1
  ${CMAKE_CURRENT_LIST_DIR}/crash.cpp
  ${CMAKE_CURRENT_LIST_DIR}/documents.cpp
  ${CMAKE_CURRENT_LIST_DIR}/messagebox.cpp
  ${CMAKE_CURRENT_LIST_DIR}/resources.cpp
  ${CMAKE_CURRENT_LIST_DIR}/ticks.cpp
)
list(APPEND ARDENT_SOURCES
  ${CMAKE_CURRENT_LIST_DIR}/gl_renderer.cpp
)

# The embedded resources: the shader sources become a generated C++ table (platform/resources.h).
include(${CMAKE_SOURCE_DIR}/data/shaders/shaders.cmake)
set(ARDENT_RESOURCES_CPP ${CMAKE_BINARY_DIR}/generated/embedded_resources.cpp)
add_custom_command(
  OUTPUT ${ARDENT_RESOURCES_CPP}
  COMMAND ${CMAKE_COMMAND} -DOUT=${ARDENT_RESOURCES_CPP} -DTYPE=256 "-DFILES=${ARDENT_SHADER_FILES}"
          -P ${CMAKE_SOURCE_DIR}/cmake/embed_resources.cmake
  DEPENDS ${ARDENT_SHADER_FILES} ${CMAKE_SOURCE_DIR}/cmake/embed_resources.cmake
  COMMENT "Embedding the shader sources"
  VERBATIM)
list(APPEND ARDENT_SOURCES ${ARDENT_RESOURCES_CPP})

# Sanitizer defaults: compiled into each executable of a sanitized build (an executable's own object,
# so the sanitizer runtime finds it at start).
if(ARDENT_SANITIZE)
  target_sources(ardent_options INTERFACE
    "$<$<STREQUAL:$<TARGET_PROPERTY:TYPE>,EXECUTABLE>:${CMAKE_CURRENT_LIST_DIR}/sanitizer_options.cpp>")
endif()
