/*
 * Noises from every world go into one process-wide list, which readers get by reference, so a
 * later report or clear changes what they see.
 */
#include "AI/AISenseHearing.h"
#include "Framework/Actor.h"
#include "Framework/World.h"

namespace
{
std::vector<FAINoiseEvent>& Events()
{
    static std::vector<FAINoiseEvent> Recorded;
    return Recorded;
}
} // namespace

void UAISense_Hearing::ReportNoiseEvent(const UObject* WorldContextObject, const FVector& NoiseLocation, float Loudness, AActor* Instigator, float MaxRange,
                                        FName Tag)
{
    UWorld* World = WorldContextObject ? WorldContextObject->GetWorld() : nullptr;
    if (!World)
    {
        return;
    }
    std::vector<FAINoiseEvent>& Recorded = Events();
    // With 256 entries held, the oldest is erased first, leaving 255, and the push below brings
    // the list back to 256.
    if (Recorded.size() >= MaxRecordedEvents)
    {
        Recorded.erase(Recorded.begin());
    }
    Recorded.push_back({World, NoiseLocation, Loudness, Instigator, MaxRange, Tag});
}

const std::vector<FAINoiseEvent>& UAISense_Hearing::GetReportedEvents() { return Events(); }

void UAISense_Hearing::ClearReportedEvents() { Events().clear(); }
