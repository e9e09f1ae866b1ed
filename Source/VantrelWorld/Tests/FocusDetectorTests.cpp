/*
 * These tests check how focus detectors enter the system's table and spatial layer, how their
 * focus boxes are computed, and when they enter or leave focus. The fixture helpers come first:
 * they build an owner with a box root, attach a detector and look up its table entry. A test sets
 * the range or source on the possessed pawn, runs the world with Step, and reads the result from
 * the detector or from the system's entries and dirty list. Some results are expected from a call
 * itself, so the presence or absence of a Step before an expectation is part of what is tested.
 */
#include "Abilities/AbilitySystemComponent.h"
#include "Focusable/FocusDetectorComponent.h"
#include "Focusable/FocusDetectorSystem.h"
#include "Focusable/FocusModeInterface.h"
#include "Framework/BoxComponent.h"
#include "Framework/Pawn.h"
#include "Framework/PlayerController.h"
#include "Object/ClassRegistration.h"
#include "OstraSpatialQueryRequest.h"
#include "OstraSpatialSubsystem.h"
#include "OstraSpatialSystemTags.h"
#include "SaveSystemDouble.h"
#include "FocusTestTypes.h"

#include <gmock/gmock.h>

QS_IMPLEMENT_CLASS(AFocusTestPawn, "VantrelWorldTests", [](auto& C) { C.template Interface<IFocusModeInterface>(); })
QS_IMPLEMENT_CLASS(UFocusEventRecorder, "VantrelWorldTests")
QS_IMPLEMENT_CLASS(AFocusTestAbilityPawn, "VantrelWorldTests", [](auto& C) { C.template Interface<IAbilitySystemInterface>(); })

AFocusTestAbilityPawn::AFocusTestAbilityPawn() { AbilitySystem = CreateDefaultSubobject<UAbilitySystemComponent>("AbilitySystem"); }

AActor* FFocusWorldTest::SpawnOwner(const FVector& Location, const FVector& BoxExtent)
{
    // The actor starts bare, so the box added next becomes its root. The location comes last
    // because an Unreal actor stands where its root component stands.
    AActor* Actor = World()->SpawnActor<AActor>();
    auto* Box = Cast<UBoxComponent>(Actor->AddComponentByClass(UBoxComponent::StaticClass()));
    Box->SetBoxExtent(BoxExtent);
    Actor->SetActorLocation(Location);
    return Actor;
}

// Radius and mobility are set before RegisterComponent because registration already uses them: it
// corrects a zero radius, and it stores the bounds of a detector that does not move.
UFocusDetectorComponent* FFocusWorldTest::AddDetector(AActor& Owner, UClass* Class, float SphereRadius, bool bEverMoves)
{
    auto* Detector = NewObject<UFocusDetectorComponent>(&Owner, Class ? Class : UFocusDetectorComponent::StaticClass());
    Detector->SphereRadius = SphereRadius;
    Detector->bEverMoves = bEverMoves;
    Owner.AddOwnedComponent(Detector);
    // On an owner without other components the detector may itself have become the root, and a
    // component must not be attached to itself.
    if (Owner.GetRootComponent() != Detector)
    {
        Detector->AttachToComponent(Owner.GetRootComponent(), false);
    }
    Detector->RegisterComponent();
    return Detector;
}

void FFocusWorldTest::SetUp()
{
    // The base fixture has to run first, since World() and SaveSystem() are used right after it.
    // The pawn is possessed before the save system reports ready, so anything reacting to that
    // event already finds a player pawn.
    FWorldObjectsTest::SetUp();
    Pawn = World()->SpawnActor<AFocusTestPawn>();
    World()->GetFirstPlayerController()->Possess(Pawn);
    SaveSystem()->RaiseSaveSystemReady();
}

UFocusDetectorSystem* FFocusWorldTest::Detectors() const { return World()->GetSubsystem<UFocusDetectorSystem>(); }

// An unregistered detector has index -1, which the cast to size_t turns into a huge number, so
// at() throws instead of reading outside the table. The reference points into the table, so do not
// keep it across a registration that could grow the table.
const FFocusDetectorEntry& FFocusWorldTest::EntryOf(const UFocusDetectorComponent& Detector) const
{
    return Detectors()->GetEntries().at(size_t(Detector.EntryIndex));
}

