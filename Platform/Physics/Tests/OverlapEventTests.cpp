/*
 * Checks when overlap events are raised, and what the overlap records say, for a pawn capsule, a
 * trigger box and a wall standing inside the trigger. The fixture places the three and hangs
 * counting handlers on the trigger and the pawn; a test then moves, turns, reconfigures or
 * destroys something and compares the counts, the order of events and the current records. Counts
 * run on through a test, so later expectations build on earlier steps. Scoped movement updates use
 * the same layout, with moves held back until a scope closes.
 */
#include "Content/AssetRegistry.h"
#include "EngineTestFixture.h"
#include "Framework/Actor.h"
#include "Framework/BoxComponent.h"
#include "Framework/CapsuleComponent.h"
#include "Framework/CollisionProfile.h"
#include "Framework/ScopedMovementUpdate.h"
#include "Framework/World.h"
#include "Physics/PhysScene.h"

#include <gmock/gmock.h>

#include <functional>

namespace
{
using ECC = ECollisionChannel;
using ECR = ECollisionResponse;

class FOverlapEventTest : public FEngineTest
{
protected:
    // Ghost ignores WorldDynamic, the trigger's object type, so putting it on a pawn inside the
    // trigger ends the pair without a move.
    std::map<FString, FString> GetConfig() const override
    {
        return {{"Engine", "[/Script/Engine.CollisionProfile]\n"
                           "+Profiles=(Name=\"Ghost\",CollisionEnabled=QueryOnly,ObjectTypeName=\"Pawn\",CustomResponses=((Channel=\"WorldDynamic\",Response=ECR_Ignore)))\n"}};
    }
    void SetUp() override
    {
        FEngineTest::SetUp();
        UCollisionProfile::Reload();
        TriggerActor = World()->SpawnActor<AActor>();
        // The trigger spans -50 to 50 in X and Y. A pawn of radius 20 at its centre reaches X =
        // 20, clear of the wall's near face at X = 35.
        Trigger = AddBox(TriggerActor, FVector(0, 0, 100), FVector(50));
        Trigger->SetCollisionObjectType(ECC::ECC_WorldDynamic);
        Trigger->SetCollisionResponseToAllChannels(ECR::ECR_Overlap);
        Wall = AddBox(World()->SpawnActor<AActor>(), FVector(40, 0, 100), FVector(5, 100, 100));
        // The wall lies within the trigger, which overlaps all channels. With its events off the
        // two form no pair, so the spawning test finds the spawned actor alone in the trigger's
        // list.
        Wall->SetGenerateOverlapEvents(false);
        Pawn = SpawnPawn(FVector(0, -500, 100));
        Watch(Trigger);
        Watch(Pawn);
    }
    UBoxComponent* AddBox(AActor* Owner, const FVector& At, const FVector& Extent)
    {
        auto* Box = Cast<UBoxComponent>(Owner->AddComponentByClass(UBoxComponent::StaticClass()));
        Box->SetBoxExtent(Extent);
        Box->SetWorldLocation(At);
        return Box;
    }
    // Registration comes last, when size, responses and position are set, because a component
    // registered inside a trigger begins its overlap right then. The capsule becomes the root
    // after the spawn, so it is given the location itself.
    UCapsuleComponent* SpawnPawn(const FVector& At)
    {
        AActor* Actor = World()->SpawnActor<AActor>(nullptr, FTransform(At));
        auto* Capsule = NewObject<UCapsuleComponent>(Actor);
        Capsule->SetCapsuleSize(20, 40);
        Capsule->SetCollisionObjectType(ECC::ECC_Pawn);
        Capsule->SetCollisionResponseToChannel(ECC::ECC_WorldDynamic, ECR::ECR_Overlap);
        Actor->AddOwnedComponent(Capsule);
        Actor->SetRootComponent(Capsule);
        Capsule->SetWorldLocation(At);
        Capsule->RegisterComponent();
        return Capsule;
    }
    // Counts the begins and ends each watched component raises, per other component.
    void Watch(UPrimitiveComponent* Component)
    {
        // The key is ordered, own component first, so one touching pair counts under {Pawn,
        // Trigger} and again under {Trigger, Pawn}. Order mixes both sides without telling which
        // one spoke.
        Component->OnComponentBeginOverlap.AddLambda([this](UPrimitiveComponent* Self, AActor*, UPrimitiveComponent* Other, int32, bool, const FHitResult&) {
            ++Begins[{Self, Other}];
            Order.push_back("begin");
        });
        Component->OnComponentEndOverlap.AddLambda([this](UPrimitiveComponent* Self, AActor*, UPrimitiveComponent* Other, int32) {
            ++Ends[{Self, Other}];
            Order.push_back("end");
        });
    }
    // Indexing adds a zero for a pair that has raised nothing, which is why these two are not
    // const.
    int32 BeginsOf(UPrimitiveComponent* A, UPrimitiveComponent* B) { return Begins[{A, B}]; }
    int32 EndsOf(UPrimitiveComponent* A, UPrimitiveComponent* B) { return Ends[{A, B}]; }
    std::vector<UPrimitiveComponent*> OverlapsOf(UPrimitiveComponent* Component) const
    {
        std::vector<UPrimitiveComponent*> Result;
        Component->GetOverlappingComponents(Result);
        return Result;
    }

