// The render loop: the signal goes through processReplacing block by block,
// the transport advancing and scheduled parameter changes arriving at their
// own sample, where the block that holds it is split. Plug-ins with more than two inputs get silence on
// the others; outputs beyond the first two are dropped.
#pragma once

#include "Effect.h"
#include "ParameterChanges.h"
#include "Progress.h"
#include "StereoSignal.h"
#include "Transport.h"

#include <cstdint>
#include <functional>
#include <vector>

class Renderer {
public:
    Renderer(Effect& effect, Transport& transport, std::int32_t blockSize);

    /// Called after every block with the frames processed so far, for
    /// whatever watches the effect as it runs.
    void setBlockListener(std::function<void(std::int64_t framesDone)> listener);

    StereoSignal render(const StereoSignal& input, const std::vector<ScheduledChange>& changes, Progress& progress);

private:
    Effect& effect;
    Transport& transport;
    std::int32_t blockSize;
    std::function<void(std::int64_t)> blockListener;
};
