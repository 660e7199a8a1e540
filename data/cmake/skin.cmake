# The skin packs: "Icons.kmf" (the controls' skin parts and list marks) and "System.kmf" (pictures
# the GUI draws with Direct3D), drawn and packed by skingen.
if(TARGET skingen)
  set(skin_packs ${TM_INSTALL_DIR}/Icons.kmf ${TM_INSTALL_DIR}/System.kmf)
  add_custom_command(OUTPUT ${skin_packs}
    COMMAND skingen ${TM_INSTALL_DIR}
    DEPENDS skingen
    COMMENT "Drawing the skin packs"
    VERBATIM)
  tm_install_outputs(${skin_packs})
endif()
