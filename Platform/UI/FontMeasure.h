#pragma once
// Text measured without shaping, by fixed metrics that every font shares (there is no font rendering headless). At
// scale 1, for a font of Size points, in layout units:
//
//   | metric                   | value          | Size 24 |
//   |--------------------------|----------------|---------|
//   | advance of one character | 0.5 x Size     | 12      |
//   | largest character height | 1.25 x Size    | 30      |
//   | baseline                 | -0.25 x Size   | -6      |
//
// A character is one code point of the UTF-8 text. A text is as wide as its longest line's characters and as high as
// its lines (split at "\n") times the largest character height; an empty text is one empty line. Every metric scales
// with Scale. A size that is not a positive number measures as 0.
#include "Core/Math.h"
#include "UI/SlateFontInfo.h"

#include <string_view>
#include <vector>

// A line of a wrapped text: a view into the text laid out (without its line break or the space it broke at).
struct FWrappedTextLine
{
    std::string_view Text;
    float Height = 0.0f;
};

class FSlateFontMeasure
{
public:
    static FVector2D Measure(std::string_view Text, const FSlateFontInfo& Font, float Scale = 1.0f);
    static float GetCharacterAdvance(const FSlateFontInfo& Font, float Scale = 1.0f);
    static float GetMaxCharacterHeight(const FSlateFontInfo& Font, float Scale = 1.0f);
    // Below the line's top by the height plus this (negative: the descent).
    static float GetBaseline(const FSlateFontInfo& Font, float Scale = 1.0f);
    // Code points of a UTF-8 text (a byte that continues a sequence counts nothing).
    static int32 CountCharacters(std::string_view Text);
    // Lays Text out in lines (appended to OutLines) no wider than WrapWidth: a line ends at "\n" and, where the next
    // word would pass the edge, at the space before it (that space is dropped); a word wider than a whole line is cut
    // between characters. A width that is not a positive number wraps only at "\n". Every line is one largest
    // character high.
    static void WrapText(std::string_view Text, const FSlateFontInfo& Font, float WrapWidth, std::vector<FWrappedTextLine>& OutLines, float Scale = 1.0f);
};
