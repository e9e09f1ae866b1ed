#pragma once
// A panel of one child that sets the size it asks for: on each axis the override when one is set, otherwise its
// child's desired size (with the slot's padding) held between the minimum and maximum desired sizes that are set.
#include "UI/ContentWidget.h"
#include "UI/SizeBoxSlot.h"

class USizeBox : public UContentWidget
{
    QS_CLASS(USizeBox, UContentWidget)
public:
    void SetWidthOverride(float Width);
    void ClearWidthOverride();
    void SetHeightOverride(float Height);
    void ClearHeightOverride();
    void SetMinDesiredWidth(float Width);
    void SetMinDesiredHeight(float Height);
    void SetMaxDesiredWidth(float Width);
    void SetMaxDesiredHeight(float Height);
    float GetWidthOverride() const { return WidthOverride; }
    float GetHeightOverride() const { return HeightOverride; }

    bool bOverride_WidthOverride = false;
    bool bOverride_HeightOverride = false;
    bool bOverride_MinDesiredWidth = false;
    bool bOverride_MinDesiredHeight = false;
    bool bOverride_MaxDesiredWidth = false;
    bool bOverride_MaxDesiredHeight = false;

protected:
    UClass* GetSlotClass() const override;
    FVector2D ComputeDesiredSize() const override;
    void ArrangeChildren(const FVector2D& AllottedSize) override;

    float WidthOverride = 0.0f;
    float HeightOverride = 0.0f;
    float MinDesiredWidth = 0.0f;
    float MinDesiredHeight = 0.0f;
    float MaxDesiredWidth = 0.0f;
    float MaxDesiredHeight = 0.0f;
};
