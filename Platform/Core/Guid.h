#pragma once
// A 128-bit identifier. New ones are unique within the process and repeat from run to run (runs are
// deterministic); content gives its own as 32 hexadecimal digits.
#include "Core/CoreTypes.h"

#include <functional>
#include <optional>

struct FGuid
{
    uint32 A = 0;
    uint32 B = 0;
    uint32 C = 0;
    uint32 D = 0;

    constexpr FGuid() = default;
    constexpr FGuid(uint32 InA, uint32 InB, uint32 InC, uint32 InD) : A(InA), B(InB), C(InC), D(InD) {}

    static FGuid NewGuid();
    // "0123456789ABCDEF0123456789ABCDEF" (hyphens allowed between groups); nothing for anything else.
    static std::optional<FGuid> Parse(std::string_view Text);

    constexpr bool IsValid() const { return (A | B | C | D) != 0; }
    void Invalidate() { A = B = C = D = 0; }
    // 32 upper-case hexadecimal digits.
    FString ToString() const;

    constexpr bool operator==(const FGuid& O) const { return A == O.A && B == O.B && C == O.C && D == O.D; }
    constexpr bool operator!=(const FGuid& O) const { return !(*this == O); }
    constexpr bool operator<(const FGuid& O) const
    {
        return A != O.A ? A < O.A : B != O.B ? B < O.B : C != O.C ? C < O.C : D < O.D;
    }
};

template <>
struct std::hash<FGuid>
{
    size_t operator()(const FGuid& G) const noexcept
    {
        return (size_t(G.A) << 32 | G.B) * 0x9E3779B97F4A7C15ull ^ (size_t(G.C) << 32 | G.D);
    }
};
