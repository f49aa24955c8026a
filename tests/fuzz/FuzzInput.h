// Helpers shared by the fuzz targets: cutting an input into fields and
// checking properties. A failed check aborts, which the fuzzer records as a
// crash with its input and the corpus runner reports as a failed run.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string_view>
#include <vector>

#define FUZZ_CHECK(condition)                                                                      \
    do {                                                                                           \
        if (!(condition)) {                                                                        \
            std::fprintf(stderr, "%s:%d: check failed: %s\n", __FILE__, __LINE__, #condition);     \
            std::abort();                                                                          \
        }                                                                                          \
    } while (false)

namespace fuzz {

// Reads fixed-size numbers from the front of an input; past its end every
// byte reads as zero. Rest() is what has not been read.
class cInputReader {
public:
    cInputReader(const std::uint8_t* data, std::size_t size) : data_(data), size_(size) {}

    std::uint8_t Byte() {
        if (pos_ >= size_)
            return 0;
        return data_[pos_++];
    }

    template <typename T> T Take() {
        unsigned char bytes[sizeof(T)] = {};
        for (unsigned char& byte : bytes)
            byte = Byte();
        T value;
        std::memcpy(&value, bytes, sizeof value);
        return value;
    }

    std::string_view Rest() const {
        return {reinterpret_cast<const char*>(data_ + pos_), size_ - pos_};
    }

private:
    const std::uint8_t* data_;
    std::size_t size_;
    std::size_t pos_ = 0;
};

// The text cut at zero bytes into at most `count` fields; the last field
// keeps any further zero bytes, missing fields are empty.
inline std::vector<std::string_view> SplitFields(std::string_view text, std::size_t count) {
    std::vector<std::string_view> fields;
    while (fields.size() + 1 < count) {
        const std::size_t zero = text.find('\0');
        if (zero == std::string_view::npos)
            break;
        fields.push_back(text.substr(0, zero));
        text.remove_prefix(zero + 1);
    }
    fields.push_back(text);
    fields.resize(count);
    return fields;
}

} // namespace fuzz
