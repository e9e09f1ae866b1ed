/*
 * Lays out debug text and records it as positioned colour runs and plain lines. Print starts at
 * the current section's cursor and PrintAt at a given point; both go through Layout, which takes
 * the merged style, splits the text and places each run. Styles and sections act at the moment of
 * the print, so a later pop leaves recorded text as it was. World locations are turned into canvas
 * points from the view's location, rotation and field of view.
 */
#include "OstraDebugCanvas.h"
#include "Core/StringUtils.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

// A zero or negative DPI scale falls back to 1.
FOstraDebugCanvas::FOstraDebugCanvas(float InPixelWidth, float InPixelHeight, float InDPIScale, const FOstraDebugCanvasView& InView)
    : PixelWidth(InPixelWidth), PixelHeight(InPixelHeight), DPIScale(InDPIScale > 0.0f ? InDPIScale : 1.0f), View(InView)
{
}

namespace
{
// The view's axes: forward, right, up.
void ViewAxes(const FRotator& Rotation, FVector& Forward, FVector& Right, FVector& Up)
{
    Forward = Rotation.RotateVector(FVector(1, 0, 0));
    Right = Rotation.RotateVector(FVector(0, 1, 0));
    Up = Rotation.RotateVector(FVector(0, 0, 1));
}

double Dot(const FVector& A, const FVector& B) { return A.X * B.X + A.Y * B.Y + A.Z * B.Z; }

// Splits at line feeds; a final line feed ends the text without opening an empty line.
std::vector<FString> SplitLines(const FString& Text)
{
    std::vector<FString> Lines(1);
    for (char C : Text)
    {
        if (C == '\n')
        {
            Lines.emplace_back();
        }
        else
        {
            Lines.back() += C;
        }
    }
    // "a\n" gives one line and "a\n\n" gives two, while an empty text still gives one empty line.
    if (Lines.size() > 1 && Lines.back().empty())
    {
        Lines.pop_back();
    }
    return Lines;
}

struct FRun
{
    FString Text;
    FColor Color;
};

// The line's runs by colour: known markup switches the colour, "{}" returns to Base, anything else stays text.
std::vector<FRun> SplitRuns(const FString& Line, FColor Base)
{
    std::vector<FRun> Runs(1, FRun{FString(), Base});
    for (size_t I = 0; I < Line.size(); ++I)
    {
        FColor Next;
        // Without a closing brace the "{" is ordinary text. An unknown name adds only the "{" and
        // the scan goes on, so in "{a{red}" the inner "{red}" still switches the colour.
        const size_t Close = Line[I] == '{' ? Line.find('}', I + 1) : FString::npos;
        const std::string_view Name = Close != FString::npos ? std::string_view(Line).substr(I + 1, Close - I - 1) : std::string_view();
        if (Close != FString::npos && (Name.empty() || FOstraDebugCanvas::FindMarkupColor(Name, Next)))
        {
            Runs.push_back(FRun{FString(), Name.empty() ? Base : Next});
            I = Close;
            continue;
        }
        Runs.back().Text += Line[I];
    }
    // Markup at the start of a line or two in a row leave empty runs, which would otherwise be
    // recorded as empty text.
    std::erase_if(Runs, [](const FRun& Run) { return Run.Text.empty(); });
    return Runs;
}
} // namespace

// Tries numeric markup first, then the colour names regardless of case; OutColor is untouched when
// neither matches.
bool FOstraDebugCanvas::FindMarkupColor(std::string_view Name, FColor& OutColor)
{
    int32 R = 0, G = 0, B = 0;
    if (std::sscanf(FString(Name).c_str(), "R=%d G=%d B=%d", &R, &G, &B) == 3)
    {
        // Components are clamped, so "R=300 G=-5 B=10" gives 255, 0, 10.
        OutColor = FColor{uint8(std::clamp(R, 0, 255)), uint8(std::clamp(G, 0, 255)), uint8(std::clamp(B, 0, 255)), 255};
        return true;
    }
    struct FNamed
    {
        const char* Name;
        FColor Color;
    };
    static const FNamed Named[] = {
        {"white", {255, 255, 255, 255}}, {"black", {0, 0, 0, 255}},      {"red", {255, 0, 0, 255}},      {"green", {0, 255, 0, 255}},
        {"blue", {0, 0, 255, 255}},      {"yellow", {255, 255, 0, 255}}, {"cyan", {0, 255, 255, 255}},   {"magenta", {255, 0, 255, 255}},
        {"orange", {243, 156, 18, 255}}, {"grey", {128, 128, 128, 255}}, {"gray", {128, 128, 128, 255}}, {"purple", {169, 7, 228, 255}},
    };
    for (const FNamed& Entry : Named)
    {
        if (QS::EqualsIgnoreCase(Name, Entry.Name))
        {
            OutColor = Entry.Color;
            return true;
        }
    }
    return false;
}

