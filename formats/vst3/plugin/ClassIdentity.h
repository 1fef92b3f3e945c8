// Who the plug-in in this binary is to a VST 3 host: written for each
// plug-in at build time from its identity table, beside its module info.
#pragma once

#include <cstdint>

namespace vst3 {

struct ClassIdentity {
    std::int32_t vst2UniqueId;
    /// The name the VST 2 build answers; the class's name and part of its id.
    const char* effectName;
    const char* vendor;
    /// '|'-separated, e.g. "Fx|Modulation".
    const char* subcategories;
    /// The version as a host shows it, e.g. "1.0.0".
    const char* version;
    /// Frames the effect keeps sounding after its input falls silent.
    std::uint32_t tailFrames;
};

/// The identity of the plug-in this binary carries.
const ClassIdentity& classIdentity();

}  // namespace vst3
