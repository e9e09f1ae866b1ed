/*
 * Appends one draw element per call to the window's list, so the elements stand in call order;
 * LayerId is stored and sorts nothing here.
 */
#include "UI/SlateWindowElementList.h"

void FSlateDrawElement::MakeBox(FSlateWindowElementList& List, int32 LayerId, const UWidget* Widget, const FGeometry& Geometry, const FSlateBrush& Brush,
                                const FLinearColor& Tint)
{
    // This reference holds only until the list next grows, since growth may move the elements.
    FSlateDrawElement& Element = List.Elements.emplace_back();
    Element.Type = ESlateDrawElementType::Box;
    Element.LayerId = LayerId;
    Element.Widget = Widget;
    Element.Geometry = Geometry;
    Element.Brush = Brush;
    Element.Tint = Tint;
}

void FSlateDrawElement::MakeCustomVerts(FSlateWindowElementList& List, int32 LayerId, const UWidget* Widget, const UObject* Resource,
                                        std::vector<FSlateVertex> Vertices, std::vector<uint32> Indices)
{
    FSlateDrawElement& Element = List.Elements.emplace_back();
    Element.Type = ESlateDrawElementType::CustomVerts;
    Element.LayerId = LayerId;
    Element.Widget = Widget;
    Element.Resource = Resource;
    // Taken by value, so the move hands the buffers over without another copy.
    Element.Vertices = std::move(Vertices);
    Element.Indices = std::move(Indices);
}
