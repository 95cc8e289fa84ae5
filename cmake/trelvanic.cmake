# Precompiled headers (TRELVANIC_PCH). Most of an unoptimised compile is parsing
# the standard library, abseil's hash containers and fmt (and GoogleTest in the
# tests), so each build parses them once: one owner target builds the header and
# every library (and, with GoogleTest added, every test program) reuses it. GCC
# takes a reused header only where the flags and the definitions it depends on
# match (fmt's among them, so every user links fmt as the owner does) and says
# so otherwise (-Winvalid-pch, an error under TRELVANIC_WERROR). Optimised
# builds do without: GCC 12 reports out-of-bounds copies inside std::string
# that cannot happen (-Warray-bounds) when it reads these headers precompiled.
set(TRELVANIC_PCH_HEADERS
  <algorithm> <array> <chrono> <cstddef> <cstdint> <cstdio> <cstdlib> <cstring>
  <expected> <functional> <memory> <optional> <span> <string> <string_view>
  <utility> <variant> <vector>
  <absl/container/flat_hash_map.h> <absl/container/flat_hash_set.h> <fmt/format.h>)
set(TRELVANIC_PCH_DEPS fmt::fmt absl::flat_hash_map absl::flat_hash_set)

# trelvanic_pch_owner(<target> [TEST])
#
# Declares the target that builds the precompiled header: an object library
# compiled as the libraries are or, with TEST, a program compiled as the test
# programs are (position-independent executable code) that adds GoogleTest.
#
# TRELVANIC_TEST_PCH builds the test programs' header alone (the wheel's tree:
# its libraries are optimised, and their unity batches parse the headers a few
# times only, but the tests' 170 unoptimised sources spend about 40% of their
# compile parsing GoogleTest and the standard library).
function(trelvanic_pch_owner target)
  cmake_parse_arguments(ARG "TEST" "" "" ${ARGN})
  if(NOT TRELVANIC_PCH AND NOT (ARG_TEST AND TRELVANIC_TEST_PCH))
    return()
  endif()
  set(source ${PROJECT_SOURCE_DIR}/cmake/pch_owner.cpp)
  if(ARG_TEST)
    add_executable(${target} ${source})
    target_link_libraries(${target} PRIVATE ${TRELVANIC_PCH_DEPS} GTest::gtest GTest::gtest_main GTest::gmock)
    target_precompile_headers(${target} PRIVATE ${TRELVANIC_PCH_HEADERS} <gtest/gtest.h> <gmock/gmock.h>)
    # Built with the options of the test programs that reuse it (clang refuses a header
    # built at another optimisation level).
    target_compile_options(${target} PRIVATE ${TRELVANIC_TEST_COMPILE_OPTIONS})
  else()
    add_library(${target} OBJECT ${source})
    target_link_libraries(${target} PRIVATE ${TRELVANIC_PCH_DEPS})
    target_precompile_headers(${target} PRIVATE ${TRELVANIC_PCH_HEADERS})
  endif()
endfunction()

# trelvanic_reuse_pch(<target> <owner>)
function(trelvanic_reuse_pch target owner)
  if(TARGET ${owner})
    target_link_libraries(${target} PRIVATE ${TRELVANIC_PCH_DEPS})
    target_precompile_headers(${target} REUSE_FROM ${owner})
  endif()
endfunction()

