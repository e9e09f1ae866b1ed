#pragma once
// A time-skip point the player uses through an interactable, which is disabled while time skipping is not allowed.
#include "TriggerMappinable.h"

class UInteractableComponent;

class AInteractableTimeSkipPoint : public ATimeSkipPoint
{
    QS_CLASS(AInteractableTimeSkipPoint, ATimeSkipPoint)
public:
    AInteractableTimeSkipPoint();

    UInteractableComponent* InteractableComponent = nullptr;
    // The game-time service allows skipping time; true without one.
    bool IsTimeSkipEnabled() const;
};
