#pragma once
// Light stand-ins for spawn and action points in previews: they carry a point's place and, for an action point,
// its montage and time limit, and never tick. Their plain-data twins carry the same values without an actor.
#include "Core/Math.h"
#include "Framework/Actor.h"
#include "Object/SoftObjectPtr.h"

class UAnimMontage;

// Rooted at a movable scene component named "SceneRoot".
class APopulationPointProxy : public AActor
{
    QS_CLASS(APopulationPointProxy, AActor)
public:
    APopulationPointProxy();
};

class ASpawnPointProxy : public APopulationPointProxy
{
    QS_CLASS(ASpawnPointProxy, APopulationPointProxy)
};

class AActionPointProxy : public APopulationPointProxy
{
    QS_CLASS(AActionPointProxy, APopulationPointProxy)
public:
    // What an NPC would play there.
    TSoftObjectPtr<UAnimMontage> Montage;
    // Seconds one use lasts at most; negative: no limit.
    float TimeLimit = -1.0f;
};

struct FSpawnPointProxyData
{
    QS_STRUCT(FSpawnPointProxyData)
    FVector Location;
    FRotator Rotation;
};

struct FActionPointProxyData
{
    QS_STRUCT(FActionPointProxyData)
    FVector Location;
    FRotator Rotation;
    TSoftObjectPtr<UAnimMontage> Montage;
    float TimeLimit = -1.0f;
};
