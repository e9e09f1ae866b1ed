/*
 * Converts text between UTF-8 in memory and one byte per character in the save; the round trip is
 * exact only for codes up to 0xFF.
 */
#include "SaveTextCodec.h"
#include "Core/StringUtils.h"

int64 SaveTextCodec::AppendLowBytes(std::string_view Utf8, FString& Out)
{
    int64 Characters = 0;
    for (size_t Pos = 0; Pos < Utf8.size();)
    {
        size_t Length = 1;
        const uint32 Code = QS::DecodeUtf8Char(Utf8, Pos, Length);
        // Higher bits are dropped: U+0141 is stored as 0x41, 'A'.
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
            // 0xE9 becomes the two bytes 0xC3 0xA9.
            Out.push_back(char(0xC0 | (Byte >> 6)));
            Out.push_back(char(0x80 | (Byte & 0x3F)));
        }
    }
    return Out;
}
