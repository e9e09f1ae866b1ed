/*
 * Builds FText values and turns them into strings, either from stored source text or through a
 * string table resolver that is asked on each ToString. Numbers take one path: AsNumber splits off
 * the sign, makes an FDecimal of the magnitude, and FormatDecimal rounds, pads and groups its
 * digits as characters. Patterns go through FillPattern, which differs between ordered and named
 * arguments only in its lookup. Numbers and filled patterns come back as plain source text, so
 * they no longer follow the resolver. The resolver is the only shared state that changes after
 * start-up.
 */
#include "Core/Text.h"
#include "Core/Math.h"
#include "Core/StringUtils.h"

#include <atomic>
#include <charconv>
#include <cmath>
#include <cstdlib>

namespace
{
std::atomic<FText::FStringTableResolver> GResolver{nullptr};
// The getters return references, so a text without Data needs a string that outlives the call.
const FString GEmptyString;
} // namespace

FText FText::FromString(FString Source)
{
    auto Data = std::make_shared<FData>();
    Data->Source = std::move(Source);
    return FText(std::move(Data));
}

FText FText::AsCultureInvariant(FString Source)
{
    auto Data = std::make_shared<FData>();
    Data->Source = std::move(Source);
    Data->bCultureInvariant = true;
    return FText(std::move(Data));
}

FText FText::AsLocalizable(FString Namespace, FString Key, FString Source)
{
    auto Data = std::make_shared<FData>();
    Data->Source = std::move(Source);
    Data->Namespace = std::move(Namespace);
    Data->Key = std::move(Key);
    return FText(std::move(Data));
}

// Source stays empty: only the table and key are stored, so the shown string can change when
// another resolver is set.
FText FText::FromStringTable(FName TableId, FString Key)
{
    auto Data = std::make_shared<FData>();
    Data->TableId = TableId;
    Data->Key = std::move(Key);
    return FText(std::move(Data));
}

const FText& FText::GetEmpty()
{
    static const FText Empty;
    return Empty;
}

FString FText::ToString() const
{
    if (!Data)
    {
        return FString();
    }
    if (!Data->TableId.IsNone())
    {
        FString Resolved;
        // The pointer is loaded once, so the null check and the call use the same resolver even if
        // another thread replaces it in between.
        if (const auto Resolver = GResolver.load(); Resolver && Resolver(Data->TableId, Data->Key, Resolved))
        {
            return Resolved;
        }
        // The engine shows a missing string-table entry as its key.
        return Data->Key;
    }
    return Data->Source;
}

bool FText::IsCultureInvariant() const { return Data && Data->bCultureInvariant; }
const FString& FText::GetNamespace() const { return Data ? Data->Namespace : GEmptyString; }
const FString& FText::GetKey() const { return Data ? Data->Key : GEmptyString; }
// For a string table text this is the key, not the resolved string; the resolver is not asked.
const FString& FText::GetSourceString() const { return Data ? (Data->TableId.IsNone() ? Data->Source : Data->Key) : GEmptyString; }

bool FText::IdenticalTo(const FText& Other) const
{
    if (Data == Other.Data)
    {
        return true;
    }
    // Compares identity rather than displayed text, so two table texts match by table and key
    // whatever they resolve to.
    return GetSourceString() == Other.GetSourceString() && GetNamespace() == Other.GetNamespace() &&
           GetKey() == Other.GetKey() && GetTableId() == Other.GetTableId();
}

// Passing null turns lookup off, and table texts then show their keys.
void FText::SetStringTableResolver(FStringTableResolver Resolver) { GResolver.store(Resolver); }

// --- numbers ---------------------------------------------------------------------------------------------------

const FNumberFormattingOptions& FNumberFormattingOptions::DefaultWithGrouping()
{
    static const FNumberFormattingOptions Options;
    return Options;
}

const FNumberFormattingOptions& FNumberFormattingOptions::DefaultNoGrouping()
{
    static const FNumberFormattingOptions Options = FNumberFormattingOptions().SetUseGrouping(false);
    return Options;
}

