#pragma once
// A container of one child that screens show and hide by its tag. Hidden, the child keeps its space but is neither
// shown nor ticked. Starts shown; its own visibility is self-hit-test-invisible. Game thread only.
#include "Core/Delegate.h"
#include "Tags/GameplayTagContainer.h"
#include "UI/ContentWidget.h"

class UNamedToggleableContainer : public UContentWidget
{
    QS_CLASS(UNamedToggleableContainer, UContentWidget)
public:
    UNamedToggleableContainer();

    // Raises OnShownStateChanged only when the state changes.
    void SetShown(bool bInShouldBeShown);
    bool IsShown() const { return bShown; }
    // Visibility of the box that holds the child: self-hit-test-invisible while shown, hidden otherwise.
    ESlateVisibility GetBoxVisibility() const { return BoxVisibility; }

    FGameplayTag ContainerTag;
    TMulticastDelegate<void(bool bIsShown)> ShownStateChanged;

protected:
    // Applies the state to the box, then raises ShownStateChanged; a designer override calls this one.
    virtual void OnShownStateChanged(bool bIsShown);

    UClass* GetSlotClass() const override;
    FVector2D ComputeDesiredSize() const override;
    void ArrangeChildren(const FVector2D& AllottedSize) override;
    void ForEachShownChild(TFunctionRef<void(UWidget&)> Visitor) const override;

    bool bShown = true;

private:
    ESlateVisibility BoxVisibility = ESlateVisibility::SelfHitTestInvisible;
};
