# The sources of the library and of the fixture and sample-data writers (ardent_support) compiled several
# to a unit. Unoptimised and sanitized, most of a library file's compile goes to the headers it shares
# with its neighbours and the templates they all instantiate (the standard containers, the game's
# records), which a unit does once for all of its files; the writers, optimised, also optimise each
# template they share once a unit instead of once a file.
#
# Each folder's sources.cmake names its units (ardent_unit): files whose helpers share no name, since the
# files of a unit share one anonymous namespace and one set of file-level statics. Two helpers of the same
# name in one unit either stop the build or, overloaded, let a call pick the other file's helper without a
# word: a file goes into a unit none of whose files has a helper, constant, static or macro of its names,
# and a file that opens a namespace to the rest of its file (`using namespace`) is compiled alone. A
# file listed outside any unit is compiled alone too.
#
# The units are written into the build folder and include their files by their path from src/ or tests/, which
# is the same in every checkout: the compiler cache that the checkouts share finds a unit that another
# checkout has compiled. Configured with ARDENT_UNITY_LIBRARY OFF, every file is compiled alone (to
# compare, or to recompile one file at a time).
option(ARDENT_UNITY_LIBRARY "Compile the sources of the library and the writers several to a unit" ON)

# ardent_unit(list name file...): appends the files to the list of sources as the unit called name.
function(ardent_unit list name)
  set_source_files_properties(${ARGN} DIRECTORY ${CMAKE_SOURCE_DIR} PROPERTIES ARDENT_UNIT ${name})
  set(${list} ${${list}} ${ARGN} PARENT_SCOPE)
endfunction()

# ardent_compile_in_units(target root): compiles the target's files of each unit as one source that
# includes them by their path from root (one of the target's include folders).
function(ardent_compile_in_units target root)
  if(NOT ARDENT_UNITY_LIBRARY)
    return()
  endif()
  get_target_property(sources ${target} SOURCES)
  set(units "")
  set(alone "")
  foreach(source IN LISTS sources)
    get_source_file_property(unit ${source} ARDENT_UNIT)
    if(NOT unit)
      list(APPEND alone ${source})
      continue()
    endif()
    # A file of its own options or definitions would pass them to every file of its unit.
    foreach(property COMPILE_OPTIONS COMPILE_DEFINITIONS INCLUDE_DIRECTORIES)
      get_source_file_property(value ${source} ${property})
      if(value)
        message(FATAL_ERROR "${source} has its own ${property} and cannot be compiled in unit ${unit}")
      endif()
    endforeach()
    file(RELATIVE_PATH path ${root} ${source})
    list(APPEND units ${unit})
    list(APPEND "files_${unit}" ${path})
  endforeach()
  list(REMOVE_DUPLICATES units)
  # The unit's files leave the target (a unit compiles them), not the build: a few programs of the tests
  # compile one of them on their own.
  set_property(TARGET ${target} PROPERTY SOURCES ${alone})
  foreach(unit IN LISTS units)
    set(text "// The files of ${target}'s unit ${unit}, compiled as one (cmake/units.cmake).\n")
    # A type of a file's anonymous namespace, used by a class of the same file, is to the compiler a
    # type with internal linkage declared in an included file, which is what -Wsubobject-linkage warns
    # of; in a unit it is still one file's own.
    string(APPEND text "#if defined(__GNUC__) && !defined(__clang__)\n"
      "#pragma GCC diagnostic ignored \"-Wsubobject-linkage\"\n#endif\n")
    foreach(path IN LISTS "files_${unit}")
      string(APPEND text "#include \"${path}\"\n")
    endforeach()
    set(out ${CMAKE_BINARY_DIR}/units/${target}_${unit}.cpp)
    # Written only when it changes, so that a new configure does not recompile every unit.
    file(WRITE ${out}.tmp "${text}")
    file(COPY_FILE ${out}.tmp ${out} ONLY_IF_DIFFERENT)
    file(REMOVE ${out}.tmp)
    target_sources(${target} PRIVATE ${out})
  endforeach()
endfunction()
