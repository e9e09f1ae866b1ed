#pragma once
// A heading mark of the compass (north, north-east, ...).
#include "UISystem/Widgets/CompassElementWidget.h"

class UCommonTextBlock;

class UCompassHeadingWidget : public UCompassElementWidget
{
    QS_CLASS(UCompassHeadingWidget, UCompassElementWidget)
public:
    // Bound when the layout has it.
    UCommonTextBlock* HeadingLabel = nullptr;
    // The label shown, kept also without a bound text block.
    void SetLabel(const FText& Label);
    const FText& GetLabel() const { return Label; }

private:
    FText Label;
};
