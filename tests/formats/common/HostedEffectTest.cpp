// The adapter core drives Swirl as a host of the effect's own format does:
// a block split at a change renders as two host blocks with their boundary
// there, the transport reaches the effect as that host's time record, and
// the user's edits reach the adapter's listener. The reference is the
// plug-in's own library, loaded beside the copy linked in: each copy has its
// own step generators, which advance alike as long as the renders agree.
#include "AllocationCount.h"
#include "EffectBase.h"
#include "ExtendedEffect.h"
#include "HostedEffect.h"
#include "PluginEntry.h"
#include "PluginLibrary.h"
#include "SwirlParameters.h"
#include "TestSignals.h"
#include "Vst2Reference.h"

#include <gtest/gtest.h>

#include <array>
#include <optional>
#include <vector>

namespace {

constexpr double rate = 44100.0;
constexpr std::int32_t maxBlock = 4096;
constexpr std::uint32_t blockLength = 1024;

// Settings under which both stages run and the steps are short, so a wrong
// boundary or a wrong position shows within a block.
constexpr std::array<std::pair<std::int32_t, float>, 6> audibleSettings{{{swirl::flangerLevel, 0.7f},
                                                                         {swirl::flangerDepth, 0.8f},
                                                                         {swirl::flangerTime, 0.0f},
                                                                         {swirl::phaserLevel, 0.6f},
                                                                         {swirl::phaserDepth, 0.9f},
                                                                         {swirl::phaserTime, 1.0f}}};

struct Stereo {
    std::vector<float> left, right;
    bool operator==(const Stereo&) const = default;
};

Stereo testInput(std::size_t length) { return {noise(length, 11u, 0.5f), noise(length, 23u, 0.5f)}; }

const PluginLibrary& library() {
    static const PluginLibrary loaded(SWIRL_LIBRARY);
    return loaded;
}

TimePosition positionAt(double samplePosition, double tempo, bool playing) {
    TimePosition position;
    position.samplePosition = samplePosition;
    position.tempo = tempo;
    position.quarterNotes = samplePosition / rate * tempo / 60.0;
    position.playing = playing;
    return position;
}

std::unique_ptr<HostedEffect> hostedWithSettings() {
    std::unique_ptr<HostedEffect> hosted = HostedEffect::create(rate, maxBlock);
    for (const auto& [index, value] : audibleSettings) hosted->setParameter(index, value);
    return hosted;
}

void applySettings(Vst2Reference& host) {
    for (const auto& [index, value] : audibleSettings) host.set(index, value);
}

void render(HostedEffect& hosted, Stereo& audio, std::size_t start, std::uint32_t frames,
            std::span<const ParameterChange> parameters = {}, std::span<const TimeChange> times = {}) {
    float* inputs[2] = {audio.left.data() + start, audio.right.data() + start};
    hosted.render(inputs, inputs, frames, parameters, times);
}

}  // namespace

TEST(HostedEffect, ChangesWithinABlockRenderAsHostBlocksEndingThere) {
    // (offsets of three changes to the flanger's depth, in one block)
    const std::vector<std::array<std::uint32_t, 3>> cases = {{0, 0, 0}, {1, 500, 1023}, {300, 300, 700},
                                                             {1023, 1023, 1023}};
    constexpr std::array<float, 3> depths{0.2f, 0.5f, 1.0f};
    for (const auto& offsets : cases) {
        SCOPED_TRACE(::testing::Message() << offsets[0] << ", " << offsets[1] << ", " << offsets[2]);
        Stereo expected = testInput(2 * blockLength);
        Stereo actual = expected;

        Vst2Reference host(library(), rate, maxBlock);
        applySettings(host);
        std::size_t done = 0;
        for (std::size_t i = 0; i < offsets.size(); ++i) {
            host.process(expected.left, expected.right, done, offsets[i]);
            done = offsets[i];
            host.set(swirl::flangerDepth, depths[i]);
        }
        host.process(expected.left, expected.right, done, blockLength);
        host.process(expected.left, expected.right, blockLength, 2 * blockLength);

        const std::unique_ptr<HostedEffect> hosted = hostedWithSettings();
        std::vector<ParameterChange> changes;
        for (std::size_t i = 0; i < offsets.size(); ++i)
            changes.push_back({offsets[i], swirl::flangerDepth, depths[i]});
        const AllocationCount count;
        render(*hosted, actual, 0, blockLength, changes);
        render(*hosted, actual, blockLength, blockLength);
        EXPECT_EQ(count.allocations(), 0u);
        EXPECT_TRUE(actual == expected);
    }
}

TEST(HostedEffect, ChangesOutOfOrderOrPastTheBlockApplyWhereTheBlockHasGot) {
    Stereo expected = testInput(2 * blockLength);
    Stereo actual = expected;

    // The second change comes after the first in the list but names an
    // earlier frame; the third lies past the block and counts from the next.
    Vst2Reference host(library(), rate, maxBlock);
    applySettings(host);
    host.process(expected.left, expected.right, 0, 600);
    host.set(swirl::flangerDepth, 0.1f);
    host.set(swirl::phaserDepth, 0.2f);
    host.process(expected.left, expected.right, 600, blockLength);
    host.set(swirl::flangerTime, 0.5f);
    host.process(expected.left, expected.right, blockLength, 2 * blockLength);

    const std::unique_ptr<HostedEffect> hosted = hostedWithSettings();
    const ParameterChange changes[] = {{600, swirl::flangerDepth, 0.1f},
                                       {100, swirl::phaserDepth, 0.2f},
                                       {5000, swirl::flangerTime, 0.5f}};
    render(*hosted, actual, 0, blockLength, changes);
    render(*hosted, actual, blockLength, blockLength);
    EXPECT_TRUE(actual == expected);
}

