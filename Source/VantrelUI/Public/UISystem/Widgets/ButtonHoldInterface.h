#pragma once
// How the hold-button widget asks an object (an interactable, a world ability's slot) whether its input must be held,
// and how far the hold has come, and hands it the two callbacks it calls when a hold begins and ends (cancelled or
// completed): UHoldButtonWidget installs them and shows the hold. Game thread only.
#include "Core/Delegate.h"
#include "Object/Object.h"

class UButtonHoldInterface : public UInterface
{
    QS_CLASS(UButtonHoldInterface, UInterface)
};

class IButtonHoldInterface
{
    QS_INTERFACE(UButtonHoldInterface)
public:
    using FHoldCallback = TDelegate<void()>;
    virtual ~IButtonHoldInterface() = default;
    virtual bool IsHoldRequired() const = 0;
    // 0 to 1.
    virtual float GetHoldProgress() const = 0;
    // Replaces both stored callbacks.
    virtual void SetHoldCallbacks(FHoldCallback OnHoldBegan, FHoldCallback OnHoldEnded) = 0;
};