namespace
{
using FocusDetectorTest = FFocusWorldTest;

int32 CountInLayer(UWorld& World, const FVector& Center, float Distance)
{
    int32 Count = 0;
    FOstraSpatialQueryRequest Request;
    Request.Center = Center;
    Request.Distance = Distance;
    // The count comes from visiting each match, and returning true keeps the walk going; the
    // counts of 3 below need more than the first hit.
    World.GetSubsystem<UOstraSpatialSubsystem>()->FindLayer(TAG_OstraSpatialSystem_Layers_FocusDetectors)->ForEachElement(Request, [&Count](FOstraSpatialElement*) {
        ++Count;
        return true;
    });
    return Count;
}
} // namespace

TEST_F(FocusDetectorTest, RegistrationJoinsTheLayerReservesTheTablesAndReusesFreedIndicesLastInFirstOut)
{
    // Both tables have room for 2048 elements before the first detector registers, so filling them
    // up to that size moves no entries.
    EXPECT_GE(Detectors()->GetEntries().capacity(), 2048u);
    EXPECT_GE(Detectors()->GetDirtyIndices().capacity(), 2048u);

    AActor* Owner = SpawnOwner(FVector(1000, 0, 0));
    UFocusDetectorComponent* First = AddDetector(*Owner, nullptr, 0.0f);
    EXPECT_EQ(First->SphereRadius, 1.0f) << "a radius of no size registers as 1";
    // A radius that is merely close to zero is treated like zero.
    UFocusDetectorComponent* Second = AddDetector(*Owner, nullptr, 1e-9f);
    EXPECT_EQ(Second->SphereRadius, 1.0f);
    UFocusDetectorComponent* Third = AddDetector(*Owner);
    EXPECT_EQ(Third->SphereRadius, 32.0f);
    EXPECT_THAT((std::vector<int32>{First->EntryIndex, Second->EntryIndex, Third->EntryIndex}), testing::ElementsAre(0, 1, 2));
    EXPECT_THAT(Detectors()->GetDirtyIndices(), testing::ElementsAre(0, 1, 2)) << "every new entry is refreshed once";
    EXPECT_EQ(CountInLayer(*World(), FVector(1000, 0, 0), 10.0f), 3);

    // The layer box follows the component.
    Owner->SetActorLocation(FVector(3000, 0, 0));
    // No Step runs between the move and this query, so the layer has to be updated by the move
    // itself. The search reaches 10 around a point that is now 2000 away.
    EXPECT_EQ(CountInLayer(*World(), FVector(1000, 0, 0), 10.0f), 0);
    EXPECT_EQ(CountInLayer(*World(), FVector(3000, 0, 0), 10.0f), 3);

    First->UnregisterComponent();
    Second->UnregisterComponent();
    EXPECT_EQ(First->EntryIndex, -1);
    // The slot stays in the table and is only marked invalid, because removing it would shift the
    // index that Third still holds.
    EXPECT_FALSE(Detectors()->GetEntries()[0].bValid);
    EXPECT_THAT(Detectors()->GetFreeIndices(), testing::ElementsAre(0, 1));
    EXPECT_EQ(CountInLayer(*World(), FVector(3000, 0, 0), 10.0f), 1);
    // The free list works as a stack: slots 0 and 1 were freed in that order, so registering again
    // takes 1 and leaves 0 free.
    First->RegisterComponent();
    EXPECT_EQ(First->EntryIndex, 1) << "the last freed index first";
    Step(1.0f / 60.0f);
    EXPECT_EQ(Detectors()->GetEntries().size(), 3u) << "the table does not grow with churn";
}

