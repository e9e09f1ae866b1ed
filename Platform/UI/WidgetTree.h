#pragma once
// The widgets of a user widget's layout: a root and, through the panels, their children.
#include "UI/UserWidget.h"

class UWidgetTree : public UObject
{
    QS_CLASS(UWidgetTree, UObject)
public:
    // Every widget of the tree, the root first, then each panel's children depth first in their order.
    void ForEachWidget(const std::function<void(UUserWidget&)>& Visitor) const;

    UUserWidget* RootWidget = nullptr;
};
