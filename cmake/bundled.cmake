# Dependencies built from their sources as part of this build, linked
# statically into the module (the wheel build: scripts/build-wheel).
#
# TRELVANIC_DEPS_SOURCE_DIR holds one unpacked source tree per dependency, in
# folders named abseil, fmt, serd, libxml2 and zlib. Each is added with
# EXCLUDE_FROM_ALL, so only the parts the libraries link are compiled, and as
# SYSTEM, so their headers raise no warnings here (abseil is the exception:
# a library of the few sources used, below). The targets keep the names the system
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

# Of abseil, the hash containers, FunctionRef and InlinedVector are used: headers
# but for the few sources below, one library. abseil's own CMake build is not
# added: its targets depend on each other far beyond what is linked (the hash
# table's sampler on the mutex, the clock and the time zones, the strings on
# cords), and all of that would be compiled to link these. Should a library
# come to use more of abseil, the link names the missing symbols and its
# source joins the list.
set(absl_sources
  container/internal/raw_hash_set.cc  # the tables' control bytes, rehashing in place
  hash/internal/hash.cc hash/internal/city.cc hash/internal/low_level_hash.cc  # absl::Hash
  base/internal/throw_delegate.cc  # std::out_of_range and the like, thrown from the containers
  base/internal/raw_logging.cc)  # the fatal message of a table grown past its size
list(TRANSFORM absl_sources PREPEND "${deps}/abseil/absl/")
add_library(trelvanic_absl STATIC ${absl_sources})
target_include_directories(trelvanic_absl SYSTEM PUBLIC "${deps}/abseil")
foreach(name flat_hash_map flat_hash_set hash function_ref inlined_vector)
  add_library(absl::${name} ALIAS trelvanic_absl)
endforeach()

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