TEST_F(FocusDetectorTest, FocusBoundsFallBackToTheRootLocationAndToTheSphereRadius)
{
    struct FCase
    {
        const char* Name;
        FVector OwnerLocation;
        FVector BoxExtent;
        FVector BoxOffset;
        // In the second case the extent of 5 is raised to the radius of 32, giving 500 - 32 = 468
        // to 532 on X. In the third the box is centred on the world origin, which counts as having
        // no centre, so the root's 200 is used with the extent of 50: 150 to 250.
        FBox Expected;
    } Cases[] = {
        {"the owner's bounds", FVector(500, 0, 0), FVector(50, 40, 30), FVector(), FBox(FVector(450, -40, -30), FVector(550, 40, 30))},
        {"an extent shorter than the radius", FVector(500, 0, 0), FVector(5, 5, 5), FVector(), FBox(FVector(468, -32, -32), FVector(532, 32, 32))},
        {"bounds centred on the world origin", FVector(200, 0, 0), FVector(50, 50, 50), FVector(-200, 0, 0), FBox(FVector(150, -50, -50), FVector(250, 50, 50))},
    };
    for (const FCase& Case : Cases)
    {
        AActor* Owner = World()->SpawnActor<AActor>();
        auto* Root = Cast<USceneComponent>(Owner->AddComponentByClass(USceneComponent::StaticClass()));
        auto* Box = Cast<UBoxComponent>(Owner->AddComponentByClass(UBoxComponent::StaticClass(), false, FTransform(Case.BoxOffset)));
        Box->SetBoxExtent(Case.BoxExtent);
        // The box keeps its offset from the root, so moving the root to X 200 brings the box
        // offset by -200 to the origin.
        Root->SetWorldLocation(Case.OwnerLocation);
        UFocusDetectorComponent* Detector = AddDetector(*Owner);
        EXPECT_EQ(Detector->ComputeFocusBox(), Case.Expected) << Case.Name;
        // No Step is needed here, whereas a moving detector has no valid bounds until its first
        // refresh.
        EXPECT_EQ(EntryOf(*Detector).FocusBounds, Case.Expected) << Case.Name << ": a still detector's bounds at registration";
    }
    // Without any primitive the bounds are the radius around the root.
    AActor* Bare = World()->SpawnActor<AActor>();
    Cast<USceneComponent>(Bare->AddComponentByClass(USceneComponent::StaticClass()))->SetWorldLocation(FVector(0, 300, 0));
    EXPECT_EQ(AddDetector(*Bare, nullptr, 10.0f)->ComputeFocusBox(), FBox(FVector(-10, 290, -10), FVector(10, 310, 10)));
}

// Near's box is centred at 400 with an extent of 50, so its closest face is 350 from the source at
// the origin. Holding's box contains the source and therefore stays in focus at every range.
TEST_F(FocusDetectorTest, DetectorsEnterAndLeaveFocusWithTheSphereNativeEventFirst)
{
    UFocusDetectorComponent* Near = AddDetector(*SpawnOwner(FVector(400, 0, 0)));
    UFocusDetectorComponent* Holding = AddDetector(*SpawnOwner(FVector(0, 0, 0), FVector(100)));
    auto* Recorder = NewObject<UFocusEventRecorder>(World());
    Near->OnEnteredFocusNative.AddLambda([Recorder] { Recorder->Events.push_back("native entered"); });
    Near->OnEnteredFocus.Add(TScriptDelegate<void()>::Create(Recorder, "OnEntered", &UFocusEventRecorder::OnEntered));
    Near->OnLeftFocusNative.AddLambda([Recorder] { Recorder->Events.push_back("native left"); });
    Near->OnLeftFocus.Add(TScriptDelegate<void()>::Create(Recorder, "OnLeft", &UFocusEventRecorder::OnLeft));

    struct FStep
    {
        double Range;
        bool bNearInFocus;
    } Steps[] = {{100.0, false}, {349.0, false}, {350.0, true}, {1000.0, true}, {200.0, false}};
    for (const FStep& Stage : Steps)
    {
        Pawn->Range = float(Stage.Range);
        Step(1.0f / 60.0f);
        EXPECT_EQ(Near->IsInFocus(), Stage.bNearInFocus) << "range " << Stage.Range << " (the box's face lies 350 away)";
        EXPECT_TRUE(Holding->IsInFocus());
    }
    EXPECT_THAT(Recorder->Events, testing::ElementsAre("native entered", "script entered", "native left", "script left"));

    // Ending focus mode lets everything leave in the same call, except what holds the source.
    Pawn->Range = 1000.0f;
    Step(1.0f / 60.0f);
    ASSERT_TRUE(Near->IsInFocus());
    Pawn->SetFocusSphereActive(true);
    EXPECT_TRUE(Detectors()->IsFocusModeActive());
    EXPECT_TRUE(Near->IsInFocus()) << "starting focus mode changes nothing at once";
    // Pawn->Range still reads 1000 and no Step follows, so the range of 0 and the leaving both
    // come from this call.
    Pawn->SetFocusSphereActive(false);
    EXPECT_EQ(Detectors()->GetFocusRange(), 0.0);
    EXPECT_FALSE(Near->IsInFocus());
    EXPECT_TRUE(Holding->IsInFocus());
}

