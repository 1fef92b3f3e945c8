# vt_add_vst3_plugin(<target> SOURCES ... LIBS ...)
# Builds a plug-in's VST 3 binary from the same sources and libraries as its
# VST 2 one, with the VST 3 entry points in place of the VST 2 entry point and
# nothing else exported. vt_add_vst3_bundle(... BINARY <target>) then names it,
# places it in the bundle and gives it its identity.
function(vt_add_vst3_plugin target)
  cmake_parse_arguments(ARG "" "" "SOURCES;LIBS" ${ARGN})
  set(adapter ${PROJECT_SOURCE_DIR}/formats/vst3/plugin)
  add_library(${target} MODULE ${ARG_SOURCES} ${adapter}/ModuleEntry.cpp)
  set_target_properties(${target} PROPERTIES
    CXX_VISIBILITY_PRESET hidden
    VISIBILITY_INLINES_HIDDEN ON
    VT_VST3_ADAPTER ON)
  target_link_libraries(${target} PRIVATE vt_flags vt_vst3_plugin ${ARG_LIBS} vt_effect)
  if(WIN32)
    target_sources(${target} PRIVATE ${adapter}/exports.def)
    return()
  endif()
  set_target_properties(${target} PROPERTIES VT_PRIVATE_PLATFORM ON)
  target_link_libraries(${target} PRIVATE vtplatform_private)
  target_link_options(${target} PRIVATE -Wl,--version-script=${adapter}/exports.map ${VT_NO_UNDEFINED})
  set_property(TARGET ${target} APPEND PROPERTY LINK_DEPENDS ${adapter}/exports.map)
endfunction()
