#pragma once
// The player's state: it outlives the player's pawn and keeps the vampire's blood bar.
#include "Framework/PlayerState.h"

class UBloodBarComponent;

class AQuillstonePlayerStateBase : public APlayerState
{
    QS_CLASS(AQuillstonePlayerStateBase, APlayerState)
public:
    AQuillstonePlayerStateBase();
    UBloodBarComponent* BloodBar = nullptr;
};
