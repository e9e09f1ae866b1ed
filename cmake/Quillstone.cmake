# Helpers that give every platform area and game module the same shape:
#   one static library per module, its Public/ headers exported, its tests in Tests/ as one executable.
#
# Registration happens in static initialisers (classes, console variables, native tags, modules), so
# every executable links its internal libraries whole-archive: nothing that only registers itself may be dropped.

function(_qs_collect_sources out dir)
  file(GLOB_RECURSE _srcs CONFIGURE_DEPENDS "${dir}/*.cpp" "${dir}/*.h")
  list(FILTER _srcs EXCLUDE REGEX "/Tests/")
  set(${out} ${_srcs} PARENT_SCOPE)
endfunction()

# Libraries link each other normally and record their internal dependencies, public and private alike; every
# executable is then linked with the whole closure of its internal libraries whole-archive (qs_finalize_executables).
function(_qs_link_internal target scope)
  target_link_libraries(${target} ${scope} ${ARGN})
  set_property(TARGET ${target} APPEND PROPERTY QS_DEPS ${ARGN})
endfunction()

# Registers an executable for whole-archive linking of its internal libraries.
function(qs_executable target)
  set_property(GLOBAL APPEND PROPERTY QS_EXECUTABLES ${target})
endfunction()

function(_qs_closure out)
  set(result "")
  set(queue ${ARGN})
  while(queue)
    list(POP_FRONT queue item)
    if(NOT TARGET ${item})
      continue()
    endif()
    get_target_property(internal ${item} QS_INTERNAL)
    if(NOT internal OR item IN_LIST result)
      continue()
    endif()
    list(APPEND result ${item})
    get_target_property(deps ${item} QS_DEPS)
    if(deps)
      list(APPEND queue ${deps})
    endif()
  endwhile()
  set(${out} ${result} PARENT_SCOPE)
endfunction()

# Call once at the end of the top-level CMakeLists, when every target exists.
function(qs_finalize_executables)
  get_property(exes GLOBAL PROPERTY QS_EXECUTABLES)
  foreach(exe IN LISTS exes)
    get_target_property(deps ${exe} QS_DEPS)
    if(NOT deps)
      continue()
    endif()
    _qs_closure(libs ${deps})
    set(files "")
    foreach(lib IN LISTS libs)
      list(APPEND files "$<TARGET_FILE:${lib}>")
    endforeach()
    target_link_options(${exe} PRIVATE "LINKER:--whole-archive" ${files} "LINKER:--no-whole-archive")
  endforeach()
endfunction()

# Dependencies: DEPS are what the public headers include (users of the module get them too), PRIVATE_DEPS what
# only its sources include. A module declares every module whose headers it includes, even when another
# dependency would bring it along.

# qs_platform_area(NAME <Area> [DEPS <targets...>] [PRIVATE_DEPS <targets...>] [LIBS <external libs...>]
#                  [PRIVATE_LIBS <external libs...>] [TEST_DEPS <targets for the tests...>])
# A platform area lives in Platform/<Area>/ and is included as "<Area>/Header.h".
function(qs_platform_area)
  cmake_parse_arguments(A "" "NAME" "DEPS;PRIVATE_DEPS;LIBS;PRIVATE_LIBS;TEST_DEPS" ${ARGN})
  set(dir "${CMAKE_CURRENT_SOURCE_DIR}/${A_NAME}")
  _qs_collect_sources(srcs "${dir}")
  set(target "Platform${A_NAME}")
  add_library(${target} STATIC ${srcs})
  set_target_properties(${target} PROPERTIES QS_INTERNAL TRUE)
  target_include_directories(${target} PUBLIC "${CMAKE_CURRENT_SOURCE_DIR}")
  _qs_link_deps(${target})
  _qs_set_module_name(${target} ${target} "")
  _qs_add_tests(${target} "${dir}/Tests" ${A_TEST_DEPS})
endfunction()

