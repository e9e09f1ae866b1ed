/*
 * Scores query items 1 inside the querier's area and 0 outside it. The area is the formation's
 * combat circle when that has a size, otherwise the guard area on the AI board; with neither, any
 * place counts as inside.
 */
#include "AI/EQS/QuillstoneAI_EnvQueryTest_StayInGuardArea.h"
#include "AI/Transport/QuillstoneFormationGroup.h"
#include "GuardAreaInterface.h"
#include "OstraAIBoard.h"
#include "OstraAIStub.h"
#include "OstraAISubsystem.h"

#include "AI/EnvironmentQuery/EnvQueryInstance.h"
#include "Framework/Actor.h"
#include "Framework/World.h"
#include "Object/ClassRegistration.h"

QS_IMPLEMENT_CLASS(UQuillstoneAI_EnvQueryTest_StayInGuardArea, "Quillstone")

UQuillstoneAI_EnvQueryTest_StayInGuardArea::UQuillstoneAI_EnvQueryTest_StayInGuardArea()
{
    Cost = EEnvTestCost::Low;
    ValidItemType = UEnvQueryItemType_VectorBase::StaticClass();
}

void UQuillstoneAI_EnvQueryTest_StayInGuardArea::RunTest(FEnvQueryInstance& QueryInstance) const
{
    const AActor* Owner = Cast<AActor>(QueryInstance.GetOwner());
    const UWorld* World = QueryInstance.GetWorld();
    const UOstraAISubsystem* AI = World ? World->GetSubsystem<UOstraAISubsystem>() : nullptr;
    const UOstraAIStub* Stub = Owner && AI ? AI->FindStubByActor(Owner) : nullptr;
    const UOstraAIBoard* Board = Stub ? Stub->GetAIBoard() : nullptr;
    // Without an owner, stub or board nothing is scored and the items are left as they are.
    if (!Board)
    {
        return;
    }
    const UOstraFormationGroup* Formation = Board->Formation.Get();
    const auto* Group = Cast<UQuillstoneFormationGroup>(Formation);
    // The -1 marks a missing formation, or one of another type, and sends the test below to the
    // guard area.
    const double Radius = Group ? Group->GetActiveCombatAreaSize() : -1.0;
    const FVector Centre = Formation ? Formation->GetFormationPosition() : FVector();
    const IGuardAreaInterface* GuardArea = Cast<IGuardAreaInterface>(Board->Combat.GuardArea.Get());
    for (FEnvQueryItemIterator It(this, QueryInstance); It; ++It)
    {
        const FVector Location = QueryInstance.GetItemAsLocation(It.GetIndex());
        // Squares are compared to spare the root, and the rim belongs to the circle: with radius
        // 500, a distance of 500 gives 250000 <= 250000.
        const bool bInside = Formation && Radius > 0.0 ? FVector::DistSquared(Centre, Location) <= Radius * Radius : !GuardArea || GuardArea->IsInside(Location);
        It.SetScore(TestPurpose, FilterType, bInside ? 1.0f : 0.0f, 1.0f, 1.0f);
    }
}
