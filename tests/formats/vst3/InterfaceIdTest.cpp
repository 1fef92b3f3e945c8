// Interface identifiers: each one against the 32 hexadecimal digits the
// interface definitions give, laid out in this system's byte order.
#include "Vst3Interfaces.h"

#include <gtest/gtest.h>

#include <array>
#include <set>
#include <string>
#include <vector>

namespace {

using namespace vst3;

struct IdCase {
    const char* interfaceName;
    Uid iid;
    const char* hexDigits;
};

const std::vector<IdCase>& idCases() {
    static const std::vector<IdCase> cases = {
        {"FUnknown", FUnknown::iid, "0000000000000000C000000000000046"},
        {"IPluginBase", IPluginBase::iid, "22888DDB156E45AE8358B34808190625"},
        {"IPluginFactory", IPluginFactory::iid, "7A4D811C52114A1FAED9D2EE0B43BF9F"},
        {"IPluginFactory2", IPluginFactory2::iid, "0007B650F24B4C0BA464EDB9F00B2ABB"},
        {"IPluginFactory3", IPluginFactory3::iid, "4555A2ABC1234E579B12291036878931"},
        {"IBStream", IBStream::iid, "C3BF6EA2309947529B6BF9901EE33E9B"},
        {"IComponent", IComponent::iid, "E831FF31F2D54301928EBBEE25697802"},
        {"IMessage", IMessage::iid, "936F033BC6C047DBBB0882F813C1E613"},
        {"IConnectionPoint", IConnectionPoint::iid, "70A4156F6E6E4026989148BFAA60D8D1"},
        {"IAudioProcessor", IAudioProcessor::iid, "42043F99B7DA453CA569E79D9AAEC33D"},
        {"IProcessContextRequirements", IProcessContextRequirements::iid, "2A654303EF764E3D95B5FE83730EF6D0"},
        {"IParamValueQueue", IParamValueQueue::iid, "01263A18ED074F6F98C9D3564686F9BA"},
        {"IParameterChanges", IParameterChanges::iid, "A47796630BB64A56B44384A8466FEB9D"},
        {"IEventList", IEventList::iid, "3A2C4214346349FEB2C4F397B9695A44"},
        {"IComponentHandler", IComponentHandler::iid, "93A0BEA30BD045DB8E890B0CC1E46AC6"},
        {"IEditController", IEditController::iid, "DCD7BBE37742448DA874AACC979C759E"},
        {"IUnitInfo", IUnitInfo::iid, "3D4BD6B5913A4FD2A886E768A5EB92C1"},
        {"IUnitHandler", IUnitHandler::iid, "4B5147F84654486B8DAB30BA163A3C56"},
        {"IPlugView", IPlugView::iid, "5BC32507D06049EAA6151B522B755B29"},
        {"IPlugFrame", IPlugFrame::iid, "367FAF01AFA946938D4DA2A0ED0882A3"},
        {"IEventHandler", linux_ui::IEventHandler::iid, "561E65C913A0496F813A2C35654D7983"},
        {"ITimerHandler", linux_ui::ITimerHandler::iid, "10BDD94F41424774821FAD8FECA72CA9"},
        {"IRunLoop", linux_ui::IRunLoop::iid, "18C3536697764F1A9C5B83857A871389"},
    };
    return cases;
}

// Where the k-th written byte lies in memory: a GUID's first three fields
// are little-endian on Windows.
#if defined(_WIN32)
constexpr std::array<std::size_t, 16> storedAt = {3, 2, 1, 0, 5, 4, 7, 6, 8, 9, 10, 11, 12, 13, 14, 15};
#else
constexpr std::array<std::size_t, 16> storedAt = {0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15};
#endif

std::array<unsigned char, 16> bytesInMemory(const std::string& hexDigits) {
    std::array<unsigned char, 16> bytes{};
    for (std::size_t k = 0; k < 16; ++k)
        bytes[storedAt[k]] = static_cast<unsigned char>(std::stoi(hexDigits.substr(2 * k, 2), nullptr, 16));
    return bytes;
}

std::array<unsigned char, 16> bytesOf(const Uid& uid) {
    std::array<unsigned char, 16> bytes{};
    for (std::size_t i = 0; i < 16; ++i) bytes[i] = static_cast<unsigned char>(uid.bytes[i]);
    return bytes;
}

TEST(Vst3InterfaceIds, EachIdIsItsDocumentedDigitsInThisSystemsByteOrder) {
    for (const IdCase& c : idCases()) EXPECT_EQ(bytesOf(c.iid), bytesInMemory(c.hexDigits)) << c.interfaceName;
}

TEST(Vst3InterfaceIds, NoTwoInterfacesShareAnId) {
    std::set<std::array<unsigned char, 16>> seen;
    for (const IdCase& c : idCases()) EXPECT_TRUE(seen.insert(bytesOf(c.iid)).second) << c.interfaceName;
}

TEST(Vst3InterfaceIds, ComponentIdBytesAsTheSystemStoresThem) {
#if defined(_WIN32)
    const std::array<unsigned char, 16> expected = {0x31, 0xFF, 0x31, 0xE8, 0xD5, 0xF2, 0x01, 0x43,
                                                    0x92, 0x8E, 0xBB, 0xEE, 0x25, 0x69, 0x78, 0x02};
#else
    const std::array<unsigned char, 16> expected = {0xE8, 0x31, 0xFF, 0x31, 0xF2, 0xD5, 0x43, 0x01,
                                                    0x92, 0x8E, 0xBB, 0xEE, 0x25, 0x69, 0x78, 0x02};
#endif
    EXPECT_EQ(bytesOf(IComponent::iid), expected);
}

TEST(Vst3InterfaceIds, WordsComeBackFromTheBytes) {
    const std::array<uint32, 4> words = {0xE831FF31, 0xF2D54301, 0x928EBBEE, 0x25697802};
    EXPECT_EQ(wordsOfUid(IComponent::iid), words);
}

TEST(Vst3InterfaceIds, MatchingComparesAllSixteenBytes) {
    Uid other = IAudioProcessor::iid;
    EXPECT_TRUE(IAudioProcessor::iid.matches(other.data()));
    other.bytes[15] = static_cast<char>(other.bytes[15] ^ 1);
    EXPECT_FALSE(IAudioProcessor::iid.matches(other.data()));
    other = IAudioProcessor::iid;
    other.bytes[0] = static_cast<char>(other.bytes[0] ^ 0x80);
    EXPECT_FALSE(IAudioProcessor::iid.matches(other.data()));
    EXPECT_FALSE(IAudioProcessor::iid.matches(nullptr));
}

}  // namespace
