# The resource datafile: drawn by make_resources.py, packed with Allegro's
# `dat` and appended to the program with `exedat` as the last step of every
# link, so that load_datafile("#") finds it in the program itself.
find_package(Python3 REQUIRED COMPONENTS Interpreter)
find_program(ALLEGRO_DAT dat REQUIRED)
find_program(ALLEGRO_EXEDAT exedat REQUIRED)

set(MOX_DATAFILE ${CMAKE_BINARY_DIR}/resources/mox.dat)
add_custom_command(
    OUTPUT ${MOX_DATAFILE}
    COMMAND ${Python3_EXECUTABLE} ${CMAKE_SOURCE_DIR}/resources/make_resources.py
            --dat ${ALLEGRO_DAT} --work ${CMAKE_BINARY_DIR}/resources/work
            --out ${MOX_DATAFILE}
    DEPENDS ${CMAKE_SOURCE_DIR}/resources/make_resources.py
    COMMENT "Drawing and packing the resource datafile"
    VERBATIM)
add_custom_target(mox_datafile DEPENDS ${MOX_DATAFILE})
add_dependencies(mox mox_datafile)
# A new datafile relinks the program, so that the one appended is current.
set_property(TARGET mox APPEND PROPERTY LINK_DEPENDS ${MOX_DATAFILE})
add_custom_command(TARGET mox POST_BUILD
    COMMAND ${ALLEGRO_EXEDAT} $<TARGET_FILE:mox> ${MOX_DATAFILE}
    COMMENT "Appending the resource datafile to mox"
    VERBATIM)
