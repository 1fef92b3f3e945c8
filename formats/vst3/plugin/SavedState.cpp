#include "SavedState.h"

#include <algorithm>
#include <array>
#include <cstring>
#include <variant>

namespace vst3 {
namespace {

// "VT3S": our state, distinct from both preset file kinds and, being longer
// than any bare chunk's size check allows to match by chance, from a chunk.
constexpr std::array<std::uint8_t, 4> stateMagic{'V', 'T', '3', 'S'};
// Magic, layout version, unique id, chunk size and, from layout 2 on, the
// chosen program: little-endian words.
constexpr std::size_t firstLayoutHeaderSize = 16;
constexpr std::size_t headerSize = 20;
// Both preset file kinds open with these four bytes.
constexpr std::array<std::uint8_t, 4> presetFileMagic{'C', 'c', 'n', 'K'};

void putWord(std::vector<std::uint8_t>& bytes, std::uint32_t word) {
    for (int i = 0; i < 4; ++i) bytes.push_back(static_cast<std::uint8_t>(word >> (8 * i)));
}

std::uint32_t wordAt(std::span<const std::uint8_t> bytes, std::size_t at) {
    std::uint32_t word = 0;
    for (int i = 0; i < 4; ++i) word |= std::uint32_t{bytes[at + i]} << (8 * i);
    return word;
}

bool startsWith(std::span<const std::uint8_t> bytes, const std::array<std::uint8_t, 4>& magic) {
    return bytes.size() >= magic.size() && std::equal(magic.begin(), magic.end(), bytes.begin());
}

std::optional<StateToLoad> ourState(std::span<const std::uint8_t> bytes, const EffectShape& effect) {
    if (bytes.size() < firstLayoutHeaderSize) return std::nullopt;
    const std::uint32_t version = wordAt(bytes, 4);
    const auto id = static_cast<std::int32_t>(wordAt(bytes, 8));
    const std::uint32_t size = wordAt(bytes, 12);
    if (version == 0 || version > savedStateVersion || id != effect.uniqueId) return std::nullopt;
    const std::size_t header = version == 1 ? firstLayoutHeaderSize : headerSize;
    if (bytes.size() < header || size != effect.bankChunkSize || bytes.size() - header != size) return std::nullopt;
    StateToLoad load{StateToLoad::Kind::bankChunk, {bytes.begin() + header, bytes.end()}, {}, 0};
    if (version >= 2) {
        const auto program = static_cast<std::int32_t>(wordAt(bytes, 16));
        if (program < 0 || program >= std::max(effect.programCount, 1)) return std::nullopt;
        load.currentProgram = program;
        load.selectsProgram = true;
    }
    return load;
}

bool valuesFit(const presetfile::Program& program, const EffectShape& effect) {
    const auto* values = std::get_if<std::vector<float>>(&program.content);
    return values != nullptr && static_cast<std::int32_t>(values->size()) == effect.parameterCount;
}

std::optional<StateToLoad> programFile(std::span<const std::uint8_t> bytes, const EffectShape& effect) {
    auto read = presetfile::readProgramFile(bytes, effect.uniqueId);
    if (!read) return std::nullopt;
    presetfile::Program& program = *read.value;
    if (auto* chunk = std::get_if<presetfile::Chunk>(&program.content)) {
        if (chunk->bytes.size() != effect.programChunkSize) return std::nullopt;
        return StateToLoad{StateToLoad::Kind::programChunk, std::move(chunk->bytes), {}, 0};
    }
    if (!valuesFit(program, effect)) return std::nullopt;
    return StateToLoad{StateToLoad::Kind::programValues, {}, {std::move(program)}, 0};
}

std::optional<StateToLoad> bankFile(std::span<const std::uint8_t> bytes, const EffectShape& effect) {
    auto read = presetfile::readBankFile(bytes, effect.uniqueId);
    if (!read) return std::nullopt;
    presetfile::Bank& bank = *read.value;
    if (auto* chunk = std::get_if<presetfile::Chunk>(&bank.content)) {
        if (chunk->bytes.size() != effect.bankChunkSize) return std::nullopt;
        return StateToLoad{StateToLoad::Kind::bankChunk, std::move(chunk->bytes), {}, 0};
    }
    auto& programs = std::get<std::vector<presetfile::Program>>(bank.content);
    if (static_cast<std::int32_t>(programs.size()) != effect.programCount) return std::nullopt;
    if (!std::all_of(programs.begin(), programs.end(), [&](const auto& p) { return valuesFit(p, effect); }))
        return std::nullopt;
    if (bank.currentProgram < 0 || bank.currentProgram >= effect.programCount) return std::nullopt;
    return StateToLoad{StateToLoad::Kind::bankPrograms, {}, std::move(programs), bank.currentProgram};
}

}  // namespace

std::vector<std::uint8_t> savedState(std::int32_t uniqueId, std::span<const std::uint8_t> chunk,
                                     std::int32_t currentProgram) {
    std::vector<std::uint8_t> bytes(stateMagic.begin(), stateMagic.end());
    putWord(bytes, savedStateVersion);
    putWord(bytes, static_cast<std::uint32_t>(uniqueId));
    putWord(bytes, static_cast<std::uint32_t>(chunk.size()));
    putWord(bytes, static_cast<std::uint32_t>(currentProgram));
    bytes.insert(bytes.end(), chunk.begin(), chunk.end());
    return bytes;
}

std::optional<StateToLoad> stateToLoad(std::span<const std::uint8_t> bytes, const EffectShape& effect) {
    if (startsWith(bytes, stateMagic)) return ourState(bytes, effect);
    if (startsWith(bytes, presetFileMagic)) {
        if (auto program = programFile(bytes, effect)) return program;
        return bankFile(bytes, effect);
    }
    // A bare chunk carries no marks of its own: only its size can tell it.
    if (bytes.empty() || bytes.size() != effect.bankChunkSize) return std::nullopt;
    return StateToLoad{StateToLoad::Kind::bankChunk, {bytes.begin(), bytes.end()}, {}, 0};
}

}  // namespace vst3
