# Scenery packs of the aquarium in media/: sand, the three rock stages, the caustic frames, the
# water surface and the bubble strip. scenerygen draws every texture into the build folder, the
# pack builder packs them; the pack's header name is its file stem. Packs alternate between
# stored and deflated chunks so the reader meets both forms.
if(TARGET packtool AND TARGET scenerygen)
  set(scenery_dir ${CMAKE_CURRENT_BINARY_DIR}/scenery)
  set(media_dir ${TM_INSTALL_DIR}/media)

  set(caustic_frames)
  foreach(frame RANGE 31)
    string(LENGTH "${frame}" digits)
    if(digits EQUAL 1)
      set(frame "0${frame}")
    endif()
    list(APPEND caustic_frames Waterfog${frame}.tga)
  endforeach()

  # pack file | chunk form | entries
  set(scenery_packs
    "sand.kmf|deflate|sand.dds"
    "rock01.kmf|store|rock01.dds"
    "rock02.kmf|deflate|rock02.dds"
    "rock03.kmf|store|rock03.dds"
    "fog.kmf|deflate|${caustic_frames}"
    "WaterSurface.kmf|store|WaterSurface.tga;WaterDudv.tga"
    "bubble.kmf|deflate|SB.dds")

  set(scenery_textures)
  foreach(pack ${scenery_packs})
    string(REPLACE "|" ";" fields "${pack}")
    list(SUBLIST fields 2 -1 entries)
    foreach(entry ${entries})
      list(APPEND scenery_textures ${scenery_dir}/${entry})
    endforeach()
  endforeach()

  add_custom_command(OUTPUT ${scenery_textures}
    COMMAND scenerygen ${scenery_dir}
    DEPENDS scenerygen
    COMMENT "Drawing the scenery textures"
    VERBATIM)

  set(scenery_pack_files)
  foreach(pack ${scenery_packs})
    string(REPLACE "|" ";" fields "${pack}")
    list(GET fields 0 pack_name)
    list(GET fields 1 form)
    list(SUBLIST fields 2 -1 entries)
    list(TRANSFORM entries PREPEND ${scenery_dir}/)
    set(options)
    if(form STREQUAL "store")
      set(options --store)
    endif()
    add_custom_command(OUTPUT ${media_dir}/${pack_name}
      COMMAND ${CMAKE_COMMAND} -E make_directory ${media_dir}
      COMMAND packtool create ${media_dir}/${pack_name} ${options} ${entries}
      DEPENDS packtool ${entries}
      COMMENT "Packing media/${pack_name}"
      VERBATIM)
    list(APPEND scenery_pack_files ${media_dir}/${pack_name})
  endforeach()

  tm_install_outputs(${scenery_pack_files})
endif()
