# Test of the configure-time Detour check (cmake -DWORK_DIR=... -DRECAST_CMAKE=... -P): headers read with a width of
# dtPolyRef that the installed library was not built with must stop the configure step, naming the disagreement.
file(REMOVE_RECURSE "${WORK_DIR}")
file(WRITE "${WORK_DIR}/project/CMakeLists.txt"
     "cmake_minimum_required(VERSION 3.25)\nproject(RecastCheck CXX)\ninclude(\"${RECAST_CMAKE}\")\nqs_find_recast()\n")
foreach(width IN ITEMS ON OFF)
  execute_process(COMMAND ${CMAKE_COMMAND} -S ${WORK_DIR}/project -B ${WORK_DIR}/build-${width} -DQS_DETOUR_POLYREF64=${width}
                  RESULT_VARIABLE result OUTPUT_QUIET ERROR_VARIABLE errors)
  set(passed-${width} ${result})
  string(REPLACE "\n" " " errors-${width} "${errors}")
endforeach()
# The installed library has one width: exactly one setting passes, and the other names the disagreement.
if(passed-ON EQUAL 0 AND passed-OFF EQUAL 0)
  message(FATAL_ERROR "both widths of dtPolyRef passed the check")
endif()
if(NOT passed-ON EQUAL 0 AND NOT passed-OFF EQUAL 0)
  message(FATAL_ERROR "neither width of dtPolyRef passed the check:\n${errors-ON}\n${errors-OFF}")
endif()
foreach(width IN ITEMS ON OFF)
  if(NOT passed-${width} EQUAL 0 AND NOT errors-${width} MATCHES "disagree on the width of dtPolyRef")
    message(FATAL_ERROR "QS_DETOUR_POLYREF64=${width} failed without naming the width:\n${errors-${width}}")
  endif()
endforeach()
