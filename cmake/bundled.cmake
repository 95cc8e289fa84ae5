# Dependencies built from their sources as part of this build, linked
# statically into the module (the wheel build: scripts/build-wheel).
#
# TRELVANIC_DEPS_SOURCE_DIR holds one unpacked source tree per dependency, in
# folders named abseil, fmt, serd, libxml2 and zlib. Each is added with
# EXCLUDE_FROM_ALL, so only the parts the libraries link are compiled (of
# abseil: the hash containers and what they need), and as SYSTEM, so their
# headers raise no warnings here. The targets keep the names the system
# packages give them (absl::*, fmt::fmt, PkgConfig::SERD, LibXml2::LibXml2,
# ZLIB::ZLIB),
# so the libraries' CMakeLists.txt files read the same either way.
set(BUILD_SHARED_LIBS OFF)
set(deps "${TRELVANIC_DEPS_SOURCE_DIR}")
foreach(dep abseil fmt serd libxml2 zlib)
  if(NOT EXISTS "${deps}/${dep}")
    message(FATAL_ERROR "TRELVANIC_DEPS_SOURCE_DIR has no ${dep} folder: ${deps}")
  endif()
endforeach()

set(ABSL_PROPAGATE_CXX_STD ON)
set(ABSL_ENABLE_INSTALL OFF)
set(ABSL_BUILD_TESTING OFF)
add_subdirectory("${deps}/abseil" "${CMAKE_BINARY_DIR}/deps/abseil" EXCLUDE_FROM_ALL SYSTEM)

set(FMT_INSTALL OFF)
set(FMT_TEST OFF)
set(FMT_DOC OFF)
add_subdirectory("${deps}/fmt" "${CMAKE_BINARY_DIR}/deps/fmt" EXCLUDE_FROM_ALL SYSTEM)

# libxml2 for reading from memory alone: no network, compression, ICU,
# loadable modules or programs. Encodings other than UTF-8 and UTF-16 go
# through the C library's iconv, as with the system's build.
foreach(feature FTP HTTP ICU LZMA ZLIB MODULES PROGRAMS PYTHON TESTS DEBUG DOCB)
  set(LIBXML2_WITH_${feature} OFF)
endforeach()
add_subdirectory("${deps}/libxml2" "${CMAKE_BINARY_DIR}/deps/libxml2" EXCLUDE_FROM_ALL SYSTEM)

# serd is a handful of C files: compiled here rather than through its own
# build (meson).
enable_language(C)
file(GLOB serd_sources "${deps}/serd/src/*.c")
list(REMOVE_ITEM serd_sources "${deps}/serd/src/serdi.c")
add_library(trelvanic_serd STATIC ${serd_sources})
target_include_directories(trelvanic_serd SYSTEM PUBLIC "${deps}/serd/include")
target_include_directories(trelvanic_serd PRIVATE "${deps}/serd/src")
target_compile_definitions(trelvanic_serd PUBLIC SERD_STATIC PRIVATE SERD_INTERNAL _POSIX_C_SOURCE=200809L)
set_target_properties(trelvanic_serd PROPERTIES C_STANDARD 99 C_VISIBILITY_PRESET hidden)
add_library(PkgConfig::SERD ALIAS trelvanic_serd)

# zlib likewise: its library is the C files at the top of its tree.
file(GLOB zlib_sources "${deps}/zlib/*.c")
add_library(trelvanic_zlib STATIC ${zlib_sources})
target_include_directories(trelvanic_zlib SYSTEM PUBLIC "${deps}/zlib")
# What zlib's configure would find here (its gz* file functions use both).
target_compile_definitions(trelvanic_zlib PRIVATE HAVE_UNISTD_H HAVE_STDARG_H)
set_target_properties(trelvanic_zlib PROPERTIES C_VISIBILITY_PRESET hidden)
add_library(ZLIB::ZLIB ALIAS trelvanic_zlib)

# Their licences travel with the module they are linked into: each one's
# notice goes into the wheel's metadata folder, beside the project's own.
if(DEFINED SKBUILD_METADATA_DIR)
  foreach(notice abseil/LICENSE fmt/LICENSE.rst serd/COPYING libxml2/Copyright zlib/LICENSE)
    get_filename_component(dep "${notice}" DIRECTORY)
    install(FILES "${deps}/${notice}" DESTINATION "${SKBUILD_METADATA_DIR}/licenses/${dep}")
  endforeach()
endif()
