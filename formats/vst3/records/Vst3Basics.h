// The plain types every VST 3 record is made of: the calling convention, the
// result codes, UTF-16 strings and the 16-byte identifiers with their byte
// order on each system.
#pragma once

#include <array>
#include <cstdint>

// Methods of the interfaces use the system's COM convention: callee-cleaned
// arguments on 32-bit Windows, the ordinary convention everywhere else.
#if defined(_WIN32) && defined(__i386__)
#define VT_VST3_CALL __attribute__((stdcall))
#else
#define VT_VST3_CALL
#endif

// Windows lays identifiers out as COM GUIDs; elsewhere they are plain bytes.
#if defined(_WIN32)
#define VT_VST3_COM_ORDER 1
#else
#define VT_VST3_COM_ORDER 0
#endif

namespace vst3 {

using int8 = std::int8_t;
using uint8 = std::uint8_t;
using int16 = std::int16_t;
using uint16 = std::uint16_t;
using int32 = std::int32_t;
using uint32 = std::uint32_t;
using int64 = std::int64_t;
using uint64 = std::uint64_t;

using tresult = int32;
using TBool = uint8;
using char8 = char;
using char16 = char16_t;
using TChar = char16;
using String128 = TChar[128];
using CString = const char8*;
using FIDString = const char8*;

/// Identifiers travel as 16 bytes; a parameter of this type is a pointer to them.
using TUID = char[16];

// Windows answers with the COM codes of the same meaning; the other systems
// use small numbers.
#if VT_VST3_COM_ORDER
inline constexpr tresult kNoInterface = static_cast<tresult>(0x80004002u);
inline constexpr tresult kResultOk = 0;
inline constexpr tresult kResultTrue = kResultOk;
inline constexpr tresult kResultFalse = 1;
inline constexpr tresult kInvalidArgument = static_cast<tresult>(0x80070057u);
inline constexpr tresult kNotImplemented = static_cast<tresult>(0x80004001u);
inline constexpr tresult kInternalError = static_cast<tresult>(0x80004005u);
inline constexpr tresult kNotInitialized = static_cast<tresult>(0x8000FFFFu);
inline constexpr tresult kOutOfMemory = static_cast<tresult>(0x8007000Eu);
#else
inline constexpr tresult kNoInterface = -1;
inline constexpr tresult kResultOk = 0;
inline constexpr tresult kResultTrue = kResultOk;
inline constexpr tresult kResultFalse = 1;
inline constexpr tresult kInvalidArgument = 2;
inline constexpr tresult kNotImplemented = 3;
inline constexpr tresult kInternalError = 4;
inline constexpr tresult kNotInitialized = 5;
inline constexpr tresult kOutOfMemory = 6;
#endif

/// A 16-byte identifier as it lies in memory on this system.
struct Uid {
    std::array<char, 16> bytes{};

    constexpr const char* data() const { return bytes.data(); }
    constexpr bool operator==(const Uid&) const = default;

    /// True when the 16 bytes at `other` are this identifier.
    constexpr bool matches(const char* other) const {
        if (other == nullptr) return false;
        for (std::size_t i = 0; i < bytes.size(); ++i)
            if (bytes[i] != other[i]) return false;
        return true;
    }
};

/// The identifier written as four 32-bit words, the way the interface
/// definitions and the 32-digit text form spell it. On Windows the first word
/// and the two halves of the second are stored little-endian (a GUID's Data1,
/// Data2 and Data3); every other byte keeps its written order.
constexpr Uid uidFromWords(uint32 w1, uint32 w2, uint32 w3, uint32 w4) {
    Uid uid;
    auto put = [&uid](std::size_t at, uint32 word, bool littleEndian) {
        for (std::size_t i = 0; i < 4; ++i) {
            const std::size_t shift = littleEndian ? 8 * i : 8 * (3 - i);
            uid.bytes[at + i] = static_cast<char>((word >> shift) & 0xFF);
        }
    };
#if VT_VST3_COM_ORDER
    put(0, w1, true);
    const uint32 data2 = w2 >> 16;
    const uint32 data3 = w2 & 0xFFFF;
    uid.bytes[4] = static_cast<char>(data2 & 0xFF);
    uid.bytes[5] = static_cast<char>(data2 >> 8);
    uid.bytes[6] = static_cast<char>(data3 & 0xFF);
    uid.bytes[7] = static_cast<char>(data3 >> 8);
#else
    put(0, w1, false);
    put(4, w2, false);
#endif
    put(8, w3, false);
    put(12, w4, false);
    return uid;
}

/// The four words back from the bytes in this system's order.
constexpr std::array<uint32, 4> wordsOfUid(const Uid& uid) {
    auto byte = [&uid](std::size_t i) { return static_cast<uint32>(static_cast<uint8>(uid.bytes[i])); };
    auto bigEndian = [&byte](std::size_t at) {
        return (byte(at) << 24) | (byte(at + 1) << 16) | (byte(at + 2) << 8) | byte(at + 3);
    };
#if VT_VST3_COM_ORDER
    const uint32 w1 = (byte(3) << 24) | (byte(2) << 16) | (byte(1) << 8) | byte(0);
    const uint32 w2 = (byte(5) << 24) | (byte(4) << 16) | (byte(7) << 8) | byte(6);
#else
    const uint32 w1 = bigEndian(0);
    const uint32 w2 = bigEndian(4);
#endif
    return {w1, w2, bigEndian(8), bigEndian(12)};
}

}  // namespace vst3
