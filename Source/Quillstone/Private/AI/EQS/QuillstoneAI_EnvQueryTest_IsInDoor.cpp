/*
 * Tells query items near a door from those clear of one, by overlapping a sphere at the item and
 * looking for an ADoor among the results.
 */
#include "AI/EQS/QuillstoneAI_EnvQueryTest_IsInDoor.h"
#include "Doors/Door.h"

#include "AI/EnvironmentQuery/EnvQueryInstance.h"
#include "Framework/World.h"
#include "Object/ClassRegistration.h"

#include <algorithm>

QS_IMPLEMENT_CLASS(UQuillstoneAI_EnvQueryTest_IsInDoor, "Quillstone", [](auto& C) { QS_PROPERTY(C, bInvert); })

UQuillstoneAI_EnvQueryTest_IsInDoor::UQuillstoneAI_EnvQueryTest_IsInDoor()
{
    Cost = EEnvTestCost::Low;
    ValidItemType = UEnvQueryItemType_VectorBase::StaticClass();
}

void UQuillstoneAI_EnvQueryTest_IsInDoor::RunTest(FEnvQueryInstance& QueryInstance) const
{
    const AActor* Owner = Cast<AActor>(QueryInstance.GetOwner());
    UWorld* World = QueryInstance.GetWorld();
    if (!Owner || !World)
    {
        return;
    }
    const FCollisionQueryParams Params(FName(), false, Owner);
    std::vector<FOverlapResult> Overlaps;
    for (FEnvQueryItemIterator It(this, QueryInstance); It; ++It)
    {
        Overlaps.clear();
        World->OverlapMultiByChannel(Overlaps, QueryInstance.GetItemAsLocation(It.GetIndex()), FQuat(), ECollisionChannel::ECC_Pawn,
                                     FCollisionShape::MakeSphere(DoorProbeRadius), Params);
        // One door is enough; other actors in the sphere do not matter.
        const bool bInDoor = std::any_of(Overlaps.begin(), Overlaps.end(), [](const FOverlapResult& Overlap) { return Cast<ADoor>(Overlap.Actor.Get()) != nullptr; });
        // Equal flags give 1, and both limits are 1. With bInvert false an item away from doors
        // gets 1 and one at a door 0; with bInvert true it is the other way round.
        It.SetScore(TestPurpose, FilterType, bInDoor == bInvert ? 1.0f : 0.0f, 1.0f, 1.0f);
    }
}
