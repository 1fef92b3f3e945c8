// The loader plughost and the tests share, on libraries that a host meets:
// a plug-in, one exporting its entry point under the older name only, one
// with no entry point, a file that is no library and a file that is not there.
#include "PluginLibrary.h"

#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <string>

namespace {

TEST(PluginLibrary, FindsThePlugInsEntryPointAndTheHandleTheSystemKnowsItBy) {
    const PluginLibrary library(FRAME_TEST_PLUGIN);
    ASSERT_TRUE(library.loaded()) << FRAME_TEST_PLUGIN << " is " << library.error();
    EXPECT_EQ(library.error(), "");
    EXPECT_EQ(library.path(), FRAME_TEST_PLUGIN);
    ASSERT_NE(library.exportedFunction("VSTPluginMain"), nullptr);
    EXPECT_EQ(library.entryPoint(), library.exportedFunction("VSTPluginMain"));
    EXPECT_NE(library.moduleHandle(), nullptr);
}

TEST(PluginLibrary, FallsBackToTheOlderEntryName) {
    const PluginLibrary library(OLDER_ENTRY_ONLY);
    ASSERT_TRUE(library.loaded()) << OLDER_ENTRY_ONLY << " is " << library.error();
    EXPECT_EQ(library.exportedFunction("VSTPluginMain"), nullptr);
    ASSERT_NE(library.exportedFunction("main"), nullptr);
    EXPECT_EQ(library.entryPoint(), library.exportedFunction("main"));
    const AEffect* effect = library.createEffect(nullptr);
    ASSERT_NE(effect, nullptr);
    EXPECT_EQ(effect->magic, kEffectMagic);
}

TEST(PluginLibrary, ALibraryWithoutAnEntryPointIsNotAPlugIn) {
    const PluginLibrary library(NOT_A_PLUGIN);
    EXPECT_FALSE(library.loaded());
    EXPECT_EQ(library.error(), "not a plug-in: it exports neither VSTPluginMain nor main");
    EXPECT_EQ(library.entryPoint(), nullptr);
    EXPECT_EQ(library.createEffect(nullptr), nullptr);
    EXPECT_EQ(library.moduleHandle(), nullptr);
}

class TextFile : public ::testing::Test {
protected:
    void SetUp() override { std::ofstream(path) << "not a library\n"; }
    void TearDown() override { std::filesystem::remove(path); }

    // Named by the clock, so that runs at once in other build trees do not share it.
    const std::string path =
        (std::filesystem::temp_directory_path() /
         ("vt-not-a-library-" + std::to_string(std::chrono::steady_clock::now().time_since_epoch().count()) + ".so"))
            .string();
};

TEST_F(TextFile, AFileThatIsNoLibraryIsNotLoadableAndTheSystemSaysWhyOnOneLine) {
    const PluginLibrary library(path);
    EXPECT_FALSE(library.loaded());
    const std::string prefix = "not a loadable library: ";
    ASSERT_GT(library.error().size(), prefix.size()) << library.error();
    EXPECT_EQ(library.error().substr(0, prefix.size()), prefix);
    EXPECT_EQ(library.error().find('\n'), std::string::npos);
    EXPECT_EQ(library.error().find('\r'), std::string::npos);
    EXPECT_NE(library.error().back(), ' ');
    EXPECT_EQ(library.exportedFunction("main"), nullptr);
    EXPECT_EQ(library.createEffect(nullptr), nullptr);
}

TEST(PluginLibrary, AMissingFileIsNotLoadable) {
    const std::string missing = (std::filesystem::temp_directory_path() / "vt-no-such-library.so").string();
    const PluginLibrary library(missing);
    EXPECT_FALSE(library.loaded());
    EXPECT_EQ(library.error().rfind("not a loadable library: ", 0), 0u) << library.error();
    EXPECT_EQ(library.entryPoint(), nullptr);
}

}  // namespace
