#pragma once
// Hearing: a reported noise is heard by every listener with hearing within the smaller of its hearing range times
// the noise's loudness and the noise's own range (when above 0). Reported noises are also kept as a record for the
// code and tests that follow them, and handed to the pawn-sensing components of their world.
#include "AI/Perception/AISense.h"
#include "Core/Math.h"
#include "Core/Name.h"
#include "Object/WeakObjectPtr.h"

#include <vector>

class AActor;
class APawn;
class UWorld;

struct FAINoiseEvent
{
    TWeakObjectPtr<UWorld> World;
    FVector Location;
    float Loudness = 1.0f;
    TWeakObjectPtr<AActor> Instigator;
    // 0: no range limit.
    float MaxRange = 0.0f;
    FName Tag;
};

class UAISense_Hearing : public UAISense
{
    QS_CLASS(UAISense_Hearing, UAISense)
public:
    // Records the noise and hands it to the perception system of the context object's world, which delivers it at
    // its next update; nothing without a world. Game thread.
    static void ReportNoiseEvent(const UObject* WorldContextObject, const FVector& NoiseLocation, float Loudness = 1.0f, AActor* Instigator = nullptr,
                                 float MaxRange = 0.0f, FName Tag = FName());
    // The noises reported most recently, oldest first; the oldest are dropped past MaxRecordedEvents.
    static const std::vector<FAINoiseEvent>& GetReportedEvents();
    static void ClearReportedEvents();
    static constexpr size_t MaxRecordedEvents = 256;

    // Installs the actors' one make-noise delegate (AActor::SetMakeNoiseDelegate): here the perception system's
    // noise handler, so that a made noise becomes a reported one. A game's hearing class installs its own instead.
    virtual void RegisterMakeNoiseDelegate();

    void Update(UAIPerceptionSystem& System) override;
};
