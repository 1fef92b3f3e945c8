// The class ids that let a VST 3 build replace a VST 2 plug-in. Every expected
// value was worked out by hand from the guideline's description ("VST" or
// "VSE", the unique id's four characters, the first nine characters of the
// lower-case effect name, zero-padded) and, for Windows, the GUID byte order;
// none comes from the function under test.
#include "ReplacementClassId.h"
#include "SwirlIdentity.h"
#include "WardenIdentity.h"

#include <gtest/gtest.h>

#include <array>
#include <cstdint>
#include <string>
#include <vector>

namespace {

using namespace vst3;
using Bytes = std::array<unsigned char, 16>;

struct ClassIdCase {
    const char* what;
    std::int32_t uniqueId;
    std::string effectName;
    ClassRole role;
    const char* hexDigits;
    Bytes onWindows;
    Bytes elsewhere;
};

std::vector<ClassIdCase> classIdCases() {
    return {
        {"Swirl's component", swirl::uniqueId, swirl::effectName, ClassRole::component,
         "56535456545553756D6265722D737769",
         {0x56, 0x54, 0x53, 0x56, 0x55, 0x54, 0x75, 0x53, 0x6D, 0x62, 0x65, 0x72, 0x2D, 0x73, 0x77, 0x69},
         {0x56, 0x53, 0x54, 0x56, 0x54, 0x55, 0x53, 0x75, 0x6D, 0x62, 0x65, 0x72, 0x2D, 0x73, 0x77, 0x69}},
        {"Swirl's controller", swirl::uniqueId, swirl::effectName, ClassRole::controller,
         "56534556545553756D6265722D737769",
         {0x56, 0x45, 0x53, 0x56, 0x55, 0x54, 0x75, 0x53, 0x6D, 0x62, 0x65, 0x72, 0x2D, 0x73, 0x77, 0x69},
         {0x56, 0x53, 0x45, 0x56, 0x54, 0x55, 0x53, 0x75, 0x6D, 0x62, 0x65, 0x72, 0x2D, 0x73, 0x77, 0x69}},
        {"Warden's component", warden::uniqueId, warden::effectName, ClassRole::component,
         "56535456544C49737465726E20776172",
         {0x56, 0x54, 0x53, 0x56, 0x4C, 0x54, 0x73, 0x49, 0x74, 0x65, 0x72, 0x6E, 0x20, 0x77, 0x61, 0x72},
         {0x56, 0x53, 0x54, 0x56, 0x54, 0x4C, 0x49, 0x73, 0x74, 0x65, 0x72, 0x6E, 0x20, 0x77, 0x61, 0x72}},
        {"Warden's controller", warden::uniqueId, warden::effectName, ClassRole::controller,
         "56534556544C49737465726E20776172",
         {0x56, 0x45, 0x53, 0x56, 0x4C, 0x54, 0x73, 0x49, 0x74, 0x65, 0x72, 0x6E, 0x20, 0x77, 0x61, 0x72},
         {0x56, 0x53, 0x45, 0x56, 0x54, 0x4C, 0x49, 0x73, 0x74, 0x65, 0x72, 0x6E, 0x20, 0x77, 0x61, 0x72}},
        {"a short name, padded with zeros and lowered", 0x61626364, "AB", ClassRole::component,
         "56535461626364616200000000000000",
         {0x61, 0x54, 0x53, 0x56, 0x63, 0x62, 0x61, 0x64, 0x62, 0, 0, 0, 0, 0, 0, 0},
         {0x56, 0x53, 0x54, 0x61, 0x62, 0x63, 0x64, 0x61, 0x62, 0, 0, 0, 0, 0, 0, 0}},
        {"an id with its top bit set and no name", -1, "", ClassRole::component,
         "565354FFFFFFFF000000000000000000",
         {0xFF, 0x54, 0x53, 0x56, 0xFF, 0xFF, 0x00, 0xFF, 0, 0, 0, 0, 0, 0, 0, 0},
         {0x56, 0x53, 0x54, 0xFF, 0xFF, 0xFF, 0xFF, 0, 0, 0, 0, 0, 0, 0, 0, 0}},
    };
}

Bytes bytesOf(const Uid& uid) {
    Bytes bytes{};
    for (std::size_t i = 0; i < bytes.size(); ++i) bytes[i] = static_cast<unsigned char>(uid.bytes[i]);
    return bytes;
}

TEST(ReplacementClassId, BytesInThisSystemsOrder) {
    for (const ClassIdCase& c : classIdCases()) {
#if defined(_WIN32)
        const Bytes& expected = c.onWindows;
#else
        const Bytes& expected = c.elsewhere;
#endif
        EXPECT_EQ(bytesOf(replacementClassId(c.uniqueId, c.effectName, c.role)), expected) << c.what;
    }
}

TEST(ReplacementClassId, SameHexDigitsOnEverySystem) {
    for (const ClassIdCase& c : classIdCases())
        EXPECT_EQ(uidHexDigits(replacementClassId(c.uniqueId, c.effectName, c.role)), c.hexDigits) << c.what;
}

TEST(ReplacementClassId, OnlyTheFirstNineCharactersAndNotTheirCaseCount) {
    const Uid swirlId = replacementClassId(swirl::uniqueId, "umber-swi", ClassRole::component);
    EXPECT_EQ(replacementClassId(swirl::uniqueId, "UMBER-SWIRL", ClassRole::component), swirlId);
    EXPECT_EQ(replacementClassId(swirl::uniqueId, "Umber-Swizzle", ClassRole::component), swirlId);
    EXPECT_NE(replacementClassId(swirl::uniqueId, "Umber-Sw", ClassRole::component), swirlId);
}

}  // namespace
