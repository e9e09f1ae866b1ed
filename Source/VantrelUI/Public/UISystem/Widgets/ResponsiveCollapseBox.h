#pragma once
// A box of one child that hides the child when it does not fit the width the box is given (a button row that gives up
// its labels on narrow screens). The fit is measured at every layout pass and reported on every one. Game thread only.
#include "Core/Delegate.h"
#include "UI/ContentWidget.h"

#include <memory>

class SResponsiveCollapseBox;

class UResponsiveCollapseBox : public UContentWidget
{
    QS_CLASS(UResponsiveCollapseBox, UContentWidget)
public:
    UResponsiveCollapseBox();
    ~UResponsiveCollapseBox() override;

    // True until the box was first laid out with a child.
    bool DoesChildFit() const;

    TMulticastDelegate<void(bool bFits)> OnChildFitChanged;

protected:
    UClass* GetSlotClass() const override;
    FVector2D ComputeDesiredSize() const override;
    void ArrangeChildren(const FVector2D& AllottedSize) override;
    void OnSlotAdded(UPanelSlot& Slot) override;
    void OnSlotRemoved(UPanelSlot& Slot) override;

private:
    std::unique_ptr<SResponsiveCollapseBox> Slate;
};
