#pragma once
// A floating damage number; the layout shows it and raises OnNotificationExpired when its animation ends, so that
// the notifications widget takes it back into its pool.
#include "Core/Delegate.h"
#include "Core/Math.h"
#include "UI/UserWidget.h"

class UDamageNotificationWidget : public UUserWidget
{
    QS_CLASS(UDamageNotificationWidget, UUserWidget)
public:
    TMulticastDelegate<void(UDamageNotificationWidget* Widget)> OnNotificationExpired;

    // The layout's: show Value at WorldPosition, in the critical style when IsCritical. Records what it was told.
    virtual void ShowDamageNotification(float Value, const FVector& WorldPosition, bool IsCritical)
    {
        LastValue = Value;
        LastPosition = WorldPosition;
        bLastCritical = IsCritical;
    }
    // The number shown last, where and how (for the dump and tests).
    float LastValue = 0.0f;
    FVector LastPosition = FVector::ZeroVector();
    bool bLastCritical = false;
};
