/*
 * Tests how the activator component on a player's pawn chooses one interactable in view, and when
 * it may start and end an interaction with it. The fixture installs service doubles before the
 * engine starts, then spawns and possesses a pawn that looks along +X and binds a listener that
 * records target changes. A test places interactables around the pawn, then either calls
 * UpdateTarget for an immediate choice or steps the world so that the component's tick or focus
 * poll makes it. Gameplay tags, the view cone variable, fast travel, time dilation and camera
 * moves are then changed to see which of them clear, block or renew the target.
 */
#include "Abilities/AbilitySystemComponent.h"
#include "Abilities/AbilitySystemInterface.h"
#include "Core/ConsoleManager.h"
#include "Focusable/InteractableComponent.h"
#include "FocusTestTypes.h"
#include "Framework/CameraComponent.h"
#include "Camera/OstraCameraComponent.h"
#include "Framework/PlayerController.h"
#include "Framework/WorldSettings.h"
#include "GameSystem/SlowMotionSubsystem.h"
#include "GameFrameworkDoubles.h"
#include "Interactable/PlayerInteractableActivatorComponent.h"
#include "Object/ClassRegistration.h"
#include "QuestSystemDouble.h"
#include "SaveSystemDouble.h"
#include "VantrelCharacterTags.h"
#include "VantrelPlayerTags.h"
#include "VantrelWorldSettings.h"

#include <gmock/gmock.h>

namespace
{
// Carries its own ability system and hands it out through the interface, so the tags a test adds
// to AbilitySystem change what the activator does. The class registration below has to name the
// interface as well as the base class.
class AActivatorTestPawn : public APawn, public IAbilitySystemInterface
{
    QS_CLASS(AActivatorTestPawn, APawn)
public:
    AActivatorTestPawn()
    {
        SetRootComponent(CreateDefaultSubobject<USceneComponent>("Root"));
        Camera = CreateDefaultSubobject<UCameraComponent>("Camera");
        Camera->SetupAttachment(GetRootComponent());
        Activator = CreateDefaultSubobject<UPlayerInteractableActivatorComponent>("Interactable Activator Component");
        Activator->SetupAttachment(GetRootComponent());
        AbilitySystem = CreateDefaultSubobject<UAbilitySystemComponent>("AbilitySystem");
    }
    UAbilitySystemComponent* GetAbilitySystemComponent() const override { return AbilitySystem; }
    UCameraComponent* Camera = nullptr;
    UPlayerInteractableActivatorComponent* Activator = nullptr;
    UAbilitySystemComponent* AbilitySystem = nullptr;
};

// Keeps the targets in the order they were reported. A null target would be kept as an entry too,
// so the list also shows whether a change passes through "no target".
class UActivatorTestListener : public UObject
{
    QS_CLASS(UActivatorTestListener, UObject)
public:
    void OnTargetChanged(UInteractableComponent* Target) { Targets.push_back(Target); }
    std::vector<UInteractableComponent*> Targets;
};

class ActivatorTest : public FFocusWorldTest
{
protected:
    void BeforeEngineStart() override
    {
        // Set on the defaults: a test configuration of the game file would drop the spatial layers' settings.
        ChangeDefaults<UVantrelWorldSettings>()->InteractionRanges = {100.0f, 300.0f, 600.0f, 800.0f, 1000.0f, 2000.0f};
        // The two lists name the same services in the same order: each double first, then the
        // class it stands in for.
        FServiceDoubles::Install({UTestSaveSystem::StaticClass(), UTestQuestMiddleman::StaticClass(), UTestFastTravelSystem::StaticClass()},
                                 {USaveSystemInterface::StaticClass(), UQuestMiddlemanSystemInterface::StaticClass(), UFastTravelSystem::StaticClass()});
    }
    void SetUp() override
    {
        FFocusWorldTest::SetUp();
        // The pawn's constructor creates the activator, so it can be bound as soon as the pawn is
        // spawned. The base SetUp has to come first because World() is used from here on.
        Player = World()->SpawnActor<AActivatorTestPawn>();
        World()->GetFirstPlayerController()->Possess(Player);
        // With a zero rotation the view points along +X, and the positions in the tests rely on
        // it: (900, 0, 0) is straight ahead and (-400, 0, 0) is behind.
        World()->GetFirstPlayerController()->SetControlRotation(FRotator());
        Listener = NewObject<UActivatorTestListener>(World());
        Activator()->OnTargetedInteractableChanged.Add(TScriptDelegate<void(UInteractableComponent*)>::Create(Listener, "OnTargetChanged", &UActivatorTestListener::OnTargetChanged));
    }
    void TearDown() override
    {
        // The console manager is reached through a global accessor, not through the world, so a
        // changed angle would carry over into the next test. The other tests count on 30 degrees.
        FConsoleManager::Get().ProcessLine("ov.Interaction.ViewConeAngle 30");
        FFocusWorldTest::TearDown();
    }
    UPlayerInteractableActivatorComponent* Activator() const { return Player->Activator; }
    // An interactable of the range class at the location (its owner a small box).
    UInteractableComponent* Place(const FVector& Location, EInteractionRange Range = EInteractionRange::Farthest)
    {
        // The component joins an owner that is already spawned, so attaching, registering and
        // beginning play are done by hand here. The range is set before these steps, so the
        // component already has it when play begins.
        AActor* Owner = SpawnOwner(Location, FVector(10));
        auto* Interactable = NewObject<UInteractableComponent>(Owner);
        Interactable->InteractionRange = Range;
        Owner->AddOwnedComponent(Interactable);
        Interactable->AttachToComponent(Owner->GetRootComponent(), false);
        Interactable->RegisterComponent();
        Interactable->BeginPlay();
        return Interactable;
    }

