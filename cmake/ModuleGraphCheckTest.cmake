# Test of the configure-time module graph check (cmake -DWORK_DIR=... -DQS_CMAKE=.../Quillstone.cmake -P): tiny projects
# of two game modules and a plug-in, each with a public header, configured with a cycle, with a plug-in that depends on
# a game module, with a module that includes the plug-in's header which only its dependency declares, and with a sound
# graph whose includes are all declared. The first three must stop the configure step naming the targets; the last must
# pass.
file(REMOVE_RECURSE "${WORK_DIR}")

# a_includes: the headers ModA's source includes.
function(configure_case name a_deps b_deps plugin_deps a_includes)
  set(dir "${WORK_DIR}/${name}")
  foreach(module IN ITEMS Source/ModA Source/ModB Plugins/Plug/Source/Plug)
    get_filename_component(leaf "${module}" NAME)
    file(WRITE "${dir}/${module}/Public/${leaf}.h" "#pragma once\n")
    set(includes "")
    if(leaf STREQUAL "ModA")
      foreach(header IN LISTS a_includes)
        string(APPEND includes "#include \"${header}\"\n")
      endforeach()
    endif()
    file(WRITE "${dir}/${module}/Private/${leaf}.cpp" "${includes}int ${leaf}Anchor() { return 0; }\n")
  endforeach()
  file(WRITE "${dir}/Source/ModA/CMakeLists.txt" "qs_module(NAME ModA ${a_deps})\n")
  file(WRITE "${dir}/Source/ModB/CMakeLists.txt" "qs_module(NAME ModB ${b_deps})\n")
  file(WRITE "${dir}/Plugins/Plug/Source/Plug/CMakeLists.txt" "qs_module(NAME Plug ${plugin_deps})\n")
  file(WRITE "${dir}/CMakeLists.txt"
       "cmake_minimum_required(VERSION 3.25)\nproject(GraphCheck CXX)\nset(QS_BUILD_TESTS OFF)\nset(QS_PCH OFF)\n"
       "include(\"${QS_CMAKE}\")\nadd_subdirectory(Plugins/Plug/Source/Plug)\nadd_subdirectory(Source/ModA)\n"
       "add_subdirectory(Source/ModB)\nqs_finalize_executables()\n")
  execute_process(COMMAND ${CMAKE_COMMAND} -S "${dir}" -B "${dir}/build" RESULT_VARIABLE result OUTPUT_QUIET ERROR_VARIABLE errors)
  string(REPLACE "\n" " " errors "${errors}")
  set(result_${name} ${result} PARENT_SCOPE)
  set(errors_${name} "${errors}" PARENT_SCOPE)
endfunction()

configure_case(cycle "DEPS ModB" "PRIVATE_DEPS ModA" "" "")
configure_case(plugin "" "" "DEPS ModA" "")
configure_case(undeclared "PRIVATE_DEPS ModB" "DEPS Plug" "" "ModB.h;Plug.h")
configure_case(sound "PRIVATE_DEPS ModB Plug" "DEPS Plug" "" "ModA.h;ModB.h;Plug.h")

if(result_cycle EQUAL 0)
  message(FATAL_ERROR "a cycle between two modules passed the check")
endif()
if(NOT errors_cycle MATCHES "a cycle of dependencies: Mod[AB] -> Mod[AB] -> Mod[AB]")
  message(FATAL_ERROR "the cycle's refusal does not name both modules:\n${errors_cycle}")
endif()
if(result_plugin EQUAL 0)
  message(FATAL_ERROR "a plug-in depending on a game module passed the check")
endif()
if(NOT errors_plugin MATCHES "Plug \\(Plugins\\) depends on the game's ModA \\(Source\\)")
  message(FATAL_ERROR "the plug-in's refusal does not name the plug-in and the module:\n${errors_plugin}")
endif()
if(result_undeclared EQUAL 0)
  message(FATAL_ERROR "an include of a module reached only through another dependency passed the check")
endif()
if(NOT errors_undeclared MATCHES "ModA includes \"Plug.h\" of Plug \\(Source/ModA/Private/ModA.cpp\\) without declaring Plug")
  message(FATAL_ERROR "the undeclared include's refusal does not name the target, the header, its module and the source:\n${errors_undeclared}")
endif()
if(errors_undeclared MATCHES "ModB.h")
  message(FATAL_ERROR "a declared include was refused:\n${errors_undeclared}")
endif()
if(NOT result_sound EQUAL 0)
  message(FATAL_ERROR "a graph that runs one way was refused:\n${errors_sound}")
endif()
