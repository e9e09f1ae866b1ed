#pragma once
// The per-map settings actor: the game mode override, the world's time dilation, and the dispatch of begin
// play to the map's actors.
#include "Framework/Actor.h"
#include "Object/SubclassOf.h"

class AGameModeBase;

class AWorldSettings : public AActor
{
    QS_CLASS(AWorldSettings, AActor)
public:
    // Game mode of this map (none: the URL's or the project's default).
    TSubclassOf<AGameModeBase> DefaultGameMode;
    // Global time dilation: the world's time runs this much faster than real time.
    float TimeDilation = 1.0f;
    // Further factors of the time dilation: cinematics and demo playback.
    float CinematicTimeDilation = 1.0f;
    float DemoPlayTimeDilation = 1.0f;
    float MinGlobalTimeDilation = 0.0001f;
    float MaxGlobalTimeDilation = 20.0f;
    float KillZ = -1048575.0f;
    // Whether this world's streaming loads at high priority (on while a loading screen covers it). Not saved.
    bool bHighPriorityLoadingLocal = false;

    // Marks the world as playing and begins play of every actor. Subclasses start services first.
    virtual void NotifyBeginPlay();
    virtual void NotifyMatchStarted() {}
    // The factors together, within the global limits.
    virtual float GetEffectiveTimeDilation() const;
    // Sets and clamps the time dilation; answers the value set.
    float SetTimeDilation(float NewTimeDilation);
};
