#include "BigEndian.h"
#include "PresetFile.h"
#include "PresetFileLayout.h"

namespace presetfile {

namespace {

using namespace layout;

/// The byte count after the file magic and itself, known once the rest is written.
void fillByteCount(Bytes& out, std::size_t start) {
    Bytes count;
    appendInt32(count, static_cast<std::int32_t>(out.size() - start - outerHeaderSize));
    std::copy(count.begin(), count.end(), out.begin() + static_cast<std::ptrdiff_t>(start + 4));
}

void appendChunk(Bytes& out, const Chunk& chunk) {
    appendInt32(out, static_cast<std::int32_t>(chunk.bytes.size()));
    out.insert(out.end(), chunk.bytes.begin(), chunk.bytes.end());
}

void appendProgram(Bytes& out, const Program& program) {
    const std::size_t start = out.size();
    const auto* values = std::get_if<std::vector<float>>(&program.content);
    appendInt32(out, fileMagic);
    appendInt32(out, 0);
    appendInt32(out, values != nullptr ? programWithParameters : programWithChunk);
    appendInt32(out, programFormatVersion);
    appendInt32(out, program.effectId);
    appendInt32(out, program.effectVersion);
    appendInt32(out, values != nullptr ? static_cast<std::int32_t>(values->size()) : program.parameterCount);
    appendText(out, program.name, programNameSize);
    if (values != nullptr)
        for (float value : *values) appendFloat(out, value);
    else
        appendChunk(out, std::get<Chunk>(program.content));
    fillByteCount(out, start);
}

}  // namespace

Bytes writeProgramFile(const Program& program) {
    Bytes out;
    appendProgram(out, program);
    return out;
}

Bytes writeBankFile(const Bank& bank) {
    Bytes out;
    const auto* programs = std::get_if<std::vector<Program>>(&bank.content);
    appendInt32(out, fileMagic);
    appendInt32(out, 0);
    appendInt32(out, programs != nullptr ? bankWithPrograms : bankWithChunk);
    appendInt32(out, bank.formatVersion);
    appendInt32(out, bank.effectId);
    appendInt32(out, bank.effectVersion);
    appendInt32(out, programs != nullptr ? static_cast<std::int32_t>(programs->size()) : bank.programCount);
    const std::size_t reservedStart = out.size();
    out.insert(out.end(), bankReservedSize, 0);
    if (bank.formatVersion >= 2) {
        Bytes current;
        appendInt32(current, bank.currentProgram);
        std::copy(current.begin(), current.end(), out.begin() + static_cast<std::ptrdiff_t>(reservedStart));
    }
    if (programs != nullptr)
        for (const Program& program : *programs) appendProgram(out, program);
    else
        appendChunk(out, std::get<Chunk>(bank.content));
    fillByteCount(out, 0);
    return out;
}

}  // namespace presetfile
