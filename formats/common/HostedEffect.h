// One effect of the library, driven through its effect record as a host
// drives it, for a format's adapter. The adapter's host callback answers the
// effect's time request from the format's transport and passes the user's
// edits on to the adapter; a block is rendered in pieces split where
// parameters or the transport change, which, the effects being block-size
// invariant, sounds as host blocks with boundaries there would.
#pragma once

#include "BlockEvents.h"
#include "EditListener.h"
#include "HostInterface.h"
#include "TimePosition.h"

#include <atomic>
#include <cstdint>
#include <memory>
#include <span>
#include <vector>

class HostedEffect {
public:
    /// Creates, opens and starts the library's effect; null when it cannot be made.
    static std::unique_ptr<HostedEffect> create(double sampleRate, std::int32_t maxBlockSize);
    /// Stops and closes the effect.
    ~HostedEffect();

    HostedEffect(const HostedEffect&) = delete;
    HostedEffect& operator=(const HostedEffect&) = delete;

    AEffect* record() const { return effect; }
    std::intptr_t dispatch(std::int32_t opcode, std::int32_t index = 0, std::intptr_t value = 0,
                           void* ptr = nullptr, float opt = 0.0f) const;
    void setParameter(std::int32_t index, float value) const { effect->setParameter(effect, index, value); }
    float getParameter(std::int32_t index) const { return effect->getParameter(effect, index); }

    /// Tells the effect a new rate and largest block, as a host does while
    /// the effect is suspended; the time record and the host's answers follow.
    void prepare(double sampleRate, std::int32_t maxBlockSize);

    /// Where the user's edits go from now on; null for nowhere. The editor's
    /// thread may be reporting an edit meanwhile.
    void setEditListener(EditListener* listener);

    /// The transport at the next block's first frame; null when the host
    /// reports none, and then the effect gets no time record.
    void setTime(const TimePosition* position);

    /// Renders `frames` frames, applying each change at its offset. Changes
    /// come in the order of their offsets; one out of order or past the
    /// block is applied where the block has got to. Allocates nothing.
    void render(float* const inputs[2], float* const outputs[2], std::uint32_t frames,
                std::span<const ParameterChange> parameters, std::span<const TimeChange> times);

    /// The state the effect saves, its bytes copied out.
    std::vector<unsigned char> chunk() const;
    /// Whether the effect took the whole chunk.
    bool loadChunk(std::span<const unsigned char> bytes) const;

private:
    HostedEffect(double sampleRate, std::int32_t maxBlockSize);

    static std::intptr_t VT_CALLBACK hostCallback(AEffect* effect, std::int32_t opcode, std::int32_t index,
                                                  std::intptr_t value, void* ptr, float opt);
    std::intptr_t answer(std::int32_t opcode, std::int32_t index, float opt);
    void renderPiece(float* const inputs[2], float* const outputs[2], std::uint32_t start, std::uint32_t end);

    AEffect* effect = nullptr;
    double sampleRate;
    std::int32_t maxBlockSize;
    std::atomic<EditListener*> listener{nullptr};
    bool hasTime = false;
    TimePosition time;
    VstTimeInfo timeRecord{};
};