    AActivatorTestPawn* Player = nullptr;
    UActivatorTestListener* Listener = nullptr;
};
} // namespace

QS_IMPLEMENT_CLASS(AActivatorTestPawn, "VantrelWorldTests", [](auto& C) { C.template Interface<IAbilitySystemInterface>(); })
QS_IMPLEMENT_CLASS(UActivatorTestListener, "VantrelWorldTests")

TEST_F(ActivatorTest, TheInteractableNearestTheLineOfSightWinsAndEachChangeRetargetsInOrder)
{
    EXPECT_EQ(Activator()->PrimaryComponentTick.TickInterval, 0.2f);
    // This one is about 209 units away and 16.7 degrees off the axis (60 to the side over 200
    // ahead), so it is inside the cone. It still loses to the one 900 units away, because the
    // angle decides and not the distance.
    UInteractableComponent* Aside = Place(FVector(200, 60, 0));
    UInteractableComponent* Ahead = Place(FVector(900, 0, 0));
    Place(FVector(-400, 0, 0));
    // At 1900 units only the last configured range, 2000, would reach, so the Close class drops
    // this one although it lies straight ahead.
    Place(FVector(1900, 0, 0), EInteractionRange::Close);
    Activator()->UpdateTarget();
    EXPECT_EQ(Activator()->GetTargetedInteractable(), Ahead) << "straight ahead scores 0 however far";
    EXPECT_EQ(Activator()->Candidates.size(), 2u) << "behind is outside the cone; the close one out of its range";
    EXPECT_TRUE(Ahead->IsTargeted());

    // There is no UpdateTarget call after this: the state change of the current target alone makes
    // the activator choose again.
    Ahead->SetState(EInteractableState::Disabled, false);
    EXPECT_EQ(Activator()->GetTargetedInteractable(), Aside) << "no prompt any more: the selection ran again";
    EXPECT_FALSE(Ahead->IsTargeted());
    EXPECT_TRUE(Aside->IsTargeted());
    // No null stands between the two entries, so moving from one target to another is reported as
    // a single change.
    EXPECT_THAT(Listener->Targets, testing::ElementsAre(Ahead, Aside));

    // Blocking interactions clears the target at the next update.
    Player->AbilitySystem->AddLooseGameplayTag(TAG_Player_Input_BlockInteractions.GetTag());
    Activator()->UpdateTarget();
    EXPECT_EQ(Activator()->GetTargetedInteractable(), nullptr);
    EXPECT_FALSE(Aside->IsTargeted());
}

