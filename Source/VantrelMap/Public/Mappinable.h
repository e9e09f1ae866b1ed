#pragma once
// The map's actors (time-skip points, fast-travel points): begin play registers the actor with the open-world
// journal, until the journal exists a neutral step that registers nothing.
#include "Framework/Actor.h"

class AMappinable : public AActor
{
    QS_CLASS(AMappinable, AActor)
public:
    void BeginPlay() override;

protected:
    virtual void RegisterInOpenWorldJournal() {}
};

// A place where the player may skip time.
class ATimeSkipPoint : public AMappinable
{
    QS_CLASS(ATimeSkipPoint, AMappinable)
};
