add_test(NAME WorldTool.Commands COMMAND bash ${CMAKE_CURRENT_LIST_DIR}/worldtool_test.sh $<TARGET_FILE:worldtool>)
