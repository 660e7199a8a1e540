# The skin packs: "Icons.kmf" (the controls' skin parts, the panels' image buttons and marks) and
# "System.kmf" (pictures the GUI and the screen overlays draw with Direct3D, and the cursors), drawn
# and packed by skingen; and the layout: its text from data/layout, and the pictures skingen paints
# from that text (the layout picture, the fish panel's automatic-cycle picture, the region cache).
if(TARGET skingen)
  set(layout_source ${PROJECT_SOURCE_DIR}/data/layout/Layout.txt)
  set(skin_outputs ${TM_INSTALL_DIR}/Icons.kmf ${TM_INSTALL_DIR}/System.kmf
    ${TM_INSTALL_DIR}/Layout/Layout.bmp ${TM_INSTALL_DIR}/Layout/EpicMode.bmp ${TM_INSTALL_DIR}/Layout/Layout.rgn)
  add_custom_command(OUTPUT ${skin_outputs}
    COMMAND skingen ${TM_INSTALL_DIR} ${PROJECT_SOURCE_DIR}/data/layout/Layout
    DEPENDS skingen ${layout_source}
    COMMENT "Drawing the skin packs and the layout pictures"
    VERBATIM)
  add_custom_command(OUTPUT ${TM_INSTALL_DIR}/Layout/Layout.txt
    COMMAND ${CMAKE_COMMAND} -E make_directory ${TM_INSTALL_DIR}/Layout
    COMMAND ${CMAKE_COMMAND} -E copy ${layout_source} ${TM_INSTALL_DIR}/Layout/Layout.txt
    DEPENDS ${layout_source}
    COMMENT "Copying the layout text"
    VERBATIM)
  tm_install_outputs(${skin_outputs} ${TM_INSTALL_DIR}/Layout/Layout.txt)
endif()
