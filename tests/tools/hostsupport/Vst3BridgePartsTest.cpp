// The pieces of the VST 3 host side that need no module: a block's fixed
// parameter changes as a component reads and fills them, and the UTF-16
// texts of the records as the 8-bit texts an effect record hands out.
#include "FixedParameterChanges.h"
#include "Utf16Text.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using namespace vst3;

struct Point {
    int32 offset;
    ParamValue value;
};

/// Every point of `id`'s queue as the component reads it.
std::vector<Point> pointsOf(FixedParameterChanges& changes, ParamID id) {
    for (int32 q = 0; q < changes.getParameterCount(); ++q) {
        IParamValueQueue* queue = changes.getParameterData(q);
        if (queue == nullptr || queue->getParameterId() != id) continue;
        std::vector<Point> points;
        for (int32 p = 0; p < queue->getPointCount(); ++p) {
            Point point{};
            EXPECT_EQ(queue->getPoint(p, point.offset, point.value), kResultOk);
            points.push_back(point);
        }
        return points;
    }
    return {};
}

bool operator==(const Point& a, const Point& b) { return a.offset == b.offset && a.value == b.value; }

TEST(FixedParameterChanges, KeepsOneQueuePerParameterWithItsPointsInOrder) {
    FixedParameterChanges changes(4, 3);
    EXPECT_TRUE(changes.add(7, 0, 0.25));
    EXPECT_TRUE(changes.add(2, 10, 0.5));
    EXPECT_TRUE(changes.add(7, 64, 0.75));
    EXPECT_EQ(changes.getParameterCount(), 2);
    EXPECT_EQ(pointsOf(changes, 7), (std::vector<Point>{{0, 0.25}, {64, 0.75}}));
    EXPECT_EQ(pointsOf(changes, 2), (std::vector<Point>{{10, 0.5}}));
    ParamValue last = 0.0;
    ASSERT_TRUE(changes.lastValue(7, last));
    EXPECT_EQ(last, 0.75);
    EXPECT_FALSE(changes.lastValue(3, last));
}

TEST(FixedParameterChanges, AtItsLimitsKeepsTheNewestValueAndRefusesWhatItCannotHold) {
    FixedParameterChanges changes(2, 2);
    // A point at an offset already given replaces it; a full queue's last
    // point takes the newest value; a point before the last is out of order.
    EXPECT_TRUE(changes.add(1, 5, 0.1));
    EXPECT_TRUE(changes.add(1, 5, 0.2));
    EXPECT_TRUE(changes.add(1, 9, 0.3));
    EXPECT_TRUE(changes.add(1, 12, 0.4));
    EXPECT_FALSE(changes.add(1, 3, 0.9));
    EXPECT_EQ(pointsOf(changes, 1), (std::vector<Point>{{5, 0.2}, {12, 0.4}}));
    // No third queue.
    EXPECT_TRUE(changes.add(2, 0, 0.5));
    EXPECT_FALSE(changes.add(3, 0, 0.5));
    int32 index = -1;
    EXPECT_EQ(changes.addParameterData(3, index), nullptr);
    EXPECT_EQ(changes.getParameterData(2), nullptr);
    EXPECT_EQ(changes.getParameterData(-1), nullptr);

    changes.clear();
    EXPECT_EQ(changes.getParameterCount(), 0);
    EXPECT_TRUE(changes.add(3, 0, 0.5)) << "a cleared list has its room back";
    EXPECT_EQ(pointsOf(changes, 3), (std::vector<Point>{{0, 0.5}}));
}

TEST(FixedParameterChanges, AnswersTheComponentThroughItsInterfaces) {
    FixedParameterChanges changes(1, 1);
    void* object = nullptr;
    EXPECT_EQ(changes.queryInterface(IParameterChanges::iid.data(), &object), kResultOk);
    EXPECT_EQ(object, static_cast<IParameterChanges*>(&changes));
    EXPECT_EQ(changes.queryInterface(IParamValueQueue::iid.data(), &object), kNoInterface);
    EXPECT_EQ(object, nullptr);
    int32 index = -1;
    IParamValueQueue* queue = changes.addParameterData(4, index);
    ASSERT_NE(queue, nullptr);
    EXPECT_EQ(index, 0);
    EXPECT_EQ(changes.addParameterData(4, index), queue) << "a second ask for the same id gets the same queue";
    int32 point = -1;
    EXPECT_EQ(queue->addPoint(17, 0.5, point), kResultOk);
    EXPECT_EQ(point, 0);
    int32 offset = 0;
    ParamValue value = 0.0;
    EXPECT_EQ(queue->getPoint(1, offset, value), kInvalidArgument);
}

struct TextCase {
    const char* what;
    std::u16string text;
    std::size_t capacity;
    std::size_t bound;
    std::string expected;
};

TEST(Utf16Text, BecomesBoundedUtf8CutOnlyBetweenCharacters) {
    const std::vector<TextCase> cases = {
        {"plain text", u"Thresh", 128, 8, "Thresh"},
        {"cut to the bound", u"Threshold", 128, 8, "Threshol"},
        {"stops at the capacity without a zero", u"Gain", 2, 8, "Ga"},
        {"two-byte characters", u"\u00e9t\u00e9", 128, 8, "\xc3\xa9t\xc3\xa9"},
        {"a two-byte character not split at the bound", u"ab\u00e9", 128, 3, "ab"},
        {"a pair of surrogates", u"x\U0001D11Ey", 128, 16, "x\xf0\x9d\x84\x9ey"},
        {"an unpaired surrogate", std::u16string(u"a") + char16_t(0xD834) + u"b", 128, 16, "a\xef\xbf\xbd" "b"},
        {"an empty text", u"", 128, 8, ""},
    };
    for (const TextCase& c : cases) {
        SCOPED_TRACE(c.what);
        std::vector<char16> units(c.text.begin(), c.text.end());
        units.push_back(0);
        char buffer[32];
        std::fill(std::begin(buffer), std::end(buffer), '#');
        copyBounded(buffer, utf8FromUtf16(units.data(), c.capacity), c.bound);
        EXPECT_EQ(std::string(buffer), c.expected);
    }
}

}  // namespace
