// The scout tower's two steps through a shadowstep that records the transitions it is asked for.
#include "Abilities/ScoutTower/ScoutTowerAbility.h"
#include "Camera/OstraCameraComponent.h"
#include "Camera/OstraCameraMode.h"
#include "Focusable/InteractableComponent.h"
#include "Investigation/BigObjectInvestigationComponent.h"
#include "Towers/TowerTipActor.h"
#include "Characters/Components/QSCharacterShadowstepComponent.h"
#include "Characters/QuillstonePlayerCharacter.h"
#include "EngineTestFixture.h"
#include "VantrelAbilityTags.h"
#include "Abilities/AbilitySystemComponent.h"
#include "Framework/CapsuleComponent.h"
#include "Framework/CharacterMovementComponent.h"
#include "Framework/PlayerController.h"
#include "Framework/SceneComponent.h"
#include "Object/ClassRegistration.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

namespace
{
// One request for a step as the ability made it. The values are copies, so they can be checked
// after the component has moved on.
struct FTransitionCall
{
    FVector Destination;
    FRotator Facing;
    FOstraGeomRecordView Surface;
    FVector Up;
    float PlayRate = 0.0f;
    FGameplayTag Tag;
    bool bLeavingTower = false;
};

// Accepts each step without playing it. No step ends by itself: a test finishes one by
// broadcasting OnShadowstepEnded, which lets it look at the state in between.
class UTowerTestShadowstep : public UQSCharacterShadowstepComponent
{
    QS_CLASS(UTowerTestShadowstep, UQSCharacterShadowstepComponent)
public:
    bool StartPowerTransition(bool, UNiagaraComponent*, UAnimMontage*, const FVector& Destination, const FRotator& Facing, const FOstraGeomRecordView& Surface,
                              const FVector& SurfaceNormal, float PlayRate, bool, FGameplayTag InStepTag) override
    {
        // The component's bLeavingTower flag is copied at the moment of the call, because its
        // later value may belong to the next step or to none.
        Calls.push_back({Destination, Facing, Surface, SurfaceNormal, PlayRate, InStepTag, bLeavingTower});
        // A true result tells the caller that the step is under way.
        return true;
    }
    // A reference to an element is good until the next step is recorded, as push_back may move the
    // elements. Read what you need from it before sending the next event.
    std::vector<FTransitionCall> Calls;
};

// Notes the tower's notifications in order instead of running the base versions, so a test can
// check both which came and which came first.
class ATowerTestTip : public ATowerTipActor
{
    QS_CLASS(ATowerTestTip, ATowerTipActor)
public:
    void OnEnterTower() override { Events.push_back("Enter"); }
    void OnLeaveTower() override { Events.push_back("Leave"); }
    void OnPlayerLandedAfterTower() override { Events.push_back("Landed"); }
    std::vector<FString> Events;
};

class UTowerTestAbility : public UScoutTowerAbility
{
    QS_CLASS(UTowerTestAbility, UScoutTowerAbility)
public:
    // The start of a step is noted as the direction's number and its end as that number plus 10.
    // Stepping up and down again therefore reads 0, 10, 1, 11.
    void OnShadowstepStarted(EScoutTowerDirection Direction, ATowerTipActor*) override { Events.push_back(int32(Direction)); }
    void OnShadowstepFinished(EScoutTowerDirection Direction, ATowerTipActor*) override { Events.push_back(10 + int32(Direction)); }
    std::vector<int32> Events;
};

// A walk on walls under way, which climbing a tower cancels.
class UTowerTestAntiGravAbility : public UGameplayAbility
{
    QS_CLASS(UTowerTestAntiGravAbility, UGameplayAbility)
public:
    // The tag marks this ability for cancelling; the class needs no behaviour of its own beyond
    // being active.
    UTowerTestAntiGravAbility() { AbilityTags.AddTag(TAG_Abilities_AntiGrav); }
};

// Opens the anti-gravity mode's flag to the test.
struct FAntiGravAccess : UQSCharacterAntiGravComponent
{
    using UQSCharacterAntiGravComponent::bAntiGravModeEnabled;
};
} // namespace

