#pragma once
// What a paint pass would have drawn (FWidgetLayout::Paint), recorded in drawing order: boxes of brushes and custom
// vertex lists (a quad drawn with its own texture coordinates). Nothing is rasterised.
#include "Core/Color.h"
#include "Core/Math.h"
#include "UI/SlateBrush.h"
#include "UI/WidgetTypes.h"

#include <vector>

class UObject;
class UWidget;

// One vertex of a custom draw: its position in the root space, its texture coordinates (two sets of two, as the
// widget's material reads them), the material's own coordinates, its colour and the pixel size it covers.
struct FSlateVertex
{
    FVector2D Position;
    float TexCoords[4] = {0.0f, 0.0f, 0.0f, 0.0f};
    FVector2D MaterialTexCoords;
    FColor Color;
    uint16 PixelSize[2] = {0, 0};
};

QS_ENUM(ESlateDrawElementType, uint8, Box, CustomVerts)

struct FSlateDrawElement
{
    ESlateDrawElementType Type = ESlateDrawElementType::Box;
    int32 LayerId = 0;
    const UWidget* Widget = nullptr;
    FGeometry Geometry;
    // A box's.
    FSlateBrush Brush;
    FLinearColor Tint = FLinearColor::White();
    // A custom draw's: what it draws with, its vertices and the triangles as vertex indices.
    const UObject* Resource = nullptr;
    std::vector<FSlateVertex> Vertices;
    std::vector<uint32> Indices;

    static void MakeBox(class FSlateWindowElementList& List, int32 LayerId, const UWidget* Widget, const FGeometry& Geometry, const FSlateBrush& Brush,
                        const FLinearColor& Tint);
    static void MakeCustomVerts(class FSlateWindowElementList& List, int32 LayerId, const UWidget* Widget, const UObject* Resource,
                                std::vector<FSlateVertex> Vertices, std::vector<uint32> Indices);
};

class FSlateWindowElementList
{
public:
    const std::vector<FSlateDrawElement>& GetElements() const { return Elements; }
    void Reset() { Elements.clear(); }

private:
    friend struct FSlateDrawElement;
    std::vector<FSlateDrawElement> Elements;
};
