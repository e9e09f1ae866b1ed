#pragma once
// A set of an enumeration's bit values, stored as the enumeration's own underlying integer, so that a record that
// held the raw mask keeps its size and writes the same byte. The enumerators are the bits (None = 0 may name the
// empty set); a multi-bit enumerator counts as held only when all its bits are.
#include <initializer_list>
#include <type_traits>

template <typename E>
    requires std::is_enum_v<E>
class TEnumFlags
{
public:
    using FBits = std::underlying_type_t<E>;

    constexpr TEnumFlags() = default;
    constexpr TEnumFlags(E Flag) : Bits(FBits(Flag)) {}
    constexpr TEnumFlags(std::initializer_list<E> Flags)
    {
        for (E Flag : Flags)
        {
            Bits = FBits(Bits | FBits(Flag));
        }
    }
    // For the raw mask of a save or of content; bits no enumerator names are kept as they are.
    static constexpr TEnumFlags FromBits(FBits InBits)
    {
        TEnumFlags Flags;
        Flags.Bits = InBits;
        return Flags;
    }
    constexpr FBits GetBits() const { return Bits; }

    constexpr bool IsEmpty() const { return Bits == 0; }
    // Every bit of Flag is set (the empty flag is always held).
    constexpr bool Has(E Flag) const { return FBits(Bits & FBits(Flag)) == FBits(Flag); }
    constexpr bool HasAny(TEnumFlags Other) const { return FBits(Bits & Other.Bits) != 0; }

    constexpr TEnumFlags& Add(TEnumFlags Other)
    {
        Bits = FBits(Bits | Other.Bits);
        return *this;
    }
    constexpr TEnumFlags& Remove(TEnumFlags Other)
    {
        Bits = FBits(Bits & FBits(~Other.Bits));
        return *this;
    }
    // Adds the flag when bSet, removes it otherwise.
    constexpr TEnumFlags& Set(TEnumFlags Other, bool bSet) { return bSet ? Add(Other) : Remove(Other); }

    constexpr TEnumFlags operator|(TEnumFlags Other) const { return FromBits(FBits(Bits | Other.Bits)); }
    constexpr TEnumFlags operator&(TEnumFlags Other) const { return FromBits(FBits(Bits & Other.Bits)); }
    constexpr TEnumFlags& operator|=(TEnumFlags Other) { return Add(Other); }
    constexpr bool operator==(const TEnumFlags&) const = default;

private:
    FBits Bits = 0;
};
