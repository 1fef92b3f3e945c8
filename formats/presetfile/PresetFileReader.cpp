#include "BigEndian.h"
#include "PresetFile.h"
#include "PresetFileLayout.h"

#include <cstdio>

namespace presetfile {

std::string describeEffectId(std::int32_t id) {
    const auto bits = static_cast<std::uint32_t>(id);
    std::string text = "'";
    for (int shift = 24; shift >= 0; shift -= 8) {
        const auto c = static_cast<char>((bits >> shift) & 0xFF);
        if (c < 0x20 || c > 0x7E) {
            char number[16];
            std::snprintf(number, sizeof number, "0x%08X", static_cast<unsigned>(bits));
            return number;
        }
        text += c;
    }
    return text + "'";
}

namespace {

using namespace layout;

struct Header {
    std::int32_t kind = 0;
    std::int32_t version = 0;
    std::int32_t effectId = 0;
    std::int32_t effectVersion = 0;
    std::int32_t count = 0;  ///< parameters of a program, programs of a bank
};

const char* const truncated = "truncated: the file ends inside its header";

std::string kindName(std::int32_t kind) {
    switch (kind) {
    case programWithParameters: return "a program file of parameter values";
    case programWithChunk: return "a program file with a chunk";
    case bankWithPrograms: return "a bank file of programs";
    case bankWithChunk: return "a bank file with a chunk";
    default: return "an unknown preset kind " + describeEffectId(kind);
    }
}

/// The fields every preset starts with. Hosts do not all count the byte total
/// the same way, so it only has to fit in what is there.
std::string readHeader(BigEndianReader& in, Header& header) {
    std::int32_t magicNumber = 0, byteCount = 0;
    if (!in.readInt32(magicNumber)) return truncated;
    if (magicNumber != fileMagic) return "not a preset file: it does not start with 'CcnK'";
    if (!in.readInt32(byteCount)) return truncated;
    if (byteCount < 0 || static_cast<std::size_t>(byteCount) > in.remaining())
        return "truncated: the header announces " + std::to_string(byteCount) + " more bytes, " +
               std::to_string(in.remaining()) + " are there";
    if (!in.readInt32(header.kind) || !in.readInt32(header.version) || !in.readInt32(header.effectId) ||
        !in.readInt32(header.effectVersion) || !in.readInt32(header.count))
        return truncated;
    if (header.count < 0) return "the header counts " + std::to_string(header.count) + " items";
    return {};
}

/// Checked after the kind and version, so a file of the wrong kind says so first.
std::string checkEffect(const Header& header, std::optional<std::int32_t> expectedEffectId) {
    if (expectedEffectId && header.effectId != *expectedEffectId)
        return "the preset belongs to the effect " + describeEffectId(header.effectId) + ", not to " +
               describeEffectId(*expectedEffectId);
    return {};
}

std::string readChunk(BigEndianReader& in, Chunk& chunk) {
    std::int32_t size = 0;
    if (!in.readInt32(size)) return "truncated: the file ends before the chunk's size";
    if (size < 0) return "the chunk's size is " + std::to_string(size);
    std::span<const std::uint8_t> bytes;
    if (!in.readBytes(static_cast<std::size_t>(size), bytes))
        return "truncated: the chunk announces " + std::to_string(size) + " bytes, " +
               std::to_string(in.remaining()) + " are there";
    chunk.bytes.assign(bytes.begin(), bytes.end());
    return {};
}

std::string readProgram(BigEndianReader& in, std::optional<std::int32_t> expectedEffectId, Program& program) {
    Header header;
    if (std::string error = readHeader(in, header); !error.empty()) return error;
    if (header.kind != programWithParameters && header.kind != programWithChunk)
        return kindName(header.kind) + ", not a program file";
    if (header.version != programFormatVersion)
        return "program format version " + std::to_string(header.version) + " is not the known version 1";
    if (std::string error = checkEffect(header, expectedEffectId); !error.empty()) return error;

    std::span<const std::uint8_t> nameField;
    if (!in.readBytes(programNameSize, nameField)) return truncated;
    // The field ends in a zero; a name filling all of it is cut like one written.
    program.name.clear();
    for (std::uint8_t c : nameField.first(programNameSize - 1)) {
        if (c == 0) break;
        program.name += static_cast<char>(c);
    }
    program.effectId = header.effectId;
    program.effectVersion = header.effectVersion;
    program.parameterCount = header.count;

    if (header.kind == programWithChunk) {
        Chunk chunk;
        if (std::string error = readChunk(in, chunk); !error.empty()) return error;
        program.content = std::move(chunk);
        return {};
    }
    const auto count = static_cast<std::size_t>(header.count);
    if (in.remaining() / 4 < count)
        return "truncated: " + std::to_string(count) + " parameter values announced, " +
               std::to_string(in.remaining()) + " bytes are there";
    std::vector<float> values(count);
    for (float& value : values) in.readFloat(value);
    program.content = std::move(values);
    return {};
}

}  // namespace

ReadResult<Program> readProgramFile(std::span<const std::uint8_t> bytes, std::optional<std::int32_t> expectedEffectId) {
    BigEndianReader in(bytes);
    Program program;
    if (std::string error = readProgram(in, expectedEffectId, program); !error.empty()) return {std::nullopt, error};
    return {std::move(program), {}};
}

ReadResult<Bank> readBankFile(std::span<const std::uint8_t> bytes, std::optional<std::int32_t> expectedEffectId) {
    BigEndianReader in(bytes);
    Header header;
    if (std::string error = readHeader(in, header); !error.empty()) return {std::nullopt, error};
    if (header.kind != bankWithPrograms && header.kind != bankWithChunk)
        return {std::nullopt, kindName(header.kind) + ", not a bank file"};
    if (header.version < 1 || header.version > newestBankFormatVersion)
        return {std::nullopt, "bank format version " + std::to_string(header.version) + " is not 1 or 2"};
    if (std::string error = checkEffect(header, expectedEffectId); !error.empty()) return {std::nullopt, error};

    Bank bank;
    bank.formatVersion = header.version;
    bank.effectId = header.effectId;
    bank.effectVersion = header.effectVersion;
    bank.programCount = header.count;
    std::span<const std::uint8_t> reserved;
    if (!in.readBytes(bankReservedSize, reserved)) return {std::nullopt, truncated};
    if (header.version >= 2) {
        BigEndianReader current(reserved);
        current.readInt32(bank.currentProgram);
    }

    if (header.kind == bankWithChunk) {
        Chunk chunk;
        if (std::string error = readChunk(in, chunk); !error.empty()) return {std::nullopt, error};
        bank.content = std::move(chunk);
        return {std::move(bank), {}};
    }
    std::vector<Program> programs;
    for (std::int32_t index = 0; index < header.count; ++index) {
        Program program;
        if (std::string error = readProgram(in, header.effectId, program); !error.empty())
            return {std::nullopt, "program " + std::to_string(index) + ": " + error};
        if (!std::holds_alternative<std::vector<float>>(program.content))
            return {std::nullopt, "program " + std::to_string(index) + ": a chunk inside a bank of programs"};
        programs.push_back(std::move(program));
    }
    bank.content = std::move(programs);
    return {std::move(bank), {}};
}

}  // namespace presetfile
