// The light pawns: the body-less quest pawn and the creature that flies away from the player once.
#include "ActorStubComponent.h"
#include "Animation/SkeletalMeshComponent.h"
#include "Characters/EmptyQuestPawn.h"
#include "Characters/FlyingNonInteractablePawn.h"
#include "Characters/HumanoidNPCBase.h"
#include "Characters/QuillstonePlayerCharacter.h"
#include "EngineTestFixture.h"
#include "Framework/CapsuleComponent.h"
#include "Framework/SphereComponent.h"

using LightPawns = FEngineTest;

TEST_F(LightPawns, TheQuestPawnHasOnlyARootAndItsStubBinding)
{
    auto* Pawn = World()->SpawnActor<AEmptyQuestPawn>();
    ASSERT_NE(Pawn->GetRootComponent(), nullptr);
    EXPECT_EQ(Pawn->GetRootComponent()->GetFName(), FName("Root"));
    ASSERT_NE(Pawn->StubComponent, nullptr);
    EXPECT_EQ(Pawn->StubComponent->GetFName(), FName("Stub"));
}

TEST_F(LightPawns, TheFlyingPawnFliesAwayOnlyForThePlayersFirstEntry)
{
    auto* Bird = World()->SpawnActor<AFlyingNonInteractablePawn>();
    EXPECT_EQ(Bird->GetRootComponent(), Bird->Mesh);
    EXPECT_EQ(Bird->FlyAwayTrigger->GetAttachParent(), Bird->Mesh);
    FHitResult Hit;
    auto* NPC = World()->SpawnActor<AHumanoidNPCBase>(nullptr, FTransform(FVector(0, 0, 3000)));
    Bird->OnTriggerOverlap(Bird->FlyAwayTrigger, NPC, NPC->GetCapsuleComponent(), 0, false, Hit);
    EXPECT_FALSE(Bird->HasFlownAway()) << "NPCs do not scare it";
    auto* Player = World()->SpawnActor<AQuillstonePlayerCharacter>(nullptr, FTransform(FVector(0, 3000, 0)));
    Bird->OnTriggerOverlap(Bird->FlyAwayTrigger, Player, Player->GetCapsuleComponent(), 0, false, Hit);
    EXPECT_TRUE(Bird->HasFlownAway()) << "without anim instance or montage it still counts as flown away";
}