# trelvanic_library(<name> [DEPS <targets>...])
#
# Declares the static library `trelvanic_<name>` from every .cpp below the
# calling folder. A folder without sources yet becomes an interface library,
# so dependents can name it before it has code.
#
# TRELVANIC_UNITY compiles a library's sources eight to a translation unit
# (CMake's unity build; TRELVANIC_UNITY_BATCH_SIZE sets how many, 0 all of a
# library's): an unoptimised build spends most of its time on what every source
# instantiates again (the standard library's, abseil's and fmt's templates),
# which a batch instantiates once. So that any batch compiles, what one source
# keeps to itself (its anonymous namespace) is named apart from what the other
# sources of its library keep.
function(trelvanic_library name)
  cmake_parse_arguments(ARG "" "" "DEPS" ${ARGN})
  file(GLOB_RECURSE sources CONFIGURE_DEPENDS "${CMAKE_CURRENT_SOURCE_DIR}/*.cpp")
  set(target trelvanic_${name})
  if(sources)
    add_library(${target} STATIC ${sources})
    target_include_directories(${target} PUBLIC ${PROJECT_SOURCE_DIR})
    target_link_libraries(${target} PUBLIC ${ARG_DEPS})
    trelvanic_reuse_pch(${target} trelvanic_pch)
    if(TRELVANIC_UNITY)
      set_target_properties(${target} PROPERTIES UNITY_BUILD ON UNITY_BUILD_BATCH_SIZE ${TRELVANIC_UNITY_BATCH_SIZE})
      if(CMAKE_CXX_COMPILER_ID STREQUAL "GNU")
        # GCC keeps quiet about a type with linkage holding a type of the
        # anonymous namespace in the main file only: in a batch, the sources
        # are included files, and the warning would be about nothing a header
        # shares.
        target_compile_options(${target} PRIVATE -Wno-subobject-linkage)
      endif()
    endif()
  else()
    add_library(${target} INTERFACE)
    target_include_directories(${target} INTERFACE ${PROJECT_SOURCE_DIR})
    target_link_libraries(${target} INTERFACE ${ARG_DEPS})
  endif()
endfunction()

# trelvanic_test(<name> [DEPS <targets>...] [SKIP <files>...])
#
# One GoogleTest program per library: every .cpp in tests/cpp/<name>/ but
# those named after SKIP.
function(trelvanic_test name)
  cmake_parse_arguments(ARG "" "" "DEPS;SKIP" ${ARGN})
  file(GLOB sources CONFIGURE_DEPENDS "${CMAKE_CURRENT_SOURCE_DIR}/${name}/*.cpp")
  foreach(skipped IN LISTS ARG_SKIP)
    list(REMOVE_ITEM sources "${CMAKE_CURRENT_SOURCE_DIR}/${name}/${skipped}")
  endforeach()
  if(NOT sources)
    return()
  endif()
  add_executable(test_${name} ${sources})
  target_link_libraries(test_${name} PRIVATE trelvanic_${name} ${ARG_DEPS} GTest::gtest GTest::gtest_main GTest::gmock)
  target_compile_definitions(test_${name} PRIVATE
    TRELVANIC_SOURCE_DIR="${PROJECT_SOURCE_DIR}"
    TRELVANIC_TEST_DATA="${PROJECT_SOURCE_DIR}/tests/data")
  trelvanic_reuse_pch(test_${name} trelvanic_test_pch)
  target_compile_options(test_${name} PRIVATE ${TRELVANIC_TEST_COMPILE_OPTIONS})
  # TRELVANIC_UNITY compiles the test programs' sources in batches too. A test source keeps its
  # fixtures and helpers in `inline namespace TRELVANIC_TEST_LOCAL { ... }`: an anonymous
  # namespace when compiled alone, and in a batch a namespace named for the source (CMake's
  # unique id), so that the sources of a batch, whose helpers share names (Case, parse, ...),
  # keep theirs apart. A helper two sources need is shared from a header, not copied: a call
  # whose arguments bring both copies in (argument-dependent lookup) is ambiguous in a batch.
  if(TRELVANIC_UNITY)
    set_target_properties(test_${name} PROPERTIES UNITY_BUILD ON UNITY_BUILD_BATCH_SIZE ${TRELVANIC_UNITY_BATCH_SIZE}
                          UNITY_BUILD_UNIQUE_ID TRELVANIC_TEST_LOCAL)
    if(CMAKE_CXX_COMPILER_ID STREQUAL "GNU")
      target_compile_options(test_${name} PRIVATE -Wno-subobject-linkage)
    endif()
  else()
    target_compile_definitions(test_${name} PRIVATE TRELVANIC_TEST_LOCAL=)
  endif()
  add_test(NAME ${name} COMMAND test_${name})
  set_tests_properties(${name} PROPERTIES TIMEOUT 600)
endfunction()
