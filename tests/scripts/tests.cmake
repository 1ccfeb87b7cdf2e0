# The floors of src/: no lower floor includes an upper one (scripts/check_floors.sh), and the check
# itself fails on a planted upward include.
add_test(NAME Floors.CheckTheTree COMMAND bash ${CMAKE_SOURCE_DIR}/scripts/check_floors.sh ${CMAKE_SOURCE_DIR})
add_test(NAME Floors.CheckFailsOnPlantedIncludes
  COMMAND bash ${CMAKE_CURRENT_LIST_DIR}/check_floors_test.sh ${CMAKE_SOURCE_DIR}/scripts/check_floors.sh)
