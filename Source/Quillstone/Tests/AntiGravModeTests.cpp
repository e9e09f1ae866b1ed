// The anti-gravity mode through its real entry points, with recording doubles of the HUD, the shadowstep's
// transition service and the claw ride: the status table row by row, the frame's gravity, the prompts, the
// hand-overs, the edge planes the movement asks, and end of play during a surface update.
#include "Abilities/AbilitySystemComponent.h"
#include "Abilities/GameplayAbility.h"
#include "CharacterBaseAttributeSet.h"
#include "Characters/Components/QSCharacterAntiGravComponent.h"
#include "Characters/Components/QSCharacterClawRideComponent.h"
#include "Characters/Components/QSCharacterShadowstepComponent.h"
#include "Characters/Player/PlayerInputConfig.h"
#include "Framework/CapsuleComponent.h"
#include "Framework/Character.h"
#include "GameFramework/QuillstonePlayerControllerBase.h"
#include "Input/InputAction.h"
#include "Object/ClassRegistration.h"
#include "OstraCharacterMovement.h"
#include "TraversalTestScene.h"
#include "UI/QuillstoneHUDBase.h"
#include "VantrelAbilityTags.h"
#include "VantrelEffectTags.h"
#include "VantrelPlayerTags.h"

#include <condition_variable>
#include <future>
#include <thread>

using namespace testing;

namespace
{
// Runs the anti-gravity component's state machine against a small box scene, with doubles that
// record what it asks of the shadowstep, the claw ride and the HUD. The component is ticked by
// hand: one tick launches a surface update on a worker, the update writes its findings and a new
// status, and a later tick acts on them. The tests either let this cycle run or write the status
// and transition themselves to reach one row of the table. Doubles never finish a hand-over alone;
// a test ends it by broadcasting the event the component listens to. A held update makes the
// moment between launch and result observable.
struct FPowerTransitionCall
{
    FVector Location;
    FVector UpNormal;
    float PlayRate = 0.0f;
    bool bStopAntiGrav = false;
    FGameplayTag StepTag;
    // The kind of transition anti-gravity reports while the step starts (the step's tag follows it).
    EQuillstoneAntiGravTransitionType Kind = EQuillstoneAntiGravTransitionType::NoTransition;
};

class ATestAntiGravModeCharacter : public ACharacter
{
    QS_CLASS(ATestAntiGravModeCharacter, ACharacter)
};

// Takes the place of the real shadowstep: it accepts every power transition, records it and moves
// nobody. The transition then counts as running until a test calls End, which lets the status
// Transition be examined for as long as needed.
class UTestShadowstep : public UQSCharacterShadowstepComponent
{
    QS_CLASS(UTestShadowstep, UQSCharacterShadowstepComponent)
public:
    bool StartPowerTransition(bool, UNiagaraComponent*, UAnimMontage*, const FVector& Location, const FRotator&, const FOstraGeomRecordView&,
                              const FVector& UpNormal, float PlayRate, bool bStopAntiGrav, FGameplayTag StepTag) override
    {
        // Reads the transition type inside the call because that is the moment which matters: the
        // component may change it once the step has started, and a test looking later could not
        // tell.
        const UQSCharacterAntiGravComponent* AntiGrav = FindAntiGravComponent(GetOwner());
        Calls.push_back({Location, UpNormal, PlayRate, bStopAntiGrav, StepTag,
                         AntiGrav ? AntiGrav->GetTransitionType() : EQuillstoneAntiGravTransitionType::NoTransition});
        bInTransition = true;
        return true;
    }
    bool IsInPowerTransition() const override { return bInTransition; }
    // Clears the flag before the broadcast, so that a listener asking IsInPowerTransition from its
    // handler already sees the step as over.
    void End(bool bInterrupted)
    {
        bInTransition = false;
        GetEvents().OnShadowstepEnded.Broadcast(bInterrupted);
    }
    std::vector<FPowerTransitionCall> Calls;
    bool bInTransition = false;
};

class UTestClawRide : public UQSCharacterClawRideComponent
{
    QS_CLASS(UTestClawRide, UQSCharacterClawRideComponent)
public:
    // Records the start and does nothing else. The ride's end has to be broadcast by the test
    // through OnTransitionEnd.
    void StartFromAntiGrav(const FVector& Location, const FVector& Normal) override { Starts.push_back({Location, Normal}); }
    std::vector<std::pair<FVector, FVector>> Starts;
};

// Has no behaviour; the component finds it by its tag. Granting it is what makes the claw ride
// available to the character.
class UTestClawRideAbility : public UGameplayAbility
{
    QS_CLASS(UTestClawRideAbility, UGameplayAbility)
public:
    UTestClawRideAbility() { AbilityTags.AddTag(TAG_Abilities_ClawRide); }
};

struct FPromptCall
{
    bool bEnabled = false;
    FActionPrompt First;
    FString FirstKey;
    FActionPrompt Second;
    FString SecondKey;
};

class ATestPromptHUD : public AQuillstoneHUDBase
{
    QS_CLASS(ATestPromptHUD, AQuillstoneHUDBase)
public:
    void SetInputPromptEnabled(bool bEnabled, const FActionPrompt& Action, const FText& PromptText, const FActionPrompt& SecondAction,
                               const FText& SecondPromptText) override
    {
        // Keeps the string table key and not the shown text, so that the checks don't depend on a
        // language or on loaded tables. Text from any other source is kept as an empty key.
        Calls.push_back({bEnabled, Action, PromptText.IsFromStringTable() ? PromptText.GetKey() : FString(), SecondAction,
                         SecondPromptText.IsFromStringTable() ? SecondPromptText.GetKey() : FString()});
    }
    std::vector<FPromptCall> Calls;
};

class ATestPromptController : public AQuillstonePlayerControllerBase
{
    QS_CLASS(ATestPromptController, AQuillstonePlayerControllerBase)
public:
    // Lets a test choose whether the owner counts as locally controlled, without a network or a
    // local player.
    bool IsLocalController() const override { return bLocal; }
    void SetHUD(AHUD* HUD) { MyHUD = HUD; }
    bool bLocal = true;
};

// Holds each surface update at its start until the test lets it go.
class UHeldAntiGrav : public UQSCharacterAntiGravComponent
{
    QS_CLASS(UHeldAntiGrav, UQSCharacterAntiGravComponent)
public:
    void RunSurfaceUpdate() override
    {
        // Counted before the lock, on the worker, while the test reads it from its own thread;
        // this is why the counter is atomic.
        ++Runs;
        {
            // The block ends the lock's life before the real update runs, so the update never
            // works under this mutex and Release or WaitUntilStarted can't be held up by it.
            std::unique_lock Guard(Mutex);
            bStarted = true;
            Changed.notify_all();
            // Waiting gives the mutex up, which is what lets the test thread enter
            // WaitUntilStarted and Release. The predicate makes an update that starts after
            // Release pass at once.
            Changed.wait(Guard, [this] { return !bHold; });
        }
        UQSCharacterAntiGravComponent::RunSurfaceUpdate();
    }
    // Returns as soon as one update has reached its start. The flag is never cleared here, so a
    // test that wants to see a further start has to reset bStarted itself.
    void WaitUntilStarted()
    {
        std::unique_lock Guard(Mutex);
        Changed.wait(Guard, [this] { return bStarted; });
    }
    void Release()
    {
        std::lock_guard Guard(Mutex);
        bHold = false;
        Changed.notify_all();
    }
    std::mutex Mutex;
    std::condition_variable Changed;
    // Holding is the default of the class; the fixture turns it off, and the tests that need a
    // held update turn it on again before the first tick.
    bool bHold = true;
    bool bStarted = false;
    std::atomic<int32> Runs{0};
};

const FVector WallNormal(-1, 0, 0);
} // namespace

