#pragma once
// Helpers over FString (std::string, UTF-8) for what the game needs: printf-style formatting,
// comparison ignoring case (ASCII), splitting, trimming, conversion of values to and from text, and UTF-8 decoding.
#include "Core/CoreTypes.h"

#include <cstdarg>
#include <optional>
#include <vector>

namespace QS
{
// printf-style formatting into a new string.
FString Printf(const char* Format, ...) __attribute__((format(printf, 1, 2)));
// The same over an argument list (for functions that take a format of their own).
FString VPrintf(const char* Format, va_list Args) __attribute__((format(printf, 1, 0)));

char ToLowerChar(char C);
FString ToLower(std::string_view Text);
FString ToUpper(std::string_view Text);

bool EqualsIgnoreCase(std::string_view A, std::string_view B);
// <0, 0 or >0 like strcmp, ignoring ASCII case.
int CompareIgnoreCase(std::string_view A, std::string_view B);
bool StartsWith(std::string_view Text, std::string_view Prefix, bool bIgnoreCase = true);
bool EndsWith(std::string_view Text, std::string_view Suffix, bool bIgnoreCase = true);
// Position of Needle in Text ignoring case, or npos.
size_t FindIgnoreCase(std::string_view Text, std::string_view Needle, size_t From = 0);

std::string_view TrimView(std::string_view Text);
FString Trim(std::string_view Text);
// Splits at every occurrence of Delimiter; with bCullEmpty, empty pieces are dropped.
std::vector<FString> Split(std::string_view Text, std::string_view Delimiter, bool bCullEmpty = true);
FString Join(const std::vector<FString>& Parts, std::string_view Separator);
FString ReplaceAll(std::string_view Text, std::string_view From, std::string_view To);

// Text to value. Whitespace around the value is allowed; anything else after it fails.
std::optional<int64> ParseInt(std::string_view Text);
std::optional<uint64> ParseUInt(std::string_view Text);
std::optional<double> ParseDouble(std::string_view Text);
// "True"/"False", "Yes"/"No", "On"/"Off" and numbers (non-zero is true), ignoring case.
std::optional<bool> ParseBool(std::string_view Text);

// A float printed the shortest way that reads back as the same float, always with a decimal point ("1.0").
FString SanitizeFloat(double Value);
FString SanitizeFloat(float Value);
FString BoolToString(bool bValue); // "True" / "False"
// Digits with a comma between groups of three ("12345" is "12,345"); a count for a log line ("12,345 times").
FString GroupDigits(std::string_view Digits);
FString FormatGrouped(int64 Value);

// The code of the character that starts at Text[Pos] and its length in bytes. A byte that does not start a
// whole UTF-8 sequence is a character of its own, whose code is the byte.
uint32 DecodeUtf8Char(std::string_view Text, size_t Pos, size_t& OutLength);
// The UTF-16 code units of UTF-8 text: characters above U+FFFF as surrogate pairs, stray bytes as
// DecodeUtf8Char reads them.
std::u16string ToUtf16(std::string_view Utf8);
} // namespace QS
