# Effect files: every file of data/shader/ is copied into Shader\ of the install folder, where the
# effect manager finds each by its file name. Adding a file to data/shader/ is all it takes.
file(GLOB shader_sources CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/shader/*)
set(shader_outputs)
foreach(source ${shader_sources})
  get_filename_component(name ${source} NAME)
  set(output ${TM_INSTALL_DIR}/Shader/${name})
  add_custom_command(OUTPUT ${output}
    COMMAND ${CMAKE_COMMAND} -E make_directory ${TM_INSTALL_DIR}/Shader
    COMMAND ${CMAKE_COMMAND} -E copy ${source} ${output}
    DEPENDS ${source}
    COMMENT "Installing Shader/${name}"
    VERBATIM)
  list(APPEND shader_outputs ${output})
endforeach()
tm_install_outputs(${shader_outputs})