QS_IMPLEMENT_CLASS(ATestAntiGravModeCharacter, "QuillstoneTests")
QS_IMPLEMENT_CLASS(UTestShadowstep, "QuillstoneTests")
QS_IMPLEMENT_CLASS(UTestClawRide, "QuillstoneTests")
QS_IMPLEMENT_CLASS(UTestClawRideAbility, "QuillstoneTests")
QS_IMPLEMENT_CLASS(ATestPromptHUD, "QuillstoneTests")
QS_IMPLEMENT_CLASS(ATestPromptController, "QuillstoneTests")
QS_IMPLEMENT_CLASS(UHeldAntiGrav, "QuillstoneTests")

// A wall whose face is the plane x = 0 (facing -X), 4 m high and 8 m wide, standing on the ground; the character
// stands against it 2 m up.
class AntiGravModeTest : public FTraversalSceneTest
{
protected:
    void SetUp() override
    {
        FTraversalSceneTest::SetUp();
        AddBox(FVector(0, 0, -10), FVector(2000, 2000, 10));
        // Centre and half extents: x runs from 0 to 400, y from -400 to 400 and z from 0 to 400.
        // The floor box above ends at z = 0, so the wall stands right on it.
        AddBox(FVector(200, 0, 200), FVector(200, 400, 200));
        // Must precede the spawn, since the movement component is created together with the
        // character.
        ACharacter::SetDefaultSubobjectClass<ATestAntiGravModeCharacter, UOstraCharacterMovement>(ACharacter::CharacterMovementComponentName);
        Character = World()->SpawnActor<ATestAntiGravModeCharacter>();
        // 3 m up the wall: beyond the ground-corner distance.
        Character->GetCapsuleComponent()->SetCapsuleSize(30.0f, 90.0f);
        // With a radius of 30 the capsule ends at x = -1, which leaves a gap of 1 to the wall
        // instead of starting in contact with it.
        Character->SetActorLocation(FVector(-31, 0, 300));
        Movement = Cast<UOstraCharacterMovement>(Character->GetCharacterMovement());
        Abilities = Cast<UAbilitySystemComponent>(Character->AddComponentByClass(UAbilitySystemComponent::StaticClass()));
        Abilities->InitAbilityActorInfo(Character, Character);
        Abilities->AddLooseGameplayTag(TAG_Player_IsVampire);
        // The attribute set has to be there before the stamina is set. A full 100 keeps the lack
        // of stamina out of every test but the one that sets it to 0.
        Abilities->AddAttributeSetSubobject(NewObject<UCharacterBaseAttributeSet>(Abilities));
        Abilities->SetNumericAttributeBase(UCharacterBaseAttributeSet::GetStaminaAttribute(), 100.0f);
        Shadowstep = Cast<UTestShadowstep>(Character->AddComponentByClass(UTestShadowstep::StaticClass()));
        Ride = Cast<UTestClawRide>(Character->AddComponentByClass(UTestClawRide::StaticClass()));
        AntiGrav = Cast<UHeldAntiGrav>(Character->AddComponentByClass(UHeldAntiGrav::StaticClass()));
        // Without this the first launched update would wait for a Release that most tests never
        // call, and waiting for the tasks to go idle would not return.
        AntiGrav->bHold = false;
        AntiGrav->StringTableId = FName("Traversal");

        Controller = World()->SpawnActor<ATestPromptController>();
        HUD = World()->SpawnActor<ATestPromptHUD>();
        Controller->SetHUD(HUD);
        auto* Input = NewObject<UPlayerInputConfig>(Controller);
        // The same pointers are kept in the fixture, so that a prompt's action can be compared by
        // identity.
        Input->CrouchInputAction = Crouch = NewObject<UInputAction>(Input);
        Input->JumpInputAction = Jump = NewObject<UInputAction>(Input);
        Controller->PlayerInputConfig = Input;
        // Comes last, when the character, the HUD and the input actions are all in place.
        Controller->Possess(Character);
    }

    // Built as a sphere sweep of radius 30 would report it: the location 30 off the face, the
    // impact point on the face at x = 0.
    FOstraGeomRecordView WallHit() const { return {FVector(-30, 0, 300), FVector(0, 0, 300), WallNormal, true, false}; }
    void Enter() { AntiGrav->EnterAntiGravMode(WallHit(), WallNormal); }
    // Ticks only this component. The world doesn't advance, so the character stays where a test
    // puts it and no frame passes unnoticed.
    void Tick(float DeltaTime = 1.0f / 30.0f) { AntiGrav->TickComponent(DeltaTime, ELevelTick::LEVELTICK_All); }
    // One tick that launches the update, then its end.
    void TickAndFinishUpdate()
    {
        Tick();
        FTasks::WaitUntilIdle();
    }
    void GrantClawRide() { Abilities->GiveAbility(FGameplayAbilitySpec(UTestClawRideAbility::StaticClass())); }

