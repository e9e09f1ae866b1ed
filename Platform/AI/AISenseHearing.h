#pragma once
// The AI's hearing as a record: nothing listens headless, so a reported noise keeps where, how loud and why it
// was made, for the code and tests that follow it.
#include "Core/Math.h"
#include "Core/Name.h"
#include "Object/WeakObjectPtr.h"

#include <vector>

class AActor;
class UObject;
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

class UAISense_Hearing
{
public:
    // Records the noise in the world of the context object; nothing without a world. Game thread.
    static void ReportNoiseEvent(const UObject* WorldContextObject, const FVector& NoiseLocation, float Loudness = 1.0f, AActor* Instigator = nullptr,
                                 float MaxRange = 0.0f, FName Tag = FName());
    // The noises reported most recently, oldest first; the oldest are dropped past MaxRecordedEvents.
    static const std::vector<FAINoiseEvent>& GetReportedEvents();
    static void ClearReportedEvents();
    static constexpr size_t MaxRecordedEvents = 256;
};
