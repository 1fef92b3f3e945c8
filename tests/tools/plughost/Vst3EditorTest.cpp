// plughost showing our VST 3 bundles' views as it shows the VST 2 editors of
// the same plug-ins: the same pixels, and the same gestures reported to the
// host as the same edits. Under the Windows presets the views open in real
// windows under Wine.
#include "PictureFile.h"
#include "RunPlughost.h"
#include "SwirlLayout.h"
#include "WardenLayout.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// One plug-in's case: its target name and the plughost options appended after the snapshot command
// for both formats.
struct ViewCase {
    const char* plugin;
    std::vector<std::string> options;  ///< settings and gestures, in order
};

template <typename Place>
std::string knobCentre(const Place& place, int size) {
    return std::to_string(place.x + size / 2) + "," + std::to_string(place.y + size / 2);
}

std::vector<ViewCase> viewCases() {
    namespace sl = swirl::layout;
    namespace wl = warden::layout;
    return {
        {"Swirl",
         {"--param", "4=0.7", "--drag", knobCentre(sl::knobs[2], sl::knobSize) + ",-30", "--wheel",
          knobCentre(sl::knobs[5], sl::knobSize) + ",3", "--double-click", knobCentre(sl::knobs[4], sl::knobSize)}},
        {"Warden",
         {"--param", "2=0.9", "--drag", knobCentre(wl::knobs[0], wl::knobSize) + ",25,shift", "--wheel",
          knobCentre(wl::knobs[1], wl::knobSize) + ",-2"}},
    };
}

class Vst3Views : public ::testing::TestWithParam<ViewCase> {};

TEST_P(Vst3Views, ShowTheVst2EditorsPixelsAndReportTheSameEdits) {
    TemporaryDirectory dir;
    const std::string ending = snapshotEnding();
    const std::string vst2Picture = dir.file("vst2" + ending), vst3Picture = dir.file("vst3" + ending);
    std::vector<std::string> vst2Run = {"snapshot", pluginPath(GetParam().plugin), "-o", vst2Picture};
    std::vector<std::string> vst3Run = {"snapshot", binFile(std::string(GetParam().plugin) + ".vst3").string(), "-o",
                                        vst3Picture};
    // Both formats get the same options in the same order, so any difference in edits or pixels
    // comes from the format alone.
    vst2Run.insert(vst2Run.end(), GetParam().options.begin(), GetParam().options.end());
    vst3Run.insert(vst3Run.end(), GetParam().options.begin(), GetParam().options.end());

    const RunResult vst2 = runPlughost(vst2Run);
    ASSERT_EQ(vst2.exitCode, 0) << vst2.err;
    const RunResult vst3 = runPlughost(vst3Run);
    ASSERT_EQ(vst3.exitCode, 0) << vst3.err;

    // plughost's standard output holds the reported edits, one per line. At least three are
    // required, so a case cannot pass by comparing two empty lists.
    const std::vector<std::string> edits = lines(vst2.out);
    ASSERT_GE(edits.size(), 3u) << "the gestures reached no knob, so the case shows nothing";
    EXPECT_EQ(lines(vst3.out), edits);

    const Picture expected = readSnapshot(vst2Picture);
    const Picture seen = readSnapshot(vst3Picture);
    // A positive width shows that the VST 2 snapshot was read, so two empty pictures cannot pass
    // as equal.
    ASSERT_GT(expected.width, 0);
    EXPECT_EQ(seen.width, expected.width);
    EXPECT_EQ(seen.height, expected.height);
    // EXPECT_TRUE with a message keeps a failure from printing every pixel of both pictures.
    EXPECT_TRUE(seen.pixels == expected.pixels) << "the VST 3 view's pixels differ from the VST 2 editor's";
}

// Each instance is named after its plug-in, for example
// Plugins/Vst3Views.ShowTheVst2EditorsPixelsAndReportTheSameEdits/Swirl.
INSTANTIATE_TEST_SUITE_P(Plugins, Vst3Views, ::testing::ValuesIn(viewCases()),
                         [](const auto& info) { return std::string(info.param.plugin); });

}  // namespace
