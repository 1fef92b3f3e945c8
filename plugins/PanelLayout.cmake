# vt_panel_layout(<target> <Layout.json> <namespace>)
#
# A plug-in's panel layout, the one table of where its knobs and LEDs sit,
# made into the interface library <target>: a header <Layout>.h of constants
# in <namespace>::layout, written at configure time and rewritten only when
# the table changes. The editor and the tests include it; the artwork
# generator reads the table itself.
#
# The table holds "panel" {width, height}; "knob" {size, frames}; "knobs",
# the left and top edges {x, y} of each knob in parameter order; and, for a
# panel with a meter, "meter" {x, y, ledSize, frameOffset, thresholds}: a
# row of square LEDs edge to edge from (x, y), one per threshold, from the
# left.

# The whole number at the path ARGN of the table, into out.
function(_vt_layout_integer out layout)
  string(JSON value GET "${layout}" ${ARGN})
  if(NOT value MATCHES "^-?[0-9]+$")
    message(FATAL_ERROR "panel layout: ${ARGN} is '${value}', not a whole number")
  endif()
  set(${out} ${value} PARENT_SCOPE)
endfunction()

# The number at the path ARGN of the table as a single-precision literal.
function(_vt_layout_float out layout)
  string(JSON type TYPE "${layout}" ${ARGN})
  string(JSON value GET "${layout}" ${ARGN})
  if(NOT type STREQUAL "NUMBER")
    message(FATAL_ERROR "panel layout: ${ARGN} is '${value}', not a number")
  endif()
  if(NOT value MATCHES "[.eE]")
    string(APPEND value ".0")
  endif()
  set(${out} "${value}f" PARENT_SCOPE)
endfunction()

# "{x, y}, ..." of the places listed at the path ARGN of the table.
function(_vt_layout_places out layout)
  string(JSON count LENGTH "${layout}" ${ARGN})
  if(count EQUAL 0)
    message(FATAL_ERROR "panel layout: ${ARGN} lists no place")
  endif()
  math(EXPR last "${count} - 1")
  set(places)
  foreach(index RANGE ${last})
    _vt_layout_integer(x "${layout}" ${ARGN} ${index} x)
    _vt_layout_integer(y "${layout}" ${ARGN} ${index} y)
    list(APPEND places "{${x}, ${y}}")
  endforeach()
  list(JOIN places ", " joined)
  set(${out} "${joined}" PARENT_SCOPE)
endfunction()

function(vt_panel_layout target table namespace)
  get_filename_component(table ${table} ABSOLUTE)
  get_filename_component(name ${table} NAME_WE)
  file(RELATIVE_PATH source ${PROJECT_SOURCE_DIR} ${table})
  set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS ${table})
  file(READ ${table} layout)

  _vt_layout_integer(panel_width "${layout}" panel width)
  _vt_layout_integer(panel_height "${layout}" panel height)
  _vt_layout_integer(knob_size "${layout}" knob size)
  _vt_layout_integer(knob_frames "${layout}" knob frames)
  _vt_layout_places(knob_places "${layout}" knobs)

  set(meter_constants "")
  string(JSON meter ERROR_VARIABLE no_meter GET "${layout}" meter)
  if(no_meter STREQUAL "NOTFOUND")
    _vt_layout_integer(meter_x "${layout}" meter x)
    _vt_layout_integer(meter_y "${layout}" meter y)
    _vt_layout_integer(led_size "${layout}" meter ledSize)
    _vt_layout_integer(led_frame_offset "${layout}" meter frameOffset)
    string(JSON led_count LENGTH "${layout}" meter thresholds)
    math(EXPR last "${led_count} - 1")
    set(thresholds)
    foreach(index RANGE ${last})
      _vt_layout_float(threshold "${layout}" meter thresholds ${index})
      list(APPEND thresholds ${threshold})
    endforeach()
    list(JOIN thresholds ", " led_thresholds)
    string(CONFIGURE [=[

/// The meter: a row of square LEDs edge to edge from its left LED's place.
constexpr Place meter{@meter_x@, @meter_y@};
constexpr std::int32_t ledSize = @led_size@;
/// Rows from an LED's lit frame down to its unlit one.
constexpr std::int32_t ledFrameOffset = @led_frame_offset@;
/// Each LED's threshold, from the left.
constexpr float ledThresholds[] = {@led_thresholds@};
constexpr std::int32_t ledCount = sizeof ledThresholds / sizeof ledThresholds[0];
]=] meter_constants @ONLY)
  elseif(NOT no_meter MATCHES "not found")
    message(FATAL_ERROR "panel layout ${table}: ${no_meter}")
  endif()

  set(folder ${CMAKE_CURRENT_BINARY_DIR}/layout)
  file(CONFIGURE OUTPUT ${folder}/${name}.h CONTENT [=[
// Written by the build from @source@: change the table there.
#pragma once

#include <cstdint>

namespace @namespace@::layout {

/// A left and top edge in client pixels of the panel.
struct Place {
    std::int32_t x;
    std::int32_t y;
};

constexpr std::int32_t panelWidth = @panel_width@;
constexpr std::int32_t panelHeight = @panel_height@;

/// Every knob is a square of knobSize drawn from a strip of knobFrames frames.
constexpr std::int32_t knobSize = @knob_size@;
constexpr std::int32_t knobFrames = @knob_frames@;
/// Each knob's place, in parameter order.
constexpr Place knobs[] = {@knob_places@};
constexpr std::int32_t knobCount = sizeof knobs / sizeof knobs[0];
@meter_constants@
}  // namespace @namespace@::layout
]=] @ONLY)

  add_library(${target} INTERFACE)
  target_include_directories(${target} INTERFACE ${folder})
endfunction()
