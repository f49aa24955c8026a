// Helpers shared by the fuzz targets: cutting an input into fields and
// checking properties. A failed check aborts, which the fuzzer records as a
// crash with its input and the corpus runner reports as a failed run.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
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

// For LLVMFuzzerInitialize, which libFuzzer calls before it reads its flags:
// adds -max_len=maxLength unless the command line sets a length, so that
// every run of a target grows inputs as large as the files it stands for.
inline int DefaultMaxLength(int* argc, char*** argv, std::size_t maxLength) {
    for (int i = 1; i < *argc; ++i)
        if (std::string_view((*argv)[i]).starts_with("-max_len="))
            return 0;
    static std::string flag;
    static std::vector<char*> arguments;
    flag = "-max_len=" + std::to_string(maxLength);
    arguments.assign(*argv, *argv + *argc);
    arguments.insert(arguments.begin() + 1, flag.data());
    arguments.push_back(nullptr);
    *argc += 1;
    *argv = arguments.data();
    return 0;
}

} // namespace fuzz

// Each target sets its length limit with this, e.g. REVODE_FUZZ_MAX_LENGTH(65536).
#define REVODE_FUZZ_MAX_LENGTH(bytes)                                                              \
    extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv) {                                 \
        return fuzz::DefaultMaxLength(argc, argv, (bytes));                                        \
    }
