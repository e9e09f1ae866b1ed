/*
 * Checks the static record of reported noises: what a noise is stored with, that one without a
 * world is refused, and that the record stops at its limit while keeping the newest. The record is
 * shared by the whole process, so the test empties it at both ends.
 */
#include "AI/Perception/AISense_Hearing.h"
#include "EngineTestFixture.h"
#include "Framework/Actor.h"
#include "Framework/World.h"

#include <gtest/gtest.h>

class AISenseHearingTest : public FEngineTest
{
};

TEST_F(AISenseHearingTest, ANoiseIsRecordedInItsWorldAndTheRecordStaysBounded)
{
    UAISense_Hearing::ClearReportedEvents();
    AActor* Instigator = World()->SpawnActor<AActor>();
    UAISense_Hearing::ReportNoiseEvent(Instigator, FVector(1, 2, 3), 0.5f, Instigator, 800.0f, FName("Attack"));
    UAISense_Hearing::ReportNoiseEvent(nullptr, FVector(9, 9, 9));
    ASSERT_EQ(UAISense_Hearing::GetReportedEvents().size(), 1u) << "a noise without a world is not heard";
    // A reference into the record, so it is read before the loop below changes the record.
    const FAINoiseEvent& Noise = UAISense_Hearing::GetReportedEvents().front();
    EXPECT_EQ(Noise.World.Get(), World());
    EXPECT_EQ(Noise.Location, FVector(1, 2, 3));
    EXPECT_EQ(Noise.Loudness, 0.5f);
    EXPECT_EQ(Noise.Instigator.Get(), Instigator);
    EXPECT_EQ(Noise.MaxRange, 800.0f);
    EXPECT_EQ(Noise.Tag, FName("Attack"));

    for (int32 I = 0; I < 300; ++I)
    {
        UAISense_Hearing::ReportNoiseEvent(Instigator, FVector(double(I), 0, 0));
    }
    EXPECT_EQ(UAISense_Hearing::GetReportedEvents().size(), UAISense_Hearing::MaxRecordedEvents);
    // The last of the 300 is still at the back, so a full record lets go of earlier noises.
    EXPECT_EQ(UAISense_Hearing::GetReportedEvents().back().Location, FVector(299, 0, 0));
    UAISense_Hearing::ClearReportedEvents();
}
