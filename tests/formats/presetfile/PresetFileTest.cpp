// Program and bank files read from bytes built by hand, field by field, from
// the file layout (never by the writer under test), and written back to the
// same bytes.
#include "PresetFile.h"

#include <gtest/gtest.h>

#include <bit>
#include <cstdint>
#include <initializer_list>
#include <string>
#include <vector>

namespace {

using namespace presetfile;

/// Builds a file the way the layout describes it, one big-endian field at a time.
class FileBytes {
public:
    FileBytes& word(std::uint32_t value) {
        for (int shift = 24; shift >= 0; shift -= 8) bytes_.push_back(static_cast<std::uint8_t>(value >> shift));
        return *this;
    }
    FileBytes& tag(const char (&four)[5]) {
        bytes_.insert(bytes_.end(), four, four + 4);
        return *this;
    }
    FileBytes& value(float v) { return word(std::bit_cast<std::uint32_t>(v)); }
    FileBytes& text(const std::string& s, std::size_t field) {
        bytes_.insert(bytes_.end(), s.begin(), s.end());
        bytes_.insert(bytes_.end(), field - s.size(), 0);
        return *this;
    }
    FileBytes& raw(std::initializer_list<std::uint8_t> more) {
        bytes_.insert(bytes_.end(), more);
        return *this;
    }
    FileBytes& zeros(std::size_t count) {
        bytes_.insert(bytes_.end(), count, 0);
        return *this;
    }
    /// Writes the byte count after the file magic and the count itself.
    Bytes counted() const {
        Bytes out = bytes_;
        const auto count = static_cast<std::uint32_t>(out.size() - 8);
        for (int i = 0; i < 4; ++i) out[4 + i] = static_cast<std::uint8_t>(count >> (24 - 8 * i));
        return out;
    }
    const Bytes& asIs() const { return bytes_; }

private:
    Bytes bytes_;
};

constexpr std::int32_t warden = 0x56544C49;  // 'VTLI'
constexpr std::int32_t swirl = 0x56545553;   // 'VTUS'

// A program of two values, written out byte by byte.
const Bytes wardenProgramFile = {
    0x43, 0x63, 0x6E, 0x4B,  // 'CcnK'
    0x00, 0x00, 0x00, 0x38,  // 56 bytes follow
    0x46, 0x78, 0x43, 0x6B,  // 'FxCk'
    0x00, 0x00, 0x00, 0x01,  // format version 1
    0x56, 0x54, 0x4C, 0x49,  // 'VTLI'
    0x00, 0x00, 0x03, 0xE8,  // effect version 1000
    0x00, 0x00, 0x00, 0x02,  // two parameters
    'G', 'e', 'n', 't', 'l', 'e', 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0,
    0x3F, 0x00, 0x00, 0x00,  // 0.5
    0x3F, 0x80, 0x00, 0x00,  // 1.0
};

FileBytes programHeader(const char (&kind)[5], std::int32_t id, std::int32_t count, std::uint32_t version = 1) {
    FileBytes file;
    file.tag("CcnK").word(0).tag(kind).word(version).word(static_cast<std::uint32_t>(id)).word(1000);
    file.word(static_cast<std::uint32_t>(count)).text("Prog", 28);
    return file;
}

FileBytes bankHeader(const char (&kind)[5], std::int32_t id, std::int32_t programs, std::uint32_t version,
                     std::int32_t current) {
    FileBytes file;
    file.tag("CcnK").word(0).tag(kind).word(version).word(static_cast<std::uint32_t>(id)).word(1000);
    file.word(static_cast<std::uint32_t>(programs));
    if (version >= 2)
        file.word(static_cast<std::uint32_t>(current)).zeros(124);
    else
        file.zeros(128);
    return file;
}

Bytes swirlBankFile() { return bankHeader("FBCh", swirl, 8, 2, 3).word(4).raw({0xDE, 0xAD, 0xBE, 0xEF}).counted(); }

/// A bank of two parameter programs, each a complete program record.
Bytes wardenProgramBank(std::int32_t secondProgramsId = warden) {
    FileBytes file = bankHeader("FxBk", warden, 2, 1, 0);
    const Bytes first = programHeader("FxCk", warden, 1).value(0.25f).counted();
    const Bytes second = programHeader("FxCk", secondProgramsId, 1).value(0.75f).counted();
    for (const Bytes* program : {&first, &second})
        for (std::uint8_t b : *program) file.raw({b});
    return file.counted();
}

TEST(PresetFileRead, ProgramOfParameterValues) {
    const auto read = readProgramFile(wardenProgramFile, warden);
    ASSERT_TRUE(read) << read.error;
    EXPECT_EQ(read.value->effectId, warden);
    EXPECT_EQ(read.value->effectVersion, 1000);
    EXPECT_EQ(read.value->name, "Gentle");
    EXPECT_EQ(std::get<std::vector<float>>(read.value->content), (std::vector<float>{0.5f, 1.0f}));
}

TEST(PresetFileRead, ProgramWithChunk) {
    const Bytes file = programHeader("FPCh", swirl, 8).word(3).raw({1, 2, 3}).counted();
    const auto read = readProgramFile(file, swirl);
    ASSERT_TRUE(read) << read.error;
    EXPECT_EQ(read.value->parameterCount, 8);
    EXPECT_EQ(read.value->name, "Prog");
    EXPECT_EQ(std::get<Chunk>(read.value->content).bytes, (Bytes{1, 2, 3}));
}

TEST(PresetFileRead, BankWithChunkInBothFormatVersions) {
    const auto version2 = readBankFile(swirlBankFile(), swirl);
    ASSERT_TRUE(version2) << version2.error;
    EXPECT_EQ(version2.value->programCount, 8);
    EXPECT_EQ(version2.value->currentProgram, 3);
    EXPECT_EQ(std::get<Chunk>(version2.value->content).bytes, (Bytes{0xDE, 0xAD, 0xBE, 0xEF}));

    // Version 1 keeps nothing in the reserved bytes, whatever is there.
    FileBytes version1File = bankHeader("FBCh", swirl, 8, 1, 0);
    Bytes version1Bytes = version1File.word(1).raw({9}).counted();
    version1Bytes[28 + 3] = 5;
    const auto version1 = readBankFile(version1Bytes, swirl);
    ASSERT_TRUE(version1) << version1.error;
    EXPECT_EQ(version1.value->formatVersion, 1);
    EXPECT_EQ(version1.value->currentProgram, 0);
    EXPECT_EQ(std::get<Chunk>(version1.value->content).bytes, (Bytes{9}));
}

TEST(PresetFileRead, BankOfParameterPrograms) {
    const auto read = readBankFile(wardenProgramBank(), warden);
    ASSERT_TRUE(read) << read.error;
    const auto& programs = std::get<std::vector<Program>>(read.value->content);
    ASSERT_EQ(programs.size(), 2u);
    EXPECT_EQ(std::get<std::vector<float>>(programs[0].content), std::vector<float>{0.25f});
    EXPECT_EQ(std::get<std::vector<float>>(programs[1].content), std::vector<float>{0.75f});
}

TEST(PresetFileRead, NameFillingItsWholeFieldIsCutAsAWrittenOneWouldBe) {
    FileBytes file;
    file.tag("CcnK").word(0).tag("FxCk").word(1).word(static_cast<std::uint32_t>(warden)).word(1).word(0);
    file.text(std::string(28, 'n'), 28);
    const auto read = readProgramFile(file.counted());
    ASSERT_TRUE(read) << read.error;
    EXPECT_EQ(read.value->name, std::string(27, 'n'));
}

TEST(PresetFileRead, AnyEffectWhenNoneIsExpected) {
    EXPECT_TRUE(readProgramFile(wardenProgramFile));
    EXPECT_TRUE(readBankFile(swirlBankFile()));
}

struct RefusedCase {
    const char* what;
    Bytes bytes;
    bool asBank;
    const char* errorMentions;
};

std::vector<RefusedCase> refusedCases() {
    Bytes shortByteCount = wardenProgramFile;
    shortByteCount[7] = 0x39;  // one more byte than the file holds
    Bytes cutValues(wardenProgramFile.begin(), wardenProgramFile.end() - 4);
    cutValues[7] = 0x34;  // consistent count, but only one of the two values
    return {
        {"an empty file", {}, false, "truncated"},
        {"the file magic alone", FileBytes().tag("CcnK").asIs(), false, "truncated"},
        {"another format", FileBytes().tag("RIFF").word(4).tag("WAVE").asIs(), false, "not a preset file"},
        {"a byte count past the end", shortByteCount, false, "announces 57 more bytes, 56 are there"},
        {"another effect's program", wardenProgramFile, true, "not a bank file"},
        {"a bank where a program is wanted", swirlBankFile(), false, "not a program file"},
        {"an unknown kind", programHeader("FxZz", warden, 0).counted(), false, "unknown preset kind 'FxZz'"},
        {"a newer program version", programHeader("FxCk", warden, 0, 2).counted(), false, "program format version 2"},
        {"a newer bank version", bankHeader("FBCh", swirl, 8, 3, 0).word(0).counted(), true, "bank format version 3"},
        {"a negative count", programHeader("FxCk", warden, -1).counted(), false, "counts -1"},
        {"values cut short", cutValues, false, "2 parameter values announced, 4 bytes are there"},
        {"a chunk cut short", programHeader("FPCh", warden, 4).word(10).raw({1, 2, 3, 4}).counted(), false,
         "chunk announces 10 bytes, 4 are there"},
        {"a negative chunk size", programHeader("FPCh", warden, 4).word(0xFFFFFFFF).counted(), false,
         "chunk's size is -1"},
        {"a bank cut inside its reserved bytes", FileBytes().tag("CcnK").word(0).tag("FBCh").word(2).word(
             static_cast<std::uint32_t>(warden)).word(1).word(1).zeros(100).counted(), true, "truncated"},
        {"a bank of programs holding a chunk program", [] {
             FileBytes file = bankHeader("FxBk", warden, 1, 1, 0);
             for (std::uint8_t b : programHeader("FPCh", warden, 4).word(1).raw({7}).counted()) file.raw({b});
             return file.counted();
         }(), true, "program 0: a chunk inside a bank of programs"},
        {"a bank with another effect's program inside", wardenProgramBank(swirl), true,
         "program 1: the preset belongs to the effect 'VTUS', not to 'VTLI'"},
    };
}

TEST(PresetFileRead, RefusesDamagedAndForeignFilesSayingWhy) {
    for (const RefusedCase& c : refusedCases()) {
        const std::string error = c.asBank ? readBankFile(c.bytes, warden).error : readProgramFile(c.bytes, warden).error;
        EXPECT_NE(error.find(c.errorMentions), std::string::npos) << c.what << ": " << error;
    }
}

TEST(PresetFileRead, EveryCutShortFileIsRefused) {
    const std::vector<std::pair<Bytes, bool>> files = {
        {wardenProgramFile, false}, {swirlBankFile(), true}, {wardenProgramBank(), true}};
    for (const auto& [file, isBank] : files)
        for (std::size_t size = 0; size < file.size(); ++size) {
            const std::span<const std::uint8_t> cut(file.data(), size);
            EXPECT_FALSE(isBank ? bool(readBankFile(cut)) : bool(readProgramFile(cut))) << size << " bytes";
        }
}

TEST(PresetFileRead, RefusesAnotherEffectsFileNamingBoth) {
    const auto program = readProgramFile(wardenProgramFile, swirl);
    EXPECT_FALSE(program);
    EXPECT_EQ(program.error, "the preset belongs to the effect 'VTLI', not to 'VTUS'");
    const auto bank = readBankFile(swirlBankFile(), 0x01020304);
    EXPECT_FALSE(bank);
    EXPECT_EQ(bank.error, "the preset belongs to the effect 'VTUS', not to 0x01020304");
}

TEST(PresetFileWrite, ProgramComesOutAsTheHandBuiltBytes) {
    Program program;
    program.effectId = warden;
    program.effectVersion = 1000;
    program.name = "Gentle";
    program.content = std::vector<float>{0.5f, 1.0f};
    EXPECT_EQ(writeProgramFile(program), wardenProgramFile);
}

TEST(PresetFileWrite, BankWithChunkComesOutAsTheHandBuiltBytes) {
    Bank bank;
    bank.formatVersion = 2;
    bank.effectId = swirl;
    bank.effectVersion = 1000;
    bank.programCount = 8;
    bank.currentProgram = 3;
    bank.content = Chunk{{0xDE, 0xAD, 0xBE, 0xEF}};
    EXPECT_EQ(writeBankFile(bank), swirlBankFile());
}

TEST(PresetFileWrite, EveryKindReadsBackAsWritten) {
    Program chunkProgram{swirl, 1000, 8, "Wide", Chunk{{1, 2, 3}}};
    const auto chunkRead = readProgramFile(writeProgramFile(chunkProgram), swirl);
    ASSERT_TRUE(chunkRead) << chunkRead.error;
    EXPECT_EQ(*chunkRead.value, chunkProgram);

    Program first{warden, 1000, 3, "One", std::vector<float>{0.0f, 0.5f, 1.0f}};
    Program second{warden, 1000, 3, "Two", std::vector<float>{0.25f, 0.125f, 0.0625f}};
    Bank bank{2, warden, 1000, 2, 1, std::vector<Program>{first, second}};
    const auto bankRead = readBankFile(writeBankFile(bank), warden);
    ASSERT_TRUE(bankRead) << bankRead.error;
    EXPECT_EQ(*bankRead.value, bank);
}

TEST(PresetFileWrite, ProgramNamesAreCutToLeaveTheirTerminatingZero) {
    Program program{warden, 1, 0, std::string(40, 'x'), std::vector<float>{}};
    const Bytes file = writeProgramFile(program);
    ASSERT_EQ(file.size(), 56u);
    EXPECT_EQ(file[28 + 26], 'x');
    EXPECT_EQ(file[28 + 27], 0);
    EXPECT_EQ(readProgramFile(file).value->name, std::string(27, 'x'));
}

}  // namespace
