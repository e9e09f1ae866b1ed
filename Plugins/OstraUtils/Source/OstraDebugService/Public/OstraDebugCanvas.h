#pragma once
// The canvas the debug service hands to every draw handler for one draw pass. It lays text out as a screen would
// (styles, sections with their cursors, alignment, inline colour markup) and records every run of text it draws,
// which is all a headless build shows of it: tests read the record. Game thread only.
//
// Units: screen points, the canvas's pixels divided by its DPI scale. A line is FontHeight (16 unset) times the
// style's vertical scale high; a character is 7 points times the horizontal scale wide.
#include "OstraDebugServiceTypes.h"
#include "Core/Name.h"

#include <map>
#include <string_view>
#include <vector>

// Where the canvas looks from: the player's view (location, rotation, horizontal field of view in degrees).
struct FOstraDebugCanvasView
{
    FVector Location;
    FRotator Rotation;
    float FOVDegrees = 90.0f;
};

class FOstraDebugCanvas
{
public:
    FOstraDebugCanvas(float InPixelWidth, float InPixelHeight, float InDPIScale, const FOstraDebugCanvasView& InView);
    FOstraDebugCanvas(const FOstraDebugCanvas&) = delete;
    FOstraDebugCanvas& operator=(const FOstraDebugCanvas&) = delete;

    // In screen points.
    float GetWidth() const { return PixelWidth / DPIScale; }
    float GetHeight() const { return PixelHeight / DPIScale; }
    float GetDPIScale() const { return DPIScale; }

    // In front of the view and inside the canvas once projected.
    bool IsLocationVisible(const FVector& Location) const;
    FVector2D ProjectLocation(const FVector& Location) const;

    // Each field is the nearest pushed style's that sets it; an unset horizontal alignment is Center, an unset
    // vertical one Top.
    void PushStyle(const FOstraDebugServiceTextStyle& Style) { Styles.push_back(Style); }
    void PopStyle();
    FOstraDebugServiceTextStyle GetStyle() const;

    // Sections keep their cursors for the draw pass; the canvas without a pushed section has its own.
    void PushSection(FName Section) { Sections.push_back(Section); }
    void PopSection();
    bool HasSectionCursor(FName Section) const { return Cursors.contains(Section); }
    // The top section's cursor; a later line starts at its X.
    void SetCursor(const FVector2D& Position);
    FVector2D GetCursor() const;
    // A new draw pass: every section's cursor goes.
    void BeginDrawPass() { Cursors.clear(); }

    // Prints at the cursor in the style's colour (white unset) or the given one, "{name}", "{R=%d G=%d B=%d}" and
    // "{}" switching colours inside. Top alignment leaves the cursor on the line after the text; Center and Bottom
    // shift the text up by half or all of its height first.
    void Print(const FString& Text);
    void Print(const FString& Text, FColor Color);
    // Prints in yellow at the point; the cursor stays.
    void PrintAt(const FString& Text, const FVector2D& Point);

    // One run of one colour on one line, as drawn.
    struct FDrawnText
    {
        FString Text;
        FVector2D Position;
        FColor Color;
        FVector2D Scale{1.0, 1.0};
        bool bShadow = false;
    };
    const std::vector<FDrawnText>& GetDrawn() const { return Drawn; }
    // The printed texts in order, their runs joined and lines split by line feeds, markup gone.
    std::vector<FString> GetDrawnLines() const;
    // The colour a markup name stands for; false for a name the markup does not know.
    static bool FindMarkupColor(std::string_view Name, FColor& OutColor);

    static constexpr float CharacterWidth = 7.0f;
    static constexpr float DefaultFontHeight = 16.0f;

private:
    struct FCursor
    {
        FVector2D Position;
        float LineStartX = 0.0f;
    };
    FCursor& TopCursor();
    void Layout(const FString& Text, FColor Color, const FVector2D& Origin, FCursor* Advance);

    float PixelWidth;
    float PixelHeight;
    float DPIScale;
    FOstraDebugCanvasView View;
    std::vector<FOstraDebugServiceTextStyle> Styles;
    std::vector<FName> Sections;
    std::map<FName, FCursor> Cursors;
    std::vector<FDrawnText> Drawn;
    // Where each Print began in Drawn, and its lines.
    std::vector<std::vector<FString>> PrintedLines;
};
