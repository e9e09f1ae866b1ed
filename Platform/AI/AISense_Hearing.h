#pragma once
// The AI's hearing: game code reports noises for the AI to hear. Headless, the reports are recorded in order, per
// process, for the AI and the tests to read. Game thread only.
#include "Core/Math.h"
#include "Core/Name.h"
#include "Object/WeakObjectPtr.h"

#include <vector>

class AActor;
class UObject;
class UWorld;

class UAISense_Hearing
{
public:
    struct FNoiseReport
    {
        TWeakObjectPtr<UWorld> World;
        FVector Location;
        // 1: a normal noise; listeners scale their hearing range by it.
        float Loudness = 1.0f;
        TWeakObjectPtr<AActor> Instigator;
        // Units beyond which nobody hears it; 0: no limit.
        float MaxRange = 0.0f;
        FName Tag;
    };
    // Records a noise in the world of WorldContext; nothing without a world.
    static void ReportNoiseEvent(const UObject* WorldContext, const FVector& Location, float Loudness = 1.0f, AActor* Instigator = nullptr, float MaxRange = 0.0f,
                                 FName Tag = FName());
    static const std::vector<FNoiseReport>& GetReportedNoises();
    static void ClearReportedNoises();
};
