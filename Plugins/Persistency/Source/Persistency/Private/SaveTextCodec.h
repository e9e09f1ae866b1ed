#pragma once
// Text in the save file's name table and short strings: one byte per character, the low 8 bits of the
// character's code. In memory text is UTF-8, so writing decodes it and reading widens each byte back to
// a character. Bytes that are not valid UTF-8 count as one character each.
#include "Core/CoreTypes.h"

#include <span>

namespace SaveTextCodec
{
// Appends the low byte of each character of Utf8 to Out; answers the number of characters.
int64 AppendLowBytes(std::string_view Utf8, FString& Out);
// Widens each byte to a character, as UTF-8.
FString Widen(std::span<const uint8> Bytes);
} // namespace SaveTextCodec
