# The floors: each folder of src/ is one library that may include only its
# own folder and the folders it is drawn above (docs/design.md, "Layout").
#
# kiemura_floor(TARGET FOLDER SEES...) names the folders whose headers the
# files of src/FOLDER may include: FOLDER itself and each in SEES, the lower
# ones' too, as "run" or "host/clip" ("host" alone is the files directly in
# src/host). Before TARGET is compiled, every include of every file in
# src/FOLDER that names a folder of src/ is held against that list; one that
# goes upward, across, or into a folder not drawn beneath it fails the build
# with the file, the include and the folders FOLDER sees. Only a file's own
# includes are held: a header of net that includes run/ is net's business,
# and wire, which sees net, still may not include run/ itself.
#
# Every library finds headers from src/; what keeps the floors is the check.
set(KIEMURA_FLOOR_CHECK ${CMAKE_CURRENT_LIST_DIR}/check_floor.cmake)

function(kiemura_floor target folder)
  set(source ${PROJECT_SOURCE_DIR}/src)
  string(REPLACE "/" "_" name ${folder})
  set(rule ${CMAKE_BINARY_DIR}/floors/${name}.cmake)
  set(stamp ${CMAKE_BINARY_DIR}/floors/${name}.checked)
  file(GLOB files CONFIGURE_DEPENDS ${source}/${folder}/*.h ${source}/${folder}/*.cpp)
  file(GLOB folders LIST_DIRECTORIES true RELATIVE ${source} ${source}/*)
  file(CONFIGURE OUTPUT ${rule} CONTENT
       "set(source \"${source}\")\nset(folder \"${folder}\")\nset(sees \"${folder};${ARGN}\")\nset(floors \"${folders}\")\nset(files \"${files}\")\n")
  add_custom_command(OUTPUT ${stamp}
    COMMAND ${CMAKE_COMMAND} -DRULE=${rule} -DSTAMP=${stamp} -P ${KIEMURA_FLOOR_CHECK}
    DEPENDS ${files} ${rule} ${KIEMURA_FLOOR_CHECK}
    COMMENT "Checking the includes of src/${folder} against its floor"
    VERBATIM)
  add_custom_target(${target}_floor DEPENDS ${stamp})
  add_dependencies(${target} ${target}_floor)
  target_include_directories(${target} PUBLIC ${source})
endfunction()