TEST_F(ActivatorTest, TheViewConeAngleFollowsItsVariable)
{
    Place(FVector(0, 500, 0));
    UInteractableComponent* Behind = Place(FVector(-500, 0, 0));
    Activator()->UpdateTarget();
    EXPECT_EQ(Activator()->GetTargetedInteractable(), nullptr) << "90 degrees off a 30-degree cone";
    // The angle is measured from the view axis to the edge of the cone, and the dot product has to
    // be greater than its cosine. At 180 the limit is -1: the one at the side has a dot of 0 and
    // passes, the one behind has exactly -1 and does not.
    FConsoleManager::Get().ProcessLine("ov.Interaction.ViewConeAngle 180");
    Activator()->UpdateTarget();
    EXPECT_NE(Activator()->GetTargetedInteractable(), nullptr);
    EXPECT_NE(Activator()->GetTargetedInteractable(), Behind) << "exactly behind (dot -1) never passes";
    // The limit becomes cos 0 = 1, so even the interactable placed straight ahead, with a dot of
    // 1, fails the strict comparison.
    FConsoleManager::Get().ProcessLine("ov.Interaction.ViewConeAngle 0");
    Place(FVector(500, 0, 0));
    Activator()->UpdateTarget();
    EXPECT_EQ(Activator()->GetTargetedInteractable(), nullptr) << "the dot product never exceeds 1";
}

TEST_F(ActivatorTest, TheInputStartsAndEndsTheTargetsInteractionAndRemovesOnlyItsOwnInteractingCount)
{
    UInteractableComponent* Lever = Place(FVector(300, 0, 0));
    int32 Triggers = 0;
    auto* Counter = NewObject<UFocusEventRecorder>(World());
    Lever->OnInteractionTriggered.Add(TScriptDelegate<void()>::Create(Counter, "OnEntered", &UFocusEventRecorder::OnEntered));
    // Both calls have to be harmless without a target, since nothing has run a selection since the
    // lever was placed.
    Activator()->EndInteractionWithTarget();
    Activator()->StartInteractionWithTarget();
    EXPECT_TRUE(Counter->Events.empty()) << "no target yet";
    // Just over the 0.2 second tick interval, so one tick falls due.
    Step(0.21f);
    ASSERT_EQ(Activator()->GetTargetedInteractable(), Lever) << "the tick picked it";

    Player->AbilitySystem->AddLooseGameplayTag(TAG_Player_IsInteracting.GetTag()); // another source's count
    Activator()->StartInteractionWithTarget();
    Triggers = int32(Counter->Events.size());
    EXPECT_EQ(Triggers, 1);
    EXPECT_TRUE(Activator()->IsInteractionRunning());
    EXPECT_EQ(Player->AbilitySystem->GetTagCount(TAG_Player_IsInteracting.GetTag()), 2);
    // Three ways of ending follow a single start. The first takes the count from 2 to 1; the
    // second end and the clearing of the target find nothing running and must leave the remaining
    // count alone.
    Activator()->EndInteractionWithTarget();
    Activator()->EndInteractionWithTarget();
    Activator()->SetCurrentTarget(nullptr, false);
    EXPECT_FALSE(Activator()->IsInteractionRunning());
    EXPECT_EQ(Player->AbilitySystem->GetTagCount(TAG_Player_IsInteracting.GetTag()), 1) << "the other source keeps its count";

    // In combat nothing is valid and nothing starts.
    Activator()->UpdateTarget();
    ASSERT_EQ(Activator()->GetTargetedInteractable(), Lever);
    // The combat flag follows the tag at once, without an update in between. The lever is still
    // the target when the next start is refused, so the refusal comes from combat and not from a
    // missing target.
    Player->AbilitySystem->AddLooseGameplayTag(TAG_Character_IsInCombat.GetTag());
    EXPECT_TRUE(Activator()->bIsInCombat);
    Activator()->StartInteractionWithTarget();
    EXPECT_EQ(int32(Counter->Events.size()), 1);
    Activator()->UpdateTarget();
    EXPECT_EQ(Activator()->GetTargetedInteractable(), nullptr);
}

TEST_F(ActivatorTest, FastTravelClearsTheTargetAndStopsTheTickUntilItEnds)
{
    Place(FVector(300, 0, 0));
    Activator()->UpdateTarget();
    ASSERT_NE(Activator()->GetTargetedInteractable(), nullptr);
    auto* FastTravel = World()->GetSubsystem<UTestFastTravelSystem>();
    ASSERT_NE(FastTravel, nullptr);
    FastTravel->OnFastTravelStartedDelegate.Broadcast();
    EXPECT_EQ(Activator()->GetTargetedInteractable(), nullptr);
    EXPECT_FALSE(Activator()->IsComponentTickEnabled());
    // This covers more than two tick intervals, so a tick that was still running would have picked
    // the interactable again.
    Step(0.5f);
    EXPECT_EQ(Activator()->GetTargetedInteractable(), nullptr);
    // The end of the travel turns the tick back on, and the next tick then finds the target
    // without a call to UpdateTarget.
    FastTravel->OnFastTravelledDelegate.Broadcast();
    EXPECT_TRUE(Activator()->IsComponentTickEnabled());
    Step(0.21f);
    EXPECT_NE(Activator()->GetTargetedInteractable(), nullptr);
}

