# Bullet, double precision: world coordinates stay double from the game to the collision world.
#
# Debian ships the single- and double-precision builds side by side; a header compiled with one and a library
# built with the other disagree on every structure's layout without a word. So the flags are taken from the
# package as they stand, checked against the libraries' suffix, and a tiny program linked the same way must
# answer one ray test right before anything is built with them.
set(QS_BULLET_PACKAGE bullet-float64)

function(qs_find_bullet)
  pkg_check_modules(BULLET REQUIRED IMPORTED_TARGET ${QS_BULLET_PACKAGE})
  set(double_flag OFF)
  if("-DBT_USE_DOUBLE_PRECISION" IN_LIST BULLET_CFLAGS)
    set(double_flag ON)
  endif()
  set(double_libs OFF)
  set(single_libs OFF)
  foreach(lib IN LISTS BULLET_LIBRARIES)
    if(lib MATCHES "-float64$")
      set(double_libs ON)
    else()
      set(single_libs ON)
    endif()
  endforeach()
  if(NOT double_flag STREQUAL double_libs OR (double_libs AND single_libs))
    message(FATAL_ERROR "${QS_BULLET_PACKAGE}: its compile flags (${BULLET_CFLAGS}) and its libraries (${BULLET_LIBRARIES}) "
                        "disagree on double precision; install a consistent ${QS_BULLET_PACKAGE} (libbullet-dev).")
  endif()
  if(NOT double_flag)
    message(FATAL_ERROR "${QS_BULLET_PACKAGE} is not a double-precision build (no -DBT_USE_DOUBLE_PRECISION in its flags).")
  endif()

  if(NOT DEFINED CACHE{QS_BULLET_CHECKED_FLAGS} OR NOT "$CACHE{QS_BULLET_CHECKED_FLAGS}" STREQUAL "${BULLET_CFLAGS};${BULLET_LINK_LIBRARIES}")
    try_run(run_result compile_result
      SOURCES "${CMAKE_CURRENT_FUNCTION_LIST_DIR}/BulletPrecisionCheck.cpp"
      COMPILE_DEFINITIONS ${BULLET_CFLAGS}
      LINK_LIBRARIES ${BULLET_LINK_LIBRARIES}
      CXX_STANDARD 20
      COMPILE_OUTPUT_VARIABLE compile_output
      RUN_OUTPUT_VARIABLE run_output)
    if(NOT compile_result)
      message(FATAL_ERROR "${QS_BULLET_PACKAGE}: a program compiled with its flags does not build:\n${compile_output}")
    endif()
    if(NOT run_result EQUAL 0)
      message(FATAL_ERROR "${QS_BULLET_PACKAGE}: its headers and libraries disagree (a ray against a unit sphere answered wrong): ${run_output}")
    endif()
    set(QS_BULLET_CHECKED_FLAGS "${BULLET_CFLAGS};${BULLET_LINK_LIBRARIES}" CACHE INTERNAL "Bullet flags the precision check passed with")
  endif()
  set(BULLET_CFLAGS "${BULLET_CFLAGS}" PARENT_SCOPE)
  set(BULLET_LINK_LIBRARIES "${BULLET_LINK_LIBRARIES}" PARENT_SCOPE)
endfunction()
