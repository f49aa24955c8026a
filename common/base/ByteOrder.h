// Reading, writing and appending integers and floating-point numbers in a
// fixed byte order: little-endian for the data, spreadsheet, bitmap and
// metafile formats (le::), big-endian for the loggers that send their numbers
// most significant byte first (be::). Pointers need no alignment.
#pragma once

#include <bit>
#include <cstdint>
#include <cstring>
#include <type_traits>

namespace byteorder {

template <std::size_t Size> struct UnsignedOfSize;
template <> struct UnsignedOfSize<1> { using type = std::uint8_t; };
template <> struct UnsignedOfSize<2> { using type = std::uint16_t; };
template <> struct UnsignedOfSize<4> { using type = std::uint32_t; };
template <> struct UnsignedOfSize<8> { using type = std::uint64_t; };

template <typename U> constexpr U Swap(U value) {
    if constexpr (sizeof(U) == 1)
        return value;
    else if constexpr (sizeof(U) == 2)
        return __builtin_bswap16(value);
    else if constexpr (sizeof(U) == 4)
        return __builtin_bswap32(value);
    else
        return __builtin_bswap64(value);
}

// T in the given byte order, read from p.
template <std::endian Order, typename T> T Load(const void* p) {
    static_assert(std::is_arithmetic_v<T>);
    using U = typename UnsignedOfSize<sizeof(T)>::type;
    U bits;
    std::memcpy(&bits, p, sizeof bits);
    if constexpr (Order != std::endian::native)
        bits = Swap(bits);
    return std::bit_cast<T>(bits);
}

// Writes value at p in the given byte order.
template <std::endian Order, typename T> void Store(void* p, T value) {
    static_assert(std::is_arithmetic_v<T>);
    using U = typename UnsignedOfSize<sizeof(T)>::type;
    U bits = std::bit_cast<U>(value);
    if constexpr (Order != std::endian::native)
        bits = Swap(bits);
    std::memcpy(p, &bits, sizeof bits);
}

// Appends value to a byte container with append(const char*, size).
template <std::endian Order, typename T, typename Bytes> void Append(Bytes& out, T value) {
    char bytes[sizeof(T)];
    Store<Order>(bytes, value);
    out.append(bytes, sizeof bytes);
}

// The operations of one byte order by the widths the file formats name.
template <std::endian Order> struct Codec {
    template <typename T> static T Load(const void* p) { return byteorder::Load<Order, T>(p); }
    template <typename T> static void Store(void* p, T value) { byteorder::Store<Order>(p, value); }
    template <typename Bytes> static void PutU8(Bytes& out, std::uint8_t v) {
        Append<Order>(out, v);
    }
    template <typename Bytes> static void PutU16(Bytes& out, std::uint16_t v) {
        Append<Order>(out, v);
    }
    template <typename Bytes> static void PutI16(Bytes& out, std::int16_t v) {
        Append<Order>(out, v);
    }
    template <typename Bytes> static void PutU32(Bytes& out, std::uint32_t v) {
        Append<Order>(out, v);
    }
    template <typename Bytes> static void PutI32(Bytes& out, std::int32_t v) {
        Append<Order>(out, v);
    }
    template <typename Bytes> static void PutDouble(Bytes& out, double v) { Append<Order>(out, v); }
    // Overwrite 16/32 bits at offset, which must lie inside out.
    template <typename Bytes> static void SetU16(Bytes& out, std::size_t offset, std::uint16_t v) {
        byteorder::Store<Order>(out.data() + offset, v);
    }
    template <typename Bytes> static void SetU32(Bytes& out, std::size_t offset, std::uint32_t v) {
        byteorder::Store<Order>(out.data() + offset, v);
    }
};

} // namespace byteorder

using le = byteorder::Codec<std::endian::little>;
using be = byteorder::Codec<std::endian::big>;
