/*
 * Returns the widget tree's root if it is a user widget, otherwise null.
 */
#include "UISystem/Widgets/HubPageHolder.h"
#include "Object/ClassRegistration.h"
#include "UI/WidgetTree.h"

QS_IMPLEMENT_CLASS(UHubPageHolder, "VantrelUI")

UUserWidget* UHubPageHolder::GetTargetWidget() const { return WidgetTree ? Cast<UUserWidget>(WidgetTree->RootWidget) : nullptr; }