bool FOstraDebugCanvas::IsLocationVisible(const FVector& Location) const
{
    FVector Forward, Right, Up;
    ViewAxes(View.Rotation, Forward, Right, Up);
    // Points behind the viewer must be rejected here, because ProjectLocation clamps their depth
    // and would still return a point.
    if (Dot(Location - View.Location, Forward) <= 0.0)
    {
        return false;
    }
    const FVector2D Point = ProjectLocation(Location);
    return Point.X >= 0.0 && Point.X <= GetWidth() && Point.Y >= 0.0 && Point.Y <= GetHeight();
}

FVector2D FOstraDebugCanvas::ProjectLocation(const FVector& Location) const
{
    FVector Forward, Right, Up;
    ViewAxes(View.Rotation, Forward, Right, Up);
    const FVector Offset = Location - View.Location;
    // The small minimum keeps the divisions below from dividing by zero or flipping sign.
    const double Depth = std::max(Dot(Offset, Forward), 1e-4);
    const double HalfWidth = GetWidth() * 0.5;
    // The distance at which the horizontal field of view spans the canvas width. With width 1920
    // and 90 degrees it is 960, so a point 100 ahead and 50 to the right lands at X = 960 + 0.5 *
    // 960 = 1440.
    const double Focal = HalfWidth / std::tan(View.FOVDegrees * 0.5 * 3.14159265358979323846 / 180.0);
    // Canvas Y grows downwards, so the up offset is subtracted.
    return FVector2D(HalfWidth + Dot(Offset, Right) / Depth * Focal, GetHeight() * 0.5 - Dot(Offset, Up) / Depth * Focal);
}

void FOstraDebugCanvas::PopStyle()
{
    if (!Styles.empty())
    {
        Styles.pop_back();
    }
}

// Merges the style stack from the top down. Both alignments are always set in the result, which
// Layout relies on when it dereferences them.
FOstraDebugServiceTextStyle FOstraDebugCanvas::GetStyle() const
{
    FOstraDebugServiceTextStyle Result;
    // Field by field, the nearest style that sets it.
    for (auto It = Styles.rbegin(); It != Styles.rend(); ++It)
    {
        auto Take = [](auto& Into, const auto& From) {
            // Tests whether the field is set, not its value: an inner alpha of 0 or a shadow of
            // false still hides the outer style's.
            if (!Into && From)
            {
                Into = From;
            }
        };
        Take(Result.Font, It->Font);
        Take(Result.FontHeight, It->FontHeight);
        Take(Result.Color, It->Color);
        Take(Result.Alpha, It->Alpha);
        Take(Result.Scale, It->Scale);
        Take(Result.HorizontalTextAlign, It->HorizontalTextAlign);
        Take(Result.VerticalTextAlign, It->VerticalTextAlign);
        Take(Result.EnableShadow, It->EnableShadow);
    }
    if (!Result.HorizontalTextAlign)
    {
        Result.HorizontalTextAlign = EOstraHorizontalTextAlign::Center;
    }
    if (!Result.VerticalTextAlign)
    {
        Result.VerticalTextAlign = EOstraVerticalTextAlign::Top;
    }
    return Result;
}

void FOstraDebugCanvas::PopSection()
{
    if (!Sections.empty())
    {
        Sections.pop_back();
    }
}

// Cursors are kept by section name and made on first use, with the empty name standing for no
// section. They survive PopSection, so pushing the same name again goes on where it stopped.
FOstraDebugCanvas::FCursor& FOstraDebugCanvas::TopCursor() { return Cursors[Sections.empty() ? FName() : Sections.back()]; }