    ACharacter* Character = nullptr;
    UOstraCharacterMovement* Movement = nullptr;
    UAbilitySystemComponent* Abilities = nullptr;
    UTestShadowstep* Shadowstep = nullptr;
    UTestClawRide* Ride = nullptr;
    UHeldAntiGrav* AntiGrav = nullptr;
    ATestPromptController* Controller = nullptr;
    ATestPromptHUD* HUD = nullptr;
    const UInputAction* Crouch = nullptr;
    const UInputAction* Jump = nullptr;
};

// --- the status table, one test per row ---

TEST_F(AntiGravModeTest, StatusOffToReadyOnEntry)
{
    EXPECT_FALSE(AntiGrav->GetAntiGravModeEnabled());
    Enter();
    EXPECT_EQ(AntiGrav->GetAntiGravModeStatus(), EQSAntiGravModeStatus::Ready);
    // The entry asks for one update by itself. Otherwise a character standing still would never
    // have its surface examined.
    EXPECT_TRUE(AntiGrav->bFirstUpdatePending);
}

TEST_F(AntiGravModeTest, StatusReadyToBusyWhenTheTickLaunchesAnUpdate)
{
    // Set before the entry, so that the very first update stops at its start and Busy can be read
    // without a race.
    AntiGrav->bHold = true;
    Enter();
    Tick();
    AntiGrav->WaitUntilStarted();
    EXPECT_EQ(AntiGrav->GetAntiGravModeStatus(), EQSAntiGravModeStatus::Busy);
    EXPECT_FALSE(AntiGrav->bFirstUpdatePending);
    Tick();
    EXPECT_EQ(AntiGrav->GetAntiGravModeStatus(), EQSAntiGravModeStatus::Busy) << "a busy tick launches nothing and changes nothing";
    // Needed before the test ends: the worker uses the component and its mutex, so it has to
    // finish while both exist.
    AntiGrav->Release();
    FTasks::WaitUntilIdle();
}

TEST_F(AntiGravModeTest, StatusBusyToNoSurfaceHitThenOffOnTheNextTick)
{
    // Puts the character 600 from the wall while the entry still gets a record of the wall. The
    // entry takes the record as given; only the update looks at the real scene and finds nothing.
    Character->SetActorLocation(FVector(-600, 0, 200));
    Enter();
    TickAndFinishUpdate();
    // The worker only reports the loss. Ending the mode is left to the tick, where movement and
    // ability system are changed on the ticking thread.
    EXPECT_EQ(AntiGrav->GetAntiGravModeStatus(), EQSAntiGravModeStatus::NoSurfaceHit);
    Tick();
    EXPECT_FALSE(AntiGrav->GetAntiGravModeEnabled());
    EXPECT_EQ(AntiGrav->GetAntiGravModeStatus(), EQSAntiGravModeStatus::Undefined);
}

TEST_F(AntiGravModeTest, StatusBusyToAntiGravableSurfaceWhenTheUpdateFindsTheWall)
{
    Enter();
    TickAndFinishUpdate();
    EXPECT_EQ(AntiGrav->GetAntiGravModeStatus(), EQSAntiGravModeStatus::AntiGravableSurface);
    EXPECT_THAT(AntiGrav->TargetNormal, VectorNear(WallNormal, 1e-6));
    EXPECT_TRUE(AntiGrav->bFreeBelow) << "3 m up the wall goes on below";
}

TEST_F(AntiGravModeTest, StatusAntiGravableSurfaceToReadyWhenNoTransitionIsTaken)
{
    Enter();
    TickAndFinishUpdate();
    Tick();
    EXPECT_EQ(AntiGrav->GetAntiGravModeStatus(), EQSAntiGravModeStatus::Ready);
    EXPECT_TRUE(AntiGrav->GetAntiGravModeEnabled());
    EXPECT_THAT(Shadowstep->Calls, IsEmpty());
}

TEST_F(AntiGravModeTest, StatusAntiGravableSurfaceToOffWhenTheUpdatedSurfaceIsWalkable)
{
    Enter();
    TickAndFinishUpdate();
    // Replaces the update's result by flat ground before the tick reads it. The tick judges the
    // target normal first, ends the mode and leaves gravity pointing down.
    AntiGrav->TargetNormal = FVector(0, 0, 1);
    Tick();
    EXPECT_FALSE(AntiGrav->GetAntiGravModeEnabled());
    EXPECT_EQ(Movement->GetGravityDirection(), FVector(0, 0, -1));
}

TEST_F(AntiGravModeTest, StatusAntiGravableSurfaceToTransitionWhenTheTickTakesARequestedCorner)
{
    Enter();
    TickAndFinishUpdate();
    // Fills in by hand what a corner test would have found, so that the tick has a transition to
    // take. The request alone would not do: without a transition type there is nothing to start.
    AntiGrav->Transition.Type = EQuillstoneAntiGravTransitionType::OutsideCorner;
    AntiGrav->Transition.TargetPoint = FVector(30, 430, 200);
    AntiGrav->Transition.TargetNormal = FVector(0, 1, 0);
    AntiGrav->Transition.TargetFacing = FVector(1, 0, 0);
    AntiGrav->RequestTransition();
    Tick();
    EXPECT_EQ(AntiGrav->GetAntiGravModeStatus(), EQSAntiGravModeStatus::Transition);
    ASSERT_THAT(Shadowstep->Calls, SizeIs(1));
    // The target point is the centre of the sphere of radius 30, while the step wants the
    // capsule's centre. The difference is 90 - 30 = 60 along the target normal, so y goes from 430
    // to 490.
    EXPECT_THAT(Shadowstep->Calls[0].Location, VectorNear(FVector(30, 490, 200), 1e-6)) << "the capsule centre above the target point";
    EXPECT_EQ(Shadowstep->Calls[0].UpNormal, FVector(0, 1, 0));
    EXPECT_FLOAT_EQ(Shadowstep->Calls[0].PlayRate, 0.4f);
    EXPECT_FALSE(Shadowstep->Calls[0].bStopAntiGrav);
    EXPECT_FALSE(AntiGrav->bTransitionRequested);
    // Both flags change as the step starts: the request is used up, so it can't fire twice, and a
    // new update is asked for because the old findings belong to the surface being left.
    EXPECT_TRUE(AntiGrav->bUpdateRequested);

    AntiGrav->RequestTransition();
    Tick();
    EXPECT_THAT(Shadowstep->Calls, SizeIs(1)) << "a second request waits until the status is Ready again";
}

