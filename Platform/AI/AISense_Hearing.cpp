/*
 * Noises from every world stay in report order in one process-wide list until ClearReportedNoises
 * empties it.
 */
#include "AI/AISense_Hearing.h"
#include "Framework/World.h"

namespace
{
std::vector<UAISense_Hearing::FNoiseReport>& Reports()
{
    static std::vector<UAISense_Hearing::FNoiseReport> Recorded;
    return Recorded;
}
} // namespace

void UAISense_Hearing::ReportNoiseEvent(const UObject* WorldContext, const FVector& Location, float Loudness, AActor* Instigator, float MaxRange, FName Tag)
{
    UWorld* World = WorldContext ? WorldContext->GetWorld() : nullptr;
    if (!World)
    {
        return;
    }
    // Growth can move the elements, so a reference to a single report may dangle after the next
    // one is added.
    Reports().push_back({World, Location, Loudness, Instigator, MaxRange, Tag});
}

const std::vector<UAISense_Hearing::FNoiseReport>& UAISense_Hearing::GetReportedNoises() { return Reports(); }

void UAISense_Hearing::ClearReportedNoises() { Reports().clear(); }
