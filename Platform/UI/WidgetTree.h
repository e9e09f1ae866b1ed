#pragma once
// The widgets of a user widget's layout: a root and, through the panels, their children. Widgets nested in the tree
// that are user widgets keep trees of their own, which the walks here do not enter.
#include "UI/UserWidget.h"

class UWidgetTree : public UObject
{
    QS_CLASS(UWidgetTree, UObject)
public:
    // Every widget of the tree, the root first, then each panel's children depth first in their order.
    void ForEachWidget(TFunctionRef<void(UWidget&)> Visitor) const;
    std::vector<UWidget*> GetAllWidgets() const;
    // The widget of that name (case ignored, as names compare), or null.
    UWidget* FindWidget(FName Name) const;
    template <typename T>
    T* FindWidget(FName Name) const
    {
        return Cast<T>(FindWidget(Name));
    }
    // A new widget owned by the tree (a user widget is initialised, for the tree's player); null for a class that is
    // no widget class.
    UWidget* ConstructWidget(UClass* WidgetClass, FName Name = NAME_None);
    template <typename T>
    T* ConstructWidget(UClass* WidgetClass = T::StaticClass(), FName Name = NAME_None)
    {
        return Cast<T>(ConstructWidget(WidgetClass, Name));
    }

    UWidget* RootWidget = nullptr;
};