namespace
{
// A non-negative decimal: Digits (most significant first, no leading zeros except a lone "0") times 10^Exponent.
struct FDecimal
{
    // 0.125 is held as "125" with Exponent -3, and 1e20 as "1" with Exponent 20.
    FString Digits;
    int32 Exponent = 0;
};

// The shortest decimal that reads back as the same value: what the value is meant to be, so that 0.1 rounds as 0.1
// (and a float 1.2 as 1.2, not as the double it widens to).
template <typename T>
FDecimal ToDecimal(T Magnitude)
{
    // Magnitude must be finite and not negative: "inf" and "nan" have no exponent part to split
    // at, and a minus would end up among the digits. The shortest scientific form of a double has
    // at most 17 digits, so 64 characters are enough.
    char Buffer[64];
    const auto Result = std::to_chars(Buffer, Buffer + sizeof(Buffer), Magnitude, std::chars_format::scientific);
    const std::string_view Text(Buffer, size_t(Result.ptr - Buffer));
    const size_t E = Text.find('e');
    FDecimal Decimal;
    for (char C : Text.substr(0, E))
    {
        if (C != '.')
        {
            Decimal.Digits += C;
        }
    }
    // The exponent text carries a sign, as in "+20", which atoi accepts. The copy supplies the
    // terminating null that a string_view lacks.
    const int32 Exp = std::atoi(FString(Text.substr(E + 1)).c_str());
    // Dropping the point turns the digits into a whole number, so the exponent falls by the digits
    // after the point. 1.25e-01 gives "125" and -1 - 3 + 1 = -3.
    Decimal.Exponent = Exp - int32(Decimal.Digits.size()) + 1;
    return Decimal;
}

// Tells whether the magnitude grows by one unit in its last kept place. The sign is handled apart,
// so rounding toward negative infinity means growing for negative values only.
bool RoundsUp(ERoundingMode Mode, bool bNegative, char FirstDropped, bool bRestNonZero, char LastKept)
{
    const bool bInexact = FirstDropped != '0' || bRestNonZero;
    // Exact values leave here, or the directed modes would push 0.1 at one digit up to 0.2.
    if (!bInexact)
    {
        return false;
    }
    switch (Mode)
    {
    case ERoundingMode::HalfToEven:
        // 2.5 keeps the even 2 and 3.5 moves to 4, but 2.5000001 is past the half and goes up to
        // 3.
        return FirstDropped > '5' || (FirstDropped == '5' && (bRestNonZero || ((LastKept - '0') % 2) == 1));
    case ERoundingMode::HalfFromZero:
        return FirstDropped >= '5';
    case ERoundingMode::HalfToZero:
        return FirstDropped > '5' || (FirstDropped == '5' && bRestNonZero);
    case ERoundingMode::FromZero:
        return true;
    case ERoundingMode::ToZero:
        return false;
    case ERoundingMode::ToNegativeInfinity:
        return bNegative;
    case ERoundingMode::ToPositiveInfinity:
        return !bNegative;
    }
    return false;
}

FString FormatDecimal(bool bNegative, FDecimal Decimal, const FNumberFormattingOptions& Options)
{
    const int32 MaxFrac = FMath::Clamp(Options.MaximumFractionalDigits, 0, 340);
    // Capped by MaxFrac, so the maximum wins when the two conflict.
    const int32 MinFrac = FMath::Clamp(Options.MinimumFractionalDigits, 0, MaxFrac);
    const int32 MaxInt = FMath::Max(Options.MaximumIntegralDigits, 0);
    const int32 MinInt = FMath::Clamp(Options.MinimumIntegralDigits, 0, 340);

    // Scale to units of 10^-MaxFrac: Kept holds the digits that stay, the rest decide the rounding.
    FString Kept;
    char FirstDropped = '0';
    bool bRestNonZero = false;
    // 0.135 with MaxFrac 2 has Exponent -3, so Shift is -1: "13" is kept and '5' is the first
    // dropped digit.
    const int32 Shift = Decimal.Exponent + MaxFrac; // digits to append (>0) or to drop (<0)
    if (Shift >= 0)
    {
        Kept = Decimal.Digits + FString(size_t(Shift), '0');
    }
    else
    {
        const int32 Drop = -Shift;
        const int32 NumDigits = int32(Decimal.Digits.size());
        // When Drop equals NumDigits nothing is kept, but the leading digit still decides: 0.5
        // with MaxFrac 0 drops its '5'.
        if (Drop <= NumDigits)
        {
            Kept = Decimal.Digits.substr(0, size_t(NumDigits - Drop));
            FirstDropped = Decimal.Digits[size_t(NumDigits - Drop)];
            for (size_t I = size_t(NumDigits - Drop) + 1; I < Decimal.Digits.size(); ++I)
            {
                bRestNonZero |= Decimal.Digits[I] != '0';
            }
        }
        else
        {
            // Every digit lies below the last shown place: the first dropped one is a leading zero.
            for (char C : Decimal.Digits)
            {
                // 0.0004 at two places ends up here with FirstDropped still '0'. The half modes
                // give 0, while rounding up gives 0.01.
                bRestNonZero |= C != '0';
            }
        }
    }
    if (Kept.empty())
    {
        // RoundsUp reads the last kept digit, and the zero counts as even, so 0.5 goes to 0 under
        // HalfToEven.
        Kept = "0";
    }
    if (RoundsUp(Options.RoundingMode, bNegative, FirstDropped, bRestNonZero, Kept.back()))
    {
        // Carries through trailing nines: "99" becomes "00", and as no digit is left to raise, a
        // '1' goes in front to make "100".
        size_t I = Kept.size();
        while (I > 0 && Kept[I - 1] == '9')
        {
            Kept[--I] = '0';
        }
        if (I == 0)
        {
            Kept.insert(Kept.begin(), '1');
        }
        else
        {
            ++Kept[I - 1];
        }
    }
    // Guarantees one integral digit ahead of the MaxFrac fractional ones, so the split below
    // cannot underflow. "1" with MaxFrac 2 becomes "001", split into "0" and "01".
    if (Kept.size() < size_t(MaxFrac) + 1)
    {
        Kept.insert(0, size_t(MaxFrac) + 1 - Kept.size(), '0');
    }
    FString Integral = Kept.substr(0, Kept.size() - size_t(MaxFrac));
    FString Fraction = Kept.substr(Kept.size() - size_t(MaxFrac));
    while (Fraction.size() > size_t(MinFrac) && Fraction.back() == '0')
    {
        Fraction.pop_back();
    }
    // Taken before high digits are cut, so the sign follows the rounded value and not just the
    // digits that remain visible.
    const bool bZero = Integral.find_first_not_of('0') == FString::npos && Fraction.find_first_not_of('0') == FString::npos;

    // An all-zero part is erased completely, as npos is limited to the size. MinInt then decides
    // how many zeros return; with none, 0.5 shows as ".5".
    Integral.erase(0, FMath::Min(Integral.find_first_not_of('0'), Integral.size()));
    if (Integral.size() > size_t(MaxInt))
    {
        Integral.erase(0, Integral.size() - size_t(MaxInt));
    }
    // Padding follows the cut, so MinInt wins if it exceeds MaxInt.
    if (Integral.size() < size_t(MinInt))
    {
        Integral.insert(0, size_t(MinInt) - Integral.size(), '0');
    }
    // Must come after cutting and padding, which count characters as digits and would miscount
    // separators.
    if (Options.UseGrouping)
    {
        Integral = QS::GroupDigits(Integral);
    }

    FString Out;
    // A negative value that rounded to zero takes no minus, but AlwaysSign still gives it a plus.
    if (bNegative && !bZero)
    {
        Out += '-';
    }
    else if (Options.AlwaysSign)
    {
        Out += '+';
    }
    Out += Integral;
    if (!Fraction.empty())
    {
        Out += '.';
        Out += Fraction;
    }
    return Out;
}
} // namespace

