/*
 * Passes query items that have something overhead. RunTest traces upwards from five points around
 * the item, all of which must hit, and bInvert turns the outcome round.
 */
#include "AI/EQS/QuillstoneAIUEnvQueryTest_IsUnderRoof.h"

#include "AI/EnvironmentQuery/EnvQueryInstance.h"
#include "Framework/Actor.h"
#include "Framework/World.h"
#include "Object/ClassRegistration.h"

QS_IMPLEMENT_CLASS(UQuillstoneAIUEnvQueryTest_IsUnderRoof, "Quillstone", [](auto& C) {
    QS_PROPERTY(C, MaxTraceDistance);
    QS_PROPERTY(C, TraceChannel);
    QS_PROPERTY(C, bInvert);
    QS_PROPERTY(C, CheckSize);
})

UQuillstoneAIUEnvQueryTest_IsUnderRoof::UQuillstoneAIUEnvQueryTest_IsUnderRoof()
{
    Cost = EEnvTestCost::Low;
    ValidItemType = UEnvQueryItemType_VectorBase::StaticClass();
}

void UQuillstoneAIUEnvQueryTest_IsUnderRoof::RunTest(FEnvQueryInstance& QueryInstance) const
{
    const UObject* Owner = QueryInstance.GetOwner();
    const UWorld* World = QueryInstance.GetWorld();
    if (!Owner || !World)
    {
        return;
    }
    const FVector Up(0.0, 0.0, MaxTraceDistance.GetValue());
    const double Side = CheckSize.GetValue();
    // The querier is ignored, so its own body does not pass for a roof.
    const FCollisionQueryParams Params(FName(), false, Cast<AActor>(Owner));
    const auto HitsAbove = [&](const FVector& From) {
        FHitResult Hit;
        return World->LineTraceSingleByChannel(Hit, From, From + Up, TraceChannel, Params);
    };
    for (FEnvQueryItemIterator It(this, QueryInstance); It; ++It)
    {
        const FVector Location = QueryInstance.GetItemAsLocation(It.GetIndex());
        // A cross around the item: with CheckSize 50 the probes start at the centre and 50 units
        // away along plus and minus X and Y. The first miss ends the chain.
        const bool bUnderRoof = HitsAbove(Location) && HitsAbove(Location + FVector(Side, 0, 0)) && HitsAbove(Location - FVector(Side, 0, 0)) &&
                                HitsAbove(Location + FVector(0, Side, 0)) && HitsAbove(Location - FVector(0, Side, 0));
        // Unequal flags mean passed, so with bInvert set an item passes as soon as one probe finds
        // nothing within MaxTraceDistance.
        It.ForceItemState(bUnderRoof != bInvert ? EEnvItemStatus::Passed : EEnvItemStatus::Failed);
    }
}
