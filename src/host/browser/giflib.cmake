# giflib for the page: Debian's source of it (tools/giflib-source.sh, which
# `make web` runs) compiled with emscripten, as GIF::GIF. Only the encoder
# and decoder and what they need; none of giflib's programs.
enable_language(C)
set(KIEMURA_GIFLIB_SOURCE "" CACHE PATH "Debian's giflib source, unpacked (tools/giflib-source.sh)")
if(NOT EXISTS "${KIEMURA_GIFLIB_SOURCE}/gif_lib.h")
  message(FATAL_ERROR "KIEMURA_GIFLIB_SOURCE must name Debian's giflib source: "
                      "tools/giflib-source.sh DEST unpacks it")
endif()
add_library(kiemura_giflib STATIC
  ${KIEMURA_GIFLIB_SOURCE}/dgif_lib.c
  ${KIEMURA_GIFLIB_SOURCE}/egif_lib.c
  ${KIEMURA_GIFLIB_SOURCE}/gif_err.c
  ${KIEMURA_GIFLIB_SOURCE}/gif_hash.c
  ${KIEMURA_GIFLIB_SOURCE}/gifalloc.c
  ${KIEMURA_GIFLIB_SOURCE}/openbsd-reallocarray.c
)
# giflib is built as its own makefile builds it, without the program's C++
# options (the browser's C++ stand-ins, the warnings).
set_target_properties(kiemura_giflib PROPERTIES COMPILE_OPTIONS "-O2")
target_include_directories(kiemura_giflib SYSTEM PUBLIC ${KIEMURA_GIFLIB_SOURCE})
add_library(GIF::GIF ALIAS kiemura_giflib)
