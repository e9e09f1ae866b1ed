/*
 * Answers from a value kept on the actor and stamped with its world's frame, and calculates anew
 * when the stamp is out of date or no world can supply a frame.
 */
#include "Framework/ActorSignificance.h"
#include "Framework/Actor.h"
#include "Framework/World.h"

namespace
{
uint64 NumSignificanceCalculations = 0;

float CalculateSignificance(const AActor* Actor)
{
    ++NumSignificanceCalculations;
    const auto& Calculate = FActorSignificance::OnCalculate();
    return Calculate.IsBound() ? Calculate.Execute(Actor) : 0.0f;
}
} // namespace

TDelegate<float(const AActor*)>& FActorSignificance::OnCalculate()
{
    static TDelegate<float(const AActor*)> Delegate;
    return Delegate;
}

float FActorSignificance::Get(const AActor* Actor)
{
    const UWorld* World = Actor ? Actor->GetWorld() : nullptr;
    if (!World)
    {
        return CalculateSignificance(Actor);
    }
    // With the counter at 0 the stamp is 1, so a new actor's stamp of 0 still forces a
    // calculation.
    const uint64 Frame = World->GetFrameCounter() + 1;
    if (Actor->SignificanceFrame != Frame)
    {
        Actor->Significance = CalculateSignificance(Actor);
        Actor->SignificanceFrame = Frame;
    }
    return Actor->Significance;
}

uint64 FActorSignificance::GetNumCalculations() { return NumSignificanceCalculations; }
