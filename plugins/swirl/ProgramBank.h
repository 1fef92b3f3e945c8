// The names and parameter values of all programs. The host holds pointers
// into the records (the chunks hand them out without a copy) while the audio
// thread reads the values, so the records keep their plain layout and every
// value is read and written whole through an atomic reference.
#pragma once

#include "ParameterValue.h"
#include "ProgramRecord.h"

#include <cstdint>
#include <memory>

struct ProgramBank {
    /// Every record gets the default name and the default value everywhere.
    ProgramBank(std::int32_t programCount, std::int32_t parameterCount);

    /// Size of the bank chunk: every record, names included.
    std::int32_t bankChunkSize() const;
    /// Size of a program chunk: one record's values, without its name.
    std::int32_t programChunkSize() const;
    /// Replaces every record from bankChunkSize() bytes (data may be a
    /// pointer into the records themselves).
    void loadBank(const void* data);
    /// Replaces the values of one record from programChunkSize() bytes.
    void loadProgram(std::int32_t program, const void* data);

    std::int32_t numPrograms;
    std::int32_t numParams;
    /// Contiguous, in program order, never reallocated.
    std::unique_ptr<ProgramRecord[]> records;
};
