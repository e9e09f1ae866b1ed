#pragma once
// Something NPCs pass one party at a time (a door): the AI asks it whether an actor is inside and lets an actor go.
#include "Object/Object.h"

class AActor;

class UVantrelPassage : public UInterface
{
    QS_CLASS(UVantrelPassage, UInterface)
};

class IVantrelPassage
{
    QS_INTERFACE(UVantrelPassage)
public:
    virtual ~IVantrelPassage() = default;
    // The actor stands in the passage's approach or traversal area.
    virtual bool IsActorInPassage(const AActor* Actor) const = 0;
    // Drops the actor from the queue and the occupants (telling it it left) and serves the queue when it emptied.
    virtual void ReleaseActorFromPassage(AActor* Actor) = 0;
};
