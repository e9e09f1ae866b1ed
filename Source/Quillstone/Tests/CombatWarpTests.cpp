// An attack's warp target on the player character: its combat component takes the character's motion-warping
// component when play begins, so the warping window of an attack montage carries the player to the standard attack
// distance before its target rather than along the montage's own root motion.
#include "Animation/AnimInstance.h"
#include "Animation/MotionWarpingComponent.h"
#include "Animation/SkeletalMesh.h"
#include "Animation/SkeletalMeshComponent.h"
#include "Characters/QuillstonePlayerCharacter.h"
#include "CombatDoubles.h"
#include "Components/PlayerCombatComponent.h"
#include "Content/AssetRegistry.h"
#include "Content/ContentLoader.h"
#include "Core/Paths.h"
#include "EngineTestFixture.h"
#include "Framework/BoxComponent.h"
#include "Framework/CapsuleComponent.h"
#include "Framework/Character.h"
#include "Framework/PlayerController.h"
#include "Settings/CombatConfig.h"
#include "Subsystems/CombatSubsystem.h"
#include "WarpedMontage.h"

#include <gtest/gtest.h>

namespace
{
const FName AttackWarpName("WarpTargetAttack");

class PlayerAttackWarpTest : public FEngineTest
{
protected:
    void SetUp() override
    {
        FEngineTest::SetUp();
        FAssetRegistry::Get().SetContentRoot(FPaths::SourceRoot() + "/Content");
        auto* Floor = Cast<UBoxComponent>(World()->SpawnActor<AActor>()->AddComponentByClass(UBoxComponent::StaticClass()));
        Floor->SetBoxExtent(FVector(5000, 5000, 50));
        Floor->SetWorldTransform(FTransform(FVector(0, 0, -50)));

        auto* Config = NewObject<UCombatConfig>(World());
        Config->WarpTargetAttack = AttackWarpName;
        Config->StandardCapsuleRadius = 0.0f;
        Config->SlidingConfig.StandardAttackDistance = 80.0f;
        Config->bEnableRootMotionScaling = false;
        World()->GetSubsystem<UCombatSubsystem>()->CombatConfig = Config;

        // Possessed before play begins, as the game mode's player is.
        Player = World()->SpawnActorDeferred<AQuillstonePlayerCharacter>(nullptr, FTransform(FVector(0, 0, 100)));
        World()->GetFirstPlayerController()->Possess(Player);
        Player->FinishSpawning(FTransform(FVector(0, 0, 100)));
        USkeletalMeshComponent* Mesh = Player->GetMesh<USkeletalMeshComponent>();
        Mesh->SetSkinnedAsset(FContentLoader::LoadObject<USkeletalMesh>(FSoftObjectPath("/Game/Animation/SKM_Test")));
        if (!Mesh->GetAnimInstance())
        {
            Mesh->SetAnimInstance(NewObject<UAnimInstance>(Mesh));
        }

        Target = World()->SpawnActor<ACharacter>(nullptr, FTransform(FRotator(0, 180, 0), FVector(400, 0, 100)));
        TargetCombat = Cast<UCombatComponentBase>(Target->AddComponentByClass(UTestNPCCombat::StaticClass()));
        Loop.TickFrames(2); // both settle on the floor
    }
    void TearDown() override
    {
        FEngineTest::TearDown();
        FAssetRegistry::Get().ClearContentRoot();
    }

    AQuillstonePlayerCharacter* Player = nullptr;
    ACharacter* Target = nullptr;
    UCombatComponentBase* TargetCombat = nullptr;
};
} // namespace

TEST_F(PlayerAttackWarpTest, AnAttacksWarpTargetCarriesThePlayerToTheStandardDistanceBeforeItsTarget)
{
    UPlayerCombatComponent* Combat = Player->CombatComponent;
    ASSERT_NE(Combat, nullptr);
    EXPECT_EQ(Combat->MotionWarping.Get(), Player->FindComponentByClass<UMotionWarpingComponent>()) << "taken at begin play";
    Combat->ToggleHandToHand();
    ASSERT_TRUE(Combat->IsActive()) << "the fist stance";
    const double StartX = Player->GetActorLocation().X;

    FAttackData Attack;
    // The bundled walk of 100 units in a second, its first 0.8 s a window warping to the attack target.
    Attack.PlayedAttackMontage = MakeWarpedRootForwardMontage(Player, AttackWarpName, 0.8f);
    Attack.Target = TargetCombat;
    Combat->PerformAttack(Attack, false);
    Loop.TickFrames(48); // the window's last frame, 0.8 s in

    // The target's capsule radius and the standard distance in front of it, where the montage alone goes 80 units.
    const double Expected = 400.0 - (Target->GetCapsuleComponent()->GetScaledCapsuleRadius() + 80.0);
    EXPECT_GT(Expected - StartX, 150.0);
    EXPECT_NEAR(Player->GetActorLocation().X, Expected, 0.05);
    EXPECT_NEAR(Player->GetActorLocation().Y, 0.0, 0.05);
}
