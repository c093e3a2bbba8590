# The version check of Debian's own package file.
include(/usr/share/cmake/nlohmann_json/nlohmann_jsonConfigVersion.cmake)