TEST_F(AntiGravModeTest, StatusReadyToTransitionOnACeilingDropAndOnAClawRide)
{
    GrantClawRide();
    AntiGrav->EnterAntiGravMode({FVector(0, 0, 370), FVector(0, 0, 400), FVector(0, 0, -1), true, false}, FVector(0, 0, -1));
    // On a ceiling the cancel acts at once, without a tick: it starts a step that drops the
    // character and ends the mode, hence bStopAntiGrav is true here and false for the corner.
    AntiGrav->RequestCancelAntiGrav();
    EXPECT_EQ(AntiGrav->GetAntiGravModeStatus(), EQSAntiGravModeStatus::Transition);
    ASSERT_THAT(Shadowstep->Calls, SizeIs(1));
    EXPECT_FLOAT_EQ(Shadowstep->Calls[0].PlayRate, 0.35f);
    EXPECT_TRUE(Shadowstep->Calls[0].bStopAntiGrav);
    EXPECT_FALSE(AntiGrav->StartClawRide()) << "no claw ride from a ceiling";
    // Ends the ceiling's run completely, so that the entry on the wall below starts from off;
    // entering while the mode is on would change nothing.
    AntiGrav->StopAntiGravMode();

    Enter();
    // No tick runs here, so the flag that the launch of the first update would clear is cleared by
    // hand. The other tests that start a ride straight after an entry do the same.
    AntiGrav->bFirstUpdatePending = false;
    AntiGrav->RequestCancelAntiGrav();
    EXPECT_EQ(AntiGrav->GetAntiGravModeStatus(), EQSAntiGravModeStatus::Ready) << "no drop from a wall";
    EXPECT_TRUE(AntiGrav->StartClawRide());
    EXPECT_EQ(AntiGrav->GetAntiGravModeStatus(), EQSAntiGravModeStatus::Transition);
    ASSERT_THAT(Ride->Starts, SizeIs(1));
    // The ride starts from the location of the surface record, not from the actor's position,
    // which is 1 further from the wall.
    EXPECT_EQ(Ride->Starts[0].first, WallHit().Location);
}

TEST_F(AntiGravModeTest, StatusTransitionToReadyWhenAHandOverEndsWell)
{
    Enter();
    AntiGrav->RequestTransition();
    AntiGrav->Transition.Type = EQuillstoneAntiGravTransitionType::InsideCorner;
    // Puts the status where a finished update would leave it, without running one. The type
    // written above would otherwise be replaced by what the update finds.
    AntiGrav->Status = EQSAntiGravModeStatus::AntiGravableSurface;
    Tick();
    ASSERT_EQ(AntiGrav->GetAntiGravModeStatus(), EQSAntiGravModeStatus::Transition);
    Shadowstep->End(false);
    EXPECT_EQ(AntiGrav->GetAntiGravModeStatus(), EQSAntiGravModeStatus::Ready);

    GrantClawRide();
    AntiGrav->bFirstUpdatePending = false;
    // The ride goes down the wall, so there must be free wall below. An update normally finds this
    // out; here it is stated directly.
    AntiGrav->bFreeBelow = true;
    ASSERT_TRUE(AntiGrav->StartClawRide());
    int32 Ended = 0;
    AntiGrav->OnAntiGravTransitionEnded.AddLambda([&Ended] { ++Ended; });
    // The arguments are whether the hand-over was interrupted and whether the character is now
    // riding. With both false the character is still on the wall, so the mode goes back to Ready
    // and tells its own listeners once.
    Ride->GetEvents().OnTransitionEnd.Broadcast(false, false);
    EXPECT_EQ(AntiGrav->GetAntiGravModeStatus(), EQSAntiGravModeStatus::Ready);
    EXPECT_EQ(Ended, 1);
}

TEST_F(AntiGravModeTest, StatusTransitionToOffWhenInterruptedOrTheRideTookOver)
{
    // Each row names how a hand-over ends. The ride rows show that riding alone ends the mode,
    // interrupted or not; the first shows that an interrupted shadowstep does so as well.
    struct FCase
    {
        const char* Name;
        bool bRide;
        bool bInterrupted;
        bool bRiding;
    };
    const FCase Cases[] = {{"shadowstep interrupted", false, true, false}, {"ride interrupted on the ride", true, true, true},
                           {"the ride took over", true, false, true}};
    GrantClawRide();
    for (const FCase& Case : Cases)
    {
        // Every row leaves the mode off, so this is a real entry in each round and no state is
        // carried from one row to the next.
        Enter();
        AntiGrav->bFirstUpdatePending = false;
        if (Case.bRide)
        {
            AntiGrav->bFreeBelow = true;
            ASSERT_TRUE(AntiGrav->StartClawRide()) << Case.Name;
            Ride->GetEvents().OnTransitionEnd.Broadcast(Case.bInterrupted, Case.bRiding);
        }
        else
        {
            // The shadowstep row needs the mode to begin as part of a step. It stops first and
            // marks a step as running, so that BeginSurfaceTransition binds to the step's end and
            // waits in Transition.
            AntiGrav->StopAntiGravMode();
            Shadowstep->bInTransition = true;
            AntiGrav->BeginSurfaceTransition(WallHit(), WallNormal, EQuillstoneAntiGravStartTransitionType::Shadowstep);
            ASSERT_EQ(AntiGrav->GetAntiGravModeStatus(), EQSAntiGravModeStatus::Transition) << Case.Name;
            Shadowstep->End(Case.bInterrupted);
        }
        EXPECT_FALSE(AntiGrav->GetAntiGravModeEnabled()) << Case.Name;
        EXPECT_EQ(AntiGrav->GetAntiGravModeStatus(), EQSAntiGravModeStatus::Undefined) << Case.Name;
    }
}

TEST_F(AntiGravModeTest, StatusAnyToOffOnStop)
{
    Enter();
    TickAndFinishUpdate();
    AntiGrav->StopAntiGravMode();
    EXPECT_EQ(AntiGrav->GetAntiGravModeStatus(), EQSAntiGravModeStatus::Undefined);
    EXPECT_THAT(Movement->GetMovementModifiers(), IsEmpty());
    EXPECT_FALSE(Movement->IsInAntiGravityMode());
    // The edge planes belong to the surface that was left and would otherwise block the movement
    // on the next one.
    EXPECT_THAT(AntiGrav->EdgePlanes, IsEmpty());
}