FText FText::AsNumber(double Value, const FNumberFormattingOptions* Options)
{
    if (std::isnan(Value))
    {
        return FromString("NaN");
    }
    if (std::isinf(Value))
    {
        return FromString(Value < 0.0 ? "-Infinity" : "Infinity");
    }
    const FNumberFormattingOptions& Used = Options ? *Options : FNumberFormattingOptions::DefaultWithGrouping();
    // signbit is also true for negative zero, whose minus FormatDecimal drops.
    return FromString(FormatDecimal(std::signbit(Value), ToDecimal(std::abs(Value)), Used));
}

FText FText::AsNumber(float Value, const FNumberFormattingOptions* Options)
{
    if (std::isnan(Value) || std::isinf(Value))
    {
        // NaN and the infinities have no digits that widening could alter. Finite values stay
        // float, so that ToDecimal finds the shortest decimal for a float.
        return AsNumber(double(Value), Options);
    }
    const FNumberFormattingOptions& Used = Options ? *Options : FNumberFormattingOptions::DefaultWithGrouping();
    return FromString(FormatDecimal(std::signbit(Value), ToDecimal(std::abs(Value)), Used));
}

FText FText::AsNumber(int64 Value, const FNumberFormattingOptions* Options)
{
    const FNumberFormattingOptions& Used = Options ? *Options : FNumberFormattingOptions::DefaultWithGrouping();
    // Negating in unsigned arithmetic wraps instead of overflowing, so the lowest int64 yields
    // 9223372036854775808.
    const uint64 Magnitude = Value < 0 ? uint64(0) - uint64(Value) : uint64(Value);
    FDecimal Decimal;
    // Exponent stays 0, so no digit is ever dropped or rounded. Going through double would lose
    // precision in large values.
    Decimal.Digits = std::to_string(Magnitude);
    return FromString(FormatDecimal(Value < 0, std::move(Decimal), Used));
}

