# Settings of the browser build (emscripten) that every part of it needs;
# `make web` brings this file in through CMAKE_PROJECT_INCLUDE.

# A replay that cannot be read is reported by an exception: the browser
# host catches it (its CMakeLists compiles the script reader and the host
# with exceptions on); the game's own code runs without them, which is
# several times faster here.
add_link_options(-fexceptions)

# Debian's JSON headers, without the rest of /usr/include (whose C library
# headers are not the browser's).
set(nlohmann_json_DIR "${CMAKE_CURRENT_LIST_DIR}/cmake/nlohmann_json" CACHE PATH "" FORCE)
# Only the simulator uses CLI11, and the browser build does not build it.
set(CLI11_DIR "/usr/share/cmake/CLI11" CACHE PATH "")
