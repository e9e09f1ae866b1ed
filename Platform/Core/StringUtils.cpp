/*
 * Turns text into other text, values or UTF-16 units, taking most input as string views and
 * keeping no state between calls. The case-insensitive comparisons and searches share one ASCII
 * fold, so bytes of multi-byte characters are matched exactly. The parsers trim first, then accept
 * a value only if the conversion consumes what remains, and report failure as an empty optional.
 * Formatting goes the other way through the standard conversions, with fix-ups for digit grouping
 * and decimal points. UTF-16 conversion is a loop over the single-character decoder, which
 * tolerates malformed bytes.
 */
#include "Core/StringUtils.h"

#include <charconv>
#include <cstdarg>
#include <cstdio>
#include <cstdlib>

namespace QS
{
FString Printf(const char* Format, ...)
{
    va_list Args;
    va_start(Args, Format);
    FString Result = VPrintf(Format, Args);
    va_end(Args);
    return Result;
}

// Formats twice: the first pass only measures, the second writes. An encoding error (negative
// length) and an empty result both return an empty string.
FString VPrintf(const char* Format, va_list Args)
{
    // The measuring pass consumes the list it is given, so it gets a copy and Args stays unread
    // for the second pass.
    va_list Copy;
    va_copy(Copy, Args);
    const int Needed = std::vsnprintf(nullptr, 0, Format, Copy);
    va_end(Copy);
    FString Result;
    if (Needed > 0)
    {
        Result.resize(size_t(Needed));
        // The extra byte is the terminator, which lands on the one the string already keeps past
        // its last character.
        std::vsnprintf(Result.data(), size_t(Needed) + 1, Format, Args);
    }
    return Result;
}

// Bytes outside A to Z, including those of UTF-8 sequences, pass through unchanged, whatever the C
// locale.
char ToLowerChar(char C) { return (C >= 'A' && C <= 'Z') ? char(C - 'A' + 'a') : C; }

FString ToLower(std::string_view Text)
{
    FString Result(Text);
    for (char& C : Result)
    {
        C = ToLowerChar(C);
    }
    return Result;
}

FString ToUpper(std::string_view Text)
{
    FString Result(Text);
    for (char& C : Result)
    {
        if (C >= 'a' && C <= 'z')
        {
            C = char(C - 'a' + 'A');
        }
    }
    return Result;
}

bool EqualsIgnoreCase(std::string_view A, std::string_view B)
{
    // Folding never changes a length, so a difference in size already decides the answer.
    if (A.size() != B.size())
    {
        return false;
    }
    for (size_t I = 0; I < A.size(); ++I)
    {
        if (ToLowerChar(A[I]) != ToLowerChar(B[I]))
        {
            return false;
        }
    }
    return true;
}

int CompareIgnoreCase(std::string_view A, std::string_view B)
{
    const size_t N = A.size() < B.size() ? A.size() : B.size();
    for (size_t I = 0; I < N; ++I)
    {
        // Compared as unsigned, so that non-ASCII bytes sort after ASCII on platforms where char
        // is signed too.
        const unsigned char CA = static_cast<unsigned char>(ToLowerChar(A[I]));
        const unsigned char CB = static_cast<unsigned char>(ToLowerChar(B[I]));
        if (CA != CB)
        {
            return CA < CB ? -1 : 1;
        }
    }
    // With equal common parts the shorter text sorts first: "ab" before "ABC".
    return A.size() == B.size() ? 0 : (A.size() < B.size() ? -1 : 1);
}

bool StartsWith(std::string_view Text, std::string_view Prefix, bool bIgnoreCase)
{
    if (Prefix.size() > Text.size())
    {
        return false;
    }
    return bIgnoreCase ? EqualsIgnoreCase(Text.substr(0, Prefix.size()), Prefix) : Text.substr(0, Prefix.size()) == Prefix;
}

bool EndsWith(std::string_view Text, std::string_view Suffix, bool bIgnoreCase)
{
    if (Suffix.size() > Text.size())
    {
        return false;
    }
    const std::string_view Tail = Text.substr(Text.size() - Suffix.size());
    return bIgnoreCase ? EqualsIgnoreCase(Tail, Suffix) : Tail == Suffix;
}

size_t FindIgnoreCase(std::string_view Text, std::string_view Needle, size_t From)
{
    if (Needle.empty())
    {
        return From <= Text.size() ? From : std::string_view::npos;
    }
    // Written as a sum because Text.size() - Needle.size() would wrap around when the needle is
    // longer than the text.
    for (size_t I = From; I + Needle.size() <= Text.size(); ++I)
    {
        if (EqualsIgnoreCase(Text.substr(I, Needle.size()), Needle))
        {
            return I;
        }
    }
    return std::string_view::npos;
}

// The result points into the caller's characters and is valid only as long as they are. Text of
// nothing but whitespace gives an empty view.
std::string_view TrimView(std::string_view Text)
{
    size_t Begin = 0;
    size_t End = Text.size();
    while (Begin < End && (Text[Begin] == ' ' || Text[Begin] == '\t' || Text[Begin] == '\r' || Text[Begin] == '\n'))
    {
        ++Begin;
    }
    while (End > Begin && (Text[End - 1] == ' ' || Text[End - 1] == '\t' || Text[End - 1] == '\r' || Text[End - 1] == '\n'))
    {
        --End;
    }
    return Text.substr(Begin, End - Begin);
}

FString Trim(std::string_view Text) { return FString(TrimView(Text)); }

std::vector<FString> Split(std::string_view Text, std::string_view Delimiter, bool bCullEmpty)
{
    std::vector<FString> Parts;
    if (Delimiter.empty())
    {
        if (!Text.empty() || !bCullEmpty)
        {
            Parts.emplace_back(Text);
        }
        return Parts;
    }
    size_t Start = 0;
    while (true)
    {
        const size_t Pos = Text.find(Delimiter, Start);
        const std::string_view Piece = Text.substr(Start, Pos == std::string_view::npos ? std::string_view::npos : Pos - Start);
        if (!Piece.empty() || !bCullEmpty)
        {
            Parts.emplace_back(Piece);
        }
        if (Pos == std::string_view::npos)
        {
            break;
        }
        // After a trailing delimiter Start equals the text's size, which substr still accepts:
        // "a,b," ends with an empty piece, kept only when bCullEmpty is false.
        Start = Pos + Delimiter.size();
    }
    return Parts;
}

FString Join(const std::vector<FString>& Parts, std::string_view Separator)
{
    FString Result;
    for (size_t I = 0; I < Parts.size(); ++I)
    {
        if (I)
        {
            Result += Separator;
        }
        Result += Parts[I];
    }
    return Result;
}

FString GroupDigits(std::string_view Digits)
{
    FString Grouped;
    Grouped.reserve(Digits.size() + Digits.size() / 3);
    for (size_t I = 0; I < Digits.size(); ++I)
    {
        // A comma goes in where the digits left are a multiple of three: for "12345" at I = 2,
        // with 3 left, giving "12,345". A sign would count as a digit, so FormatGrouped adds it
        // afterwards.
        if (I > 0 && (Digits.size() - I) % 3 == 0)
        {
            Grouped += ',';
        }
        Grouped += Digits[I];
    }
    return Grouped;
}

FString FormatGrouped(int64 Value)
{
    // Negated as unsigned, because the lowest int64 has no positive counterpart and negating it as
    // signed would overflow.
    const FString Digits = std::to_string(Value < 0 ? 0 - uint64(Value) : uint64(Value));
    return (Value < 0 ? "-" : "") + GroupDigits(Digits);
}

FString ReplaceAll(std::string_view Text, std::string_view From, std::string_view To)
{
    // An empty From would be found at Start each time without moving it on, and the loop would not
    // end.
    if (From.empty())
    {
        return FString(Text);
    }
    FString Result;
    size_t Start = 0;
    while (true)
    {
        const size_t Pos = Text.find(From, Start);
        if (Pos == std::string_view::npos)
        {
            Result += Text.substr(Start);
            break;
        }
        Result += Text.substr(Start, Pos - Start);
        Result += To;
        // The search resumes in the source text after the match, so inserted text is not searched
        // again: replacing "a" with "aa" ends.
        Start = Pos + From.size();
    }
    return Result;
}

template <typename T>
static std::optional<T> ParseIntegral(std::string_view Text)
{
    Text = TrimView(Text);
    // std::from_chars does not accept a leading plus sign, so it is taken off here.
    if (!Text.empty() && Text[0] == '+')
    {
        Text.remove_prefix(1);
    }
    T Value{};
    int Base = 10;
    // Needs at least one character after the prefix: "0x" alone is read as decimal, stops at the x
    // and fails.
    if (Text.size() > 2 && Text[0] == '0' && (Text[1] == 'x' || Text[1] == 'X'))
    {
        Text.remove_prefix(2);
        Base = 16;
    }
    const auto [Ptr, Ec] = std::from_chars(Text.data(), Text.data() + Text.size(), Value, Base);
    // Stopping early is a failure as well: "12abc" converts 12 but leaves Ptr at the a. Values out
    // of T's range come back as an error in Ec.
    if (Ec != std::errc() || Ptr != Text.data() + Text.size() || Text.empty())
    {
        return std::nullopt;
    }
    return Value;
}

std::optional<int64> ParseInt(std::string_view Text) { return ParseIntegral<int64>(Text); }
std::optional<uint64> ParseUInt(std::string_view Text) { return ParseIntegral<uint64>(Text); }

std::optional<double> ParseDouble(std::string_view Text)
{
    Text = TrimView(Text);
    if (!Text.empty() && Text[0] == '+')
    {
        Text.remove_prefix(1);
    }
    // Config files write floats as "1.0f" now and then; the suffix means nothing here.
    if (!Text.empty() && (Text.back() == 'f' || Text.back() == 'F'))
    {
        Text.remove_suffix(1);
    }
    if (Text.empty())
    {
        return std::nullopt;
    }
    double Value = 0.0;
    const auto [Ptr, Ec] = std::from_chars(Text.data(), Text.data() + Text.size(), Value);
    if (Ec != std::errc() || Ptr != Text.data() + Text.size())
    {
        return std::nullopt;
    }
    return Value;
}

std::optional<bool> ParseBool(std::string_view Text)
{
    const std::string_view T = TrimView(Text);
    if (EqualsIgnoreCase(T, "true") || EqualsIgnoreCase(T, "yes") || EqualsIgnoreCase(T, "on"))
    {
        return true;
    }
    if (EqualsIgnoreCase(T, "false") || EqualsIgnoreCase(T, "no") || EqualsIgnoreCase(T, "off"))
    {
        return false;
    }
    // The words are tried first; a number in any form ParseDouble takes is left for last, so "0.0"
    // is false and "2" is true.
    if (const auto Number = ParseDouble(T))
    {
        return *Number != 0.0;
    }
    return std::nullopt;
}

// A template so that a float reaches the float overload of to_chars: 0.1f prints as "0.1", where
// widening it to double first would print many more digits.
template <typename T>
static FString SanitizeFloatImpl(T Value)
{
    char Buffer[64];
    const auto [Ptr, Ec] = std::to_chars(Buffer, Buffer + sizeof(Buffer), Value);
    FString Result(Buffer, Ec == std::errc() ? size_t(Ptr - Buffer) : 0);
    // Whole numbers print without a point, so 1 becomes "1.0". Exponent forms such as "1e+20" stay
    // as they are, and the n keeps "inf" and "nan" from getting a suffix.
    if (Result.find_first_of(".eEn") == FString::npos)
    {
        Result += ".0";
    }
    return Result;
}

FString SanitizeFloat(double Value) { return SanitizeFloatImpl(Value); }
FString SanitizeFloat(float Value) { return SanitizeFloatImpl(Value); }

FString BoolToString(bool bValue) { return bValue ? "True" : "False"; }

// Pos must be below Text.size(), as the lead byte is read unchecked.
uint32 DecodeUtf8Char(std::string_view Text, size_t Pos, size_t& OutLength)
{
    const uint8 Lead = uint8(Text[Pos]);
    size_t Length = 1;
    uint32 Code = Lead;
    // C0 and C1 are left out because they could only start overlong forms of ASCII; like stray
    // continuation bytes they keep Length 1.
    if (Lead >= 0xC2 && Lead <= 0xDF)
    {
        Length = 2;
        Code = Lead & 0x1F;
    }
    else if (Lead >= 0xE0 && Lead <= 0xEF)
    {
        Length = 3;
        Code = Lead & 0x0F;
    }
    else if (Lead >= 0xF0 && Lead <= 0xF4)
    {
        Length = 4;
        Code = Lead & 0x07;
    }
    // Set before the checks, so that a cut-off or broken sequence makes the caller advance by one
    // byte and try again from the next.
    OutLength = 1;
    if (Length == 1 || Pos + Length > Text.size())
    {
        return Lead;
    }
    for (size_t I = 1; I < Length; ++I)
    {
        const uint8 Next = uint8(Text[Pos + I]);
        if ((Next & 0xC0) != 0x80)
        {
            return Lead;
        }
        // Each continuation byte adds six bits: E2 82 AC goes from 0x2 to 0x82 to 0x20AC.
        Code = (Code << 6) | (Next & 0x3F);
    }
    OutLength = Length;
    return Code;
}

std::u16string ToUtf16(std::string_view Utf8)
{
    std::u16string Units;
    // Enough for any input: no sequence yields more units than it has bytes (four bytes make two).
    Units.reserve(Utf8.size());
    for (size_t Pos = 0; Pos < Utf8.size();)
    {
        size_t Length = 1;
        const uint32 Code = DecodeUtf8Char(Utf8, Pos, Length);
        Pos += Length;
        if (Code < 0x10000)
        {
            Units.push_back(char16_t(Code));
        }
        else if (Code <= 0x10FFFF)
        {
            // The offset above 0x10000 is split into its upper and lower ten bits: U+1F600 leaves
            // 0xF600, which gives D83D and DE00.
            Units.push_back(char16_t(0xD800 + ((Code - 0x10000) >> 10)));
            Units.push_back(char16_t(0xDC00 + ((Code - 0x10000) & 0x3FF)));
        }
        else
        {
            Units.push_back(u'\uFFFD'); // beyond Unicode: F4 90 and above
        }
    }
    return Units;
}
} // namespace QS