// --- the frame ---

TEST_F(AntiGravModeTest, TheTickTurnsGravityAgainstTheNormalEveryFrameAndBackOnceOff)
{
    Enter();
    // Puts gravity back to the world's down after the entry, so that the next check can only pass
    // if the tick itself turned it. The same is done once more before the second tick.
    Movement->SetGravityDirection(FVector(0, 0, -1));
    Tick();
    EXPECT_EQ(Movement->GetGravityDirection(), -WallNormal);
    FTasks::WaitUntilIdle();
    // The update has ended by now and its result is about to be consumed. Gravity is disturbed
    // again at this point to show that it is set on such a frame too, not just on the launching
    // one.
    Movement->SetGravityDirection(FVector(0, 0, -1));
    Tick();
    EXPECT_THAT(Movement->GetGravityDirection(), VectorNear(-WallNormal, 1e-9)) << "again on the next frame that reaches it";
    AntiGrav->StopAntiGravMode();
    Tick();
    EXPECT_EQ(Movement->GetGravityDirection(), FVector(0, 0, -1));
}

TEST_F(AntiGravModeTest, StandingStillLaunchesNoUpdateAfterTheFirst)
{
    Enter();
    // Four frames with a finished update after each give the tick every chance to launch again.
    // Only the update owed to the entry runs, because neither position nor input changes.
    for (int32 Frame = 0; Frame < 4; ++Frame)
    {
        Tick();
        FTasks::WaitUntilIdle();
    }
    EXPECT_EQ(AntiGrav->Runs.load(), 1);
    EXPECT_TRUE(AntiGrav->GetAntiGravModeEnabled());
}

TEST_F(AntiGravModeTest, OutOfStaminaOnAWallWithGroundBelowDropsThroughAGroundCorner)
{
    // Grants the ride so that the empty list of starts at the end means something: it was
    // available and the component still chose the step to the ground.
    GrantClawRide();
    // Standing against the wall, its capsule's foot at the ground.
    Character->SetActorLocation(FVector(-31, 0, 89));
    // Without the corner tests the ground below is not taken by itself.
    AntiGrav->bEnableCornerTransitionTest = false;
    Enter();
    TickAndFinishUpdate();
    // This tick consumes the first update. The character is still on the wall with full stamina,
    // and bFreeBelow is false, since the capsule's foot at 89 - 90 = -1 has already reached the
    // ground.
    Tick();
    ASSERT_FALSE(AntiGrav->bFreeBelow) << "the ground lies right below";
    Abilities->SetNumericAttributeBase(UCharacterBaseAttributeSet::GetStaminaAttribute(), 0.0f);
    // The empty stamina is noticed by the tick itself, without a request from the player. As the
    // ground is right below, the way out is the ground corner step, which ends the mode.
    Tick();
    ASSERT_THAT(Shadowstep->Calls, SizeIs(1));
    EXPECT_EQ(Shadowstep->Calls[0].StepTag, TAG_Traversal_Shadowstep_GroundCorner.GetTag());
    EXPECT_TRUE(Shadowstep->Calls[0].bStopAntiGrav);
    EXPECT_THAT(Ride->Starts, IsEmpty());
    EXPECT_EQ(AntiGrav->GetAntiGravModeStatus(), EQSAntiGravModeStatus::Transition);
}

TEST_F(AntiGravModeTest, EndOfPlayDuringAnUpdateWaitsForItAndLaunchesNoMore)
{
    AntiGrav->bHold = true;
    Enter();
    Tick();
    AntiGrav->WaitUntilStarted();
    // EndPlay blocks until the held update is done, and this thread is the one that has to release
    // it. Calling EndPlay here directly would wait for ever.
    auto Ended = std::async(std::launch::async, [this] { AntiGrav->EndPlay(EEndPlayReason::Destroyed); });
    EXPECT_EQ(Ended.wait_for(std::chrono::milliseconds(0)), std::future_status::timeout) << "end of play waits for the update";
    AntiGrav->Release();
    Ended.wait();
    EXPECT_FALSE(AntiGrav->IsSurfaceUpdateInFlight());
    // Cleared so that any later update would show itself by setting it again. The status is put
    // back to Ready because a Busy or ended mode would launch nothing for another reason.
    AntiGrav->bStarted = false;
    AntiGrav->Status = EQSAntiGravModeStatus::Ready;
    Tick();
    EXPECT_FALSE(AntiGrav->bStarted);
    EXPECT_NE(AntiGrav->GetAntiGravModeStatus(), EQSAntiGravModeStatus::Busy);
}

// --- prompts ---

