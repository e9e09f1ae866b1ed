# Test of the configure-time Bullet check (cmake -DWORK_DIR=... -DBULLET_CMAKE=... -P): pkg-config files whose
# flags and libraries disagree on precision must stop the configure step with a message naming the package.
file(REMOVE_RECURSE "${WORK_DIR}")
file(WRITE "${WORK_DIR}/project/CMakeLists.txt"
     "cmake_minimum_required(VERSION 3.25)\nproject(BulletCheck CXX)\nfind_package(PkgConfig REQUIRED)\ninclude(\"${BULLET_CMAKE}\")\nqs_find_bullet()\n")
foreach(case IN ITEMS double-libraries-without-the-flag the-flag-with-single-libraries)
  if(case STREQUAL "double-libraries-without-the-flag")
    set(cflags "-I/usr/include/bullet")
    set(libs "-lBulletCollision-float64 -lLinearMath-float64")
  else()
    set(cflags "-DBT_USE_DOUBLE_PRECISION -I/usr/include/bullet")
    set(libs "-lBulletCollision -lLinearMath")
  endif()
  file(WRITE "${WORK_DIR}/pc-${case}/bullet-float64.pc" "Name: bullet\nDescription: test\nVersion: 3.24\nLibs: ${libs}\nCflags: ${cflags}\n")
  execute_process(COMMAND ${CMAKE_COMMAND} -E env PKG_CONFIG_LIBDIR=${WORK_DIR}/pc-${case} PKG_CONFIG_PATH=
                          ${CMAKE_COMMAND} -S ${WORK_DIR}/project -B ${WORK_DIR}/build-${case}
                  RESULT_VARIABLE result OUTPUT_QUIET ERROR_VARIABLE errors)
  if(result EQUAL 0)
    message(FATAL_ERROR "${case}: the configure step passed")
  endif()
  string(REPLACE "\n" " " errors "${errors}")
  string(REGEX REPLACE " +" " " errors "${errors}")
  if(NOT errors MATCHES "bullet-float64: its compile flags .* disagree on double precision")
    message(FATAL_ERROR "${case}: the configure step failed without naming the package:\n${errors}")
  endif()
endforeach()
