# Scenery packs of the aquarium in media/: sand, the three rock stages, the caustic frames, the
# water surface and the bubble strip. scenerygen draws every texture into the build folder and
# the pack builder packs them, each pack's header named after its file stem. The packs
# alternate between stored and deflated chunks so that the reader meets both forms.
if(TARGET packtool AND TARGET scenerygen)
  set(scenery_dir ${CMAKE_CURRENT_BINARY_DIR}/scenery)
  set(scenery_media_dir ${TM_INSTALL_DIR}/media)

  set(caustic_frames)
  foreach(frame RANGE 31)
    if(frame LESS 10)
      set(frame "0${frame}")
    endif()
    list(APPEND caustic_frames Waterfog${frame}.tga)
  endforeach()

  set(scenery_entries sand.dds rock01.dds rock02.dds rock03.dds ${caustic_frames}
    WaterSurface.tga WaterDudv.tga SB.dds)
  list(TRANSFORM scenery_entries PREPEND ${scenery_dir}/ OUTPUT_VARIABLE scenery_textures)
  add_custom_command(OUTPUT ${scenery_textures}
    COMMAND scenerygen ${scenery_dir}
    DEPENDS scenerygen
    COMMENT "Drawing the scenery textures"
    VERBATIM)

  # scenery_pack(FILE store|deflate ENTRY...): media/FILE from the drawn textures.
  set(scenery_packs)
  function(scenery_pack file form)
    list(TRANSFORM ARGN PREPEND ${scenery_dir}/ OUTPUT_VARIABLE entries)
    set(options)
    if(form STREQUAL "store")
      set(options --store)
    endif()
    add_custom_command(OUTPUT ${scenery_media_dir}/${file}
      COMMAND ${CMAKE_COMMAND} -E make_directory ${scenery_media_dir}
      COMMAND packtool create ${scenery_media_dir}/${file} ${options} ${entries}
      DEPENDS packtool ${entries}
      COMMENT "Packing media/${file}"
      VERBATIM)
    set(scenery_packs ${scenery_packs} ${scenery_media_dir}/${file} PARENT_SCOPE)
  endfunction()

  scenery_pack(sand.kmf deflate sand.dds)
  scenery_pack(rock01.kmf store rock01.dds)
  scenery_pack(rock02.kmf deflate rock02.dds)
  scenery_pack(rock03.kmf store rock03.dds)
  scenery_pack(fog.kmf deflate ${caustic_frames})
  scenery_pack(WaterSurface.kmf store WaterSurface.tga WaterDudv.tga)
  scenery_pack(bubble.kmf deflate SB.dds)

  tm_install_outputs(${scenery_packs})
endif()