TEST_F(AntiGravModeTest, PromptsFollowTheTableAndReachTheHUDOnlyOnAChange)
{
    // One row of the prompt table. The actions are pointers to the fixture's pointers, null where
    // no action is expected, and the keys name the string table entries. The state is the value
    // kept in PromptState.
    struct FCase
    {
        const char* Name;
        bool bCeiling;
        bool bCorner;
        bool bRideDisabled;
        uint8 State;
        const UInputAction* const* First;
        const char* FirstKey;
        const UInputAction* const* Second;
        const char* SecondKey;
    };
    // Crouch takes the first slot and the corner's jump the second. When the ride is disabled the
    // jump moves up into the first slot, and with no corner either nothing is left to show, which
    // is state 0.
    const FCase Cases[] = {
        {"wall", false, false, false, 1, &Crouch, "ClawRideStartFromLLD", nullptr, ""},
        {"wall with a corner", false, true, false, 2, &Crouch, "ClawRideStartFromLLD", &Jump, "AntiGravTurnCorner"},
        {"ceiling", true, false, false, 3, &Crouch, "ClawRideStartFromLLD_Human", nullptr, ""},
        {"ceiling with a corner", true, true, false, 4, &Crouch, "ClawRideStartFromLLD_Human", &Jump, "AntiGravTurnCorner"},
        {"ride disabled, corner", false, true, true, 5, &Jump, "AntiGravTurnCorner", nullptr, ""},
        {"ride disabled, no corner", false, false, true, 0, nullptr, "", nullptr, ""},
    };
    for (const FCase& Case : Cases)
    {
        // Ends the previous row's mode, which also returns the prompt to state 0. Each row then
        // starts from the same shown state, and the entry below is a real one.
        AntiGrav->StopAntiGravMode();
        Abilities->SetLooseGameplayTagCount(TAG_CharDev_ClawRideDisabled, Case.bRideDisabled ? 1 : 0);
        if (Case.bCeiling)
        {
            AntiGrav->EnterAntiGravMode({FVector(0, 0, 370), FVector(0, 0, 400), FVector(0, 0, -1), true, false}, FVector(0, 0, -1));
        }
        else
        {
            Enter();
        }
        AntiGrav->Transition.Type = Case.bCorner ? EQuillstoneAntiGravTransitionType::OutsideCorner : EQuillstoneAntiGravTransitionType::NoTransition;
        // The stop above may have sent a call that hides the last prompt. Clearing here leaves
        // just the calls of the two updates, of which only the first may reach the HUD.
        HUD->Calls.clear();
        AntiGrav->UpdateTransitionPrompt();
        AntiGrav->UpdateTransitionPrompt();
        EXPECT_EQ(AntiGrav->PromptState, Case.State) << Case.Name;
        if (Case.State == 0)
        {
            // After the stop the HUD already shows nothing, so moving to state 0 is no change and
            // has to stay silent.
            EXPECT_THAT(HUD->Calls, IsEmpty()) << Case.Name << ": state 0 was shown already";
            continue;
        }
        ASSERT_THAT(HUD->Calls, SizeIs(1)) << Case.Name;
        const FPromptCall& Call = HUD->Calls[0];
        EXPECT_TRUE(Call.bEnabled) << Case.Name;
        EXPECT_EQ(Call.First.Action, Case.First ? *Case.First : nullptr) << Case.Name;
        EXPECT_EQ(Call.First.DirectionMask, 0) << Case.Name;
        EXPECT_EQ(Call.FirstKey, Case.FirstKey) << Case.Name;
        EXPECT_EQ(Call.Second.Action, Case.Second ? *Case.Second : nullptr) << Case.Name;
        EXPECT_EQ(Call.SecondKey, Case.SecondKey) << Case.Name;
    }
    HUD->Calls.clear();
    Abilities->SetLooseGameplayTagCount(TAG_CharDev_ClawRideDisabled, 0);
    // The last row left the mode on, so this entry changes nothing. It is the enabled ride that
    // makes the next update show the wall's prompt, from state 0 to state 1.
    Enter();
    AntiGrav->Transition.Type = EQuillstoneAntiGravTransitionType::NoTransition;
    AntiGrav->UpdateTransitionPrompt();
    AntiGrav->StopAntiGravMode();
    // The first call shows the prompt and the second, sent by the stop, hides it. A hidden prompt
    // carries no action.
    ASSERT_THAT(HUD->Calls, SizeIs(2));
    EXPECT_FALSE(HUD->Calls[1].bEnabled) << "the stop hides the prompt";
    EXPECT_EQ(HUD->Calls[1].First.Action, nullptr);
}

TEST_F(AntiGravModeTest, NoPromptGoesToTheHUDOfAnOwnerThatIsNotLocallyControlled)
{
    Controller->bLocal = false;
    Enter();
    AntiGrav->UpdateTransitionPrompt();
    // The state is worked out all the same; only the call to the HUD is left out for an owner that
    // isn't local.
    EXPECT_EQ(AntiGrav->PromptState, 1);
    EXPECT_THAT(HUD->Calls, IsEmpty());
}

// --- hand-overs ---

TEST_F(AntiGravModeTest, AShadowstepHandOverBindsOnceAndIsUnboundAtItsEnd)
{
    // Makes the shadowstep look as if it were already under way, as it is when it hands the
    // surface over. This decides whether the component waits for its end.
    Shadowstep->bInTransition = true;
    AntiGrav->BeginSurfaceTransition(WallHit(), WallNormal, EQuillstoneAntiGravStartTransitionType::Shadowstep);
    EXPECT_EQ(AntiGrav->GetAntiGravModeStatus(), EQSAntiGravModeStatus::Transition);
    EXPECT_EQ(AntiGrav->Transition.StartType, EQuillstoneAntiGravStartTransitionType::Shadowstep);
    EXPECT_EQ(AntiGrav->Transition.FromSurface, EQuillstoneAntiGravSurfaceType::Ground);
    EXPECT_EQ(AntiGrav->Transition.ToSurface, EQuillstoneAntiGravSurfaceType::Wall);
    EXPECT_EQ(Shadowstep->GetEvents().OnShadowstepEnded.Num(), 1);
    // A cancel in the middle of the hand-over must not add a second listener, or the end of the
    // step would be handled twice.
    AntiGrav->RequestCancelAntiGrav();
    EXPECT_EQ(Shadowstep->GetEvents().OnShadowstepEnded.Num(), 1);
    int32 Ended = 0;
    AntiGrav->OnAntiGravTransitionEnded.AddLambda([&Ended] { ++Ended; });
    Shadowstep->End(false);
    // The listener goes with the end it waited for. If it stayed, the end of any later, unrelated
    // shadowstep would change this mode's status.
    EXPECT_EQ(Shadowstep->GetEvents().OnShadowstepEnded.Num(), 0);
    EXPECT_EQ(Ended, 1);
    EXPECT_EQ(AntiGrav->GetAntiGravModeStatus(), EQSAntiGravModeStatus::Ready);

    AntiGrav->StopAntiGravMode();
    // Same start type, but no step is running. Nobody would ever broadcast an end, so waiting
    // would leave the mode stuck in Transition; it goes to Ready at once.
    Shadowstep->bInTransition = false;
    AntiGrav->BeginSurfaceTransition(WallHit(), WallNormal, EQuillstoneAntiGravStartTransitionType::Shadowstep);
    EXPECT_EQ(Shadowstep->GetEvents().OnShadowstepEnded.Num(), 0) << "no shadowstep transition runs: nothing to wait for";
    EXPECT_EQ(AntiGrav->GetAntiGravModeStatus(), EQSAntiGravModeStatus::Ready);
}

