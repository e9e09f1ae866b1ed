/*
 * Turns FGuid values into text and back, makes random ones and hashes them. All reading of text
 * ends in ParseDigits, which takes 32 hex digits and fills the four words, eight digits each; the
 * Parse overloads only recognise a layout and strip its punctuation first. The bool overload
 * accepts the forms ToString writes, and the optional one tries it before adding a layout of its
 * own. NewGuid draws from one generator shared by every thread under a lock.
 */
#include "Core/Guid.h"
#include "Core/GuidBytes.h"
#include "Core/Hash.h"
#include "Core/StringUtils.h"

#include <mutex>
#include <random>

namespace
{
int HexValue(char C)
{
    if (C >= '0' && C <= '9')
        return C - '0';
    if (C >= 'a' && C <= 'f')
        return C - 'a' + 10;
    if (C >= 'A' && C <= 'F')
        return C - 'A' + 10;
    return -1;
}

// Exactly 32 hex digits into the four words.
bool ParseDigits(std::string_view Digits, FGuid& Out)
{
    if (Digits.size() != 32)
        return false;
    uint32 Words[4] = {};
    for (size_t I = 0; I < 32; ++I)
    {
        const int Value = HexValue(Digits[I]);
        if (Value < 0)
            return false;
        // Each digit pushes the earlier ones up four bits, so the first of eight ends highest:
        // "0000000A" gives 10. Digit 9 lands in word 1.
        Words[I / 8] = (Words[I / 8] << 4) | uint32(Value);
    }
    Out = FGuid(Words[0], Words[1], Words[2], Words[3]);
    return true;
}
} // namespace

FString FGuid::ToString(EFormat Format) const
{
    switch (Format)
    {
    case EFormat::Digits:
        return QS::Printf("%08X%08X%08X%08X", A, B, C, D);
    case EFormat::DigitsWithHyphens:
        // B and C are split into 16-bit halves to give groups of 8-4-4-4-12 digits: B = 0x12345678
        // prints as "1234-5678".
        return QS::Printf("%08X-%04X-%04X-%04X-%04X%08X", A, B >> 16, B & 0xFFFF, C >> 16, C & 0xFFFF, D);
    case EFormat::DigitsWithHyphensInBraces:
        return "{" + ToString(EFormat::DigitsWithHyphens) + "}";
    case EFormat::DigitsWithHyphensInParentheses:
        return "(" + ToString(EFormat::DigitsWithHyphens) + ")";
    }
    return ToString(EFormat::Digits);
}

FGuid FGuid::NewGuid()
{
    static std::mutex Mutex;
    static std::mt19937_64 Engine{std::random_device{}()};
    // Drawing a number changes the engine's state, so threads must take turns.
    std::lock_guard Lock(Mutex);
    FGuid Guid;
    do
    {
        const uint64 Low = Engine();
        const uint64 High = Engine();
        Guid = FGuid(uint32(Low >> 32), uint32(Low), uint32(High >> 32), uint32(High));
    } while (!Guid.IsValid());
    return Guid;
}

bool FGuid::Parse(std::string_view Text, FGuid& OutGuid)
{
    OutGuid = FGuid();
    if (Text.size() == 32)
    {
        return ParseDigits(Text, OutGuid);
    }
    if (Text.size() == 38 && ((Text.front() == '{' && Text.back() == '}') || (Text.front() == '(' && Text.back() == ')')))
    {
        Text = Text.substr(1, 36);
    }
    if (Text.size() != 36 || Text[8] != '-' || Text[13] != '-' || Text[18] != '-' || Text[23] != '-')
    {
        return false;
    }
    FString Digits;
    Digits.reserve(32);
    for (size_t I = 0; I < Text.size(); ++I)
    {
        // Leaves 36 - 4 = 32 characters; a hyphen anywhere else is copied too and makes
        // ParseDigits fail.
        if (I != 8 && I != 13 && I != 18 && I != 23)
            Digits.push_back(Text[I]);
    }
    if (!ParseDigits(Digits, OutGuid))
    {
        OutGuid = FGuid();
        return false;
    }
    return true;
}

std::optional<FGuid> FGuid::Parse(std::string_view Text)
{
    FGuid Guid;
    if (Parse(Text, Guid))
    {
        return Guid;
    }
    // "01234567-89ABCDEF-01234567-89ABCDEF": the four words with hyphens between them.
    if (Text.size() == 35 && Text[8] == '-' && Text[17] == '-' && Text[26] == '-')
    {
        FString Digits;
        Digits.reserve(32);
        for (size_t I = 0; I < Text.size(); ++I)
        {
            if (I != 8 && I != 17 && I != 26)
            {
                Digits += Text[I];
            }
        }
        // The 32 characters left take the plain digits path of the other overload, which still
        // checks each one.
        if (Parse(Digits, Guid))
        {
            return Guid;
        }
    }
    return std::nullopt;
}

uint32 GetTypeHash(const FGuid& Guid)
{
    const std::array<uint8, 16> Bytes = GuidLittleEndianBytes(Guid);
    return uint32(CityHash64(Bytes.data(), Bytes.size()));
}
