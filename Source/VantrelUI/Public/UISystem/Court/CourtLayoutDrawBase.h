#pragma once
// The court board's layout: finds the tiles among its widgets and links each officer's tile to the tiles of its
// entries, breadth first from the court's root, for the lines drawn between them. Rebuilt every time the widget is
// built; what is drawn is the screen's business.
#include "Court/CourtEntry.h"
#include "Core/Math.h"
#include "Tags/GameplayTagContainer.h"
#include "UI/SlateBrush.h"
#include "UI/UserWidget.h"

#include <map>
#include <vector>

class UCourtTileWidget;

// One line of the board: from a parent's tile to a child's, between the parent slot's minimum anchor and the child
// slot's maximum anchor (zero for a tile outside a canvas), in the parent's state when the layout was built.
struct FCourtLayoutConnection
{
    UCourtTileWidget* ParentTile = nullptr;
    UCourtTileWidget* ChildTile = nullptr;
    FVector2D ParentAnchor;
    FVector2D ChildAnchor;
    ECourtEntryPowerState ParentState = ECourtEntryPowerState::Full;
};

class UCourtLayoutDrawBase : public UUserWidget
{
    QS_CLASS(UCourtLayoutDrawBase, UUserWidget)
public:
    // Collects the tiles of the widget's tree, takes the court's root entry and links the tiles.
    void BuildConnections();
    const std::vector<FCourtLayoutConnection>& GetConnections() const { return Connections; }

    // Line width in layout units.
    float DrawWidth = 70.0f;
    FSlateBrush ActiveLineBrush;
    FSlateBrush InactiveLineBrush;
    // By power state.
    std::vector<FSlateBrush> ConnectionBrushes;
    // The board's tiles by their entries' tags; rebuilt with the connections.
    std::map<FGameplayTag, UCourtTileWidget*> WidgetEntryMap;
    FGameplayTag RootEntryTag;

protected:
    void NativeConstruct() override { BuildConnections(); }

private:
    std::vector<FCourtLayoutConnection> Connections;
};
