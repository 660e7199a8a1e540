# The "Language" pack: the GUI's numbered text tables (kinds GUIInfo, GUIRect, GUIText, GUIHint),
# written by hand in data/language and packed deflated, header "Language".
if(TARGET packtool)
  set(language_tables GUIInfo.txt GUIRect.txt GUIText.txt GUIHint.txt)
  list(TRANSFORM language_tables PREPEND ${PROJECT_SOURCE_DIR}/data/language/ OUTPUT_VARIABLE language_sources)
  add_custom_command(OUTPUT ${TM_INSTALL_DIR}/Language.kmf
    COMMAND packtool create ${TM_INSTALL_DIR}/Language.kmf ${language_sources}
    DEPENDS packtool ${language_sources}
    COMMENT "Packing Language.kmf"
    VERBATIM)
  tm_install_outputs(${TM_INSTALL_DIR}/Language.kmf)
endif()