    AActor* TriggerActor = nullptr;
    UBoxComponent* Trigger = nullptr;
    UBoxComponent* Wall = nullptr;
    UCapsuleComponent* Pawn = nullptr;
    std::map<std::pair<UPrimitiveComponent*, UPrimitiveComponent*>, int32> Begins, Ends;
    std::vector<FString> Order;
};
} // namespace

TEST_F(FOverlapEventTest, EachPairBeginsAndEndsOnceWhateverCausesIt)
{
    const FVector Inside(0, 0, 100), Outside(0, -500, 100);
    // Begins and Ends are running totals, and a step starts where the last one left the pawn. The
    // sweep, for example, starts at X = -200, heads for 200 and stops near X = 15, where its
    // radius of 20 meets the wall's face at 35. That is inside the trigger, so the totals go from
    // 1 and 1 to 2 and 1.
    const struct
    {
        const char* Name;
        std::function<void()> Act;
        int32 Begins;
        int32 Ends;
        bool bOverlapping;
    } Steps[] = {
        {"moving in", [&] { Pawn->SetWorldLocation(Inside); }, 1, 0, true},
        {"moving within", [&] { Pawn->SetWorldLocation(Inside + FVector(0, 5, 0)); }, 1, 0, true},
        {"moving out", [&] { Pawn->SetWorldLocation(Outside); }, 1, 1, false},
        {"a sweep stopped inside by the wall", [&] { Pawn->SetWorldLocation(FVector(-200, 0, 100)); Pawn->AddWorldOffset(FVector(400, 0, 0), true); }, 2, 1, true},
        {"teleporting out", [&] { Pawn->SetWorldLocation(Outside, true, nullptr, ETeleportType::TeleportPhysics); }, 2, 2, false},
        {"teleporting in", [&] { Pawn->SetWorldLocation(Inside, true, nullptr, ETeleportType::TeleportPhysics); }, 3, 2, true},
        {"a profile that ignores the trigger", [&] { Pawn->SetCollisionProfileName(FName("Ghost")); }, 3, 3, false},
        {"both blocking each other while inside", [&] {
             // The pawn still wears Ghost and has no pair. With both sides blocking, being inside
             // is no overlap and the totals stay at 3 and 3. The next step turns the pawn's side
             // alone to overlap while the trigger's still blocks, and a begin follows: the weaker
             // response decides for the pair.
             Trigger->SetCollisionResponseToChannel(ECC::ECC_Pawn, ECR::ECR_Block);
             Pawn->SetCollisionResponseToChannel(ECC::ECC_WorldDynamic, ECR::ECR_Block);
         }, 3, 3, false},
        {"block turned to overlap while inside", [&] { Pawn->SetCollisionResponseToChannel(ECC::ECC_WorldDynamic, ECR::ECR_Overlap); }, 4, 3, true},
        {"disabled", [&] { Pawn->SetCollisionEnabled(ECollisionEnabled::NoCollision); }, 4, 4, false},
        {"enabled again", [&] { Pawn->SetCollisionEnabled(ECollisionEnabled::QueryOnly); }, 5, 4, true},
        {"the trigger destroyed", [&] { Trigger->DestroyComponent(); }, 5, 5, false},
    };
    for (const auto& Step : Steps)
    {
        SCOPED_TRACE(Step.Name);
        Step.Act();
        EXPECT_EQ(BeginsOf(Pawn, Trigger), Step.Begins);
        EXPECT_EQ(EndsOf(Pawn, Trigger), Step.Ends);
        // The trigger's side of the pair says the same, and the records are current at once.
        if (Trigger->IsRegistered())
        {
            EXPECT_EQ(BeginsOf(Trigger, Pawn), Step.Begins);
            EXPECT_EQ(EndsOf(Trigger, Pawn), Step.Ends);
            EXPECT_EQ(Trigger->IsOverlappingComponent(Pawn), Step.bOverlapping);
        }
        EXPECT_EQ(Pawn->IsOverlappingComponent(Trigger), Step.bOverlapping);
        EXPECT_EQ(OverlapsOf(Pawn).size(), Step.bOverlapping ? 1u : 0u);
    }
}

