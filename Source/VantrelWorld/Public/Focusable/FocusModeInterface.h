#pragma once
// The source of the focus-mode sphere (the player's pawn): the focus detector system reads its range and centre on
// every tick and follows its OnFocusModeChanged. Game thread only.
#include "Core/Delegate.h"
#include "Core/Math.h"
#include "Object/Object.h"

class UFocusModeInterface : public UInterface
{
    QS_CLASS(UFocusModeInterface, UInterface)
};

class IFocusModeInterface
{
    QS_INTERFACE(UFocusModeInterface)
public:
    virtual ~IFocusModeInterface() = default;
    // Radius of the focus-mode sphere in centimetres; what it is while focus mode is off is the source's business.
    virtual float GetFocusModeActiveRange() const = 0;
    virtual FVector GetFocusModeSourceLocation() const = 0;

    // Whether the focus sphere is active; each change broadcasts OnFocusModeChanged with the new value.
    void SetFocusSphereActive(bool bActive)
    {
        if (bFocusSphereActive != bActive)
        {
            bFocusSphereActive = bActive;
            OnFocusModeChanged.Broadcast(bActive);
        }
    }
    // Set and cleared through SetFocusSphereActive.
    bool bFocusSphereActive = false;
    // (active) focus mode started or ended.
    TMulticastDelegate<void(bool)> OnFocusModeChanged;
};
