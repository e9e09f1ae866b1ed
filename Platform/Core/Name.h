#pragma once
// FName: an interned, case-insensitive name with an instance number.
//
// "Name_12" is stored as the base "Name" with number 13; number 0 means "no number". The first
// spelling seen for a base is the one every later lookup shows. Comparison is by index, so it is cheap.
#include "Core/CoreTypes.h"

#include <bit>
#include <functional>
#include <iosfwd>

class FName
{
public:
    FName() = default;
    FName(const char* Text);
    FName(std::string_view Text);
    FName(const FString& Text) : FName(std::string_view(Text)) {}
    // Builds a name from a plain base (not parsed for a number suffix) and an explicit number.
    FName(std::string_view PlainBase, int32 InNumber);
    FName(FName Base, int32 InNumber) : Index(Base.Index), Number(InNumber) {}

    bool IsNone() const { return Packed() == 0; }
    bool IsValid() const { return true; }

    // The name as text, with its instance number ("Name_12").
    FString ToString() const;
    // The base without the number.
    std::string_view GetPlainName() const;
    FString GetPlainNameString() const { return FString(GetPlainName()); }
    int32 GetNumber() const { return Number; }
    void SetNumber(int32 InNumber) { Number = InNumber; }
    uint32 GetComparisonIndex() const { return Index; }

    // One 64-bit comparison: the index and the number sit side by side.
    bool operator==(const FName& Other) const { return Packed() == Other.Packed(); }
    bool operator!=(const FName& Other) const { return !(*this == Other); }
    // Case-insensitive comparison with text without interning it.
    bool IsEqual(std::string_view Text) const;

    // Fast arbitrary but stable order (by index): for sorted containers.
    bool FastLess(const FName& Other) const
    {
        return Index != Other.Index ? Index < Other.Index : Number < Other.Number;
    }
    // Alphabetical order ignoring case.
    bool LexicalLess(const FName& Other) const;

    // Looks a name up without adding it; None when it was never created.
    static FName Find(std::string_view Text);

    // The longest text a name may have, in characters (UTF-16 code units, as the engine counts them).
    // Where names enter from content or configuration, a longer one is refused.
    static constexpr int32 MaxLength = 1023;
    static bool IsTooLong(std::string_view Text);

    // A code name as a reader would write it: "MaxWalkSpeed" -> "Max Walk Speed", "bIsHidden" (a bool) ->
    // "Is Hidden", "my_value" -> "My Value", "HTTPServer2" -> "HTTP Server 2".
    static FString NameToDisplayString(std::string_view DisplayName, bool bIsBool);

private:
    uint64 Packed() const { return std::bit_cast<uint64>(*this); }

    uint32 Index = 0;
    int32 Number = 0;
};
static_assert(sizeof(FName) == sizeof(uint64), "FName compares as one 64-bit word");

inline const FName NAME_None;

inline bool operator<(const FName& A, const FName& B) { return A.FastLess(B); }

std::ostream& operator<<(std::ostream& Stream, const FName& Name);

template <>
struct std::hash<FName>
{
    size_t operator()(const FName& Name) const noexcept
    {
        return (size_t(Name.GetComparisonIndex()) * 0x9E3779B97F4A7C15ull) ^ size_t(uint32(Name.GetNumber()));
    }
};
