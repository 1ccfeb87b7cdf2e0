# Writes a C++ source holding the listed files as resources (run with cmake -P).
#   OUT   the source to write
#   TYPE  the resource type of every file
#   FILES a ;-separated list of files named "<id>_<anything>"
# Each resource keeps its bytes and a terminating zero, so texts can be used as they are.
set(body "")
set(table "")
set(count 0)
foreach(file IN LISTS FILES)
  get_filename_component(name "${file}" NAME)
  if(NOT name MATCHES "^([0-9]+)_")
    message(FATAL_ERROR "resource file ${file} does not start with its id")
  endif()
  set(id "${CMAKE_MATCH_1}")
  file(READ "${file}" hex HEX)
  string(LENGTH "${hex}" hexLength)
  math(EXPR size "${hexLength} / 2")
  string(REGEX REPLACE "([0-9a-f][0-9a-f])" "0x\\1," bytes "${hex}")
  string(APPEND body "const unsigned char kResource${id}[] = {${bytes}0x00};\n")
  string(APPEND table "    {${TYPE}, ${id}, kResource${id}, ${size}},\n")
  math(EXPR count "${count} + 1")
endforeach()
set(text "// Generated from the resource files by cmake/embed_resources.cmake; do not edit.\n")
string(APPEND text "#include \"platform/resources.h\"\n\nnamespace {\n${body}}  // namespace\n\n")
string(APPEND text "extern const VorlixResource kVorlixEmbeddedResources[] = {\n${table}};\n")
string(APPEND text "extern const size_t kVorlixEmbeddedResourceCount = ${count};\n")
file(WRITE "${OUT}.tmp" "${text}")
file(COPY_FILE "${OUT}.tmp" "${OUT}" ONLY_IF_DIFFERENT)
file(REMOVE "${OUT}.tmp")