// The swept pawn goes from X = -200 to -50. Its front meets the trigger's face at X = -50 when its
// centre is at -70, and it ends reaching X = -30, short of the wall at 35.
TEST_F(FOverlapEventTest, ASweptMoveBeginsFromTheSweepWithItsTouchAndATeleportDoesNot)
{
    std::vector<std::pair<bool, FHitResult>> PawnBegins;
    Pawn->OnComponentBeginOverlap.AddLambda([&](UPrimitiveComponent*, AActor*, UPrimitiveComponent*, int32, bool bFromSweep, const FHitResult& Hit) {
        PawnBegins.emplace_back(bFromSweep, Hit);
    });
    Pawn->SetWorldLocation(FVector(-200, 0, 100));
    Pawn->AddWorldOffset(FVector(150, 0, 0), true); // into the trigger, short of the wall
    ASSERT_EQ(PawnBegins.size(), 1u);
    EXPECT_TRUE(PawnBegins[0].first);
    EXPECT_EQ(PawnBegins[0].second.GetComponent(), Trigger);
    EXPECT_FALSE(PawnBegins[0].second.bBlockingHit);
    EXPECT_NEAR(PawnBegins[0].second.ImpactPoint.X, -50.0, 0.1) << "where the sweep met the trigger's face";
    Pawn->SetWorldLocation(FVector(0, -500, 100));
    // The sweep flag is set here too, yet with the teleport type the begin arrives without sweep
    // data.
    Pawn->SetWorldLocation(FVector(0, 0, 100), true, nullptr, ETeleportType::TeleportPhysics);
    ASSERT_EQ(PawnBegins.size(), 2u);
    EXPECT_FALSE(PawnBegins[1].first);
    EXPECT_FALSE(PawnBegins[1].second.GetComponent());
    EXPECT_EQ(Pawn->GetOverlapInfos().front().Item, -1) << "a body of one shape has no body index";
}

// The new pawn has no watcher, since it is already registered when SpawnPawn returns it. The begin
// is therefore counted from the trigger's side, watched since SetUp.
TEST_F(FOverlapEventTest, SpawningInsideATriggerBeginsAtRegistration)
{
    UCapsuleComponent* Spawned = SpawnPawn(FVector(0, 0, 100));
    EXPECT_EQ(OverlapsOf(Spawned), std::vector<UPrimitiveComponent*>{Trigger});
    EXPECT_EQ(BeginsOf(Trigger, Spawned), 1);
    std::vector<AActor*> Actors;
    Trigger->GetOverlappingActors(Actors);
    EXPECT_EQ(Actors, std::vector<AActor*>{Spawned->GetOwner()});
}