TEST_F(AntiGravModeTest, AClawRideHandOverIsUnboundOnEveryEnd)
{
    // Both outcomes are tried because they take different ways, back to Ready or off, and the
    // listener has to be gone after either.
    for (const bool bInterrupted : {false, true})
    {
        AntiGrav->StopAntiGravMode();
        AntiGrav->BeginSurfaceTransition(WallHit(), WallNormal, EQuillstoneAntiGravStartTransitionType::ClawRide);
        EXPECT_EQ(AntiGrav->Transition.FromSurface, EQuillstoneAntiGravSurfaceType::Wall);
        EXPECT_EQ(Ride->GetEvents().OnTransitionEnd.Num(), 1);
        Ride->GetEvents().OnTransitionEnd.Broadcast(bInterrupted, false);
        EXPECT_EQ(Ride->GetEvents().OnTransitionEnd.Num(), 0) << bInterrupted;
    }
}

TEST_F(AntiGravModeTest, AStartIsRefusedOnWalkableGroundUnderTheBlockedTagAndInDaylightAsAHuman)
{
    // Four starts with one reason each. The character is still a vampire for the first two, so
    // daylight doesn't matter there and the refusals come from the flat normal and from the tag.
    // Then the tag is cleared and it becomes a human, who is refused by day and accepted at night.
    AntiGrav->OnDayPhaseChanged(EDayPhase::Day);
    AntiGrav->BeginSurfaceTransition({FVector(0, 0, 30), FVector(0, 0, 0), FVector(0, 0, 1), true, false}, FVector(0, 0, 1),
                                     EQuillstoneAntiGravStartTransitionType::None);
    EXPECT_FALSE(AntiGrav->GetAntiGravModeEnabled());
    Abilities->AddLooseGameplayTag(TAG_Traversal_Blocked);
    AntiGrav->BeginSurfaceTransition(WallHit(), WallNormal, EQuillstoneAntiGravStartTransitionType::None);
    EXPECT_FALSE(AntiGrav->GetAntiGravModeEnabled());
    Abilities->SetLooseGameplayTagCount(TAG_Traversal_Blocked, 0);
    Abilities->SetLooseGameplayTagCount(TAG_Player_IsVampire, 0);
    AntiGrav->BeginSurfaceTransition(WallHit(), WallNormal, EQuillstoneAntiGravStartTransitionType::None);
    EXPECT_FALSE(AntiGrav->GetAntiGravModeEnabled());
    AntiGrav->OnDayPhaseChanged(EDayPhase::Night);
    AntiGrav->BeginSurfaceTransition(WallHit(), WallNormal, EQuillstoneAntiGravStartTransitionType::None);
    EXPECT_TRUE(AntiGrav->GetAntiGravModeEnabled());
}

// --- edge planes ---

TEST_F(AntiGravModeTest, TheMovementAsksTheEdgePlanesThroughTheRegisteredDetector)
{
    Enter();
    // The second entry finds the mode on. A second registration would make the movement ask the
    // same planes twice for each sweep and leave one behind after the stop.
    Enter();
    ASSERT_THAT(Movement->GetMovementModifiers(), SizeIs(1)) << "registered once";
    // An edge 50 ahead along +Z, blocking movement coming from below.
    AntiGrav->EdgePlanes.push_back({FVector(-30, 0, 250), FVector(0, 0, -1), FVector(0, 0, -1)});
    const FCollisionShape Sphere = FCollisionShape::MakeSphere(20.0f);
    FHitResult Hit;
    // The centre starts 50 before the plane at z = 250, and the radius of 20 brings contact after
    // 50 - 20 = 30 of the 100, hence the time 0.3. The location is the centre at that time, 200 +
    // 30 = 230, and the impact point is on the plane.
    ASSERT_TRUE(AntiGrav->SweepEdgePlanes(Sphere, FVector(-30, 0, 200), FVector(0, 0, 100), Hit));
    EXPECT_TRUE(Hit.bBlockingHit);
    EXPECT_FLOAT_EQ(Hit.Time, 0.3f) << "the sphere's surface meets the plane after 30 of the 100";
    EXPECT_THAT(Hit.Location, VectorNear(FVector(-30, 0, 230), 1e-6));
    EXPECT_THAT(Hit.ImpactPoint, VectorNear(FVector(-30, 0, 250), 1e-6));
    EXPECT_EQ(Hit.Normal, FVector(0, 0, -1));
    EXPECT_EQ(Hit.ImpactNormal, FVector(0, 0, -1));
    EXPECT_FALSE(AntiGrav->SweepEdgePlanes(Sphere, FVector(-30, 0, 200), FVector(0, 0, -100), Hit)) << "moving away";
    EXPECT_FALSE(AntiGrav->SweepEdgePlanes(Sphere, FVector(-30, 0, 200), FVector(0, 100, 0), Hit)) << "parallel";
    // Contact needs 30 of travel and this move has only 20.
    EXPECT_FALSE(AntiGrav->SweepEdgePlanes(Sphere, FVector(-30, 0, 200), FVector(0, 0, 20), Hit)) << "short of it";
    // Starts 10 from the plane, less than the radius of 20. The hit is reported at time 0 instead
    // of a negative one, so the movement stops where it is.
    ASSERT_TRUE(AntiGrav->SweepEdgePlanes(Sphere, FVector(-30, 0, 240), FVector(0, 0, 5), Hit));
    EXPECT_EQ(Hit.Time, 0.0f) << "already within the radius";
    // A step carries the character across the very edge the planes guard, so they must not block
    // it.
    AntiGrav->Status = EQSAntiGravModeStatus::Transition;
    EXPECT_FALSE(AntiGrav->SweepEdgePlanes(Sphere, FVector(-30, 0, 200), FVector(0, 0, 100), Hit)) << "nothing during a transition";
    AntiGrav->StopAntiGravMode();
    EXPECT_THAT(Movement->GetMovementModifiers(), IsEmpty());
}

