// Both plug-ins as the tests of their shared promises see them: the built
// library and the shape of its state.
#pragma once

#include "FakeHost.h"
#include "HostSide.h"
#include "PluginLibrary.h"

#include <gtest/gtest.h>

#include <cstddef>
#include <cstdint>
#include <ostream>
#include <vector>

struct PluginUnderTest {
    const char* name;
    const char* file;
    std::int32_t programs;
    std::int32_t params;
    std::size_t bankChunk;
    std::size_t programChunk;
};

inline std::ostream& operator<<(std::ostream& out, const PluginUnderTest& plugin) { return out << plugin.name; }

inline const PluginUnderTest pluginsUnderTest[] = {
    {"Swirl", SWIRL_LIBRARY, 8, 8, 448, 32},
    {"Warden", WARDEN_LIBRARY, 1, 4, 16, 16},
};

/// A loaded library, a host and one effect from it, closed at the end.
class PluginTest : public ::testing::TestWithParam<PluginUnderTest> {
protected:
    void SetUp() override {
        ASSERT_TRUE(library.loaded()) << GetParam().file << " is " << library.error();
        effect = create();
    }
    void TearDown() override {
        for (AEffect* opened : created) HostSide{opened}.close();
    }

    /// A further effect of the same library, closed with the test.
    HostSide create() {
        AEffect* record = library.createEffect(FakeHost::callback());
        EXPECT_NE(record, nullptr);
        created.push_back(record);
        return HostSide{record};
    }

    const PluginUnderTest& plugin() const { return GetParam(); }

    FakeHost host;
    PluginLibrary library{GetParam().file};
    HostSide effect{nullptr};

private:
    std::vector<AEffect*> created;
};

/// Every value and name a host can read back, and the current program.
struct SavedState {
    std::intptr_t program;
    std::vector<unsigned char> bank;
    std::vector<unsigned char> current;
    std::vector<std::vector<char>> names;
    bool operator==(const SavedState&) const = default;
};

inline SavedState stateOf(const HostSide& effect, std::int32_t programs) {
    SavedState state{effect.dispatch(effGetProgram), effect.chunk(false), effect.chunk(true), {}};
    for (std::int32_t p = 0; p < programs; ++p) {
        std::vector<char> name(25, 'x');
        effect.dispatch(effGetProgramNameIndexed, p, 0, name.data());
        state.names.push_back(name);
    }
    return state;
}
