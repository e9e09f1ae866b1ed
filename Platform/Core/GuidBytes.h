#pragma once
// A GUID as the 16 bytes that saved identifiers and their hashes are made of: its four words, each little-endian.
#include "Core/Guid.h"

#include <array>

inline std::array<uint8, 16> GuidLittleEndianBytes(const FGuid& Guid)
{
    const uint32 Words[4] = {Guid.A, Guid.B, Guid.C, Guid.D};
    std::array<uint8, 16> Bytes{};
    for (size_t Word = 0; Word < 4; ++Word)
    {
        for (size_t Byte = 0; Byte < 4; ++Byte)
        {
            Bytes[Word * 4 + Byte] = uint8(Words[Word] >> (8 * Byte));
        }
    }
    return Bytes;
}
