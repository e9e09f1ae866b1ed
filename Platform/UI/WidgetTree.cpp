/*
 * Walks a tree of widgets depth first from RootWidget and creates new widgets owned by the tree.
 * Listing and finding are both built on ForEachWidget, so they share its order. ConstructWidget
 * only creates: a widget is reached by the walks once it is the root or a child of a panel in the
 * tree.
 */
#include "UI/WidgetTree.h"
#include "UI/PanelWidget.h"
#include "UI/UILog.h"
#include "Object/ClassRegistration.h"

QS_IMPLEMENT_CLASS(UWidgetTree, "UMG")

namespace
{
void VisitTreeWidget(UWidget& Widget, TFunctionRef<void(UWidget&)> Visitor)
{
    // The visitor runs before the children are read, so children it adds to this panel are visited
    // as well.
    Visitor(Widget);
    if (const auto* Panel = Cast<UPanelWidget>(&Widget))
    {
        for (int32 Index = 0; Index < Panel->GetChildrenCount(); ++Index)
        {
            if (UWidget* Child = Panel->GetChildAt(Index))
            {
                VisitTreeWidget(*Child, Visitor);
            }
        }
    }
}
} // namespace

void UWidgetTree::ForEachWidget(TFunctionRef<void(UWidget&)> Visitor) const
{
    if (RootWidget)
    {
        VisitTreeWidget(*RootWidget, Visitor);
    }
}

std::vector<UWidget*> UWidgetTree::GetAllWidgets() const
{
    std::vector<UWidget*> Widgets;
    ForEachWidget([&Widgets](UWidget& Widget) { Widgets.push_back(&Widget); });
    return Widgets;
}

UWidget* UWidgetTree::FindWidget(FName Name) const
{
    UWidget* Found = nullptr;
    if (!Name.IsNone())
    {
        ForEachWidget([&](UWidget& Widget) {
            // The walk cannot be stopped early, so the test on Found keeps the first match when
            // several widgets share a name.
            if (!Found && Widget.GetFName() == Name)
            {
                Found = &Widget;
            }
        });
    }
    return Found;
}

UWidget* UWidgetTree::ConstructWidget(UClass* WidgetClass, FName Name)
{
    if (!WidgetClass || !WidgetClass->IsChildOf(UWidget::StaticClass()))
    {
        QS_LOG(LogUMG, Error, "%s: %s is no widget class", __func__, WidgetClass ? WidgetClass->GetName().c_str() : "none");
        return nullptr;
    }
    // User widgets are split off first because plain NewObject would skip the creation path they
    // need.
    if (WidgetClass->IsChildOf(UUserWidget::StaticClass()))
    {
        return CreateWidgetOfClass(this, WidgetClass, UUserWidget::StaticClass(), Name);
    }
    return NewObject<UWidget>(this, WidgetClass, Name);
}
