#pragma once
// The music transport that code below the game module (dialogue, menus) may call; the game's music service
// implements it.
#include "Framework/Subsystems.h"

class UOstraAudioMusicSubsystem : public UGameInstanceSubsystem
{
    QS_CLASS(UOstraAudioMusicSubsystem, UGameInstanceSubsystem)
public:
    // Seeks the music JumpMs milliseconds ahead (dialogue time that was skipped).
    virtual void PerformMusicJump(double JumpMs) = 0;
    // Pause and resume fade over a second; menus call them as they open and close.
    virtual void PauseMusic() = 0;
    virtual void ResumeMusic() = 0;
};
