#include "Core/Guid.h"
#include "Core/StringUtils.h"

#include <atomic>

namespace
{
uint64 SplitMix(uint64 X)
{
    X += 0x9E3779B97F4A7C15ull;
    X = (X ^ (X >> 30)) * 0xBF58476D1CE4E5B9ull;
    X = (X ^ (X >> 27)) * 0x94D049BB133111EBull;
    return X ^ (X >> 31);
}
} // namespace

FGuid FGuid::NewGuid()
{
    static std::atomic<uint64> Counter{0};
    const uint64 N = ++Counter;
    const uint64 High = SplitMix(N);
    const uint64 Low = SplitMix(N ^ 0xD1B54A32D192ED03ull);
    return FGuid(uint32(High >> 32), uint32(High), uint32(Low >> 32), uint32(Low) | 1u);
}

std::optional<FGuid> FGuid::Parse(std::string_view Text)
{
    uint32 Parts[4] = {0, 0, 0, 0};
    int32 Count = 0;
    for (char Ch : Text)
    {
        if (Ch == '-')
        {
            continue;
        }
        uint32 Value;
        if (Ch >= '0' && Ch <= '9')
            Value = uint32(Ch - '0');
        else if (Ch >= 'a' && Ch <= 'f')
            Value = uint32(Ch - 'a' + 10);
        else if (Ch >= 'A' && Ch <= 'F')
            Value = uint32(Ch - 'A' + 10);
        else
            return std::nullopt;
        if (Count >= 32)
        {
            return std::nullopt;
        }
        Parts[Count / 8] = (Parts[Count / 8] << 4) | Value;
        ++Count;
    }
    if (Count != 32)
    {
        return std::nullopt;
    }
    return FGuid(Parts[0], Parts[1], Parts[2], Parts[3]);
}

FString FGuid::ToString() const { return QS::Printf("%08X%08X%08X%08X", A, B, C, D); }
