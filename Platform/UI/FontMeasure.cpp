/*
 * Measures and wraps text by arithmetic on the font size and the number of characters, with no
 * glyph data. The metrics go through PointsOf, so an unusable size yields zero everywhere. Measure
 * and WrapText split paragraphs the same way, and WrapText returns views into the caller's text,
 * which must outlive the lines.
 */
#include "UI/FontMeasure.h"
#include "Object/ClassRegistration.h"

#include <algorithm>
#include <cmath>

QS_IMPLEMENT_STRUCT(FSlateFontInfo, "SlateCore", [](auto& S) {
    QS_PROPERTY(S, FontObject);
    QS_PROPERTY(S, TypefaceFontName);
    QS_PROPERTY(S, Size);
})

namespace
{
float PointsOf(const FSlateFontInfo& Font, float Scale)
{
    const float Points = Font.Size * Scale;
    // The product is tested rather than its factors, so a NaN, infinite or negative size or scale,
    // or an overflowing product, ends as 0.
    return std::isfinite(Points) && Points > 0.0f ? Points : 0.0f;
}
} // namespace

float FSlateFontMeasure::GetCharacterAdvance(const FSlateFontInfo& Font, float Scale) { return 0.5f * PointsOf(Font, Scale); }

float FSlateFontMeasure::GetMaxCharacterHeight(const FSlateFontInfo& Font, float Scale) { return 1.25f * PointsOf(Font, Scale); }

float FSlateFontMeasure::GetBaseline(const FSlateFontInfo& Font, float Scale) { return -0.25f * PointsOf(Font, Scale); }

int32 FSlateFontMeasure::CountCharacters(std::string_view Text)
{
    // UTF-8 continuation bytes have the form 10xxxxxx. An "é" is stored as C3 A9: C3 counts, A9
    // does not, which gives one character.
    return int32(std::count_if(Text.begin(), Text.end(), [](char Byte) { return (uint8(Byte) & 0xC0) != 0x80; }));
}

FVector2D FSlateFontMeasure::Measure(std::string_view Text, const FSlateFontInfo& Font, float Scale)
{
    // Starts at one line, so empty text still has a height. "ab\ncde" at Size 24 has 2 lines and a
    // longest line of 3, giving 36 by 60.
    int32 Lines = 1;
    int32 Longest = 0;
    size_t Start = 0;
    while (true)
    {
        const size_t End = Text.find('\n', Start);
        Longest = std::max(Longest, CountCharacters(Text.substr(Start, End == std::string_view::npos ? std::string_view::npos : End - Start)));
        if (End == std::string_view::npos)
        {
            break;
        }
        ++Lines;
        Start = End + 1;
    }
    return {double(Longest) * GetCharacterAdvance(Font, Scale), double(Lines) * GetMaxCharacterHeight(Font, Scale)};
}

namespace
{
// The byte offset after Count code points from Start (or End).
size_t AdvanceCharacters(std::string_view Text, size_t Start, size_t End, int32 Count)
{
    size_t At = Start;
    for (int32 Seen = 0; At < End; ++At)
    {
        // Stops at the first byte of the character after the counted ones, so a multi-byte
        // character is not split. In "aéb" with Count 2 the result is offset 3, where "b" starts.
        if ((uint8(Text[At]) & 0xC0) != 0x80 && Seen++ == Count)
        {
            break;
        }
    }
    return At;
}
} // namespace

void FSlateFontMeasure::WrapText(std::string_view Text, const FSlateFontInfo& Font, float WrapWidth, std::vector<FWrappedTextLine>& OutLines, float Scale)
{
    const float Height = GetMaxCharacterHeight(Font, Scale);
    const float Advance = GetCharacterAdvance(Font, Scale);
    const bool bWraps = Advance > 0.0f && std::isfinite(WrapWidth) && WrapWidth > 0.0f;
    // Whole characters per line: width 100 with advance 12 gives 8. The minimum of 1 guarantees
    // that cutting a long word moves forward, or the loop below would not end.
    const int64 Capacity = bWraps ? std::max<int64>(1, int64(std::floor(double(WrapWidth) / double(Advance)))) : 0;
    size_t ParagraphStart = 0;
    while (true)
    {
        const size_t Break = Text.find('\n', ParagraphStart);
        const size_t End = Break == std::string_view::npos ? Text.size() : Break;
        if (!bWraps)
        {
            OutLines.push_back({Text.substr(ParagraphStart, End - ParagraphStart), Height});
        }
        else
        {
            size_t LineStart = ParagraphStart;
            size_t At = ParagraphStart;
            int64 LineCharacters = 0;
            while (At < End)
            {
                const size_t Space = Text.find(' ', At);
                // The search runs over the whole text, so a space found in a later paragraph is
                // ignored.
                const size_t WordEnd = Space == std::string_view::npos || Space > End ? End : Space;
                const int64 WordCharacters = CountCharacters(Text.substr(At, WordEnd - At));
                // A word that does not start the line also pays for the space before it. With
                // capacity 8, "hello big" needs 5 + 1 + 3 = 9, so "big" moves to the next line.
                const int64 Needed = At == LineStart ? WordCharacters : LineCharacters + 1 + WordCharacters;
                if (Needed <= Capacity)
                {
                    LineCharacters = Needed;
                    At = WordEnd < End ? WordEnd + 1 : End;
                    continue;
                }
                if (At != LineStart)
                {
                    // At stands just past the space, hence the - 1 that leaves the space out. The
                    // word is then tried again as the first of a new line.
                    OutLines.push_back({Text.substr(LineStart, At - 1 - LineStart), Height});
                    LineStart = At;
                    LineCharacters = 0;
                    continue;
                }
                // The word is longer than Capacity and its length fits an int32, so the narrowing
                // loses nothing, and the cut falls inside the word.
                const size_t Cut = AdvanceCharacters(Text, At, WordEnd, int32(Capacity));
                OutLines.push_back({Text.substr(LineStart, Cut - LineStart), Height});
                LineStart = At = Cut;
                LineCharacters = 0;
            }
            // The second test gives an empty paragraph its one empty line.
            if (LineStart < End || LineStart == ParagraphStart)
            {
                OutLines.push_back({Text.substr(LineStart, End - LineStart), Height});
            }
        }
        if (Break == std::string_view::npos)
        {
            break;
        }
        // Text that ends in "\n" goes round once more and adds a final empty line, in step with
        // Measure.
        ParagraphStart = Break + 1;
    }
}
