#pragma once
// An expandable area whose header is a button: a click toggles the area (when the user may expand it), the indicator
// shows the expanded or collapsed sprite, the content slot is enabled only while expanded, and the header button's
// style changes are passed on. With bShouldExpandOnFirstFocusClick off, a header that got the focus while the player
// used mouse and keyboard (a hover) is only confirmed by the first click; the second toggles. Game thread only.
#include "Core/Delegate.h"
#include "Object/SubclassOf.h"
#include "UI/UserWidget.h"

class UBareExpandableArea;
class UCommonButtonBase;
class UCommonButtonStyle;
class UImage;
class UNamedSlot;
class UPaperSprite;
class UQSButtonBase;
class USpacer;

class UQSExpandableAreaWithButtonBase : public UUserWidget
{
    QS_CLASS(UQSExpandableAreaWithButtonBase, UUserWidget)
public:
    // The indicator container is hit-test-invisible while the user may expand the area, collapsed otherwise.
    void SetCanBeExpandedByUser(bool bInCanBeExpanded);
    // Rolls the area (animated), sets the indicator's sprite and enables the content slot while expanded.
    void SetExpanded(bool bInExpanded);

    UBareExpandableArea* ExpandableArea = nullptr;
    UQSButtonBase* Button = nullptr;
    UWidget* ExpansionIndicatorContainer = nullptr;
    UImage* ExpansionIndicator = nullptr;
    USpacer* IndentSpacer = nullptr;
    UNamedSlot* ContentSlot = nullptr;

    UPaperSprite* ExpandedIndicator = nullptr;
    UPaperSprite* CollapsedIndicator = nullptr;
    bool bCanBeExpandedByUser = true;
    bool bIsExpanded = true;
    bool bShouldExpandOnFirstFocusClick = true;
    // Layout units of the indent spacer's width.
    float IndentSize = 15.0f;
    TSubclassOf<UCommonButtonStyle> ButtonStyle;
    bool bIsSelectable = true;
    bool bShouldSelectUponReceivingFocus = true;
    bool bIsHeaderButtonFocusable = true;
    TMulticastDelegate<void(UClass* NewStyle)> OnChildButtonStyleChanged;

protected:
    // Binds the header button's events, then sets the button, the spacer and the area up from the fields.
    void NativeOnInitialized() override;

private:
    void HandleHeaderClicked(UCommonButtonBase* InButton);
    void HandleHeaderFocused(UCommonButtonBase* InButton);

    bool bSelectedByFocusWithMouse = false;
};
