# Recast and Detour (navigation meshes), as Debian ships them: headers under recastnavigation/, libRecast,
# libDetour and libDetourCrowd, no pkg-config file.
#
# Detour's polygon references are 32 or 64 bits wide by a define (DT_POLYREF64) that the headers read and the
# library was built with or without; code compiled the other way disagrees with the library on every reference
# it passes or gets back, silently where the width is only in a return value. So the width is a setting, and a
# tiny program compiled with it must link and hand a reference back and forth right before anything is built.
set(QS_DETOUR_POLYREF64 OFF CACHE BOOL "Detour's polygon references are 64 bits wide (the library must be built with DT_POLYREF64)")

function(qs_find_recast)
  find_path(RECAST_INCLUDE_DIR DetourNavMesh.h PATH_SUFFIXES recastnavigation)
  find_library(RECAST_LIBRARY Recast)
  find_library(DETOUR_LIBRARY Detour)
  if(NOT RECAST_INCLUDE_DIR OR NOT EXISTS "${RECAST_INCLUDE_DIR}/Recast.h" OR NOT RECAST_LIBRARY OR NOT DETOUR_LIBRARY)
    message(FATAL_ERROR "Recast and Detour not found (headers ${RECAST_INCLUDE_DIR}, libraries ${RECAST_LIBRARY} ${DETOUR_LIBRARY}); "
                        "install librecast-dev.")
  endif()
  set(definitions "")
  set(width 32)
  if(QS_DETOUR_POLYREF64)
    set(definitions DT_POLYREF64=1)
    set(width 64)
  endif()
  set(checked "${definitions};${RECAST_INCLUDE_DIR};${RECAST_LIBRARY};${DETOUR_LIBRARY}")
  if(NOT DEFINED CACHE{QS_RECAST_CHECKED} OR NOT "$CACHE{QS_RECAST_CHECKED}" STREQUAL "${checked}")
    set(flags "")
    foreach(definition IN LISTS definitions)
      list(APPEND flags "-D${definition}")
    endforeach()
    try_run(run_result compile_result
      SOURCES "${CMAKE_CURRENT_FUNCTION_LIST_DIR}/DetourPolyRefCheck.cpp"
      COMPILE_DEFINITIONS ${flags}
      CMAKE_FLAGS "-DINCLUDE_DIRECTORIES=${RECAST_INCLUDE_DIR}"
      LINK_LIBRARIES ${DETOUR_LIBRARY} ${RECAST_LIBRARY}
      CXX_STANDARD 20
      COMPILE_OUTPUT_VARIABLE compile_output
      RUN_OUTPUT_VARIABLE run_output)
    if(NOT compile_result)
      message(FATAL_ERROR "Detour: headers read with ${width}-bit polygon references (QS_DETOUR_POLYREF64=${QS_DETOUR_POLYREF64}) "
                          "and the library ${DETOUR_LIBRARY} disagree on the width of dtPolyRef, or the check does not build:\n${compile_output}")
    endif()
    if(NOT run_result EQUAL 0)
      message(FATAL_ERROR "Detour: headers read with ${width}-bit polygon references (QS_DETOUR_POLYREF64=${QS_DETOUR_POLYREF64}) "
                          "and the library ${DETOUR_LIBRARY} disagree on the width of dtPolyRef: ${run_output}")
    endif()
    set(QS_RECAST_CHECKED "${checked}" CACHE INTERNAL "Recast settings the polygon-reference check passed with")
  endif()
  set(RECAST_INCLUDE_DIR "${RECAST_INCLUDE_DIR}" PARENT_SCOPE)
  set(RECAST_DEFINITIONS "${definitions}" PARENT_SCOPE)
  set(RECAST_LIBRARIES "${DETOUR_LIBRARY};${RECAST_LIBRARY}" PARENT_SCOPE)
  # The crowd's avoidance (the AI area's crowd manager), built in the same distribution as Detour.
  find_library(DETOUR_CROWD_LIBRARY DetourCrowd)
  if(NOT DETOUR_CROWD_LIBRARY OR NOT EXISTS "${RECAST_INCLUDE_DIR}/DetourCrowd.h")
    message(FATAL_ERROR "DetourCrowd not found (headers ${RECAST_INCLUDE_DIR}, library ${DETOUR_CROWD_LIBRARY}); install librecast-dev.")
  endif()
  set(DETOUR_CROWD_LIBRARIES "${DETOUR_CROWD_LIBRARY};${DETOUR_LIBRARY};${RECAST_LIBRARY}" PARENT_SCOPE)
endfunction()
