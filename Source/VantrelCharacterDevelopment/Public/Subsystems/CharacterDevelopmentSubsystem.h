#pragma once
// The player's character development: level, experience, traits. Declared with the state the game's
// framework reads; the rest of the service comes with character development.
#include "Framework/Subsystems.h"

class UCharacterDevelopmentSubsystem : public UGameInstanceSubsystem
{
    QS_CLASS(UCharacterDevelopmentSubsystem, UGameInstanceSubsystem)
public:
    int32 GetCurrentLevel() const { return CurrentLevel; }

    // The player level, never below 1.
    int32 CurrentLevel = 1;
    // The highest reachable level; 0 until a game starts.
    int8 PlayerLevelCap = 0;
};
