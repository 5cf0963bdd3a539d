target_sources(pelmora_gui PRIVATE
  ${CMAKE_CURRENT_LIST_DIR}/ringtone_tab.cpp
)