TEST_F(FOverlapEventTest, ActorsBeginWithTheirFirstPairAndEndWithTheLast)
{
    // The second box spans Y 10 to 110, the trigger -50 to 50. A pawn of radius 20 at Y = 30
    // covers 10 to 50 and is in both; at Y = 100 it covers 80 to 120 and has left the trigger.
    UBoxComponent* Second = AddBox(TriggerActor, FVector(0, 60, 100), FVector(50));
    Second->SetCollisionObjectType(ECC::ECC_WorldDynamic);
    Second->SetCollisionResponseToAllChannels(ECR::ECR_Overlap);
    int32 ActorBegins = 0, ActorEnds = 0;
    Pawn->GetOwner()->OnActorBeginOverlap.AddLambda([&](AActor*, AActor* Other) { ActorBegins += Other == TriggerActor; });
    Pawn->GetOwner()->OnActorEndOverlap.AddLambda([&](AActor*, AActor* Other) { ActorEnds += Other == TriggerActor; });
    Pawn->SetWorldLocation(FVector(0, 30, 100)); // inside both boxes
    EXPECT_EQ(OverlapsOf(Pawn).size(), 2u);
    EXPECT_EQ(ActorBegins, 1);
    Pawn->SetWorldLocation(FVector(0, 100, 100)); // only the second
    EXPECT_EQ(OverlapsOf(Pawn), std::vector<UPrimitiveComponent*>{Second});
    // The trigger's pair has ended, but Second still holds the two actors together.
    EXPECT_EQ(ActorEnds, 0);
    Pawn->SetWorldLocation(FVector(0, -500, 100));
    EXPECT_EQ(ActorBegins, 1);
    EXPECT_EQ(ActorEnds, 1);
}

// The handler moves the pawn while begins are still being raised. The move takes effect at once,
// but the ends it causes wait until both begins are out, so neither side hears of an end before
// its begin.
TEST_F(FOverlapEventTest, WhatHandlersCauseIsRaisedAfterTheCurrentBatch)
{
    // A trigger that throws the pawn back out as soon as it enters.
    Trigger->OnComponentBeginOverlap.AddLambda([this](UPrimitiveComponent*, AActor*, UPrimitiveComponent* Other, int32, bool, const FHitResult&) {
        Other->SetWorldLocation(FVector(0, -500, 100));
        Order.push_back("moved");
    });
    Order.clear();
    Pawn->SetWorldLocation(FVector(0, 0, 100));
    // Both sides' begins first, the move from inside the handler, then the end it caused.
    EXPECT_EQ(Order, (std::vector<FString>{"begin", "moved", "begin", "end", "end"}));
    EXPECT_FALSE(Pawn->IsOverlappingComponent(Trigger));
    EXPECT_EQ(Pawn->GetComponentLocation(), FVector(0, -500, 100));
}

// Inner closes first and leaves the update to Outer, so two moves give a single begin on either
// side of the pair.
TEST_F(FOverlapEventTest, ADeferringScopeUpdatesOnceAtItsOutermostClose)
{
    Order.clear();
    {
        FScopedMovementUpdate Outer(Pawn);
        {
            FScopedMovementUpdate Inner(Pawn);
            Pawn->SetWorldLocation(FVector(0, 0, 100));
            Pawn->SetWorldLocation(FVector(0, 10, 100));
        }
        // Moved at once, but neither the body nor the overlaps follow before the outer close.
        EXPECT_EQ(Pawn->GetComponentLocation(), FVector(0, 10, 100));
        EXPECT_TRUE(Order.empty());
        EXPECT_TRUE(Outer.HasMoved());
        std::vector<FOverlapResult> Found;
        // The pawn answers WorldDynamic with overlap, so it would be found here had its body
        // followed; the body is still at Y = -500.
        World()->OverlapMultiByChannel(Found, FVector(0, 10, 100), FQuat(), ECC::ECC_WorldDynamic, FCollisionShape::MakeSphere(5));
        EXPECT_TRUE(std::none_of(Found.begin(), Found.end(), [&](const FOverlapResult& R) { return R.GetComponent() == Pawn; }));
    }
    EXPECT_EQ(BeginsOf(Pawn, Trigger), 1);
    EXPECT_EQ(Order, (std::vector<FString>{"begin", "begin"}));
    // In and out again within one scope: nothing to tell.
    {
        // HasMoved goes by the net result: from Y = 10 to -500 and back to 10 is no move, so no
        // end is raised.
        FScopedMovementUpdate Scope(Pawn);
        Pawn->SetWorldLocation(FVector(0, -500, 100));
        Pawn->SetWorldLocation(FVector(0, 10, 100));
        EXPECT_FALSE(Scope.HasMoved());
    }
    EXPECT_EQ(EndsOf(Pawn, Trigger), 0);
    // An immediate scope holds nothing back.
    {
        FScopedMovementUpdate Scope(Pawn, EScopedUpdate::ImmediateUpdates);
        Pawn->SetWorldLocation(FVector(0, -500, 100));
        EXPECT_EQ(EndsOf(Pawn, Trigger), 1);
    }
}

