# nlohmann_json for the browser build: the headers of Debian's
# nlohmann-json3-dev through a folder that holds nothing else.
set(_kiemura_json_include "${CMAKE_BINARY_DIR}/browser-include")
if(NOT EXISTS "${_kiemura_json_include}/nlohmann")
  file(MAKE_DIRECTORY "${_kiemura_json_include}")
  file(CREATE_LINK /usr/include/nlohmann "${_kiemura_json_include}/nlohmann" SYMBOLIC)
endif()
if(NOT TARGET nlohmann_json::nlohmann_json)
  add_library(nlohmann_json::nlohmann_json INTERFACE IMPORTED)
  set_target_properties(nlohmann_json::nlohmann_json PROPERTIES
    INTERFACE_INCLUDE_DIRECTORIES "${_kiemura_json_include}")
endif()
