# GoogleTest built here from the sources Debian's googletest package ships, for builds
# that cannot link Debian's libgtest: another platform, or another standard library.
# Defines the targets gtest and gtest_main, or sets FIZZ_GOOGLETEST_MISSING.
set(FIZZ_GOOGLETEST_SOURCE /usr/src/googletest CACHE PATH "GoogleTest sources to build")
if(NOT EXISTS ${FIZZ_GOOGLETEST_SOURCE}/CMakeLists.txt)
  message(STATUS "No GoogleTest sources at ${FIZZ_GOOGLETEST_SOURCE}: the tests are not built")
  set(FIZZ_GOOGLETEST_MISSING ON)
  return()
endif()
set(INSTALL_GTEST OFF CACHE BOOL "" FORCE)
set(BUILD_GMOCK OFF CACHE BOOL "" FORCE)
set(gtest_force_shared_crt ON CACHE BOOL "" FORCE)
# GoogleTest's own code is not held to our warning flags.
set(fizz_saved_options "${CMAKE_CXX_FLAGS}")
get_directory_property(fizz_saved_compile_options COMPILE_OPTIONS)
set_property(DIRECTORY PROPERTY COMPILE_OPTIONS "")
add_subdirectory(${FIZZ_GOOGLETEST_SOURCE} ${CMAKE_BINARY_DIR}/googletest EXCLUDE_FROM_ALL)
set_property(DIRECTORY PROPERTY COMPILE_OPTIONS "${fizz_saved_compile_options}")