TEST_F(FocusDetectorTest, AtMostTenRefreshesAFrameNearestFirstAndAMoverIsDirtyAgainAfterATenthOfASecond)
{
    std::vector<UFocusDetectorComponent*> Movers;
    for (int32 I = 0; I < 11; ++I)
    {
        Movers.push_back(AddDetector(*SpawnOwner(FVector(100.0 * (I + 1), 0, 0)), nullptr, 32.0f, true));
    }
    // Churn: detectors destroyed while they wait in the dirty list leave invalid indices there, which the sort must
    // order consistently among themselves.
    for (int32 I = 0; I < 40; ++I)
    {
        AActor* Gone = SpawnOwner(FVector(50.0 * I, 500, 0));
        AddDetector(*Gone);
        Gone->Destroy();
    }
    // The invalid indices use up none of the ten refreshes: the count is 10 and the ten nearest
    // movers all have their locations stored.
    Step(0.05f);
    EXPECT_EQ(Detectors()->GetUpdatesThisFrame(), 10);
    for (int32 I = 0; I < 10; ++I)
    {
        EXPECT_EQ(EntryOf(*Movers[size_t(I)]).LastOwnerLocation, FVector(100.0 * (I + 1), 0, 0)) << I;
    }
    EXPECT_FALSE(EntryOf(*Movers[10]).FocusBounds.bIsValid) << "the farthest waits for the next frame";
    Step(0.05f);
    EXPECT_EQ(Detectors()->GetUpdatesThisFrame(), 1);
    EXPECT_TRUE(EntryOf(*Movers[10]).FocusBounds.bIsValid);

    // A move of 10 cm counts once the cooldown of 0.1 s has run out; a smaller one never does.
    AActor* Owner = Movers[10]->GetOwner();
    Owner->SetActorLocation(FVector(1110, 0, 0));
    // The mover was last refreshed in the previous step, so 0.05 s have passed after this one and
    // 0.1 s after the next, when the move from 1100 to 1110 is picked up.
    Step(0.05f);
    EXPECT_EQ(EntryOf(*Movers[10]).LastOwnerLocation, FVector(1100, 0, 0)) << "the cooldown still runs";
    Step(0.05f);
    EXPECT_EQ(EntryOf(*Movers[10]).LastOwnerLocation, FVector(1110, 0, 0));
    // The other ten movers have also outlived their cooldown, but they have not moved, so they
    // cost no refresh.
    EXPECT_EQ(Detectors()->GetUpdatesThisFrame(), 1);
    Owner->SetActorLocation(FVector(1119, 0, 0));
    // Four steps make 0.2 s, twice the cooldown, so it is the distance of 9 that prevents the
    // refresh.
    Step(0.05f, 4);
    EXPECT_EQ(EntryOf(*Movers[10]).LastOwnerLocation, FVector(1110, 0, 0));
}

TEST_F(FocusDetectorTest, AStillDetectorNearTheOriginKeepsItsRegistrationBoundsAndTheSphereKeepsItsLastValue)
{
    AActor* Owner = SpawnOwner(FVector(5, 0, 0), FVector(50));
    UFocusDetectorComponent* Detector = AddDetector(*Owner);
    const FBox AtRegistration = EntryOf(*Detector).FocusBounds;
    Owner->SetActorLocation(FVector(8, 0, 0));
    // Three steps last longer than the movers' cooldown of 0.1 s, so the unchanged bounds are not
    // just a refresh still waiting.
    Step(0.05f, 3);
    EXPECT_EQ(EntryOf(*Detector).FocusBounds, AtRegistration);
    EXPECT_TRUE(Detectors()->GetDirtyIndices().empty());

    Pawn->Range = 300.0f;
    Pawn->Source = FVector(0, 200, 0);
    // This step lets the system take over the pawn's values. The step after UnPossess finds no
    // pawn to ask, and the stored source and range must survive it.
    Step(0.05f);
    World()->GetFirstPlayerController()->UnPossess();
    Step(0.05f);
    EXPECT_EQ(Detectors()->GetFocusSourceLocation(), FVector(0, 200, 0));
    EXPECT_EQ(Detectors()->GetFocusRange(), 300.0);
}
