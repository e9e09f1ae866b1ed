// The game's hooks of the action-point use: readiness, the action-point tag and the move onto the slot.
#include "AI/Legacy/Tasks/BTTask_UseActionPoint.h"
#include "Abilities/AbilitySystemComponent.h"
#include "Abilities/AbilitySystemInterface.h"
#include "EngineTestFixture.h"
#include "Framework/Character.h"
#include "Framework/World.h"
#include "Object/ClassRegistration.h"
#include "PopulationTags.h"

#include <gtest/gtest.h>

namespace
{
class AUseTaskTestCharacter : public ACharacter, public IAbilitySystemInterface
{
    QS_CLASS(AUseTaskTestCharacter, ACharacter)
public:
    AUseTaskTestCharacter() { AbilitySystem = CreateDefaultSubobject<UAbilitySystemComponent>("AbilitySystem"); }
    UAbilitySystemComponent* GetAbilitySystemComponent() const override { return AbilitySystem; }
    UAbilitySystemComponent* AbilitySystem = nullptr;
};
} // namespace

QS_IMPLEMENT_CLASS(AUseTaskTestCharacter, "QuillstoneTests", [](auto& C) { C.template Interface<IAbilitySystemInterface>(); })

class UseActionPointTaskTest : public FEngineTest
{
protected:
    void SetUp() override
    {
        FEngineTest::SetUp();
        Npc = World()->SpawnActor<AUseTaskTestCharacter>(AUseTaskTestCharacter::StaticClass(), FTransform(FVector(0.0, 0.0, 90.0)));
        Task = NewObject<UBTTask_UseActionPoint>(World());
    }
    AUseTaskTestCharacter* Npc = nullptr;
    UBTTask_UseActionPoint* Task = nullptr;
    FBTUseActionPointMemory Memory;
};

TEST_F(UseActionPointTaskTest, TheNPCWaitsForItsSpawnMontageAndCarriesTheActionPointTagWhileItUsesThePoint)
{
    EXPECT_TRUE(Task->CanUseActionPoint(*Npc));
    Npc->AbilitySystem->AddLooseGameplayTag(TAG_Character_State_PlayingSpawnMontage);
    EXPECT_FALSE(Task->CanUseActionPoint(*Npc));
    Npc->AbilitySystem->RemoveLooseGameplayTag(TAG_Character_State_PlayingSpawnMontage);

    FActionPointAlignment Inactive;
    Task->OnActionPointMontageStarted(*Npc, Inactive, false);
    EXPECT_EQ(Npc->AbilitySystem->GetTagCount(TAG_Character_State_ActionPoint), 1);
    EXPECT_FALSE(Task->PlayEnterAnimation(*Npc, 90.0f, FVector(), 90.0f, false, Memory));
    EXPECT_FALSE(Task->ShouldLeaveQuickly(Memory));
    Task->OnLeaveActionPoint(*Npc, Memory);
    Task->OnLeaveActionPoint(*Npc, Memory);
    EXPECT_EQ(Npc->AbilitySystem->GetTagCount(TAG_Character_State_ActionPoint), 0);
}

TEST_F(UseActionPointTaskTest, TheAlignmentMovesThePawnOntoItsSlotOverItsDurationOrAtOnceWithoutOne)
{
    FActionPointAlignment Alignment;
    Alignment.Alpha = 0.0;
    Alignment.Duration = 0.2;
    Alignment.StartLocation = FVector(0.0, 0.0, 90.0);
    Alignment.DeltaLocation = FVector(40.0, 0.0, 10.0);
    Alignment.StartYaw = 0.0;
    Alignment.DeltaYaw = 90.0;
    Task->UpdateAlignment(*Npc, Alignment, 0.1f);
    EXPECT_NEAR(Alignment.Alpha, 0.5, 1e-6);
    EXPECT_NEAR(Npc->GetActorLocation().X, 20.0, 1e-6);
    EXPECT_NEAR(Npc->GetActorLocation().Z, 90.0, 1e-6) << "the height only when included";
    EXPECT_NEAR(Npc->GetActorRotation().Yaw, 45.0, 1e-4);
    Task->UpdateAlignment(*Npc, Alignment, 0.5f);
    EXPECT_DOUBLE_EQ(Alignment.Alpha, 1.0);
    EXPECT_NEAR(Npc->GetActorLocation().X, 40.0, 1e-6);
    Task->UpdateAlignment(*Npc, Alignment, 0.1f);
    EXPECT_NEAR(Npc->GetActorLocation().X, 40.0, 1e-6) << "done";

    FActionPointAlignment AtOnce = Alignment;
    AtOnce.Alpha = 0.0;
    AtOnce.Duration = 0.0;
    AtOnce.StartLocation = FVector(100.0, 0.0, 90.0);
    AtOnce.bIncludeHeight = true;
    Task->OnActionPointMontageStarted(*Npc, AtOnce, false);
    EXPECT_DOUBLE_EQ(AtOnce.Alpha, 1.0);
    EXPECT_NEAR(Npc->GetActorLocation().X, 140.0, 1e-6);
    EXPECT_NEAR(Npc->GetActorLocation().Z, 100.0, 1e-6);
}
