// The compressor's sample path for a chunk of frames, in passes that keep the
// vector units busy: the detector four frames at a time; the gain's
// frame-to-frame smoothing with makeup and gain two samples at a time; and,
// only when a sample of the chunk reaches the knee, the soft clipper two
// samples at a time. Sample for sample the same as one frame after another.
//
// Plain reference: reference/ReferenceCompressor.h, one frame at a time. Held
// to it bit for bit by tests/plugins/warden/CompressorCoreTest.cpp
// (MatchesThePlainModel...) and, through the effect, WardenRenderTest.cpp.
#pragma once

#include <cstdint>

namespace compressorchunk {

/// The most frames one call takes; the stack holds a few arrays of this
/// length. Longer chunks measure no faster; shorter ones pay the passes'
/// set-up more often.
constexpr std::int32_t kFrames = 16;
/// The passes read and write whole groups of this many frames.
constexpr std::int32_t kGroupFrames = 4;

/// The settings of one block, loaded once.
struct Settings {
    float threshold;
    float makeup;
    float attackCoef;
    float releaseCoef;
};

/// Compresses and clips frames (1 ... kFrames) of both buffers in place and
/// answers the gain after the last. Both buffers must hold frames rounded up
/// to whole groups: the frames past the last are read and rewritten, but do
/// not reach the gain.
float process(const Settings& settings, std::int32_t frames, float* left, float* right, float gain);

}  // namespace compressorchunk