TEST_F(AntiGravModeTest, EdgePlanesKeepOnePerStrideAndDirectionAndArePrunedBehind)
{
    const FVector N = WallNormal;
    // With a stride of 35 the second plane, 20 beside the first and facing the same way, is
    // dropped. The third has the same point as the second but another direction, and the fourth
    // lies 60 from the first, so both are kept.
    AntiGrav->AddEdgePlane({FVector(-30, 0, 250), FVector(0, 0, 1), FVector(0, 0, -1)}, N, 35.0f);
    AntiGrav->AddEdgePlane({FVector(-30, 20, 250), FVector(0, 0, 1), FVector(0, 0, -1)}, N, 35.0f);
    AntiGrav->AddEdgePlane({FVector(-30, 20, 250), FVector(0, 1, 0), FVector(0, -1, 0)}, N, 35.0f);
    AntiGrav->AddEdgePlane({FVector(-30, 60, 250), FVector(0, 0, 1), FVector(0, 0, -1)}, N, 35.0f);
    EXPECT_THAT(AntiGrav->EdgePlanes, SizeIs(3)) << "only the near plane of the same direction is dropped";
    // 100 below the +Z edge and walking further away from it: out of reach.
    AntiGrav->PruneEdgePlanes(FVector(-30, 0, 150), N, FVector(0, 0, -1), 70.0f);
    EXPECT_THAT(AntiGrav->EdgePlanes, SizeIs(1));
    EXPECT_EQ(AntiGrav->EdgePlanes[0].Normal, FVector(0, -1, 0));
}

TEST_F(AntiGravModeTest, AWorkerTestOfThisComponentTakesNoLockWhileTheGameThreadHoldsIt)
{
    // Held by this thread until the test ends. The worker runs the same tests a surface update
    // uses, and if one of them took this lock, Worker.get() below would never return.
    std::lock_guard Guard(AntiGrav->GetLock());
    auto Worker = std::async(std::launch::async, [this] {
        // Each worker has a processor of its own; the sweep's records live in it, and the
        // component is only asked to judge them.
        FOstraGeomProcessor Geom = MakeProcessor();
        const int32 Hit = SweepSphere(Geom, FVector(-300, 0, 200), FVector(100, 0, 200));
        FVector Location, Normal;
        EQuillstoneAntiGravSurfaceType Type = EQuillstoneAntiGravSurfaceType::Ground;
        FAntiGravTransitionCandidate Transition;
        AntiGrav->TestCorner(Geom, Capsule, Geom.GetRecord(Hit).Location, WallNormal, FVector(0, 0, -1), {0.0f, 251.0f, {}}, Transition);
        return AntiGrav->GetSnappedSurfaceNormal(Geom, Capsule, Hit, Location, Normal, Type);
    });
    EXPECT_TRUE(Worker.get());
}

// The corner and ledge tests look along the player's input on the wall, whichever way it points.
TEST_F(AntiGravModeTest, TheSurfaceUpdateLooksAlongTheInputOnTheWall)
{
    Enter();
    // One frame turns gravity into the wall, towards +X. The movement needs this before the input
    // below can be understood as lying on the wall's face.
    Tick();
    FTasks::WaitUntilIdle();
    ASSERT_THAT(Movement->GetGravityDirection(), VectorNear(FVector(1, 0, 0), 1e-9));
    // Makes the movement do its work inside TickComponent, so that the input has been taken in
    // when the component's tick reads it.
    Movement->bAsync = false;
    // Up, down, sideways and slanting, all in the plane of the wall. The last one is normalised
    // because the result is compared as a unit vector.
    for (const FVector& Input : {FVector(0, 0, 1), FVector(0, 0, -1), FVector(0, 1, 0), FVector(0, -1, 1).GetSafeNormal()})
    {
        // Two frames: a turn of the stick through its centre reads as one frame without input.
        for (int32 Frame = 0; Frame < 2; ++Frame)
        {
            Character->AddMovementInput(Input, 1.0f);
            Movement->TickComponent(1.0f / 30.0f, ELevelTick::LEVELTICK_All);
        }
        TickAndFinishUpdate();
        EXPECT_THAT(AntiGrav->InputDirection, VectorNear(Input, 1e-6)) << Input;
    }
}

// --- round an outside corner ---

TEST_F(AntiGravModeTest, FacingRoundAnOutsideCornerTheRequestedTransitionLandsOnTheNextWall)
{
    // 50 from the wall's end at y = 400, facing along the wall towards it.
    Character->SetActorLocation(FVector(-31, 350, 300));
    // Yaw 90 is +Y, towards the near end. No input is given in this test, so the facing is what
    // points the corner test that way.
    Character->SetActorRotation(FRotator(0, 90, 0));
    AntiGrav->BeginSurfaceTransition({FVector(-30, 350, 360), FVector(0, 350, 360), WallNormal, true, false}, WallNormal,
                                     EQuillstoneAntiGravStartTransitionType::None);
    ASSERT_TRUE(AntiGrav->GetAntiGravModeEnabled());
    TickAndFinishUpdate();
    ASSERT_EQ(AntiGrav->Transition.Type, EQuillstoneAntiGravTransitionType::OutsideCorner);
    EXPECT_THAT(AntiGrav->Transition.TargetNormal, VectorNear(FVector(0, 1, 0), 1e-6));

    AntiGrav->RequestTransition();
    Tick();
    ASSERT_THAT(Shadowstep->Calls, SizeIs(1));
    const FPowerTransitionCall& Call = Shadowstep->Calls[0];
    EXPECT_EQ(Call.UpNormal, FVector(0, 1, 0));
    EXPECT_FALSE(Call.bStopAntiGrav) << "onto a wall the mode stays on";
    EXPECT_EQ(Call.Kind, EQuillstoneAntiGravTransitionType::OutsideCorner) << "the step starts as the corner's";
    // Off the side face at y = 400 come the sphere's radius of 30 and the 60 from the sphere's
    // centre to the capsule's, 490 in all.
    EXPECT_NEAR(Call.Location.Y, 400.0 + 30.0 + 60.0, 0.5) << "the capsule centre off the side face";
    EXPECT_GT(Call.Location.X, 0.0) << "beyond the corner";

    // The step lands: the shadowstep hands the new surface over and ends.
    AntiGrav->BeginSurfaceTransition({FVector(Call.Location.X, 430, 300), FVector(Call.Location.X, 400, 300), FVector(0, 1, 0), true, false},
                                     FVector(0, 1, 0), EQuillstoneAntiGravStartTransitionType::None);
    Shadowstep->End(false);
    EXPECT_EQ(AntiGrav->GetAntiGravModeStatus(), EQSAntiGravModeStatus::Ready);
    EXPECT_EQ(AntiGrav->GetAntiGravSurfaceType(), EQuillstoneAntiGravSurfaceType::Wall);
    // The next frame turns gravity against the new normal (0, 1, 0), which shows that the landing
    // replaced the old wall's normal.
    Tick();
    EXPECT_THAT(Movement->GetGravityDirection(), VectorNear(FVector(0, -1, 0), 1e-9));
}
