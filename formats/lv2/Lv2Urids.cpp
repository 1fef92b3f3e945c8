#include "Lv2Urids.h"

#include <lv2/atom/atom.h>
#include <lv2/time/time.h>

std::string stateChunkUri(const std::string& pluginUri) { return pluginUri + "#chunk"; }
std::string stateVersionUri(const std::string& pluginUri) { return pluginUri + "#stateVersion"; }
std::string stateProgramUri(const std::string& pluginUri) { return pluginUri + "#program"; }
std::string editorUri(const std::string& pluginUri) { return pluginUri + "#ui"; }

Lv2Urids mapUrids(const LV2_URID_Map& map, const std::string& pluginUri) {
    const auto id = [&map](const std::string& uri) { return map.map(map.handle, uri.c_str()); };
    Lv2Urids urids;
    urids.atomBlank = id(LV2_ATOM__Blank);
    urids.atomObject = id(LV2_ATOM__Object);
    urids.atomSequence = id(LV2_ATOM__Sequence);
    urids.atomFrameTime = id(LV2_ATOM__frameTime);
    urids.atomInt = id(LV2_ATOM__Int);
    urids.atomLong = id(LV2_ATOM__Long);
    urids.atomFloat = id(LV2_ATOM__Float);
    urids.atomDouble = id(LV2_ATOM__Double);
    urids.atomChunk = id(LV2_ATOM__Chunk);
    urids.timePosition = id(LV2_TIME__Position);
    urids.timeFrame = id(LV2_TIME__frame);
    urids.timeSpeed = id(LV2_TIME__speed);
    urids.timeBeatsPerMinute = id(LV2_TIME__beatsPerMinute);
    urids.timeBar = id(LV2_TIME__bar);
    urids.timeBarBeat = id(LV2_TIME__barBeat);
    urids.timeBeat = id(LV2_TIME__beat);
    urids.timeBeatsPerBar = id(LV2_TIME__beatsPerBar);
    urids.timeBeatUnit = id(LV2_TIME__beatUnit);
    urids.stateChunk = id(stateChunkUri(pluginUri));
    urids.stateVersion = id(stateVersionUri(pluginUri));
    urids.stateProgram = id(stateProgramUri(pluginUri));
    return urids;
}
