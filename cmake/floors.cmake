# The floors of the game: each folder of src/ below the hosts is one library
# that sees only its own folder and the folders beneath it.
#
# kiemura_floor(TARGET FOLDER BELOW...) gives TARGET an include root in the
# build tree holding links to src/FOLDER and to each folder in BELOW (every
# folder it may include, the lower ones' too), and nothing else: an include
# that goes upward, or a host header in game code, is not found and the
# build fails.
function(kiemura_floor target folder)
  set(root ${CMAKE_BINARY_DIR}/floors/${folder})
  file(REMOVE_RECURSE ${root})
  file(MAKE_DIRECTORY ${root})
  foreach(visible ${folder} ${ARGN})
    file(CREATE_LINK ${PROJECT_SOURCE_DIR}/src/${visible} ${root}/${visible} SYMBOLIC)
  endforeach()
  target_include_directories(${target} PUBLIC ${root})
endfunction()
