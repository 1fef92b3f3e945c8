// The module's one factory: it names the vendor and offers one audio effect
// class, the plug-in this binary carries.
#pragma once

#include "Vst3Base.h"

namespace vst3 {

/// The factory, with a reference counted for the caller; it lives as long as
/// the module, whatever the count.
IPluginFactory* pluginFactory();

}  // namespace vst3
