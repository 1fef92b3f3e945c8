// The program (.fxp) and bank (.fxb) files that hosts exchange for VST 2
// plug-ins: a big-endian header naming the effect's unique id and version,
// then either parameter values or the effect's own opaque chunk.
#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <variant>
#include <vector>

namespace presetfile {

using Bytes = std::vector<std::uint8_t>;

/// The effect's own bytes, as its chunk call gives them.
struct Chunk {
    Bytes bytes;
    bool operator==(const Chunk&) const = default;
};

/// One program: its name and its parameter values (0 to 1), or its chunk.
struct Program {
    std::int32_t effectId = 0;
    std::int32_t effectVersion = 0;
    /// What the header counts; for a chunk it tells the effect's parameter count.
    std::int32_t parameterCount = 0;
    std::string name;  ///< at most 27 characters are kept
    std::variant<std::vector<float>, Chunk> content;
    bool operator==(const Program&) const = default;
};

/// A bank: every program in turn, or the effect's bank chunk.
struct Bank {
    std::int32_t formatVersion = 2;  ///< 1, or 2 with the current program
    std::int32_t effectId = 0;
    std::int32_t effectVersion = 0;
    std::int32_t programCount = 0;
    std::int32_t currentProgram = 0;  ///< read as 0 from a version 1 bank
    std::variant<std::vector<Program>, Chunk> content;
    bool operator==(const Bank&) const = default;
};

/// A file read, or why it was refused (one line, for a person).
template <class T>
struct ReadResult {
    std::optional<T> value;
    std::string error;
    explicit operator bool() const { return value.has_value(); }
};

/// Reads a program file. `expectedEffectId`, when given, refuses another effect's file.
ReadResult<Program> readProgramFile(std::span<const std::uint8_t> bytes,
                                    std::optional<std::int32_t> expectedEffectId = std::nullopt);

/// Reads a bank file of either kind, likewise.
ReadResult<Bank> readBankFile(std::span<const std::uint8_t> bytes,
                              std::optional<std::int32_t> expectedEffectId = std::nullopt);

Bytes writeProgramFile(const Program& program);
Bytes writeBankFile(const Bank& bank);

/// The four characters of an id, or its number where they are not printable,
/// for error messages.
std::string describeEffectId(std::int32_t id);

}  // namespace presetfile