TEST_F(FOverlapEventTest, OverlapsHandedToTheScopeReplaceTheQueryAndTheSkipFlagHoldsBackAForcedUpdate)
{
    // A move found elsewhere (a worker's): the scope is told it moved and what it overlaps at its end.
    const std::vector<FOverlapInfo> AtEnd{{Trigger, -1}};
    {
        FScopedMovementUpdate Scope(Pawn);
        Pawn->SetWorldLocation(FVector(0, 0, 100));
        Scope.MarkMoved();
        Scope.AppendOverlapsAfterMove(AtEnd, true);
        EXPECT_EQ(Scope.GetOverlapState(), EScopedOverlapState::IncludesOverlaps);
        EXPECT_EQ(Scope.GetFinalOverlapCandidatesIndex(), 0);
    }
    EXPECT_EQ(BeginsOf(Pawn, Trigger), 1);
    // Told of no overlaps at the end: the trigger ends although the pawn is still inside (the scope's word holds).
    {
        FScopedMovementUpdate Scope(Pawn);
        Pawn->SetWorldLocation(FVector(0, 5, 100));
        Scope.AppendOverlapsAfterMove({}, true);
        EXPECT_EQ(Scope.GetFinalOverlapCandidatesIndex(), -1);
    }
    EXPECT_EQ(EndsOf(Pawn, Trigger), 1);
    // Not known: the close asks the scene, which finds the trigger again.
    {
        FScopedMovementUpdate Scope(Pawn);
        Pawn->SetWorldLocation(FVector(0, 0, 100));
        Scope.AppendOverlapsAfterMove(AtEnd, false);
    }
    EXPECT_EQ(BeginsOf(Pawn, Trigger), 2);
    // A forced update without a move happens, unless the skip flag is set; a nested scope's move still counts.
    Pawn->SetGenerateOverlapEvents(false);
    EXPECT_EQ(EndsOf(Pawn, Trigger), 2);
    // The setter ended the pair. Writing the field directly turns events on again without an
    // update, which leaves the pawn inside the trigger with no record, so the next begin has to
    // come from a scope.
    Pawn->bGenerateOverlapEvents = true;
    {
        FScopedMovementUpdate Scope(Pawn);
        Scope.ForceOverlapUpdate();
        Scope.SetSkipOverlapUpdateUnlessMoved();
        Scope.SetOverlapState(EScopedOverlapState::IncludesOverlaps);
        EXPECT_EQ(Scope.GetOverlapState(), EScopedOverlapState::ForceUpdate) << "a forced update stays forced";
    }
    EXPECT_EQ(BeginsOf(Pawn, Trigger), 2);
    {
        FScopedMovementUpdate Scope(Pawn);
        Scope.ForceOverlapUpdate();
    }
    EXPECT_EQ(BeginsOf(Pawn, Trigger), 3);
    Pawn->SetGenerateOverlapEvents(false);
    Pawn->bGenerateOverlapEvents = true;
    {
        // Inner is declared later and so closes first, passing its mark and overlaps to Outer.
        // That satisfies Outer's skip flag although the pawn has not changed place and no update
        // was forced, and the total goes from 3 to 4.
        FScopedMovementUpdate Outer(Pawn);
        Outer.SetSkipOverlapUpdateUnlessMoved();
        FScopedMovementUpdate Inner(Pawn);
        Inner.MarkMoved();
        Inner.AppendOverlapsAfterMove(AtEnd, true);
    }
    EXPECT_EQ(BeginsOf(Pawn, Trigger), 4);
}

