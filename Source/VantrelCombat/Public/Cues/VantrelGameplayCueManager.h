#pragma once
// The game's cue manager (configured as the process's manager): cue notifies load as they are found missing,
// never all at once when the runtime library starts.
#include "Abilities/GameplayCueManager.h"

class UVantrelGameplayCueManager : public UGameplayCueManager
{
    QS_CLASS(UVantrelGameplayCueManager, UGameplayCueManager)
public:
    bool ShouldAsyncLoadRuntimeObjectLibraries() const override { return false; }
};
