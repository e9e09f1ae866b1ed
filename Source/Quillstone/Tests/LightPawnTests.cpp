// The light pawns: the body-less quest pawn and the creature that flies away from the player once.
#include "ActorStubComponent.h"
#include "Animation/SkeletalMeshComponent.h"
#include "Animation/SkeletalMesh.h"
#include "Appearance/AppearanceComponent.h"
#include "Characters/DummyAppearanceNPC.h"
#include "Characters/EmptyQuestPawn.h"
#include "Characters/FlyingNonInteractablePawn.h"
#include "Characters/HumanoidNPCBase.h"
#include "Characters/QuillstonePlayerCharacter.h"
#include "Core/ConsoleManager.h"
#include "TraversalTestMatchers.h"
#include "EngineTestFixture.h"
#include "Framework/CapsuleComponent.h"
#include "Framework/FloatingPawnMovement.h"
#include "Framework/SphereComponent.h"

using LightPawns = FEngineTest;

TEST_F(LightPawns, TheQuestPawnHasOnlyARootAndItsStubBinding)
{
    auto* Pawn = World()->SpawnActor<AEmptyQuestPawn>();
    // A fatal assertion, because the next statement dereferences the root; the stub component
    // below is guarded the same way.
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
    // The overlaps in this test come from calling the handler directly. Both characters are
    // spawned 3000 units from the world origin, on different axes, so the result rests on who is
    // passed in and not on where they stand.
    auto* NPC = World()->SpawnActor<AHumanoidNPCBase>(nullptr, FTransform(FVector(0, 0, 3000)));
    // The NPC has to come first. Once the player's call has set the flag, an NPC that is ignored
    // could no longer be told from one that scares the bird.
    Bird->OnTriggerOverlap(Bird->FlyAwayTrigger, NPC, NPC->GetCapsuleComponent(), 0, false, Hit);
    EXPECT_FALSE(Bird->HasFlownAway()) << "NPCs do not scare it";
    auto* Player = World()->SpawnActor<AQuillstonePlayerCharacter>(nullptr, FTransform(FVector(0, 3000, 0)));
    Bird->OnTriggerOverlap(Bird->FlyAwayTrigger, Player, Player->GetCapsuleComponent(), 0, false, Hit);
    EXPECT_TRUE(Bird->HasFlownAway()) << "without anim instance or montage it still counts as flown away";
}

TEST_F(LightPawns, BothLightPawnsMoveWithTheirFirstPawnMovementComponentAndHaveNoneOfTheirOwn)
{
    APawn* const Pawns[] = {World()->SpawnActor<AEmptyQuestPawn>(), World()->SpawnActor<AFlyingNonInteractablePawn>()};
    for (APawn* Pawn : Pawns)
    {
        SCOPED_TRACE(Pawn->GetClass()->GetName());
        // Checked before a component is added, so a movement component that a pawn brought along
        // itself would show up here and not be mistaken for the first added one.
        EXPECT_EQ(Pawn->GetMovementComponent(), nullptr);
        auto* First = Pawn->AddComponentByClass(UFloatingPawnMovement::StaticClass());
        // The second component is there to tell first from last: with a single one, a pawn that
        // returned the newest component would pass as well.
        Pawn->AddComponentByClass(UFloatingPawnMovement::StaticClass());
        EXPECT_EQ(Pawn->GetMovementComponent(), First);
    }
}

TEST_F(LightPawns, ADummyActivatesOnlyThePartMeshesWithAnAssetAfterEveryAppearanceChange)
{
    auto* Dummy = World()->SpawnActor<ADummyAppearanceNPC>();
    EXPECT_TRUE(Dummy->LeaderMesh->IsActive());
    EXPECT_EQ(Dummy->HairMesh->GetAttachParent(), Dummy->HeadMesh);
    EXPECT_EQ(Dummy->HeadMesh->GetAttachParent(), Dummy->LeaderMesh);
    EXPECT_FALSE(Dummy->BeardMeshComponent->IsActive());
    // An empty mesh object will do, since activation depends on whether an asset is set, not on
    // what it holds.
    auto* Asset = NewObject<USkeletalMesh>(World());
    Dummy->TorsoMesh->SetSkinnedAsset(Asset);
    // Setting the asset is half of an appearance change. The broadcast is what announces that the
    // change is complete, and the meshes' activation is read after it.
    Dummy->AppearanceComponent->OnAppearanceApplied.Broadcast(Dummy->AppearanceComponent);
    EXPECT_TRUE(Dummy->TorsoMesh->IsActive());
    EXPECT_FALSE(Dummy->BeardMeshComponent->IsActive());
    Dummy->TorsoMesh->SetSkinnedAsset(nullptr);
    Dummy->AppearanceComponent->OnAppearanceApplied.Broadcast(Dummy->AppearanceComponent);
    EXPECT_FALSE(Dummy->TorsoMesh->IsActive());
}

TEST_F(LightPawns, ABackgroundDummyReportsTheConsoleLevelOfDetailAndAMainOneNone)
{
    FScopedConsoleVariable LOD("ov.dlg.Optimization.BackgroundDummyAppearanceLOD", "2");
    auto* Dummy = World()->SpawnActor<ADummyAppearanceNPC>();
    // Starts at a value that differs from the console variable's 2, so the last check proves that
    // the call wrote the level.
    int32 Level = -1;
    EXPECT_FALSE(Dummy->HasOverrideLOD(Level));
    // The priority is the one thing that changes between the two calls, so it alone turns the
    // answer from false to true.
    Dummy->Priority = EDialogueActorPriority::Background;
    ASSERT_TRUE(Dummy->HasOverrideLOD(Level));
    EXPECT_EQ(Level, 2);
}

TEST_F(LightPawns, ADummyFreezesAndResetsClothOnEveryMeshAndHairDynamicsOnHairAndBeard)
{
    auto* Dummy = World()->SpawnActor<ADummyAppearanceNPC>();
    Dummy->FreezeClothSimulation();
    EXPECT_TRUE(Dummy->FeetMesh->IsClothingSimulationSuspended());
    Dummy->UnfreezeClothSimulation();
    EXPECT_FALSE(Dummy->FeetMesh->IsClothingSimulationSuspended());
    // Unfreezing leaves the milder Teleport mode on the feet. The steps below depend on that
    // value: it lets them tell a mesh that was reset from one that was left alone.
    EXPECT_EQ(Dummy->FeetMesh->ClothTeleportMode, EClothingTeleportMode::Teleport);
    Dummy->ResetHairSimulation();
    EXPECT_EQ(Dummy->BeardMeshComponent->ClothTeleportMode, EClothingTeleportMode::TeleportAndReset);
    EXPECT_EQ(Dummy->FeetMesh->ClothTeleportMode, EClothingTeleportMode::Teleport) << "hair resets leave the body alone";
    // Must follow the hair reset, because it moves the feet to TeleportAndReset too and would hide
    // whether the hair reset had touched them.
    Dummy->ResetClothAndHairSimulation();
    EXPECT_EQ(Dummy->FeetMesh->ClothTeleportMode, EClothingTeleportMode::TeleportAndReset);
}
