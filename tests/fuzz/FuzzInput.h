// The fuzzer's bytes read front to back as the arguments of host calls. Once
// the bytes run out every read answers zero, so any input decodes.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <limits>

class FuzzInput {
public:
    FuzzInput(const std::uint8_t* data, std::size_t size) : data(data), size(size) {}

    bool empty() const { return position >= size; }

    std::uint8_t byte() { return position < size ? data[position++] : 0; }

    template <typename T>
    T raw() {
        unsigned char bytes[sizeof(T)] = {};
        for (unsigned char& b : bytes) b = byte();
        T value;
        std::memcpy(&value, bytes, sizeof value);
        return value;
    }

    /// Values a host can send that sit at the edges: a selector byte picks one
    /// of them, or the next four bytes as they are.
    float edgyFloat() {
        static constexpr float edges[] = {
            0.0f, -0.0f, 1.0f, 0.5f, -1.0f, 2.0f,
            std::numeric_limits<float>::quiet_NaN(), -std::numeric_limits<float>::quiet_NaN(),
            std::numeric_limits<float>::infinity(), -std::numeric_limits<float>::infinity(),
            std::numeric_limits<float>::denorm_min(), std::numeric_limits<float>::min(),
            std::numeric_limits<float>::max(), -std::numeric_limits<float>::max(), 1e30f, 44100.0f, 1e-30f};
        const std::uint8_t selector = byte();
        if (selector < sizeof edges / sizeof edges[0]) return edges[selector];
        return raw<float>();
    }

    double edgyDouble() {
        static constexpr double edges[] = {
            0.0, -1.0, 120.0, 44100.0, 1e300, -1e300, 9.3e18, -9.3e18, 4294967296.0, 2147483648.0,
            std::numeric_limits<double>::quiet_NaN(), std::numeric_limits<double>::infinity(),
            -std::numeric_limits<double>::infinity(), std::numeric_limits<double>::denorm_min(), 1e-300};
        const std::uint8_t selector = byte();
        if (selector < sizeof edges / sizeof edges[0]) return edges[selector];
        return raw<double>();
    }

    /// Indices near the valid ones most of the time, any 32-bit number otherwise.
    std::int32_t index() {
        const std::uint8_t selector = byte();
        if (selector < 200) return static_cast<std::int32_t>(selector % 20) - 4;
        return raw<std::int32_t>();
    }

private:
    const std::uint8_t* data;
    std::size_t size;
    std::size_t position = 0;
};
