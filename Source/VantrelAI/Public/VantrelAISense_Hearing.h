#pragma once
// The game's hearing: a noise an actor makes never becomes an engine hearing stimulus; the noise maker's AI agent
// reports "OstraAI.Event.NoiseGenerated" to the AI of the maker's own world instead, whose situations decide who
// reacts. The handler is installed process-wide as the actors' make-noise delegate and holds no state, so worlds
// never hear each other's noises. Game thread only.
#include "Core/Math.h"
#include "Core/Name.h"
#include "AI/Perception/AISense_Hearing.h"

class AActor;
class APawn;

class UVantrelAISense_Hearing : public UAISense_Hearing
{
    QS_CLASS(UVantrelAISense_Hearing, UAISense_Hearing)
public:
    void RegisterMakeNoiseDelegate() override;

    // Nothing for no maker, no tag, a maker without a valid AI agent or one whose configuration makes no noise; a
    // footstep ("OstraAI.Noise.FootStep" exactly) of a crouching character is dropped. Loudness, instigator,
    // location and range are not used.
    static void HandleMakeNoise(AActor* NoiseMaker, float Loudness, APawn* NoiseInstigator, const FVector& NoiseLocation, float MaxRange, FName Tag);
};