TEST_F(FOverlapEventTest, AScopeDispatchesTheBlockingHitsOfItsMovesAtTheClose)
{
    std::vector<UPrimitiveComponent*> Hits;
    Pawn->SetNotifyRigidBodyCollision(true);
    Pawn->OnComponentHit.AddLambda([&](UPrimitiveComponent*, AActor*, UPrimitiveComponent* Other, FVector, const FHitResult&) { Hits.push_back(Other); });
    Pawn->SetWorldLocation(FVector(-200, 0, 100));
    {
        FScopedMovementUpdate Scope(Pawn);
        // The sweep crosses the trigger and stops at the wall. The trigger answers with overlap,
        // so the wall is the one blocking hit the scope keeps.
        Pawn->AddWorldOffset(FVector(400, 0, 0), true);
        EXPECT_TRUE(Hits.empty());
        ASSERT_EQ(Scope.GetBlockingHits().size(), 1u);
    }
    EXPECT_EQ(Hits, std::vector<UPrimitiveComponent*>{Wall});
}

// Record and scene are made to disagree: with the trigger's body at Z = 5000, a kept overlap stays
// true while a fresh query gives false. A turn about the vertical axis leaves an upright capsule's
// shape unchanged, so its overlaps can be kept; the update count shows that the turn itself still
// went through.
TEST_F(FOverlapEventTest, AnUprightCapsuleThatOnlyTurnsKeepsItsOverlapsAndATiltOrAMoveAsksAgain)
{
    AActor* PawnActor = Pawn->GetOwner();
    Pawn->SetWorldLocation(FVector(0, 0, 100));
    ASSERT_TRUE(Pawn->IsOverlappingComponent(Trigger));
    // The trigger's body goes behind its component's back: only a query of the pawn's own can see it gone.
    auto* Scene = dynamic_cast<FPhysScene*>(World()->GetCollisionScene());
    ASSERT_NE(Scene, nullptr);
    const uint32 TriggerBody = Scene->FindBody(Trigger);
    Scene->MoveBody(TriggerBody, FTransform(FVector(0, 0, 5000)));
    int32 Updates = 0;
    Pawn->TransformUpdated.AddLambda([&Updates](USceneComponent*) { ++Updates; });
    const struct
    {
        const char* Name;
        std::function<void()> Act;
        int32 Updates;
        bool bOverlapping;
    } Steps[] = {
        {"the same rotation again", [&] { PawnActor->SetActorRotation(FRotator(0, 0, 0)); }, 0, true},
        {"a turn about the capsule's axis", [&] { PawnActor->SetActorRotation(FRotator(0, 40, 0)); }, 1, true},
        {"a tilt", [&] { PawnActor->SetActorRotation(FRotator(10, 40, 0)); }, 2, false},
        {"upright again with the trigger back", [&] {
             // The tilt ended the pair, so the body returns before the rotation for a query to
             // find. The record turning true shows that going from tilted to upright asks the
             // scene as well.
             Scene->MoveBody(TriggerBody, Trigger->GetComponentTransform());
             PawnActor->SetActorRotation(FRotator(0, 40, 0));
         }, 3, true},
        {"the trigger gone again, then a turn", [&] {
             Scene->MoveBody(TriggerBody, FTransform(FVector(0, 0, 5000)));
             PawnActor->SetActorRotation(FRotator(0, -120, 0));
         }, 4, true},
        {"a move of a centimetre", [&] { Pawn->SetWorldLocation(FVector(0, 1, 100)); }, 5, false},
    };
    for (const auto& Step : Steps)
    {
        SCOPED_TRACE(Step.Name);
        Step.Act();
        EXPECT_EQ(Updates, Step.Updates);
        EXPECT_EQ(Pawn->IsOverlappingComponent(Trigger), Step.bOverlapping);
    }
}
