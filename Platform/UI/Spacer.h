#pragma once
// Empty space of a given size (layout units).
#include "UI/Widget.h"

class USpacer : public UWidget
{
    QS_CLASS(USpacer, UWidget)
public:
    void SetSize(FVector2D InSize);
    FVector2D GetSize() const { return Size; }

protected:
    FVector2D ComputeDesiredSize() const override { return Size; }

    FVector2D Size{1.0, 1.0};
};
