#pragma once
// A level sequence for tests, in its own package ("/Game/Cinematics/<Name>"): an empty movie scene of the rates,
// playing DurationTicks from tick 0.
#include "Cinematics/LevelSequence.h"

inline ULevelSequence* MakeTestLevelSequence(const char* Name, FFrameRate TickResolution, FFrameRate DisplayRate, int32 DurationTicks)
{
    auto* Package = NewObject<UPackage>(nullptr, UPackage::StaticClass(), FName(FString("/Game/Cinematics/") + Name));
    auto* Sequence = NewObject<ULevelSequence>(Package, nullptr, FName(Name));
    Sequence->Initialize();
    Sequence->MovieScene->TickResolution = TickResolution;
    Sequence->MovieScene->DisplayRate = DisplayRate;
    Sequence->MovieScene->SetPlaybackRange(FFrameNumber(0), DurationTicks);
    return Sequence;
}
