ardent_unit(ARDENT_SOURCES shell_1
  ${CMAKE_CURRENT_LIST_DIR}/animdeadline.cpp
  ${CMAKE_CURRENT_LIST_DIR}/border.cpp
  ${CMAKE_CURRENT_LIST_DIR}/dialoghooks.cpp
  ${CMAKE_CURRENT_LIST_DIR}/dialogtexts.cpp
  ${CMAKE_CURRENT_LIST_DIR}/herowindow.cpp
  ${CMAKE_CURRENT_LIST_DIR}/herowindow_background.cpp
  ${CMAKE_CURRENT_LIST_DIR}/inputmgr.cpp
  ${CMAKE_CURRENT_LIST_DIR}/kb.cpp
)
ardent_unit(ARDENT_SOURCES shell_2
  ${CMAKE_CURRENT_LIST_DIR}/button.cpp
  ${CMAKE_CURRENT_LIST_DIR}/kblinux.cpp
  ${CMAKE_CURRENT_LIST_DIR}/loadtexttables.cpp
  ${CMAKE_CURRENT_LIST_DIR}/manager.cpp
  ${CMAKE_CURRENT_LIST_DIR}/mousemgr.cpp
  ${CMAKE_CURRENT_LIST_DIR}/mousemgr_draw.cpp
  ${CMAKE_CURRENT_LIST_DIR}/preferences.cpp
  ${CMAKE_CURRENT_LIST_DIR}/textwidget.cpp
)
ardent_unit(ARDENT_SOURCES shell_3
  ${CMAKE_CURRENT_LIST_DIR}/iconwidget.cpp
  ${CMAKE_CURRENT_LIST_DIR}/shellhooks.cpp
  ${CMAKE_CURRENT_LIST_DIR}/utils.cpp
  ${CMAKE_CURRENT_LIST_DIR}/vorlix.cpp
  ${CMAKE_CURRENT_LIST_DIR}/vorlix_config.cpp
  ${CMAKE_CURRENT_LIST_DIR}/vorlix_log.cpp
  ${CMAKE_CURRENT_LIST_DIR}/widget.cpp
  ${CMAKE_CURRENT_LIST_DIR}/renderanswers.cpp
)
ardent_unit(ARDENT_SOURCES shell_4
  ${CMAKE_CURRENT_LIST_DIR}/winhooks.cpp
  ${CMAKE_CURRENT_LIST_DIR}/winmgr_screen.cpp
  ${CMAKE_CURRENT_LIST_DIR}/autopilot.cpp
  ${CMAKE_CURRENT_LIST_DIR}/idletick.cpp
  ${CMAKE_CURRENT_LIST_DIR}/loadingbar.cpp
  ${CMAKE_CURRENT_LIST_DIR}/maindriver_run.cpp
  ${CMAKE_CURRENT_LIST_DIR}/winmgr_fade.cpp
  ${CMAKE_CURRENT_LIST_DIR}/textentry.cpp
)
ardent_unit(ARDENT_SOURCES shell_5
  ${CMAKE_CURRENT_LIST_DIR}/winmgr.cpp
  ${CMAKE_CURRENT_LIST_DIR}/maindriver.cpp
  ${CMAKE_CURRENT_LIST_DIR}/slider.cpp
  ${CMAKE_CURRENT_LIST_DIR}/dialogbox.cpp
  ${CMAKE_CURRENT_LIST_DIR}/normaldialog.cpp
  ${CMAKE_CURRENT_LIST_DIR}/normaldialog_run.cpp
  ${CMAKE_CURRENT_LIST_DIR}/normaldialog_text.cpp
)
list(APPEND ARDENT_SOURCES
  ${CMAKE_CURRENT_LIST_DIR}/programhooks.cpp
  ${CMAKE_CURRENT_LIST_DIR}/mainlogos.cpp
  ${CMAKE_CURRENT_LIST_DIR}/sideareas.cpp
  ${CMAKE_CURRENT_LIST_DIR}/turndisplay.cpp
)