TEST_F(ActivatorTest, NothingStartsWhileTheWorldStandsStillInSlowMotion)
{
    UInteractableComponent* Lever = Place(FVector(300, 0, 0));
    auto* Counter = NewObject<UFocusEventRecorder>(World());
    Lever->OnInteractionTriggered.Add(TScriptDelegate<void()>::Create(Counter, "OnEntered", &UFocusEventRecorder::OnEntered));
    Activator()->UpdateTarget();
    ASSERT_EQ(Activator()->GetTargetedInteractable(), Lever);
    ASSERT_NE(World()->GetSubsystem<USlowMotionSubsystem>(), nullptr);

    // The target was chosen at normal speed, so the dilation is the only thing that can hold this
    // start back. The limit itself, 0.01, still counts as standing still.
    World()->GetWorldSettings()->TimeDilation = 0.01f;
    Activator()->StartInteractionWithTarget();
    EXPECT_TRUE(Counter->Events.empty()) << "a dilation of 0.01 or less holds the world still";
    EXPECT_FALSE(Activator()->IsInteractionRunning());

    World()->GetWorldSettings()->TimeDilation = 0.02f;
    Activator()->StartInteractionWithTarget();
    EXPECT_EQ(Counter->Events.size(), 1u) << "slowed, not stopped";
    Activator()->EndInteractionWithTarget();
    World()->GetWorldSettings()->TimeDilation = 1.0f;
}

TEST_F(ActivatorTest, InFocusModeTheViewIsPolledAndOnlyAMoveOfTheCameraRetargets)
{
    auto* Camera = NewObject<UOstraCameraComponent>(Player);
    Player->AddOwnedComponent(Camera);
    Camera->AttachToComponent(Player->GetRootComponent(), false);
    Camera->RegisterComponent();
    FMinimalViewInfo View;
    // The test never reads View. The call is made so that the camera works out its view at its
    // present place, and it is repeated after each move before the world steps.
    Camera->GetCameraView(1.0f / 60.0f, View);
    Activator()->SetComponentTickEnabled(false); // only the focus poll updates the target here
    Activator()->SetInFocusMode(true);

    // The lever is placed after focus mode began and is in plain view, yet the first step must not
    // pick it: a new interactable alone does not cause a retarget.
    UInteractableComponent* Lever = Place(FVector(300, 0, 0));
    Step(0.1f);
    EXPECT_EQ(Activator()->GetTargetedInteractable(), nullptr) << "the view has not moved";

    // The straight distance is about 8.7 units, more than 7.5, so the move is judged on each axis
    // separately and not by its length.
    Camera->SetWorldLocation(FVector(5, 5, 5));
    Camera->GetCameraView(1.0f / 60.0f, View);
    Step(0.06f);
    EXPECT_EQ(Activator()->GetTargetedInteractable(), nullptr) << "5 units on each axis is below the 7.5 of a move";

    // Z goes from 5 to 13, which is 8 and over the limit, while X and Y only change by 5.
    Camera->SetWorldLocation(FVector(0, 0, 13));
    Camera->GetCameraView(1.0f / 60.0f, View);
    Step(0.06f);
    EXPECT_EQ(Activator()->GetTargetedInteractable(), Lever) << "8 units up since the last poll";

    // Out of focus mode the poll stops.
    Activator()->SetInFocusMode(false);
    // The tick has been off since the start of the test, so only a poll that was still running
    // could pick the lever again after the 100 unit move below.
    Activator()->ClearTarget();
    Camera->SetWorldLocation(FVector(0, 0, 100));
    Camera->GetCameraView(1.0f / 60.0f, View);
    Step(0.1f);
    EXPECT_EQ(Activator()->GetTargetedInteractable(), nullptr);
}
