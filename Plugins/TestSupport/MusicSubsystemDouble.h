#pragma once
// The music transport's double: it records the jumps, pauses and resumptions it is asked for ("jump 1500",
// "pause", "resume").
#include "ServiceDoubles.h"
#include "Subsystem/OstraAudioMusicSubsystem.h"

#include <vector>

class UTestMusicSubsystem : public UOstraAudioMusicSubsystem
{
    QS_CLASS(UTestMusicSubsystem, UOstraAudioMusicSubsystem)
    QS_SERVICE_DOUBLE()
public:
    void PerformMusicJump(double JumpMs) override { Calls.push_back("jump " + std::to_string(int64(JumpMs + 0.5))); }
    void PauseMusic() override { Calls.push_back("pause"); }
    void ResumeMusic() override { Calls.push_back("resume"); }
    std::vector<FString> Calls;
};
