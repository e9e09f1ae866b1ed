#pragma once
// The player's diagnostics recorder: keeps the player's whereabouts and tracked quest in the crash context,
// refreshed every five seconds.
#include "Framework/ActorComponent.h"

class UPlayerBlackBox : public UActorComponent
{
    QS_CLASS(UPlayerBlackBox, UActorComponent)
public:
    UPlayerBlackBox();
    // Writes "PlayerLocation" (X,Y,Z;pitch,yaw,roll, rounded) and "TrackedQuest" (removed while none is tracked).
    void TickComponent(float DeltaTime, ELevelTick TickType) override;
};
