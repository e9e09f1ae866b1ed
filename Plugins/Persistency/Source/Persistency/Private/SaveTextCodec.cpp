#include "SaveTextCodec.h"

namespace
{
bool IsContinuation(uint8 Byte) { return (Byte & 0xC0) == 0x80; }

// The code of the character at Text[Pos] and its length in bytes (a stray byte is its own character).
uint32 DecodeOne(std::string_view Text, size_t Pos, size_t& OutLength)
{
    const uint8 Lead = uint8(Text[Pos]);
    size_t Length = 1;
    uint32 Code = Lead;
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
    if (Length == 1 || Pos + Length > Text.size())
    {
        OutLength = 1;
        return Lead;
    }
    for (size_t I = 1; I < Length; ++I)
    {
        const uint8 Next = uint8(Text[Pos + I]);
        if (!IsContinuation(Next))
        {
            OutLength = 1;
            return Lead;
        }
        Code = (Code << 6) | (Next & 0x3F);
    }
    OutLength = Length;
    return Code;
}
} // namespace

int64 SaveTextCodec::AppendLowBytes(std::string_view Utf8, FString& Out)
{
    int64 Characters = 0;
    for (size_t Pos = 0; Pos < Utf8.size();)
    {
        size_t Length = 1;
        const uint32 Code = DecodeOne(Utf8, Pos, Length);
        Out.push_back(char(uint8(Code & 0xFF)));
        Pos += Length;
        ++Characters;
    }
    return Characters;
}

FString SaveTextCodec::Widen(std::span<const uint8> Bytes)
{
    FString Out;
    Out.reserve(Bytes.size());
    for (const uint8 Byte : Bytes)
    {
        if (Byte < 0x80)
        {
            Out.push_back(char(Byte));
        }
        else
        {
            Out.push_back(char(0xC0 | (Byte >> 6)));
            Out.push_back(char(0x80 | (Byte & 0x3F)));
        }
    }
    return Out;
}
