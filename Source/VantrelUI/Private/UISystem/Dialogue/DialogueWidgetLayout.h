#pragma once
// The dialogue screens make the parts their layout may leave out (the choice screen, its box of lines); a part made
// so joins the layout before the widget goes live, so that it is live, ticks and routes its buttons' actions with it.
#include "UI/PanelWidget.h"
#include "UI/WidgetTree.h"

namespace DialogueWidgetLayout
{
// Child becomes Owner's root when the layout has none and Owner is not live yet, else a child of the root when that
// is a panel (otherwise it stays out of the layout).
inline void Place(UUserWidget& Owner, UWidget& Child)
{
    if (!Owner.WidgetTree)
    {
        Owner.WidgetTree = NewObject<UWidgetTree>(&Owner);
    }
    if (!Owner.WidgetTree->RootWidget)
    {
        if (Owner.IsLive())
        {
            return;
        }
        Owner.WidgetTree->RootWidget = &Child;
    }
    else if (auto* Panel = Cast<UPanelWidget>(Owner.WidgetTree->RootWidget))
    {
        Panel->AddChild(&Child);
    }
}
} // namespace DialogueWidgetLayout
