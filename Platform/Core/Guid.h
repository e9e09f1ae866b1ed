#pragma once
// FGuid: a 128-bit identifier kept as four 32-bit words (A, B, C, D). The all-zero GUID is "invalid" (none),
// but it is a value like any other in maps.
#include "Core/CoreTypes.h"

#include <compare>
#include <optional>
#include <functional>

struct FGuid
{
    uint32 A = 0;
    uint32 B = 0;
    uint32 C = 0;
    uint32 D = 0;

    constexpr FGuid() = default;
    constexpr FGuid(uint32 InA, uint32 InB, uint32 InC, uint32 InD) : A(InA), B(InB), C(InC), D(InD) {}

    // Text forms: Digits "00000000111111112222222233333333", DigitsWithHyphens
    // "00000000-1111-1111-2222-222233333333", and the hyphenated form in braces or parentheses.
    enum class EFormat : uint8
    {
        Digits,
        DigitsWithHyphens,
        DigitsWithHyphensInBraces,
        DigitsWithHyphensInParentheses,
    };

    bool IsValid() const { return (A | B | C | D) != 0; }
    void Invalidate() { *this = FGuid(); }
    // Upper-case hexadecimal in the given form (32 digits by default).
    FString ToString(EFormat Format = EFormat::Digits) const;

    // A new random GUID (never the zero GUID).
    static FGuid NewGuid();
    // Reads any of the text forms (hex digits in either case); false and the zero GUID otherwise.
    static bool Parse(std::string_view Text, FGuid& OutGuid);
    // The same, as an optional; content also writes the four words with hyphens between them.
    static std::optional<FGuid> Parse(std::string_view Text);

    friend constexpr bool operator==(const FGuid&, const FGuid&) = default;
    friend constexpr auto operator<=>(const FGuid&, const FGuid&) = default;
};

// The engine's hash of a GUID: the low 32 bits of CityHash64 over its 16 bytes (each word little-endian). Saved
// identifiers derived from GUIDs are keyed by it.
uint32 GetTypeHash(const FGuid& Guid);

template <>
struct std::hash<FGuid>
{
    size_t operator()(const FGuid& Guid) const noexcept
    {
        const uint64 Low = (uint64(Guid.A) << 32) | Guid.B;
        const uint64 High = (uint64(Guid.C) << 32) | Guid.D;
        return size_t((Low * 0x9E3779B97F4A7C15ull) ^ (High + 0x7F4A7C159E3779B9ull + (Low << 6) + (Low >> 2)));
    }
};