// --- patterns --------------------------------------------------------------------------------------------------

FText FText::Format(const FText& Pattern, std::initializer_list<FText> Arguments)
{
    return FormatOrdered(Pattern, std::vector<FText>(Arguments));
}

namespace
{
// Copies the pattern, replacing each "{Name}" for which Lookup gives a text; backquotes escape braces.
template <typename FLookup>
FString FillPattern(const FString& Source, FLookup&& Lookup)
{
    // Works in a single pass and never rescans inserted text, so an argument containing "{0}"
    // appears literally.
    FString Out;
    Out.reserve(Source.size());
    for (size_t I = 0; I < Source.size(); ++I)
    {
        const char C = Source[I];
        if (C == '`' && I + 1 < Source.size() && (Source[I + 1] == '{' || Source[I + 1] == '}' || Source[I + 1] == '`'))
        {
            Out += Source[++I];
            continue;
        }
        if (C == '{')
        {
            const size_t Close = Source.find('}', I + 1);
            // Rejects an unclosed brace and an empty "{}", which are then copied as ordinary
            // characters.
            if (Close != FString::npos && Close > I + 1)
            {
                // If Lookup gives null, only the '{' is copied and scanning resumes right after
                // it. In "{a {0}" the first try sees "a {0" and fails, yet the inner {0} is still
                // filled.
                if (const FText* Argument = Lookup(std::string_view(Source.data() + I + 1, Close - I - 1)))
                {
                    Out += Argument->ToString();
                    // The loop's own increment then steps past the closing brace.
                    I = Close;
                    continue;
                }
            }
        }
        Out += C;
    }
    return Out;
}
} // namespace

FText FText::FormatOrdered(const FText& Pattern, const std::vector<FText>& Arguments)
{
    return FromString(FillPattern(Pattern.ToString(), [&](std::string_view Inside) -> const FText* {
        size_t Index = 0;
        const auto Parsed = std::from_chars(Inside.data(), Inside.data() + Inside.size(), Index);
        // The number must span everything between the braces: "0x" stops early, while "-1", " 0"
        // and an index too large for size_t fail to parse. All of them leave the placeholder as it
        // was.
        const bool bWhole = Parsed.ec == std::errc() && Parsed.ptr == Inside.data() + Inside.size();
        return bWhole && Index < Arguments.size() ? &Arguments[Index] : nullptr;
    }));
}

FText FText::FormatNamed(const FText& Pattern, const FFormatNamedArguments& Arguments)
{
    return FromString(FillPattern(Pattern.ToString(), [&](std::string_view Inside) -> const FText* {
        for (const auto& [Name, Value] : Arguments)
        {
            // A linear search, so the first of several equal names is used.
            if (Name == Inside)
            {
                return &Value;
            }
        }
        return nullptr;
    }));
}
