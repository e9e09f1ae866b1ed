#pragma once
// The court board's layout: finds the tiles among its widgets and links each officer's tile to the tiles of its
// entries, breadth first from the court's root, and draws the lines between them as textured quads in the brush of
// the child's power state. The links and their brushes are rebuilt every time the widget is built, not every frame:
// a change of an entry's power shows in the lines when the board is opened again.
#include "Court/CourtEntry.h"
#include "Core/Math.h"
#include "Tags/GameplayTagContainer.h"
#include "UI/SlateBrush.h"
#include "UI/UserWidget.h"

#include <map>
#include <vector>

class UCourtTileWidget;

// One line of the board: from a parent's tile to a child's, between the parent slot's minimum anchor and the child
// slot's maximum anchor (zero for a tile outside a canvas), drawn with ConnectionBrushes[BrushIndex]: the child's
// power state once the board is built.
struct FCourtLayoutConnection
{
    UCourtTileWidget* ParentTile = nullptr;
    UCourtTileWidget* ChildTile = nullptr;
    FVector2D ParentAnchor;
    FVector2D ChildAnchor;
    uint8 BrushIndex = 0;
};

class UCourtLayoutDrawBase : public UUserWidget
{
    QS_CLASS(UCourtLayoutDrawBase, UUserWidget)
public:
    // Collects the tiles of the widget's tree, takes the court's root entry and links the tiles; each line starts in
    // its parent's state.
    void BuildConnections();
    // Gives each line the brush of its child tile's state and takes each brush's resource.
    void RefreshConnectionBrushes();
    // The texture offsets of neighbouring lines: line k starts at v = k * t[k mod 5].
    static constexpr float ConnectionTextureOffsets[5] = {0.71f, 0.15f, 0.34f, 0.05f, 1.0f};
    const std::vector<FCourtLayoutConnection>& GetConnections() const { return Connections; }

    // Half the line's width in layout units, scaled with the board.
    float DrawWidth = 70.0f;
    // The lines' tint; its alpha is multiplied by the widget's opacity.
    FLinearColor ColorAndOpacity = FLinearColor::White();
    FSlateBrush ActiveLineBrush;
    FSlateBrush InactiveLineBrush;
    // By power state.
    std::vector<FSlateBrush> ConnectionBrushes;
    // The board's tiles by their entries' tags; rebuilt with the connections.
    std::map<FGameplayTag, UCourtTileWidget*> WidgetEntryMap;
    FGameplayTag RootEntryTag;

protected:
    void NativeConstruct() override;
    // One quad per line, only while the court's root has a tile.
    void OnPaint(FSlateWindowElementList& OutElements, const FGeometry& Geometry, int32 LayerId) const override;

private:
    std::vector<FCourtLayoutConnection> Connections;
    // The resource of each of ConnectionBrushes, taken at construction.
    std::vector<const UObject*> BrushResources;
};