void FOstraDebugCanvas::SetCursor(const FVector2D& Position)
{
    FCursor& Cursor = TopCursor();
    Cursor.Position = Position;
    // Later prints return to this X after each block of text.
    Cursor.LineStartX = float(Position.X);
}

FVector2D FOstraDebugCanvas::GetCursor() const
{
    // Looks up without inserting, so a section that has no cursor yet reads as a default position.
    const auto It = Cursors.find(Sections.empty() ? FName() : Sections.back());
    return It != Cursors.end() ? It->second.Position : FVector2D();
}

void FOstraDebugCanvas::Print(const FString& Text)
{
    const FOstraDebugServiceTextStyle Style = GetStyle();
    Print(Text, Style.Color.value_or(FColor{255, 255, 255, 255}));
}

void FOstraDebugCanvas::Print(const FString& Text, FColor Color)
{
    FCursor& Cursor = TopCursor();
    Layout(Text, Color, Cursor.Position, &Cursor);
}

// Passes no cursor, so the section's position stays put. The base colour is yellow whatever the
// style's colour, but scale, alignment and the other style fields still apply.
void FOstraDebugCanvas::PrintAt(const FString& Text, const FVector2D& Point) { Layout(Text, FColor{255, 255, 0, 255}, Point, nullptr); }

void FOstraDebugCanvas::Layout(const FString& Text, FColor Color, const FVector2D& Origin, FCursor* Advance)
{
    const FOstraDebugServiceTextStyle Style = GetStyle();
    const FVector2D Scale = Style.Scale.value_or(FVector2D(1.0, 1.0));
    if (Style.Alpha)
    {
        // Adding 0.5 rounds to the nearest step: 0.5 becomes 128.
        Color.A = uint8(std::clamp(*Style.Alpha, 0.0f, 1.0f) * 255.0f + 0.5f);
    }
    const double LineHeight = Style.FontHeight.value_or(DefaultFontHeight) * Scale.Y;
    const std::vector<FString> Lines = SplitLines(Text);
    const double Height = LineHeight * double(Lines.size());
    double Y = Origin.Y;
    // The whole block is shifted, not each line: two lines of height 20 at Y 100 start at 80 when
    // centred and at 60 when bottom aligned.
    if (*Style.VerticalTextAlign == EOstraVerticalTextAlign::Center)
    {
        Y -= Height * 0.5;
    }
    else if (*Style.VerticalTextAlign == EOstraVerticalTextAlign::Bottom)
    {
        Y -= Height;
    }
    std::vector<FString>& Printed = PrintedLines.emplace_back();
    for (const FString& Line : Lines)
    {
        const std::vector<FRun> Runs = SplitRuns(Line, Color);
        size_t Visible = 0;
        FString Plain;
        for (const FRun& Run : Runs)
        {
            // Width counts the text left after markup is taken out, in char units, so markup does
            // not shift the alignment.
            Visible += Run.Text.size();
            Plain += Run.Text;
        }
        Printed.push_back(Plain);
        const double Width = double(Visible) * CharacterWidth * Scale.X;
        double X = Origin.X;
        if (*Style.HorizontalTextAlign == EOstraHorizontalTextAlign::Center)
        {
            X -= Width * 0.5;
        }
        else if (*Style.HorizontalTextAlign == EOstraHorizontalTextAlign::Right)
        {
            X -= Width;
        }
        for (const FRun& Run : Runs)
        {
            Drawn.push_back(FDrawnText{Run.Text, FVector2D(X, Y), Run.Color, Scale, Style.EnableShadow.value_or(false)});
            X += double(Run.Text.size()) * CharacterWidth * Scale.X;
        }
        // An empty line records no run but still takes up its height.
        Y += LineHeight;
    }
    if (Advance)
    {
        // Origin may refer to this same Position; the new value is built in full before it is
        // assigned, so Origin.Y is still the old one.
        Advance->Position = FVector2D(Advance->LineStartX, Origin.Y + Height);
    }
}

// Joins the lines of all prints in print order, without markup.
std::vector<FString> FOstraDebugCanvas::GetDrawnLines() const
{
    std::vector<FString> Lines;
    for (const std::vector<FString>& Printed : PrintedLines)
    {
        Lines.insert(Lines.end(), Printed.begin(), Printed.end());
    }
    return Lines;
}
