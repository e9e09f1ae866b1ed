/*
 * Counts the living pawns around a query item and scores the item by that number against MinActors
 * and MaxActors. RunTest overlaps a sphere at the item, turns the actors found into AI stubs,
 * drops those that do not qualify and lets TestType decide which of the rest count, by attitude or
 * by formation. The querying actor itself is not counted.
 */
#include "AI/EQS/QuillstoneAIEnvQueryTest_PawnsInAreaCheck.h"
#include "OstraAIBoard.h"
#include "OstraAIConsoleVariables.h"
#include "OstraAIControllers.h"
#include "OstraAIStub.h"
#include "OstraAISubsystem.h"

#include "AI/EnvironmentQuery/EnvQueryInstance.h"
#include "Framework/Actor.h"
#include "Framework/World.h"
#include "Object/ClassRegistration.h"

QS_IMPLEMENT_CLASS(UQuillstoneAIEnvQueryTest_PawnsInAreaCheck, "Quillstone", [](auto& C) {
    QS_PROPERTY(C, SphereRadiusThreshold);
    QS_PROPERTY(C, MinActors);
    QS_PROPERTY(C, MaxActors);
    QS_PROPERTY(C, TestType);
    QS_PROPERTY(C, bCheckOnlyPawnsInCombat);
})

namespace
{
const UOstraFormationGroup* FormationOf(const UOstraAIStub* Stub)
{
    const UOstraAIBoard* Board = Stub ? Stub->GetAIBoard() : nullptr;
    return Board ? Board->Formation.Get() : nullptr;
}
} // namespace

UQuillstoneAIEnvQueryTest_PawnsInAreaCheck::UQuillstoneAIEnvQueryTest_PawnsInAreaCheck()
{
    Cost = EEnvTestCost::Low;
    ValidItemType = UEnvQueryItemType_VectorBase::StaticClass();
}

void UQuillstoneAIEnvQueryTest_PawnsInAreaCheck::CollectDataProviders(std::vector<const FAIDataProviderValue*>& Out) const
{
    UEnvQueryTest::CollectDataProviders(Out);
    // Added to the base's providers so that a bound radius is reported along with them.
    Out.push_back(&SphereRadiusThreshold);
}

void UQuillstoneAIEnvQueryTest_PawnsInAreaCheck::RunTest(FEnvQueryInstance& QueryInstance) const
{
    const AActor* Owner = Cast<AActor>(QueryInstance.GetOwner());
    UWorld* World = QueryInstance.GetWorld();
    if (!Owner || !World)
    {
        return;
    }
    const UOstraAISubsystem* AI = World->GetSubsystem<UOstraAISubsystem>();
    const UOstraAIFactionsController* Factions = AI ? AI->GetFactionsController() : nullptr;
    // Anything missing reads as Neutral, so with no player stub or no factions controller
    // NotFriendlyToPlayer counts a pawn and FriendlyToPlayer does not.
    const auto Attitude = [Factions](const UOstraAIStub* A, const UOstraAIStub* B) {
        return A && B && Factions ? Factions->GetStubAttitude(A, B) : EOstraAIAttitude::Neutral;
    };
    std::vector<FOverlapResult> Overlaps;
    for (FEnvQueryItemIterator It(this, QueryInstance); It; ++It)
    {
        // The radius can depend on the query, so it is bound to this query's id before it is read.
        SphereRadiusThreshold.BindData(Owner, QueryInstance.QueryID);
        const float Radius = SphereRadiusThreshold.GetValue();
        Overlaps.clear();
        World->OverlapMultiByChannel(Overlaps, QueryInstance.GetItemAsLocation(It.GetIndex()), FQuat(), ECollisionChannel::ECC_Pawn,
                                     FCollisionShape::MakeSphere(Radius));
        const UOstraAIStub* Querier = AI ? AI->FindStubByActor(Owner) : nullptr;
        const UOstraFormationGroup* QuerierFormation = FormationOf(Querier);
        const UOstraAIStub* Player = AI ? AI->FindPlayerStub() : nullptr;
        // With the AI switched off by the console variable the loop skips all overlaps; items are
        // still scored, with a count of 0.
        const bool bAIOn = AI && CVarOstraAISubsystem.GetValueOnGameThread() > 0;
        float Count = 0.0f;
        for (const FOverlapResult& Overlap : Overlaps)
        {
            const AActor* Actor = Overlap.Actor.Get();
            if (!Actor || Actor == Owner || !bAIOn)
            {
                continue;
            }
            const UOstraAIStub* Stub = AI->FindStubByActor(Actor);
            if (!Stub || !Stub->IsAlive() || (bCheckOnlyPawnsInCombat && !Stub->IsInCombat()))
            {
                continue;
            }
            // Two pawns without a formation are not in the same one: a null querier formation
            // gives false.
            const bool bSameFormation = QuerierFormation && FormationOf(Stub) == QuerierFormation;
            bool bCounts = false;
            switch (TestType)
            {
            case ECountActorsTestType::NotFriendlyToPlayer: bCounts = Attitude(Stub, Player) != EOstraAIAttitude::Friendly; break;
            // A fellow member of the querier's formation is left out even when the attitude is not
            // Friendly. With no querier stub this case counts nobody.
            case ECountActorsTestType::NotFriendlyToQuerier: bCounts = Querier && Attitude(Stub, Querier) != EOstraAIAttitude::Friendly && !bSameFormation; break;
            case ECountActorsTestType::AnyPawnNotFromFormation: bCounts = Querier && !bSameFormation; break;
            case ECountActorsTestType::AnyPawn: bCounts = true; break;
            case ECountActorsTestType::AnyPawnFromFormation: bCounts = Querier && bSameFormation; break;
            case ECountActorsTestType::FriendlyToPlayer: bCounts = Attitude(Stub, Player) == EOstraAIAttitude::Friendly; break;
            case ECountActorsTestType::FriendlyToQuerier: bCounts = Querier && (Attitude(Stub, Querier) == EOstraAIAttitude::Friendly || bSameFormation); break;
            }
            Count += bCounts ? 1.0f : 0.0f;
        }
        // Five overlaps of which one is the querier, one dead and one rejected by TestType give a
        // Count of 2.
        It.SetScore(TestPurpose, FilterType, Count, MinActors, MaxActors);
    }
}
