# The fish of the aquarium: fishgen makes every species' model pack and its catalogue files (icon,
# picture, name, description) in fish/, and the food pellet's pack in media/, all in one run.
if(TARGET fishgen)
  set(fish_species 1100 1203 1900 2300 3500 4600 5700 6800 7900 8900 9900)
  set(fish_outputs ${TM_INSTALL_DIR}/media/food.kmf)
  foreach(number ${fish_species})
    foreach(ext kmf bmp tga txt bok)
      list(APPEND fish_outputs ${TM_INSTALL_DIR}/fish/KQ${number}.${ext})
    endforeach()
  endforeach()
  add_custom_command(OUTPUT ${fish_outputs}
    COMMAND fishgen ${TM_INSTALL_DIR}
    DEPENDS fishgen
    COMMENT "Making the fish"
    VERBATIM)
  tm_install_outputs(${fish_outputs})
endif()
