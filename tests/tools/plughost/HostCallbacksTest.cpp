// The host's answers reach the host that serves the calling effect, also
// when hosts for two libraries live in one process, as when bench compares
// two plug-ins.
#include "HostCallbacks.h"

#include <gtest/gtest.h>

#include <memory>

namespace {

std::intptr_t call(AEffect* effect, std::int32_t opcode) {
    return HostCallbacks::callback()(effect, opcode, 0, 0, nullptr, 0.0f);
}

VstTimeInfo* timeFor(AEffect* effect) { return reinterpret_cast<VstTimeInfo*>(call(effect, audioMasterGetTime)); }

TransportSettings atRate(double rate) {
    TransportSettings settings;
    settings.sampleRate = rate;
    return settings;
}

TEST(HostCallbacks, EachEffectHearsItsOwnHostWhileAnotherLives) {
    Transport firstTransport(atRate(44100.0)), secondTransport(atRate(48000.0));
    AEffect first{}, second{};
    first.uniqueID = 11;
    second.uniqueID = 22;

    HostCallbacks firstHost(firstTransport);
    // An effect whose entry point is running is not attached yet: the newest host answers.
    EXPECT_EQ(call(nullptr, audioMasterCurrentId), 0);
    firstHost.attach(&first);
    auto secondHost = std::make_unique<HostCallbacks>(secondTransport);
    EXPECT_EQ(call(nullptr, audioMasterCurrentId), 0) << "the second library's entry point met the first's identifier";
    secondHost->attach(&second);

    EXPECT_EQ(timeFor(&first), firstTransport.timeInfo());
    EXPECT_EQ(timeFor(&second), secondTransport.timeInfo());
    EXPECT_EQ(call(&first, audioMasterGetSampleRate), 44100);
    EXPECT_EQ(call(&second, audioMasterGetSampleRate), 48000);
    EXPECT_EQ(call(&first, audioMasterCurrentId), 11);
    EXPECT_EQ(call(&second, audioMasterCurrentId), 22);

    call(&first, audioMasterAutomate);
    EXPECT_EQ(firstHost.automationReports(), 1);
    EXPECT_EQ(secondHost->automationReports(), 0);

    // The first effect keeps its host after the second host is gone.
    secondHost.reset();
    EXPECT_EQ(timeFor(&first), firstTransport.timeInfo());
    EXPECT_EQ(call(&second, audioMasterGetSampleRate), 0) << "its host is gone";
}

TEST(HostCallbacks, WithoutAHostEveryCallIsAnsweredWithZero) {
    AEffect orphan{};
    EXPECT_EQ(call(&orphan, audioMasterVersion), 0);
    EXPECT_EQ(call(nullptr, audioMasterGetTime), 0);
}

}  // namespace
