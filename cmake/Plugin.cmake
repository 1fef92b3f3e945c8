# vt_add_plugin(<Name> SOURCES ... LIBS ... [SHARED_PLATFORM])
# Builds <Name>.so / <Name>.dll with its own copy of the frame, exporting the
# entry point under its two names and nothing else.
#
# Elsewhere than on Windows the plug-in carries its own private copy of the
# platform layer, so the one file is the whole plug-in. SHARED_PLATFORM builds
# a test fixture that uses the tests' shared platform library instead, so a
# test sees its windows and bitmaps. With the tests on, each plug-in also gets
# such a twin, <Name>_shared_platform, built into bin/shared-platform under the
# same file name.
function(vt_add_plugin name)
  cmake_parse_arguments(ARG "SHARED_PLATFORM" "" "SOURCES;LIBS" ${ARGN})
  add_library(${name} MODULE ${ARG_SOURCES} ${PROJECT_SOURCE_DIR}/framework/effect/PluginEntry.cpp)
  set_target_properties(${name} PROPERTIES
    PREFIX ""
    OUTPUT_NAME ${name}
    CXX_VISIBILITY_PRESET hidden
    VISIBILITY_INLINES_HIDDEN ON)
  target_link_libraries(${name} PRIVATE vt_flags ${ARG_LIBS} vt_effect)
  if(WIN32)
    target_sources(${name} PRIVATE ${PROJECT_SOURCE_DIR}/framework/effect/exports.def)
    return()
  endif()
  if(ARG_SHARED_PLATFORM)
    target_link_libraries(${name} PRIVATE vtplatform)
  else()
    set_target_properties(${name} PROPERTIES VT_PRIVATE_PLATFORM ON)
    target_link_libraries(${name} PRIVATE vtplatform_private)
  endif()
  target_link_options(${name} PRIVATE
    -Wl,--version-script=${PROJECT_SOURCE_DIR}/framework/effect/exports.map
    ${VT_NO_UNDEFINED})
  set_target_properties(${name} PROPERTIES SUFFIX ".so")
  set_property(TARGET ${name} APPEND PROPERTY LINK_DEPENDS
    ${PROJECT_SOURCE_DIR}/framework/effect/exports.map)
  if((BUILD_TESTING OR VT_FUZZ) AND NOT ARG_SHARED_PLATFORM)
    vt_add_plugin(${name}_shared_platform SOURCES ${ARG_SOURCES} LIBS ${ARG_LIBS} SHARED_PLATFORM)
    set_target_properties(${name}_shared_platform PROPERTIES
      OUTPUT_NAME ${name}
      LIBRARY_OUTPUT_DIRECTORY ${CMAKE_LIBRARY_OUTPUT_DIRECTORY}/shared-platform)
  endif()
endfunction()
