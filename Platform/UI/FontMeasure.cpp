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
    return std::isfinite(Points) && Points > 0.0f ? Points : 0.0f;
}
} // namespace

float FSlateFontMeasure::GetCharacterAdvance(const FSlateFontInfo& Font, float Scale) { return 0.5f * PointsOf(Font, Scale); }

float FSlateFontMeasure::GetMaxCharacterHeight(const FSlateFontInfo& Font, float Scale) { return 1.25f * PointsOf(Font, Scale); }

float FSlateFontMeasure::GetBaseline(const FSlateFontInfo& Font, float Scale) { return -0.25f * PointsOf(Font, Scale); }

int32 FSlateFontMeasure::CountCharacters(std::string_view Text)
{
    return int32(std::count_if(Text.begin(), Text.end(), [](char Byte) { return (uint8(Byte) & 0xC0) != 0x80; }));
}

FVector2D FSlateFontMeasure::Measure(std::string_view Text, const FSlateFontInfo& Font, float Scale)
{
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
