#pragma once

// Turns fuzz bytes into decisions for structure-aware decoders. Reading past the
// end yields zeros, so every byte string decodes to something, and short inputs
// to small structures.

#include <bit>
#include <cstddef>
#include <cstdint>
#include <span>
#include <string>

namespace vellumo::fuzz {

class ByteReader {
public:
    explicit ByteReader(std::span<const std::uint8_t> bytes) : bytes_(bytes) {}

    bool empty() const { return position_ >= bytes_.size(); }

    std::uint8_t byte() { return empty() ? 0 : bytes_[position_++]; }

    bool flag() { return (byte() & 1) != 0; }

    // A value in [0, count); count must not be 0.
    std::size_t below(std::size_t count) { return byte() % count; }

    std::uint64_t u64() {
        std::uint64_t value = 0;
        for (int i = 0; i < 8; ++i) value = (value << 8) | byte();
        return value;
    }

    // Any bit pattern, so NaNs with payloads, infinities and subnormals all occur.
    double raw_double() { return std::bit_cast<double>(u64()); }

private:
    std::span<const std::uint8_t> bytes_;
    std::size_t position_ = 0;
};

}  // namespace vellumo::fuzz
