#pragma once
// Fixed-width integer names and the string type that every module uses.
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

using int8 = std::int8_t;
using int16 = std::int16_t;
using int32 = std::int32_t;
using int64 = std::int64_t;
using uint8 = std::uint8_t;
using uint16 = std::uint16_t;
using uint32 = std::uint32_t;
using uint64 = std::uint64_t;

// Game strings are UTF-8 in a std::string.
using FString = std::string;

constexpr int32 INDEX_NONE = -1;

#define QS_NONCOPYABLE(Type)                                                                                           \
    Type(const Type&) = delete;                                                                                        \
    Type& operator=(const Type&) = delete;
