# Native builds use the system's GoogleTest; the cross builds compile it from
# the sources the distribution ships so the tests run on the Windows target.
if(CMAKE_CROSSCOMPILING)
  set(VT_GTEST_SOURCE /usr/src/googletest CACHE PATH "GoogleTest sources")
  set(INSTALL_GTEST OFF CACHE BOOL "" FORCE)
  set(BUILD_GMOCK ON CACHE BOOL "" FORCE)
  add_subdirectory(${VT_GTEST_SOURCE} ${CMAKE_BINARY_DIR}/googletest EXCLUDE_FROM_ALL SYSTEM)
  foreach(lib gtest gtest_main gmock)
    if(NOT TARGET GTest::${lib})
      add_library(GTest::${lib} ALIAS ${lib})
    endif()
  endforeach()
else()
  find_package(GTest REQUIRED)
endif()

# One CTest entry per test program: under Wine every process start costs
# about a second, so the programs run whole rather than case by case.
# NEEDS_DISPLAY: a native program that opens X11 windows runs on $DISPLAY, or
# on a virtual display of its own when none is set.
function(vt_add_test name)
  cmake_parse_arguments(ARG "NEEDS_DISPLAY" "" "SOURCES;LIBS;LABELS" ${ARGN})
  add_executable(${name} ${ARG_SOURCES})
  target_link_libraries(${name} PRIVATE vt_flags ${ARG_LIBS} GTest::gtest GTest::gtest_main GTest::gmock)
  # Tests share the platform layer with the fixture libraries they load.
  if(NOT WIN32)
    target_link_libraries(${name} PRIVATE vtplatform)
  endif()
  target_include_directories(${name} PRIVATE ${PROJECT_SOURCE_DIR}/tests/support)
  if(ARG_NEEDS_DISPLAY AND NOT CMAKE_CROSSCOMPILING)
    add_test(NAME ${name}
      COMMAND sh ${PROJECT_SOURCE_DIR}/tests/support/run-with-display.sh $<TARGET_FILE:${name}> --gtest_color=no)
  else()
    add_test(NAME ${name} COMMAND ${name} --gtest_color=no)
  endif()
  if(ARG_LABELS)
    set_tests_properties(${name} PROPERTIES LABELS "${ARG_LABELS}")
  endif()
endfunction()
