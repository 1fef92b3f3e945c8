// The transport positions a host sends on the time input, read out of the
// block's event sequence. The sequence is trusted for its declared size only:
// every event and property is checked to lie inside it, and a position is
// taken only when it says where, how fast and at which tempo the transport is.
#pragma once

#include "BlockEvents.h"
#include "Lv2Urids.h"

#include <lv2/atom/atom.h>

#include <cstddef>
#include <cstdint>
#include <span>

/// Reads the positions of a block of `frames` frames into `changes`, in the
/// sequence's order with offsets clamped into the block; answers how many.
/// Past the room in `changes`, each further position replaces the last one.
std::size_t readTimeChanges(const LV2_Atom_Sequence& sequence, const Lv2Urids& urids, std::uint32_t frames,
                            std::span<TimeChange> changes);
