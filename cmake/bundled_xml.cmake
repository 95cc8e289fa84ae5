# libxml2 and serd built from their source trees in ${deps} (folders
# libxml2 and serd), as static libraries under the targets the system
# packages give them (LibXml2::LibXml2, PkgConfig::SERD). Included by
# cmake/bundled.cmake for the wheel, and on its own by a build given
# TRELVANIC_XML_SOURCE_DIR (the fuzz build: the XML readers' libraries get the
# targets' instrumentation and sanitizers).

# libxml2 for reading from memory alone: no network, compression, ICU,
# loadable modules or programs. Encodings other than UTF-8 and UTF-16 go
# through the C library's iconv, as with the system's build.
set(BUILD_SHARED_LIBS OFF)
foreach(feature FTP HTTP ICU LZMA ZLIB MODULES PROGRAMS PYTHON TESTS DEBUG DOCB)
  set(LIBXML2_WITH_${feature} OFF)
endforeach()
add_subdirectory("${deps}/libxml2" "${CMAKE_BINARY_DIR}/deps/libxml2" EXCLUDE_FROM_ALL SYSTEM)
# libxml2 calls its callbacks through pointers of other function types,
# which UBSan's function check (clang's, C included) stops at.
if(TRELVANIC_SANITIZE AND CMAKE_C_COMPILER_ID STREQUAL "Clang")
  target_compile_options(LibXml2 PRIVATE -fno-sanitize=function)
endif()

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
# serd 0.30.16 looks at the last byte of a prefix it read as empty (n3.c,
# read_PN_PREFIX_tail: buf[n_bytes - 1] with n_bytes 0, on a Turtle text as
# short as "(>"): the byte before the name, inside serd's own stack, so
# AddressSanitizer stays silent, but UBSan stops at the pointer arithmetic on
# every such input. Only that check is left out of serd.
if(TRELVANIC_SANITIZE)
  target_compile_options(trelvanic_serd PRIVATE -fno-sanitize=pointer-overflow)
endif()

