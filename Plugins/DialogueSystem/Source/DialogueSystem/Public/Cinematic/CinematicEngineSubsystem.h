#pragma once
// Decides once per process which pawn class counts as the default cinematic pawn: the default game mode's answer
// as a cinematic pawn provider, else its default pawn class when that is a cinematic character, else
// ACinematicCharacter. Nothing reads it yet.
#include "Framework/Pawn.h"
#include "Framework/Subsystems.h"
#include "Object/SoftObjectPtr.h"

class UCinematicEngineSubsystem : public UEngineSubsystem
{
    QS_CLASS(UCinematicEngineSubsystem, UEngineSubsystem)
public:
    void Initialize(FSubsystemCollectionBase& Collection) override;

    // The answer for this process, set as the engine starts.
    static TSoftClassPtr<APawn> DefaultCinematicPawnClass;
};
