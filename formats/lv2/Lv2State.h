// The state a host saves for a session: the chunk the effect writes for any
// host, its version, and the current program when there are several. A state
// that lacks a part, carries one of another type or size, or comes from a
// newer version is refused before anything changes.
#pragma once

#include "HostedEffect.h"
#include "Lv2Urids.h"

#include <lv2/state/state.h>

/// The version written now; a state of a higher one is refused.
inline constexpr std::int32_t lv2StateVersion = 1;

LV2_State_Status saveState(const HostedEffect& effect, const Lv2Urids& urids, LV2_State_Store_Function store,
                           LV2_State_Handle handle);

LV2_State_Status restoreState(const HostedEffect& effect, const Lv2Urids& urids,
                              LV2_State_Retrieve_Function retrieve, LV2_State_Handle handle);
