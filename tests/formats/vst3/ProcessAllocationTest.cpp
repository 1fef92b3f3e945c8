// process() takes no memory: the adapter is linked here with Swirl, the
// effect that reads the transport and has a program list, and blocks with
// value changes, a program change and a process context run under a counter.
#include "AllocationCount.h"
#include "ClassIdentity.h"
#include "Factory.h"
#include "HostObjects.h"
#include "TestSignals.h"
#include "Vst3Instance.h"

#include <gtest/gtest.h>

using namespace vst3;

// The identity the plug-in's build would generate from its table.
const ClassIdentity& vst3::classIdentity() {
    static constexpr ClassIdentity identity{0x56545553, "Umber-Swirl", "Velmora Tonal Works", "Fx|Modulation",
                                            "1.0.0", 2048};
    return identity;
}

namespace {

TEST(ProcessAllocation, ABlockWithChangesAndTimeTakesNoMemory) {
    Vst3Instance instance(*pluginFactory());
    ASSERT_TRUE(instance.created() && instance.start(44100.0, 1024));
    std::vector<float> left = noise(1024, 11u, 0.5f), right = noise(1024, 23u, 0.5f);
    float* channels[2] = {left.data(), right.data()};
    ProcessContext context{};
    context.state = ProcessContext::kTempoValid | ProcessContext::kPlaying;
    context.tempo = 128.0;
    ChangeList changes;
    changes.add(2, {{0, 0.7}, {300, 0.2}});
    changes.add(5, {{10, 0.6}});
    changes.add(8, {{512, 1.0}});
    ChangeList none;
    for (int block = 0; block < 4; ++block) {
        const AllocationCount count;
        ASSERT_EQ(instance.process(channels, channels, 1024, block == 1 ? &changes : &none, &context), kResultOk);
        EXPECT_EQ(count.allocations(), 0u) << "block " << block;
        context.projectTimeSamples += 1024;
    }
}

}  // namespace
