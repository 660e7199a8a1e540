# Every library the project uses, from Debian 12 packages (scripts/bootstrap installs them).
find_package(PkgConfig REQUIRED)
pkg_check_modules(SDL2 REQUIRED IMPORTED_TARGET sdl2)
pkg_check_modules(EPOXY REQUIRED IMPORTED_TARGET epoxy)
pkg_check_modules(FREETYPE REQUIRED IMPORTED_TARGET freetype2)
pkg_check_modules(FONTCONFIG REQUIRED IMPORTED_TARGET fontconfig)
pkg_check_modules(GST REQUIRED IMPORTED_TARGET gstreamer-1.0)
pkg_check_modules(GSTBASE REQUIRED IMPORTED_TARGET gstreamer-base-1.0)
pkg_check_modules(GTK3 REQUIRED IMPORTED_TARGET gtk+-3.0)
pkg_check_modules(PNG REQUIRED IMPORTED_TARGET libpng)
pkg_check_modules(ZLIB REQUIRED IMPORTED_TARGET zlib)
pkg_check_modules(X11 REQUIRED IMPORTED_TARGET x11)
pkg_check_modules(XEXT REQUIRED IMPORTED_TARGET xext)
find_package(Threads REQUIRED)
find_package(Boost 1.74 REQUIRED COMPONENTS serialization filesystem)
find_package(GTest REQUIRED)
find_package(benchmark)

find_library(LOKI_LIBRARY NAMES loki PATHS /usr/lib REQUIRED)
find_path(LOKI_INCLUDE_DIR loki/SmallObj.h REQUIRED)
add_library(Loki::Loki UNKNOWN IMPORTED)
set_target_properties(Loki::Loki PROPERTIES
  IMPORTED_LOCATION ${LOKI_LIBRARY}
  INTERFACE_INCLUDE_DIRECTORIES ${LOKI_INCLUDE_DIR})