QS_IMPLEMENT_CLASS(UTowerTestShadowstep, "QuillstoneTests")
QS_IMPLEMENT_CLASS(ATowerTestTip, "QuillstoneTests")
QS_IMPLEMENT_CLASS(UTowerTestAbility, "QuillstoneTests")
QS_IMPLEMENT_CLASS(UTowerTestAntiGravAbility, "QuillstoneTests")

namespace
{
// The collision channels the tests watch on the capsule. Responses reports them in this order.
constexpr ECollisionChannel Channels[] = {ECollisionChannel(19), ECollisionChannel(18), ECollisionChannel::ECC_WorldStatic, ECollisionChannel::ECC_WorldDynamic};

// Places a possessed player 100 units up and a tower tip at 1000, with the recording shadowstep in
// the player's component slot and the scout ability already granted.
class ScoutTowerTest : public FEngineTest
{
protected:
    void SetUp() override
    {
        FEngineTest::SetUp();
        Player = World()->SpawnActor<AQuillstonePlayerCharacter>();
        World()->GetFirstPlayerController()->Possess(Player);
        Shadowstep = Cast<UTowerTestShadowstep>(Player->AddComponentByClass(UTowerTestShadowstep::StaticClass()));
        // Ten metres are 1000 engine units, the distance at which the play rate test expects
        // exactly 1.0.
        Shadowstep->ShadowstepVelocityMps = 10.0f;
        // Adding the component does not by itself make it the one the player refers to, so the
        // slot is pointed at the double as well, before the ability is granted.
        Player->ShadowstepComponent = Shadowstep;
        Abilities = Player->GetAbilitySystemComponent();
        const FGameplayAbilitySpecHandle Handle = Abilities->GiveAbility(FGameplayAbilitySpec(UTowerTestAbility::StaticClass()));
        // The tests read the ability's own event list, so they need the granted instance and not
        // the class default object.
        Ability = Cast<UTowerTestAbility>(Abilities->FindAbilitySpecFromHandle(Handle)->GetPrimaryInstance());
        Tower = World()->SpawnActor<ATowerTestTip>();
        Tower->SetActorLocation(FVector(0, 0, 1000));
        // The offset is relative to the tip, so the warp target stands at 1000 + 20 = 1020.
        Tower->WarpTarget->SetRelativeLocation(FVector(0, 0, 20));
        Tower->BlockAbilitiesWithTag.AddTag(TAG_Abilities_Sprint);
        Player->SetActorLocation(FVector(0, 0, 100));
    }
    // The enter and leave steps are both driven by gameplay events. Enter carries the tower as its
    // object; leave is sent without one.
    void Send(const FGameplayTag& Tag, UObject* Object)
    {
        FGameplayEventData Payload;
        Payload.EventTag = Tag;
        Payload.OptionalObject = Object;
        Abilities->HandleGameplayEvent(Tag, &Payload);
    }
    void Enter()
    {
        Send(TAG_Traversal_ScoutTower_Enter, Tower);
        // A failed ASSERT leaves this helper alone and not the calling test, which then runs on
        // with the failure noted.
        ASSERT_TRUE(Ability->IsActive());
        // No interaction takes place in this helper, so the tower is put in use by hand before the
        // step up is ended.
        Tower->SetState(ETowerState::InUse);
        Shadowstep->GetEvents().OnShadowstepEnded.Broadcast(false);
    }
    std::vector<ECollisionResponse> Responses() const
    {
        std::vector<ECollisionResponse> Out;
        for (const ECollisionChannel Channel : Channels)
        {
            Out.push_back(Player->GetCapsuleComponent()->GetCollisionResponseToChannel(Channel));
        }
        return Out;
    }
    AQuillstonePlayerCharacter* Player = nullptr;
    UTowerTestShadowstep* Shadowstep = nullptr;
    UAbilitySystemComponent* Abilities = nullptr;
    UTowerTestAbility* Ability = nullptr;
    ATowerTestTip* Tower = nullptr;
};

using testing::Each;
using testing::ElementsAre;

// Follows one full visit: the step up, the wait on the tip, the step down and the clean-up, with
// the state checked at each stage.
TEST_F(ScoutTowerTest, ThePlayerStepsOntoTheTowerWaitsThereAndStepsBackToWhereItStarted)
{
    const FVector Start = Player->GetActorLocation();
    Send(TAG_Traversal_ScoutTower_Enter, Tower);
    ASSERT_EQ(Shadowstep->Calls.size(), 1u);
    const FTransitionCall& In = Shadowstep->Calls[0];
    const float HalfHeight = Player->GetCapsuleComponent()->GetScaledCapsuleHalfHeight();
    // The destination lies two capsule half heights above the warp target. With a half height of
    // 90 that would be 1020 + 180 = 1200.
    EXPECT_TRUE(In.Destination.Equals(FVector(0, 0, 1020 + 2 * HalfHeight), 1e-3));
    EXPECT_EQ(In.Tag, TAG_Traversal_ShadowstepToTower);
    EXPECT_FALSE(In.bLeavingTower);
    // During the step up the override supplies the warp target itself, at 1020 and without the
    // capsule's offset. It is unbound on arrival, so it cannot steer a later step.
    EXPECT_TRUE(Shadowstep->GetEvents().OnShadowstepWarpTargetOverride.Execute().GetTranslation().Equals(FVector(0, 0, 1020), 1e-3));
    // While the step lasts the watched channels overlap instead of blocking. The former responses
    // have to come back at the end, as checked below.
    EXPECT_THAT(Responses(), Each(ECollisionResponse::ECR_Overlap));
    EXPECT_THAT(Tower->Events, ElementsAre("Enter"));
    Tower->SetState(ETowerState::InUse);
    // The sprint tag comes from the tower's own block list, so this shows the list being applied
    // to the player's abilities while the tower is in use.
    EXPECT_TRUE(Abilities->AreAbilityTagsBlocked(FGameplayTagContainer(TAG_Abilities_Sprint)));

    Shadowstep->GetEvents().OnShadowstepEnded.Broadcast(false);
    // With no movement mode the character neither falls nor walks off the tip while it waits.
    EXPECT_EQ(Player->GetCharacterMovement()->MovementMode, EMovementMode::MOVE_None);
    EXPECT_FALSE(Shadowstep->GetEvents().OnShadowstepWarpTargetOverride.IsBound());

    Send(TAG_Traversal_ScoutTower_Leave, nullptr);
    // The first leave uses up the ability's wait for the event. The second must not start another
    // step.
    Send(TAG_Traversal_ScoutTower_Leave, nullptr);
    ASSERT_EQ(Shadowstep->Calls.size(), 2u) << "a second leave event finds no binding";
    const FTransitionCall& Out = Shadowstep->Calls[1];
    EXPECT_TRUE(Out.Destination.Equals(Start, 1e-3));
    EXPECT_EQ(Out.Tag, TAG_Traversal_Shadowstep_Ground);
    EXPECT_EQ(Out.Up, FVector(0, 0, 1));
    // On the ground no surface is carried along, so the record keeps its default location.
    EXPECT_EQ(Out.Surface.Location, FVector());
    EXPECT_TRUE(Out.bLeavingTower);

    Shadowstep->GetEvents().OnShadowstepEnded.Broadcast(true);
    EXPECT_FALSE(Ability->IsActive());
    EXPECT_EQ(Tower->State, ETowerState::Default);
    EXPECT_FALSE(Abilities->AreAbilityTagsBlocked(FGameplayTagContainer(TAG_Abilities_Sprint)));
    // The landing is reported after the leaving and not together with it, once the step down has
    // ended.
    EXPECT_THAT(Tower->Events, ElementsAre("Enter", "Leave", "Landed"));
    EXPECT_THAT(Ability->Events, ElementsAre(0, 10, 1, 11));
    EXPECT_THAT(Responses(), Each(ECollisionResponse::ECR_Block));
    EXPECT_FALSE(Shadowstep->GetEvents().OnShadowstepEnded.IsBound());
}

TEST_F(ScoutTowerTest, LeavingOntoTheAntiGravitySurfaceCarriesItAndLandsByItsKind)
{
    // A wall, whose normal is horizontal, gives the anti-gravity landing. A vertical normal gives
    // the ceiling landing whether it points up or down.
    const struct
    {
        FVector Normal;
        FGameplayTag Tag;
    } Cases[] = {{FVector(1, 0, 0), TAG_Traversal_Shadowstep_AntiGravLand},
                 {FVector(0, 0, -1), TAG_Traversal_Shadowstep_CeilingLand},
                 {FVector(0, 0, 1), TAG_Traversal_Shadowstep_CeilingLand}};
    UQSCharacterAntiGravComponent* AntiGrav = Player->FindComponentByClass<UQSCharacterAntiGravComponent>();
    // The using declaration changes the access but not the type: the expression is a pointer to a
    // member of the base component, so it applies to the player's real component without a cast.
    AntiGrav->*(&FAntiGravAccess::bAntiGravModeEnabled) = true;
    for (const auto& Case : Cases)
    {
        // The normal is set before the step up, as the player is already on the surface when it
        // sets out for the tower.
        AntiGrav->AntiGravNormal = Case.Normal;
        // Emptying the list keeps the indices the same on every pass: 0 is the step up and 1 the
        // step down.
        Shadowstep->Calls.clear();
        Enter();
        Send(TAG_Traversal_ScoutTower_Leave, nullptr);
        ASSERT_EQ(Shadowstep->Calls.size(), 2u);
        EXPECT_EQ(Shadowstep->Calls[1].Tag, Case.Tag) << Case.Normal.X << " " << Case.Normal.Z;
        EXPECT_EQ(Shadowstep->Calls[1].Up, Case.Normal);
        Shadowstep->GetEvents().OnShadowstepEnded.Broadcast(false);
        EXPECT_FALSE(Ability->IsActive());
    }
}

TEST_F(ScoutTowerTest, ThePlayRateGrowsAsTheDistanceShrinks)
{
    Send(TAG_Traversal_ScoutTower_Enter, Tower);
    // With the player at the origin, the length of each argument is the distance.
    Player->SetActorLocation(FVector());
    // The expected rate is 1000 divided by the distance: 1000 gives 1, 500 gives 2 and 2000 gives
    // 0.5. A distance of zero has no quotient and yields 1.
    EXPECT_FLOAT_EQ(Ability->ComputeShadowstepPlayRate(FVector(1000, 0, 0)), 1.0f);
    EXPECT_FLOAT_EQ(Ability->ComputeShadowstepPlayRate(FVector(0, 500, 0)), 2.0f);
    EXPECT_FLOAT_EQ(Ability->ComputeShadowstepPlayRate(FVector(0, 0, 2000)), 0.5f);
    EXPECT_FLOAT_EQ(Ability->ComputeShadowstepPlayRate(FVector()), 1.0f) << "no distance: no endless rate";
}

TEST_F(ScoutTowerTest, TheCapsuleIsRestoredAlsoWhenTheTowerIsGoneAndATriggerWithoutTowerChangesNothing)
{
    Enter();
    // The tower goes before the ability ends, so the clean-up can no longer rely on it for the
    // collision responses or the blocked tags.
    Tower->Destroy();
    Ability->CancelAbility();
    EXPECT_FALSE(Ability->IsActive());
    EXPECT_THAT(Responses(), Each(ECollisionResponse::ECR_Block));
    EXPECT_FALSE(Abilities->AreAbilityTagsBlocked(FGameplayTagContainer(TAG_Abilities_Sprint))) << "the gone tower lifted its block";
    EXPECT_FALSE(Shadowstep->GetEvents().OnShadowstepEnded.IsBound()) << "a cancelled ability leaves no binding";
    Send(TAG_Traversal_ScoutTower_Leave, nullptr);
    // The one recorded call is the step up made in Enter; the late leave event adds none.
    EXPECT_EQ(Shadowstep->Calls.size(), 1u);

    // Ignore differs both from the Overlap of a step and from the Block restored after it, so a
    // change to the capsule in either direction would be seen.
    Player->GetCapsuleComponent()->SetCollisionResponseToChannel(ECollisionChannel::ECC_WorldDynamic, ECollisionResponse::ECR_Ignore);
    // The payload's object is the player, which is not a tower. The ability must give up before it
    // touches the capsule or asks for a step.
    Send(TAG_Traversal_ScoutTower_Enter, Player);
    EXPECT_FALSE(Ability->IsActive());
    EXPECT_EQ(Shadowstep->Calls.size(), 1u);
    EXPECT_EQ(Player->GetCapsuleComponent()->GetCollisionResponseToChannel(ECollisionChannel::ECC_WorldDynamic), ECollisionResponse::ECR_Ignore);
}
// Runs the whole chain from the prompt to the landing. The fixture's ability is removed first, so
// Ability must not be used here; Scout takes its place.
TEST_F(ScoutTowerTest, TheTowersPromptCarriesThePlayerUpToItsViewAndTheViewsEndBringsThePlayerDown)
{
    // Here the tower grants the ability, and a walk on the walls is under way.
    Abilities->ClearAbility(Abilities->FindAbilitySpecFromClass(UTowerTestAbility::StaticClass())->Handle);
    Tower->ScoutAbilityClass = UTowerTestAbility::StaticClass();
    const FGameplayAbilitySpecHandle AntiGrav = Abilities->GiveAbility(FGameplayAbilitySpec(UTowerTestAntiGravAbility::StaticClass()));
    ASSERT_TRUE(Abilities->TryActivateAbility(AntiGrav));
    // The tower is turned to a yaw of 90 while the control rotation starts at zero, so the final
    // yaw shows whether the view's direction was taken over.
    Tower->SetActorRotation(FRotator(0, 90, 0));
    const FVector Start = Player->GetActorLocation();
    APlayerController* Controller = World()->GetFirstPlayerController();
    Controller->SetControlRotation(FRotator());

    // A single broadcast has to grant the ability, start it and put the tower in use. No frame is
    // ticked before the checks.
    Tower->InteractableComponent->OnInteractionStarted.Broadcast();
    const FGameplayAbilitySpec* Spec = Abilities->FindAbilitySpecFromClass(UTowerTestAbility::StaticClass());
    ASSERT_NE(Spec, nullptr) << "granted by the tower";
    auto* Scout = Cast<UTowerTestAbility>(Spec->GetPrimaryInstance());
    ASSERT_NE(Scout, nullptr);
    EXPECT_TRUE(Scout->IsActive()) << "the enter event reached the ability just granted";
    EXPECT_FALSE(Abilities->FindAbilitySpecFromHandle(AntiGrav)->IsActive()) << "entering cancels the walk on walls";
    EXPECT_EQ(Tower->State, ETowerState::InUse);
    // The fixture added just the sprint tag, so this block does not come from the test's set-up.
    EXPECT_TRUE(Abilities->AreAbilityTagsBlocked(FGameplayTagContainer(TAG_Abilities_Shadowstep)));
    ASSERT_EQ(Shadowstep->Calls.size(), 1u);
    EXPECT_EQ(Shadowstep->Calls[0].Tag, TAG_Traversal_ShadowstepToTower);
    Shadowstep->GetEvents().OnShadowstepEnded.Broadcast(false);
    EXPECT_EQ(Player->GetCharacterMovement()->MovementMode, EMovementMode::MOVE_None) << "on the tip";

    // On the tip the designers open the tower's view; the player's camera modes are mid-blend meanwhile.
    UBigObjectInvestigationComponent* View = Tower->InvestigationComponent;
    View->NotifyInvestigationStarted(false);
    ASSERT_TRUE(View->IsInvestigating());
    EXPECT_NE(Controller->GetViewTarget(), Player);
    UOstraCameraComponent* Camera = Player->FollowCamera;
    // Finds the mode behind a handle, or null if the stack no longer holds it.
    const auto ModeOf = [Camera](FOstraCameraModeHandle Handle) -> UOstraCameraMode* {
        for (const FStackedCameraMode& Entry : Camera->CameraModeStack)
        {
            if (Entry.Handle == Handle)
            {
                return Entry.CameraMode;
            }
        }
        return nullptr;
    };
    UOstraCameraMode* BlendingIn = ModeOf(Camera->PushCameraMode(UOstraCameraMode::StaticClass()));
    const FOstraCameraModeHandle Popped = Camera->PushCameraMode(UOstraCameraMode::StaticClass());
    // The mode is fetched before it is popped and the pointer is kept, so its final state can be
    // read even when its handle finds nothing any more.
    UOstraCameraMode* BlendingOut = ModeOf(Popped);
    ASSERT_TRUE(BlendingIn && BlendingOut);
    Camera->PopCameraMode(Popped);
    // No frame passes between the pushes and these checks, so both modes are still in the middle
    // of their blends.
    ASSERT_EQ(BlendingIn->GetState(), ECameraModeState::BlendingIn);
    ASSERT_EQ(BlendingOut->GetState(), ECameraModeState::BlendingOut);
    // This handler links the end of the view to the step down.
    View->OnInvestigationCompletedNative.AddLambda([this] { Tower->LeaveTower(); });
    View->NotifyInvestigationCancelled();
    EXPECT_TRUE(View->IsInvestigating()) << "not cancellable yet";

    // A quest lets the player leave: the tower leaves its view at once, the camera settles, and the player steps down.
    View->AllowLeaving();
    // No second request to cancel is sent: this notification is enough to end the view once
    // leaving is allowed.
    View->OnCancellableStateChanged();
    EXPECT_FALSE(View->IsInvestigating());
    EXPECT_EQ(BlendingIn->GetState(), ECameraModeState::Active) << "a mode blending in is fully in";
    EXPECT_EQ(BlendingIn->GetBlendWeight(), 1.0f);
    EXPECT_EQ(BlendingOut->GetState(), ECameraModeState::Popped) << "a mode blending out is fully out";
    EXPECT_EQ(BlendingOut->GetBlendWeight(), 0.0f);
    EXPECT_NEAR(Controller->GetControlRotation().Yaw, 90.0, 1e-4) << "the player looks the way the view did";
    // The step down was requested within the same call that ended the view, through the handler
    // added above.
    ASSERT_EQ(Shadowstep->Calls.size(), 2u);
    EXPECT_EQ(Shadowstep->Calls[1].Tag, TAG_Traversal_Shadowstep_Ground);
    EXPECT_TRUE(Shadowstep->Calls[1].Destination.Equals(Start, 1e-3));
    Shadowstep->GetEvents().OnShadowstepEnded.Broadcast(false);
    EXPECT_FALSE(Scout->IsActive());
    EXPECT_EQ(Tower->State, ETowerState::Default);
    EXPECT_FALSE(Abilities->AreAbilityTagsBlocked(FGameplayTagContainer(TAG_Abilities_Shadowstep)));
    EXPECT_THAT(Tower->Events, ElementsAre("Enter", "Leave", "Landed"));
    EXPECT_EQ(Tower->InteractableComponent->GetInteractionState(), EInteractableState::Interactable) << "usable again";
}

// Cancelling must undo what entering did, both during the step up and after arrival. The loop
// reuses one player and one tower, so its second pass also shows that the tower can be entered
// again after a cancel.
TEST_F(ScoutTowerTest, ACancelOnTheWayUpOrOnTheTipFreesTheTowerAndThePlayer)
{
    for (const bool bOnTip : {false, true})
    {
        Send(TAG_Traversal_ScoutTower_Enter, Tower);
        Tower->SetState(ETowerState::InUse);
        // On the tip the movement mode has been taken away as well, so the cancel has one more
        // thing to give back than on the way up.
        if (bOnTip)
        {
            Shadowstep->GetEvents().OnShadowstepEnded.Broadcast(false);
            ASSERT_EQ(Player->GetCharacterMovement()->MovementMode, EMovementMode::MOVE_None);
        }
        Ability->CancelAbility();
        EXPECT_FALSE(Ability->IsActive()) << bOnTip;
        EXPECT_EQ(Tower->State, ETowerState::Default) << bOnTip;
        EXPECT_FALSE(Abilities->AreAbilityTagsBlocked(FGameplayTagContainer(TAG_Abilities_Sprint))) << bOnTip;
        EXPECT_NE(Player->GetCharacterMovement()->MovementMode, EMovementMode::MOVE_None) << bOnTip;
        EXPECT_THAT(Responses(), Each(ECollisionResponse::ECR_Block)) << bOnTip;
        // The cancelled ability must no longer be waiting for this event, or the tower would
        // record a leave.
        Send(TAG_Traversal_ScoutTower_Leave, nullptr);
        EXPECT_THAT(Tower->Events, ElementsAre("Enter")) << bOnTip << ": no leave, no landing";
        // Without this the second pass would find the "Enter" of the first one in the list as
        // well.
        Tower->Events.clear();
    }
}
} // namespace
