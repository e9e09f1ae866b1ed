#pragma once
// The senses of a non-player pawn: it raises an event for a pawn it sees and for a noise it hears. Nothing senses
// here; whoever stands in for the senses raises the events.
#include "Core/Delegate.h"
#include "Core/Math.h"
#include "Framework/ActorComponent.h"

class APawn;

class UPawnSensingComponent : public UActorComponent
{
    QS_CLASS(UPawnSensingComponent, UActorComponent)
public:
    // (the pawn seen)
    TMulticastDelegate<void(APawn*)> OnSeePawn;
    // (the pawn that made the noise, where, how loud)
    TMulticastDelegate<void(APawn*, const FVector&, float)> OnHearNoise;
};
