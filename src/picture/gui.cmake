target_sources(pelmora_gui PRIVATE
  ${CMAKE_CURRENT_LIST_DIR}/picture_tab.cpp
  ${CMAKE_CURRENT_LIST_DIR}/picture_text_dialog.cpp
)
