# Test of the configure-time module graph check (cmake -DWORK_DIR=... -DQS_CMAKE=.../Quillstone.cmake -P): tiny projects
# of two game modules and a plug-in, configured with a cycle, with a plug-in that depends on a game module and with a
# sound graph. The first two must stop the configure step naming the targets; the last must pass.
file(REMOVE_RECURSE "${WORK_DIR}")

function(configure_case name a_deps b_deps plugin_deps)
  set(dir "${WORK_DIR}/${name}")
  foreach(module IN ITEMS Source/ModA Source/ModB Plugins/Plug/Source/Plug)
    get_filename_component(leaf "${module}" NAME)
    file(WRITE "${dir}/${module}/${leaf}.cpp" "int ${leaf}Anchor() { return 0; }\n")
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

configure_case(cycle "DEPS ModB" "PRIVATE_DEPS ModA" "")
configure_case(plugin "" "" "DEPS ModA")
configure_case(sound "DEPS ModB" "" "")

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
if(NOT result_sound EQUAL 0)
  message(FATAL_ERROR "a graph that runs one way was refused:\n${errors_sound}")
endif()