# qs_module(NAME <Module> [DEPS <targets...>] [PRIVATE_DEPS <targets...>] [LIBS <external libs...>]
#           [PRIVATE_LIBS <external libs...>] [TEST_DEPS <targets for the tests...>])
# A game module lives in the current directory: Public/ is exported, Private/ and the rest are internal. Its tests
# also reach Private/ (the implementation classes, which other modules never name).
function(qs_module)
  cmake_parse_arguments(A "" "NAME;DIR" "DEPS;PRIVATE_DEPS;LIBS;PRIVATE_LIBS;TEST_DEPS" ${ARGN})
  if(A_DIR)
    set(dir "${A_DIR}")
  else()
    set(dir "${CMAKE_CURRENT_SOURCE_DIR}")
  endif()
  _qs_collect_sources(srcs "${dir}")
  add_library(${A_NAME} STATIC ${srcs})
  set_target_properties(${A_NAME} PROPERTIES QS_INTERNAL TRUE)
  if(EXISTS "${dir}/Public")
    target_include_directories(${A_NAME} PUBLIC "${dir}/Public")
  endif()
  if(EXISTS "${dir}/Private")
    target_include_directories(${A_NAME} PRIVATE "${dir}/Private")
  endif()
  if(NOT EXISTS "${dir}/Public" AND NOT EXISTS "${dir}/Private")
    target_include_directories(${A_NAME} PUBLIC "${dir}")
  endif()
  _qs_link_deps(${A_NAME})
  # A module under Plugins/<Plugin>/Source/<Module> belongs to that plug-in; game modules to none.
  set(plugin "")
  if(dir MATCHES "/Plugins/(.+)/Source/[^/]+$")
    get_filename_component(plugin "${CMAKE_MATCH_1}" NAME)
  endif()
  _qs_set_module_name(${A_NAME} ${A_NAME} "${plugin}")
  _qs_add_tests(${A_NAME} "${dir}/Tests" ${A_TEST_DEPS})
  if(TARGET ${A_NAME}Tests AND EXISTS "${dir}/Private")
    target_include_directories(${A_NAME}Tests PRIVATE "${dir}/Private")
  endif()
endfunction()

# The DEPS, PRIVATE_DEPS, LIBS and PRIVATE_LIBS of the calling qs_module or qs_platform_area.
macro(_qs_link_deps target)
  _qs_link_internal(${target} PUBLIC ${A_DEPS})
  _qs_link_internal(${target} PRIVATE ${A_PRIVATE_DEPS})
  if(A_LIBS)
    target_link_libraries(${target} PUBLIC ${A_LIBS})
  endif()
  if(A_PRIVATE_LIBS)
    target_link_libraries(${target} PRIVATE ${A_PRIVATE_LIBS})
  endif()
endmacro()

# The module (and plug-in) a target's sources belong to, for what they register at static
# initialisation (native gameplay tags record their module).
function(_qs_set_module_name target module plugin)
  target_compile_definitions(${target} PRIVATE QS_MODULE_NAME="${module}" QS_PLUGIN_NAME="${plugin}")
endfunction()

function(_qs_add_tests target testdir)
  if(NOT QS_BUILD_TESTS OR NOT EXISTS "${testdir}")
    return()
  endif()
  file(GLOB_RECURSE tsrcs CONFIGURE_DEPENDS "${testdir}/*.cpp" "${testdir}/*.h")
  if(NOT tsrcs)
    return()
  endif()
  set(test_target "${target}Tests")
  add_executable(${test_target} ${tsrcs})
  target_include_directories(${test_target} PRIVATE "${testdir}")
  _qs_link_internal(${test_target} PRIVATE ${target} PlatformTestMain ${ARGN})
  target_link_libraries(${test_target} PRIVATE GTest::gtest GTest::gmock)
  _qs_set_module_name(${test_target} ${test_target} "")
  qs_executable(${test_target})
  gtest_discover_tests(${test_target} DISCOVERY_TIMEOUT 60 PROPERTIES TIMEOUT 300)
endfunction()

# qs_fuzz_target(NAME <Target> SOURCES <entry point...> [SEEDS <seed writer...>] DEPS <targets...>)
# A libFuzzer target (with QS_FUZZ), built into <build>/fuzz/; its optional seed writer, <Target>Seeds,
# takes the corpus directory to fill. tools/fuzz.sh builds and runs every one of them.
function(qs_fuzz_target)
  cmake_parse_arguments(A "" "NAME" "SOURCES;SEEDS;DEPS" ${ARGN})
  add_executable(${A_NAME} ${A_SOURCES})
  target_link_options(${A_NAME} PRIVATE -fsanitize=fuzzer)
  _qs_link_internal(${A_NAME} PRIVATE ${A_DEPS})
  set_target_properties(${A_NAME} PROPERTIES RUNTIME_OUTPUT_DIRECTORY "${CMAKE_BINARY_DIR}/fuzz")
  qs_executable(${A_NAME})
  if(NOT TARGET QSFuzzTargets)
    add_custom_target(QSFuzzTargets)
  endif()
  add_dependencies(QSFuzzTargets ${A_NAME})
  if(A_SEEDS)
    add_executable(${A_NAME}Seeds ${A_SEEDS})
    _qs_link_internal(${A_NAME}Seeds PRIVATE ${A_DEPS})
    set_target_properties(${A_NAME}Seeds PROPERTIES RUNTIME_OUTPUT_DIRECTORY "${CMAKE_BINARY_DIR}/fuzz")
    qs_executable(${A_NAME}Seeds)
    add_dependencies(QSFuzzTargets ${A_NAME}Seeds)
  endif()
endfunction()