TEST(HostedEffect, TheTransportReachesTheEffectAsTheHostsTimeRecordOfEachPiece) {
    struct Case {
        const char* what;
        std::optional<TimePosition> atStart;
        std::uint32_t changeAt;
        std::optional<TimePosition> change;
    };
    const std::vector<Case> cases = {
        {"no transport", std::nullopt, 0, std::nullopt},
        {"playing throughout", positionAt(88200.0, 120.0, true), 0, std::nullopt},
        {"stopped throughout", positionAt(1000.0, 100.0, false), 0, std::nullopt},
        {"relocated mid-block", positionAt(0.0, 120.0, true), 333, positionAt(500000.0, 97.0, true)},
        {"started mid-block", std::nullopt, 700, positionAt(4410.0, 140.0, true)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Stereo expected = testInput(3 * blockLength);
        Stereo actual = expected;

        // The host reports each block's own start position.
        Vst2Reference host(library(), rate, maxBlock);
        applySettings(host);
        std::optional<TimePosition> now = c.atStart;
        const auto processPiece = [&](std::size_t start, std::size_t end) {
            host.time = now ? std::optional(hostTime(now->samplePosition, rate, now->tempo, now->playing)) : std::nullopt;
            host.process(expected.left, expected.right, start, end);
            if (now) *now = advancedBy(*now, static_cast<std::int64_t>(end - start), rate);
        };
        const std::uint32_t boundary = c.change ? c.changeAt : blockLength;
        processPiece(0, boundary);
        if (c.change) now = c.change;
        processPiece(boundary, blockLength);
        processPiece(blockLength, 2 * blockLength);
        processPiece(2 * blockLength, 3 * blockLength);

        const std::unique_ptr<HostedEffect> hosted = hostedWithSettings();
        hosted->setTime(c.atStart ? &*c.atStart : nullptr);
        std::vector<TimeChange> times;
        if (c.change) times.push_back({c.changeAt, *c.change});
        const AllocationCount count;
        render(*hosted, actual, 0, blockLength, {}, times);
        render(*hosted, actual, blockLength, blockLength);
        render(*hosted, actual, 2 * blockLength, blockLength);
        EXPECT_EQ(count.allocations(), 0u);
        EXPECT_TRUE(actual == expected);
    }
}

TEST(HostedEffect, ThePositionMovesOnOnlyWhilePlaying) {
    const TimePosition playing = advancedBy(positionAt(100.0, 120.0, true), 50, rate);
    EXPECT_EQ(playing.samplePosition, 150.0);
    EXPECT_DOUBLE_EQ(playing.quarterNotes, 150.0 / rate * 2.0);
    const TimePosition stopped = advancedBy(positionAt(100.0, 120.0, false), 50, rate);
    EXPECT_EQ(stopped.samplePosition, 100.0);
}

namespace {

struct HeardEdits : EditListener {
    std::vector<std::string> heard;
    void parameterEdited(std::int32_t index, float value) override {
        heard.push_back("edit " + std::to_string(index) + " " + std::to_string(value));
    }
    void editBegun(std::int32_t index) override { heard.push_back("begin " + std::to_string(index)); }
    void editEnded(std::int32_t index) override { heard.push_back("end " + std::to_string(index)); }
};

}  // namespace

TEST(HostedEffect, TheUsersEditsReachTheListenerInTheirOrder) {
    const std::unique_ptr<HostedEffect> hosted = HostedEffect::create(rate, maxBlock);
    auto& effect = static_cast<ExtendedEffect&>(*EffectBase::fromRecord(hosted->record()));
    // Without a listener the edits go nowhere and the host answers no.
    EXPECT_FALSE(effect.beginEdit(2));
    effect.setParameterAutomated(2, 0.25f);

    HeardEdits listener;
    hosted->setEditListener(&listener);
    EXPECT_TRUE(effect.beginEdit(2));
    effect.setParameterAutomated(2, 0.5f);
    EXPECT_TRUE(effect.endEdit(2));
    EXPECT_EQ(listener.heard, (std::vector<std::string>{"begin 2", "edit 2 0.500000", "end 2"}));
    EXPECT_EQ(hosted->getParameter(2), 0.5f);
}

TEST(HostedEffect, StateMovesAsTheEffectsOwnChunk) {
    const std::unique_ptr<HostedEffect> saved = hostedWithSettings();
    saved->dispatch(effSetProgram, 0, 3);
    saved->setParameter(swirl::flangerTrans, 0.75f);
    const std::vector<unsigned char> chunk = saved->chunk();
    ASSERT_FALSE(chunk.empty());

    const std::unique_ptr<HostedEffect> restored = HostedEffect::create(rate, maxBlock);
    EXPECT_TRUE(restored->loadChunk(chunk));
    EXPECT_EQ(restored->chunk(), chunk);
    // A chunk of another size is not the effect's.
    const std::vector<unsigned char> shorter(chunk.begin(), chunk.end() - 1);
    EXPECT_FALSE(restored->loadChunk(shorter));
}
