#include "UI/CanvasPanel.h"
#include "UI/WidgetTree.h"
#include "Object/ClassRegistration.h"

#include <algorithm>

QS_IMPLEMENT_CLASS(UPanelSlot, "UMG")
QS_IMPLEMENT_CLASS(UCanvasPanelSlot, "UMG")
QS_IMPLEMENT_CLASS(UCanvasPanel, "UMG")
QS_IMPLEMENT_CLASS(UWidgetTree, "UMG")

UCanvasPanelSlot* UCanvasPanel::AddChildToCanvas(UUserWidget* Child)
{
    if (!Child)
    {
        return nullptr;
    }
    auto* NewSlot = NewObject<UCanvasPanelSlot>(this);
    NewSlot->Content = Child;
    NewSlot->Parent = this;
    Child->Slot = NewSlot;
    Slots.push_back(NewSlot);
    return NewSlot;
}

void UCanvasPanel::ForEachChild(const std::function<void(UUserWidget&)>& Visitor) const
{
    for (const UCanvasPanelSlot* Held : Slots)
    {
        if (Held->Content)
        {
            Visitor(*Held->Content);
        }
    }
}

void UWidgetTree::ForEachWidget(const std::function<void(UUserWidget&)>& Visitor) const
{
    // Depth first, each widget before its children; a widget is visited once even if a panel lists it twice.
    std::vector<const UUserWidget*> Seen;
    std::function<void(UUserWidget&)> Visit = [&](UUserWidget& Widget) {
        if (std::find(Seen.begin(), Seen.end(), &Widget) != Seen.end())
        {
            return;
        }
        Seen.push_back(&Widget);
        Visitor(Widget);
        Widget.ForEachChild(Visit);
    };
    if (RootWidget)
    {
        Visit(*RootWidget);
    }
}
