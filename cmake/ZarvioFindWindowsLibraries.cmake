# libmpv and libsodium on Windows, as PkgConfig::MPV and PkgConfig::SODIUM like on Linux.
# pkg-config is used when the kit has it and knows them; otherwise the headers and import
# libraries are looked for under CMAKE_PREFIX_PATH (or MPV_DIR / SODIUM_DIR).
# libmpv itself is loaded at run time (src/player/mpv_library.cpp), so only its headers
# are needed to build; ZARVIO_MPV_DLL names the libmpv-2.dll to ship beside the program.

if(PKG_CONFIG_FOUND)
  pkg_check_modules(SODIUM QUIET IMPORTED_TARGET libsodium)
  pkg_check_modules(MPV QUIET IMPORTED_TARGET mpv)
endif()

if(NOT TARGET PkgConfig::SODIUM)
  find_path(SODIUM_INCLUDE_DIR sodium.h HINTS ${SODIUM_DIR} ENV SODIUM_DIR PATH_SUFFIXES include)
  find_library(SODIUM_LIBRARY NAMES libsodium sodium HINTS ${SODIUM_DIR} ENV SODIUM_DIR
               PATH_SUFFIXES lib x64/Release/v143/dynamic x64/Release/v142/dynamic
                             x64/Release/v143/static x64/Release/v142/static)
  if(NOT SODIUM_INCLUDE_DIR OR NOT SODIUM_LIBRARY)
    message(FATAL_ERROR "libsodium not found: set SODIUM_DIR to its folder (include/sodium.h, lib/)")
  endif()
  add_library(PkgConfig::SODIUM INTERFACE IMPORTED)
  target_include_directories(PkgConfig::SODIUM INTERFACE ${SODIUM_INCLUDE_DIR})
  target_link_libraries(PkgConfig::SODIUM INTERFACE ${SODIUM_LIBRARY})
  # A static libsodium must be told so, or its headers declare every function imported
  # from the DLL.
  if(SODIUM_LIBRARY MATCHES "[/\\]static[/\\]" OR (SODIUM_LIBRARY MATCHES "\\.a$" AND NOT SODIUM_LIBRARY MATCHES "\\.dll\\.a$"))
    target_compile_definitions(PkgConfig::SODIUM INTERFACE SODIUM_STATIC)
  endif()
endif()

if(NOT TARGET PkgConfig::MPV)
  find_path(MPV_INCLUDE_DIR mpv/client.h HINTS ${MPV_DIR} ENV MPV_DIR PATH_SUFFIXES include)
  if(NOT MPV_INCLUDE_DIR)
    message(FATAL_ERROR "mpv headers not found: set MPV_DIR to the mpv development package (include/mpv/client.h)")
  endif()
  add_library(PkgConfig::MPV INTERFACE IMPORTED)
  target_include_directories(PkgConfig::MPV INTERFACE ${MPV_INCLUDE_DIR})
endif()

find_file(ZARVIO_MPV_DLL NAMES libmpv-2.dll mpv-2.dll HINTS ${MPV_DIR} ENV MPV_DIR PATH_SUFFIXES . bin lib)
