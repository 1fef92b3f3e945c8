// Big-endian fields of the preset files, read from a span that knows its end
// and written onto a growing byte vector.
#pragma once

#include <bit>
#include <cstdint>
#include <span>
#include <string>
#include <vector>

namespace presetfile {

/// Reads forward; every read says whether the bytes were there.
class BigEndianReader {
public:
    explicit BigEndianReader(std::span<const std::uint8_t> bytes) : bytes_(bytes) {}

    std::size_t remaining() const { return bytes_.size() - position_; }
    std::size_t position() const { return position_; }

    bool readInt32(std::int32_t& value) {
        if (remaining() < 4) return false;
        std::uint32_t bits = 0;
        for (std::size_t i = 0; i < 4; ++i) bits = (bits << 8) | bytes_[position_ + i];
        position_ += 4;
        value = static_cast<std::int32_t>(bits);
        return true;
    }

    bool readFloat(float& value) {
        std::int32_t bits = 0;
        if (!readInt32(bits)) return false;
        value = std::bit_cast<float>(bits);
        return true;
    }

    bool readBytes(std::size_t count, std::span<const std::uint8_t>& out) {
        if (remaining() < count) return false;
        out = bytes_.subspan(position_, count);
        position_ += count;
        return true;
    }

private:
    std::span<const std::uint8_t> bytes_;
    std::size_t position_ = 0;
};

inline void appendInt32(std::vector<std::uint8_t>& out, std::int32_t value) {
    const auto bits = static_cast<std::uint32_t>(value);
    for (int shift = 24; shift >= 0; shift -= 8) out.push_back(static_cast<std::uint8_t>(bits >> shift));
}

inline void appendFloat(std::vector<std::uint8_t>& out, float value) {
    appendInt32(out, std::bit_cast<std::int32_t>(value));
}

/// A fixed-size text field: the text cut to leave room for its terminating
/// zero, then zeros to the field's end.
inline void appendText(std::vector<std::uint8_t>& out, const std::string& text, std::size_t fieldSize) {
    const std::size_t kept = text.size() < fieldSize ? text.size() : fieldSize - 1;
    out.insert(out.end(), text.begin(), text.begin() + static_cast<std::ptrdiff_t>(kept));
    out.insert(out.end(), fieldSize - kept, 0);
}

}  // namespace presetfile
