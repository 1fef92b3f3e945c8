// The host's answers reach the host that serves the calling effect, also
// when hosts for two libraries live in one process, as when bench compares
// two plug-ins.
#include "HostCallbacks.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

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

TEST(HostCallbacks, EditsAndAutomationReachTheListenersInOrderWithTheirInstance) {
    Transport transport(atRate(44100.0));
    AEffect first{}, second{};
    HostCallbacks host(transport);
    host.attach(&first);
    host.attach(&second);
    std::vector<std::string> heard;
    host.setEditListener([&heard](int instance, bool begin, std::int32_t index) {
        heard.push_back(std::string(begin ? "begin " : "end ") + std::to_string(instance) + " " +
                        std::to_string(index));
    });
    host.setAutomationListener([&heard](int instance, std::int32_t index, float value) {
        heard.push_back("automate " + std::to_string(instance) + " " + std::to_string(index) + " " +
                        std::to_string(value));
    });
    const HostCallback callback = HostCallbacks::callback();
    EXPECT_EQ(callback(&second, audioMasterBeginEdit, 2, 0, nullptr, 0.0f), 1);
    callback(&second, audioMasterAutomate, 2, 0, nullptr, 0.5f);
    EXPECT_EQ(callback(&second, audioMasterEndEdit, 2, 0, nullptr, 0.0f), 1);
    callback(&first, audioMasterBeginEdit, 0, 0, nullptr, 0.0f);
    EXPECT_EQ(heard, (std::vector<std::string>{"begin 1 2", "automate 1 2 0.500000", "end 1 2", "begin 0 0"}));
}

TEST(HostCallbacks, WithoutAHostEveryCallIsAnsweredWithZero) {
    AEffect orphan{};
    EXPECT_EQ(call(&orphan, audioMasterVersion), 0);
    EXPECT_EQ(call(nullptr, audioMasterGetTime), 0);
}

}  // namespace
