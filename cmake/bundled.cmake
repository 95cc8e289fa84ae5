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

include(cmake/bundled_xml.cmake)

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
