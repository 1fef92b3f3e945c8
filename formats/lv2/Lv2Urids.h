// The URIs the adapter meets at run time, mapped to numbers once per instance
// through the host's map feature.
#pragma once

#include <lv2/urid/urid.h>

#include <string>

struct Lv2Urids {
    LV2_URID atomBlank = 0;
    LV2_URID atomObject = 0;
    LV2_URID atomSequence = 0;
    LV2_URID atomFrameTime = 0;
    LV2_URID atomInt = 0;
    LV2_URID atomLong = 0;
    LV2_URID atomFloat = 0;
    LV2_URID atomDouble = 0;
    LV2_URID atomChunk = 0;
    LV2_URID timePosition = 0;
    LV2_URID timeFrame = 0;
    LV2_URID timeSpeed = 0;
    LV2_URID timeBeatsPerMinute = 0;
    LV2_URID timeBar = 0;
    LV2_URID timeBarBeat = 0;
    LV2_URID timeBeat = 0;
    LV2_URID timeBeatsPerBar = 0;
    LV2_URID timeBeatUnit = 0;
    /// The plug-in's own state properties.
    LV2_URID stateChunk = 0;
    LV2_URID stateVersion = 0;
    LV2_URID stateProgram = 0;
};

/// Maps every URI; the state properties are named under the plug-in's URI.
Lv2Urids mapUrids(const LV2_URID_Map& map, const std::string& pluginUri);

/// The state properties' URIs, for the description and the mapping alike.
std::string stateChunkUri(const std::string& pluginUri);
std::string stateVersionUri(const std::string& pluginUri);
std::string stateProgramUri(const std::string& pluginUri);
/// The plug-in's editor, as an LV2 UI.
std::string editorUri(const std::string& pluginUri);
