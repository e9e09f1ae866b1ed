// The combat camera against a player combat component the tests drive (its lock target, helpers, combat mode and
// engaged enemies), and the effect camera's frame and stages.
#include "Camera/CombatCameraMode.h"
#include "Camera/EffectCameraMode.h"
#include "Camera/OstraCameraComponent.h"
#include "CombatTestFixture.h"
#include "CombatTestHelpers.h"
#include "Framework/Character.h"
#include "Interfaces/PlayerCharacterInterfaces.h"
#include "Object/ClassRegistration.h"

#include <cmath>

namespace
{
// A player combat component whose lock-cleared flag a test sets.
class UCameraTestPlayerCombat : public UTestPlayerCombat
{
    QS_CLASS(UCameraTestPlayerCombat, UTestPlayerCombat)
public:
    // The flag is separate from the lock reference, so a test can tell a released lock (flag true)
    // from a reference that merely went null (flag false). The camera modes are expected to react
    // differently to the two.
    void SetLockCleared(bool bCleared) { LockTargets.bCleared = bCleared; }
};

// A player that hands out its combat component through the provider interface. Combat stays null
// until SetUp assigns it, and a test can set it back to null to stand for a player without a
// combat component.
class ACombatCameraPlayer : public ACharacter, public IPlayerCombatComponentProvider
{
    QS_CLASS(ACombatCameraPlayer, ACharacter)
public:
    UPlayerCombatComponent* GetPlayerCombatComponent() const override { return Combat; }
    UCameraTestPlayerCombat* Combat = nullptr;
};
} // namespace

QS_IMPLEMENT_CLASS(UCameraTestPlayerCombat, "VantrelCombatTests")
QS_IMPLEMENT_CLASS(ACombatCameraPlayer, "VantrelCombatTests", [](auto& C) { C.template Interface<IPlayerCombatComponentProvider>(); })

using namespace CombatTestHelpers;

namespace
{
// Seconds per update. A blend of 0.2 s advances by 0.05 / 0.2 = 0.25 per update, which is where
// the quarter steps expected below come from. The usual Evaluate(12) covers 0.6 s and so outlasts
// even the 0.4 s blends.
constexpr float Step = 0.05f;
using ELock = ECombatCameraLockState;

// The player at (0, 0, 100) looking along +X with its camera and combat component; enemies the tests place.
class FCombatCameraTest : public CombatWorldTest
{
protected:
    // The player is possessed before the control rotation is zeroed, and the combat component is
    // in place before any test pushes a mode. No mode is pushed here, so each test builds the
    // stack it needs.
    void SetUp() override
    {
        CombatWorldTest::SetUp();
        Hero = World()->SpawnActor<ACombatCameraPlayer>(ACombatCameraPlayer::StaticClass(), FTransform(FVector(0, 0, 100)));
        PC = World()->GetFirstPlayerController();
        PC->Possess(Hero);
        PC->SetControlRotation(FRotator());
        Hero->Combat = Cast<UCameraTestPlayerCombat>(Hero->AddComponentByClass(UCameraTestPlayerCombat::StaticClass()));
        Hero->Combat->AIStub = PlayerStub;
        PlayerStub->Pawn = Hero;
        Camera = Cast<UOstraCameraComponent>(Hero->AddComponentByClass(UOstraCameraComponent::StaticClass()));
    }

    template <typename T>
    T* Push()
    {
        Camera->PushCameraMode(T::StaticClass());
        // The back of the stack is its top, so this reads the entry just pushed. Tests keep the
        // typed pointer to change settings and read state between updates.
        return Cast<T>(Camera->CameraModeStack.back().CameraMode);
    }
    // A fresh stack holding only a new combat mode, evaluated until its view has settled.
    UCombatCameraMode* FreshCombatMode()
    {
        // Cases in a loop share one player and camera component, so the stack, the control
        // rotation and the lock are all reset before the push. The player's position and enemies
        // spawned earlier are left as they are. Lock() dereferences Hero->Combat, which must not
        // be null here.
        Camera->CameraModeStack.clear();
        PC->SetControlRotation(FRotator());
        Lock(nullptr);
        auto* Mode = Push<UCombatCameraMode>();
        Evaluate(3);
        return Mode;
    }
    // Runs whole camera updates with a fixed time step and returns the view of the last one. Blend
    // state lives on in the modes, so successive calls add up: Evaluate(2) followed by Evaluate()
    // leaves a mode three updates on.
    FMinimalViewInfo Evaluate(int32 Frames = 1, float DeltaTime = Step)
    {
        FMinimalViewInfo View;
        for (int32 Update = 0; Update < Frames; ++Update)
        {
            Camera->GetCameraView(DeltaTime, View);
        }
        return View;
    }
    // Returns the combat component because that is what a lock refers to. Tests reach the actor
    // through GetOwner() when they move or destroy the enemy.
    UCombatComponentBase* EnemyAt(const FVector& Location) { return SpawnNpc(Location, false).Combat; }
    // An enemy Degrees away from the direction the mode views along, Distance from the player.
    UCombatComponentBase* EnemyOffView(const UOstraCameraMode* Mode, double Degrees, double Distance = 500.0)
    {
        const FRotator View = Mode->GetView().Rotation;
        // The turn is made about the view's own up axis, which is perpendicular to the view
        // direction, so the angle between the two is exactly Degrees even when the view is
        // pitched. Turning a pitched view about the world's up axis would give a smaller angle.
        const FVector Up = View.RotateVector(FVector::UpVector());
        const FVector Direction = FQuat::FromAxisAngle(Up, FMath::DegreesToRadians(Degrees)).RotateVector(View.Vector());
        return EnemyAt(Hero->GetActorLocation() + Direction * Distance);
    }
    // Takes a mode's settings changed after its push as if it had been pushed with them.
    static void Reactivate(UOstraCameraMode* Mode)
    {
        // The mode is taken through its full exit before it is activated again, so that activation
        // starts from the settings as they are now. Tests call this after changing values that a
        // mode has already taken up on its push.
        Mode->OnDeactivation();
        Mode->OnRemovedFromStack();
        Mode->OnActivation();
    }
    // What the player combat component reports: locked on Target, or the lock cleared.
    void Lock(UCombatComponentBase* Target)
    {
        { auto Record = Hero->Combat->GetLockTargets(); Record.Lock = Target; Hero->Combat->SetLockTargets(Record); }
        // A null Target also raises the cleared flag, making it a proper loss of the lock. A test
        // that wants the reference gone without a loss must write the record itself instead of
        // calling this.
        Hero->Combat->SetLockCleared(Target == nullptr);
    }

    ACombatCameraPlayer* Hero = nullptr;
    APlayerController* PC = nullptr;
    UOstraCameraComponent* Camera = nullptr;
};

} // namespace

TEST_F(FCombatCameraTest, TheLockBlendLastsLongerForWiderTurnsAndHalfAsLongBackOntoTheLastTarget)
{
    struct FCase
    {
        const char* Name;
        double Degrees;
        float MaxAngle;
        bool bRelock;
        float Expected;
    };
    // The nominal time is 0.2 s, scaled by angle / MaxAngle but never below 1. So 120 / 60 = 2
    // gives 0.4 s, 30 / 60 = 0.5 is raised to 1 and gives 0.2 s, and a relock at 120 degrees gives
    // 0.4 / 2 = 0.2 s.
    const FCase Cases[] = {
        {"120 degrees away", 120.0, 60.0f, false, 0.4f},
        {"30 degrees away blends no faster than nominal", 30.0, 60.0f, false, 0.2f},
        {"back onto the last target at the same angle", 120.0, 60.0f, true, 0.2f},
        {"a nominal angle of 0 leaves the time unscaled", 120.0, 0.0f, false, 0.2f},
    };
    for (const FCase& Case : Cases)
    {
        UCombatCameraMode* Mode = FreshCombatMode();
        Mode->MaxAngleInOneSecondForTargetLock = Case.MaxAngle;
        const FRotator Settled = Mode->GetView().Rotation;
        // Placed relative to the settled view, so the angle is the case's own. Each case spawns a
        // new enemy, so only the relock case returns to a target it has held before.
        UCombatComponentBase* Target = EnemyOffView(Mode, Case.Degrees);
        if (Case.bRelock)
        {
            Lock(Target);
            Evaluate(12);
            ASSERT_EQ(Mode->GetLockState(), ELock::Locked) << Case.Name;
            Lock(nullptr);
            Evaluate(12);
            ASSERT_EQ(Mode->GetLockState(), ELock::Unlocked) << Case.Name;
            // Having been locked may leave the view turned. Zeroing the control rotation and
            // letting the view settle brings back the original 120 degrees, so the halved time can
            // be put down to the relock and not to a smaller angle.
            PC->SetControlRotation(FRotator());
            Evaluate(3);
            ASSERT_TRUE(Mode->GetView().Rotation.Equals(Settled, 1e-3)) << Case.Name << " " << Mode->GetView().Rotation;
        }
        Lock(Target);
        Evaluate();
        EXPECT_EQ(Mode->GetLockState(), ELock::BlendingToTarget) << Case.Name;
        EXPECT_NEAR(Mode->GetLockBlend().GetBlendTime(), Case.Expected, 1e-3) << Case.Name;
        EXPECT_EQ(Mode->CurrentLockTarget.Get(), Target) << Case.Name;
    }
}

TEST_F(FCombatCameraTest, ALossHalfwayBlendsBackFromTheWeightReachedAndTakesNoNewLockUntilDone)
{
    UCombatCameraMode* Mode = FreshCombatMode();
    UCombatComponentBase* Target = EnemyOffView(Mode, 30.0);
    Lock(Target);
    Evaluate(2);
    // The update that starts the blend does not advance it, so two updates give one step: 0.05 /
    // 0.2 = 0.25.
    EXPECT_FLOAT_EQ(Mode->GetLockAlpha(), 0.25f);
    Lock(nullptr);
    Evaluate();
    EXPECT_EQ(Mode->GetLockState(), ELock::BlendingFromTarget);
    // The blend in reaches 0.5 on this update before it turns round. The blend's own alpha then
    // counts toward the end of the way back, while the lock alpha is the weight still given to the
    // target; at the halfway point both read 0.5.
    EXPECT_FLOAT_EQ(Mode->GetLockBlend().GetAlpha(), 0.5f);
    EXPECT_FLOAT_EQ(Mode->GetLockAlpha(), 0.5f);
    EXPECT_EQ(Mode->CurrentLockTarget.Get(), nullptr);

    // A lock while blending back waits for the blend to end, then blends in again.
    Lock(Target);
    Evaluate();
    EXPECT_EQ(Mode->GetLockState(), ELock::BlendingFromTarget);
    EXPECT_EQ(Mode->CurrentLockTarget.Get(), nullptr);
    // The way back goes from 0.5 to 0.75 on the previous update and to 1 on this one. The waiting
    // lock is taken up in the same update that finishes it, with no unlocked frame between.
    Evaluate();
    EXPECT_EQ(Mode->GetLockState(), ELock::BlendingToTarget);
    EXPECT_EQ(Mode->CurrentLockTarget.Get(), Target);

    // A target destroyed under a held lock, then cleared, is a loss too.
    Evaluate(12);
    ASSERT_EQ(Mode->GetLockState(), ELock::Locked);
    Target->GetOwner()->Destroy();
    // The mode's reference to the target does not keep it alive or dangle: it reads null as soon
    // as the actor is destroyed, before the next update. The loss must therefore be noticed
    // without a target to compare against.
    ASSERT_EQ(Mode->CurrentLockTarget.Get(), nullptr);
    Lock(nullptr);
    Evaluate();
    EXPECT_EQ(Mode->GetLockState(), ELock::BlendingFromTarget);
}

TEST_F(FCombatCameraTest, SwitchesBlendByTheAngleBetweenTargetsUnlessQuickOrWithoutLag)
{
    struct FCase
    {
        const char* Name;
        bool bQuick;
        bool bSkipLag;
        float ExpectedTime;
        float ExpectedAlpha;
    };
    // Unlike the blend onto a first target, a switch advances on the update it starts: 0.05 / 0.4
    // = 0.125 and 0.05 / 0.2 = 0.25. Skipping lag completes the blend at once, whatever its time.
    const FCase Cases[] = {
        {"120 degrees between the targets", false, false, 0.4f, 0.125f},
        {"quick switches last 0.2 s", true, false, 0.2f, 0.25f},
        {"without camera lag the switch is immediate", false, true, 0.2f, 1.0f},
    };
    for (const FCase& Case : Cases)
    {
        UCombatCameraMode* Mode = FreshCombatMode();
        UCombatComponentBase* First = EnemyAt(FVector(400, 100, 100));
        // The direction is taken level with the player, who stands at the origin at height 100.
        // Turning it by 120 degrees about the vertical keeps the distance, so the two targets
        // differ in direction alone; the height is put back when the second is spawned.
        const FVector ToFirst = FVector(400, 100, 0);
        const FVector ToSecond = FRotator(0, 120, 0).RotateVector(ToFirst);
        UCombatComponentBase* Second = EnemyAt(FVector(ToSecond.X, ToSecond.Y, 100));
        Lock(First);
        Evaluate(12);
        ASSERT_EQ(Mode->GetLockState(), ELock::Locked) << Case.Name;
        Camera->bQuickTargetSwitchBlend = Case.bQuick;
        Camera->bSkipCameraLag = Case.bSkipLag;
        Lock(Second);
        Evaluate();
        EXPECT_EQ(Mode->CurrentLockTarget.Get(), Second) << Case.Name;
        // A switch leaves the lock state at Locked and runs its own blend. The lock blend is for
        // gaining and losing a target, not for changing it.
        EXPECT_EQ(Mode->GetLockState(), ELock::Locked) << Case.Name;
        EXPECT_NEAR(Mode->GetTargetSwitchBlend().GetBlendTime(), Case.ExpectedTime, 1e-4) << Case.Name;
        EXPECT_FLOAT_EQ(Mode->GetTargetSwitchBlend().GetAlpha(), Case.ExpectedAlpha) << Case.Name;
        // The flag sits on the camera component, which all cases share, so it is cleared before
        // the next one.
        Camera->bQuickTargetSwitchBlend = false;
    }
}

TEST_F(FCombatCameraTest, AModeBelowTheTopKeepsItsTargetOnASwitchButFollowsGainsAndLosses)
{
    UCombatCameraMode* Mode = FreshCombatMode();
    // The combat mode now has another mode above it but is still updated with the stack, which
    // lets its state be read while it is not on top.
    Push<UOstraCameraModeTPP>();
    UCombatComponentBase* First = EnemyAt(FVector(500, 0, 100));
    UCombatComponentBase* Second = EnemyAt(FVector(0, 500, 100));
    Lock(First);
    Evaluate();
    EXPECT_EQ(Mode->GetLockState(), ELock::BlendingToTarget);
    Evaluate(12);
    Lock(Second);
    Evaluate(3);
    EXPECT_EQ(Mode->CurrentLockTarget.Get(), First);
    // No switch blend was started, so the old target is not just a target still being blended away
    // from. The lock being cleared afterwards is still followed.
    EXPECT_TRUE(Mode->GetTargetSwitchBlend().IsComplete());
    Lock(nullptr);
    Evaluate();
    EXPECT_EQ(Mode->GetLockState(), ELock::BlendingFromTarget);
}

TEST_F(FCombatCameraTest, TheVirtualEnemyFollowsTheNearestAggressiveNPCByAtMostTenPerUpdate)
{
    UCombatCameraMode* Mode = FreshCombatMode();
    EXPECT_FLOAT_EQ(Mode->GetVirtualEnemyDistance(), 300.0f);
    Combat()->NearestAggressiveNPCDistance = 120.0f;
    // The first number is the total of updates so far, not a step. From 300 down to 120 is 180, or
    // 18 updates at 10 each; the row at 25 shows the distance stops there without overshooting.
    const std::pair<int32, float> Expected[] = {{1, 290.0f}, {2, 280.0f}, {10, 200.0f}, {18, 120.0f}, {25, 120.0f}};
    int32 Done = 0;
    for (const auto& [When, Distance] : Expected)
    {
        Evaluate(When - Done);
        Done = When;
        EXPECT_NEAR(Mode->GetVirtualEnemyDistance(), Distance, 1e-3) << "update " << When;
    }
    // The largest float stands far beyond the current value, yet the same limit holds on the way
    // out: two updates go from 120 to 140.
    Combat()->NearestAggressiveNPCDistance = std::numeric_limits<float>::max();
    Evaluate(2);
    EXPECT_NEAR(Mode->GetVirtualEnemyDistance(), 140.0f, 1e-3);
}

TEST_F(FCombatCameraTest, TheOpponentCountAndHandToHandOffsetsFadeInAndOut)
{
    UCombatCameraMode* Mode = FreshCombatMode();
    // Without the delay the camera reaches its goal within the update, so the height compared
    // below shows the offset's current weight and no trailing movement.
    Mode->bEnableCameraFollowDelay = false;
    Mode->MoreOpponentsOffset = FVector(0, 0, 40);
    PlayerBoard->EngagedStubs = 1;
    const double Before = Evaluate(2).Location.Z;
    EXPECT_FLOAT_EQ(Mode->GetMoreOpponentsBlend().GetBlendedValue(), 0.0f);

    struct FFrame
    {
        int32 Engaged;
        ECombatModeType Mode;
        float MoreOpponents;
        float ClawsHands;
    };
    using M = ECombatModeType;
    // Both fades move 0.25 per update. HandToHand, Fistfight and VampireHandToHand count as one
    // group, so changing between them lets the fade run on, while Sword ends it. Two engaged
    // enemies start the count's fade and one ends it.
    const FFrame Rows[] = {
        {2, M::HandToHand, 0.25f, 0.25f}, {2, M::HandToHand, 0.5f, 0.5f}, {2, M::Fistfight, 0.75f, 0.75f}, {2, M::VampireHandToHand, 1.0f, 1.0f},
        // The hand-to-hand fade out does not advance on the frame it starts; the count's does.
        {1, M::Sword, 0.75f, 1.0f}, {1, M::Sword, 0.5f, 0.75f}, {1, M::Sword, 0.25f, 0.5f},
    };
    int32 Index = 0;
    for (const FFrame& Row : Rows)
    {
        PlayerBoard->EngagedStubs = Row.Engaged;
        { auto Record = Hero->Combat->GetCombatModeState(); Record.Mode = Row.Mode; Hero->Combat->SetCombatModeState(Record); }
        const FMinimalViewInfo View = Evaluate();
        EXPECT_FLOAT_EQ(Mode->GetMoreOpponentsBlend().GetBlendedValue(), Row.MoreOpponents) << "frame " << Index;
        EXPECT_FLOAT_EQ(Mode->GetClawsHandsBlend().GetBlendedValue(), Row.ClawsHands) << "frame " << Index;
        if (Index == 3)
        {
            // Unlocked, the full opponent-count offset lifts the camera in view space.
            EXPECT_NEAR(View.Location.Z - Before, 40.0, 1e-3);
        }
        ++Index;
    }
}

TEST_F(FCombatCameraTest, TheLookPointSitsBetweenPlayerAndFocusByHowFarTheCameraIsPushedIn)
{
    struct FCase
    {
        const char* Name;
        bool bDisablePenetration;
        double Share;
    };
    // With the player at (0, 0, 100) and the focus at (500, 0, 130), a share of 0.5 puts the look
    // point at (250, 0, 115) and 0.9 puts it at (450, 0, 127). Pushing the camera in moves the
    // look point toward the target.
    const FCase Cases[] = {
        {"nothing in the way (Pen 0)", false, 0.5},
        {"penetration prevention off counts as fully pushed in (Pen 1)", true, 0.9},
    };
    for (const FCase& Case : Cases)
    {
        UCombatCameraMode* Mode = FreshCombatMode();
        Mode->bDisablePenetrationPrevention = Case.bDisablePenetration;
        UCombatComponentBase* Target = EnemyAt(FVector(500, 0, 100));
        Lock(Target);
        Evaluate(12);
        ASSERT_EQ(Mode->GetLockState(), ELock::Locked) << Case.Name;
        const FVector P = Hero->GetActorLocation();
        // The focus lies 30 above the target's location, and the look point below is measured from
        // this raised point.
        EXPECT_TRUE(Mode->GetFocusPoint().Equals(FVector(500, 0, 130), 1e-3)) << Case.Name << " " << Mode->GetFocusPoint();
        EXPECT_TRUE(Mode->GetLookPoint().Equals(P + (Mode->GetFocusPoint() - P) * Case.Share, 1e-3)) << Case.Name << " " << Mode->GetLookPoint();
    }
}

TEST_F(FCombatCameraTest, TheLookLeansTowardAFlankingAttackerUpToItsLimit)
{
    UCombatCameraMode* Mode = FreshCombatMode();
    UCombatComponentBase* Target = EnemyAt(FVector(500, 0, 100));
    UCombatComponentBase* Flanker = EnemyAt(FVector(0, 400, 100));
    Lock(Target);
    Evaluate(12);
    const FVector Straight = Mode->GetLookPoint();
    { auto Record = Hero->Combat->GetAttackers(); Record.Helper = Flanker; Hero->Combat->SetAttackers(Record); }
    Evaluate(2);
    // The ratio grows by 0.05 per update: 0.1 after two, and the limit of 0.25 after five, so the
    // ten updates further down run well into the limit.
    EXPECT_NEAR(Mode->GetFlankLookRatio(), 0.1f, 1e-5);
    EXPECT_GT(Mode->GetLookPoint().Y, Straight.Y + 1.0);
    Evaluate(10);
    EXPECT_FLOAT_EQ(Mode->GetFlankLookRatio(), 0.25f);
    // The lock target attacking is no flank.
    { auto Record = Hero->Combat->GetAttackers(); Record.Helper = Target; Hero->Combat->SetAttackers(Record); }
    Evaluate(2);
    // The lean fades at the rate it grew, from 0.25 to 0.15 in two updates, and does not snap
    // back.
    EXPECT_NEAR(Mode->GetFlankLookRatio(), 0.15f, 1e-5);
}

TEST_F(FCombatCameraTest, TheDeadZoneHoldsAStillTargetAndFollowsFasterClose)
{
    // Returns how much of the way to the target's new position the offset covers in a single
    // update, from 0 for none to 1 for all of it. The offset points from the target to the player,
    // hence the order of the subtractions.
    const auto FollowedShare = [this](const FVector& From, const FVector& To) {
        UCombatCameraMode* Mode = FreshCombatMode();
        Mode->bEnableDeadZone = true;
        UCombatComponentBase* Target = EnemyAt(From);
        Lock(Target);
        Evaluate(12);
        const FVector Held = Hero->GetActorLocation() - From;
        EXPECT_TRUE(Mode->GetDeadZoneOffset().Equals(Held, 1e-3)) << Mode->GetDeadZoneOffset();
        Target->GetOwner()->SetActorLocation(To);
        Evaluate();
        const FVector Wanted = Hero->GetActorLocation() - To;
        return (Mode->GetDeadZoneOffset() - Held).Size() / (Wanted - Held).Size();
    };
    // Both moves change the target's direction by the same angle, since 60 / 150 equals 600 /
    // 1500. The difference between the shares therefore comes from distance.
    const double Close = FollowedShare(FVector(150, 0, 100), FVector(150, 60, 100));
    const double Far = FollowedShare(FVector(1500, 0, 100), FVector(1500, 600, 100));
    EXPECT_GT(Close, 0.0);
    EXPECT_LT(Close, 1.0);
    EXPECT_GT(Close, Far);
}

TEST_F(FCombatCameraTest, WithoutACombatComponentItIsTheThirdPersonCameraAndAVanishedTargetFreezesTheView)
{
    PC->SetControlRotation(FRotator(-10, 40, 0));
    Push<UOstraCameraModeTPP>();
    const FMinimalViewInfo ThirdPerson = Evaluate(3);
    UCameraTestPlayerCombat* Combat = Hero->Combat;
    // The component itself stays on the player; the provider just stops returning it. Both camera
    // modes must then give the plain third-person view recorded above, for a control rotation that
    // is not zero.
    Hero->Combat = nullptr;
    for (UClass* Class : {UCombatCameraMode::StaticClass(), UEffectCameraMode::StaticClass()})
    {
        Camera->CameraModeStack.clear();
        Camera->PushCameraMode(Class);
        const FMinimalViewInfo View = Evaluate(3);
        EXPECT_TRUE(View.Location.Equals(ThirdPerson.Location, 1e-3)) << Class->GetName() << " " << View.Location;
        EXPECT_TRUE(View.Rotation.Equals(ThirdPerson.Rotation, 1e-3)) << Class->GetName();
    }
    // Must come before FreshCombatMode, which goes through Hero->Combat to clear the lock.
    Hero->Combat = Combat;

    UCombatCameraMode* Mode = FreshCombatMode();
    Lock(EnemyAt(FVector(500, 0, 100)));
    Evaluate(12);
    const FOstraCameraModeView Before = Mode->GetView();
    // The reference goes null without the lock being cleared.
    { auto Record = Hero->Combat->GetLockTargets(); Record.Lock = nullptr; Hero->Combat->SetLockTargets(Record); }
    // The move would shift any view still being computed from the player, so the exact comparisons
    // below show that the last view is held and not merely close.
    Hero->SetActorLocation(FVector(0, 200, 100));
    Evaluate();
    EXPECT_EQ(Mode->GetView().Location, Before.Location);
    EXPECT_EQ(Mode->GetView().Rotation, Before.Rotation);
    EXPECT_EQ(Mode->GetLockState(), ELock::Locked);
}

TEST_F(FCombatCameraTest, LongFramesAndDegenerateAuthoredValuesStayBounded)
{
    // With the follow delay on, a frame longer than 1 / speed lands on the goal rather than past it.
    Camera->CameraModeStack.clear();
    auto* Delayed = Push<UCombatCameraMode>();
    // A second mode of the same class on the same stack sees the same player and frames. With its
    // delay off it sits on the goal each update, which gives the delayed mode below it something
    // to be compared with.
    auto* Direct = Push<UCombatCameraMode>();
    Direct->bEnableCameraFollowDelay = false;
    for (int32 Update = 1; Update <= 4; ++Update)
    {
        Hero->SetActorLocation(FVector(100.0 * Update, 0, 100));
        Evaluate(1, 1.0f);
        EXPECT_TRUE(Delayed->GetView().Location.Equals(Direct->GetView().Location, 1e-3)) << Update << " " << Delayed->GetView().Location;
    }

    // No blend distance gives the targeting offset its lowest weight: 1 - 300² / d² = 0.1 at d = √100000.
    Camera->CameraModeStack.clear();
    auto* Zero = Push<UCombatCameraMode>();
    auto* Weakest = Push<UCombatCameraMode>();
    // Zero would be a divisor in the weight formula. The finite check catches a division that got
    // through, and the comparison then pins the result to the lowest weight.
    Zero->TargetingOffsetBlendDistance = 0.0f;
    Weakest->TargetingOffsetBlendDistance = float(std::sqrt(100000.0));
    Evaluate(3);
    EXPECT_TRUE(IsFinite(Zero->GetView().Location));
    EXPECT_TRUE(Zero->GetView().Location.Equals(Weakest->GetView().Location, 1e-2)) << Zero->GetView().Location;
    Lock(EnemyAt(FVector(800, 0, 100)));
    Evaluate(12);
    EXPECT_TRUE(IsFinite(Zero->GetView().Location));
}

// --- effect camera ---------------------------------------------------------------------------------------------

TEST_F(FCombatCameraTest, TheEffectCameraFramesThePlayerFacingTheAttackTarget)
{
    UCombatComponentBase* Target = EnemyAt(FVector(0, 600, 100));
    // The lock is set before the push so that the target is already known when the mode takes its
    // start frame.
    Lock(Target);
    auto* Mode = Push<UEffectCameraMode>();
    Mode->bEnableCameraFollowDelay = false;
    // The third-person pivot takes its height on the first update.
    Evaluate();
    // The start frame faces the target (+Y): the third-person spot, then 150 right (-X) and 70 down.
    const FVector P = Hero->GetActorLocation();
    // Facing +Y, right is -X. The third-person spot is 165 behind, 50 to the right and 50 up, or
    // (-50, -165, 150). The stage offset takes it to (-200, -165, 80), and the look-at point lies
    // 100 past the target at (0, 700, 100).
    const FVector ThirdPerson = P + FVector(0, 0, 50) + FVector(-50, -165, 0);
    const FVector Expected = ThirdPerson + FVector(-150, 0, -70);
    const FVector LookAt = FVector(0, 600, 100) + FVector(0, 100, 0);
    for (int32 Update = 0; Update < 3; ++Update)
    {
        const FMinimalViewInfo View = Evaluate();
        EXPECT_TRUE(View.Location.Equals(Expected, 1e-3)) << Update << " " << View.Location;
        EXPECT_TRUE(View.Rotation.Equals((LookAt - Expected).Rotation(), 1e-3)) << Update << " " << View.Rotation;
        EXPECT_EQ(View.PerspectiveNearClipPlane, 60.0f);
    }
    EXPECT_NEAR(FRotator::NormalizeAxis(Mode->GetStartTransform().Rotator().Yaw), 90.0, 1e-6);

    // The target's location was taken once: it moving does not move the look-at point.
    Target->GetOwner()->SetActorLocation(FVector(0, 900, 100));
    Evaluate();
    EXPECT_TRUE(Mode->GetLookAtPoint().Equals(LookAt, 1e-3)) << Mode->GetLookAtPoint();
}

TEST_F(FCombatCameraTest, EffectStagesStartStrictlyAfterTheirDelaysAndBlendTheirOffsets)
{
    // No attack target: the frame is the player's, unturned, so offsets are world vectors from the stage-1 spot.
    struct FCase
    {
        const char* Name;
        bool bSecond;
        bool bThird;
        float ThirdDelay;
        std::vector<double> Heights; // the camera's rise over stage 1, one per update of 0.25 s
        std::vector<double> Sides;
    };
    // Update 0 ends at 0.25 s, so update 1 is exactly at 0.5 s and has not started stage 2; update
    // 2 gives 25. Stage 3 starts after 1 s with stage 2 halfway at 50 and blends from there: 50 *
    // 0.75 = 37.5 up with 25 right, then 25 up with 50 right.
    const FCase Cases[] = {
        // Stage 2 (up 100) from 0.5 s, stage 3 (right 100) from 1 s; each blends over 1 s.
        {"two stages", true, true, 1.0f, {0, 0, 25, 50, 37.5, 25}, {0, 0, 0, 0, 25, 50}},
        {"the third stage alone blends from stage 1", false, true, 0.0f, {0, 0, 0}, {25, 50, 75}},
    };
    for (const FCase& Case : Cases)
    {
        Camera->CameraModeStack.clear();
        auto* Mode = Push<UEffectCameraMode>();
        Mode->bEnableCameraFollowDelay = false;
        Mode->bUseSecondStage = Case.bSecond;
        Mode->bUseThirdStage = Case.bThird;
        Mode->SecondStageDelay = 0.5f;
        Mode->ThirdStageDelay = Case.ThirdDelay;
        Mode->SecondStageBlendArgs.BlendTime = 1.0f;
        Mode->ThirdStageBlendArgs.BlendTime = 1.0f;
        Mode->CameraLocationOffset = FVector(0, 0, 0);
        Mode->CameraLocationOffsetSecondStage = FVector(0, 0, 100);
        Mode->CameraLocationOffsetThirdStage = FVector(0, 100, 0);
        // The push activated the mode with its default settings, so it is activated again now that
        // the stage values are in place.
        Reactivate(Mode);
        const FVector StageOne = Hero->GetActorLocation() + FVector(0, 0, 50) + FVector(-165, 50, 0);
        for (size_t Update = 0; Update < Case.Heights.size(); ++Update)
        {
            const FVector Location = Evaluate(1, 0.25f).Location;
            if (Update > 0) // the third-person pivot takes its height on the first update
            {
                EXPECT_NEAR(Location.Z - StageOne.Z, Case.Heights[Update], 1e-3) << Case.Name << " update " << Update;
            }
            EXPECT_NEAR(Location.Y - StageOne.Y, Case.Sides[Update], 1e-3) << Case.Name << " update " << Update;
        }
    }
}

TEST_F(FCombatCameraTest, TheEffectFrameFollowsOrKeepsThePlayersRotationAndCanDriveTheControlRotation)
{
    // Without an attack target the frame never turns toward the world origin.
    Hero->SetActorLocation(FVector(1000, 0, 100));
    auto* Mode = Push<UEffectCameraMode>();
    const FMinimalViewInfo Alone = Evaluate(2);
    // From (1000, 0, 100) the origin lies at yaw 180, so a missing target mistaken for a zero
    // location would fail this.
    EXPECT_LT(std::abs(FRotator::NormalizeAxis(Alone.Rotation.Yaw)), 90.0) << Alone.Rotation;

    struct FCase
    {
        const char* Name;
        bool bOnlyAtStart;
        double ExpectedYaw;
    };
    for (const FCase& Case : {FCase{"the frame turns with the player", false, 90.0}, FCase{"rotation taken only at the start", true, 0.0}})
    {
        Camera->CameraModeStack.clear();
        Hero->SetActorRotation(FRotator());
        // The enemy lies along +X, at yaw 0 from the player. The 90 expected when following the
        // player's turn can therefore not come from facing the target.
        Lock(EnemyAt(FVector(1500, 0, 100)));
        Mode = Push<UEffectCameraMode>();
        Mode->bTakeRotationToAttackTarget = false;
        Mode->bTakePlayerRotationOnlyAtStart = Case.bOnlyAtStart;
        Reactivate(Mode);
        // This update fixes the start rotation at yaw 0 before the player turns, which is what
        // separates the two cases.
        Evaluate();
        Hero->SetActorRotation(FRotator(0, 90, 0));
        Evaluate();
        EXPECT_NEAR(FRotator::NormalizeAxis(Mode->GetStartTransform().Rotator().Yaw), Case.ExpectedYaw, 1e-6) << Case.Name;
    }

    // Overriding the controller rotation: the pivot is last frame's view, which becomes the control rotation.
    Camera->CameraModeStack.clear();
    Mode = Push<UEffectCameraMode>();
    Mode->bOverrideControllerRotation = true;
    // The first view is kept because the control rotation trails by one update: after the second
    // update it must equal this rotation. Angles are normalized before comparing, since the same
    // direction may be written 360 degrees apart.
    const FRotator First = Evaluate().Rotation;
    Evaluate();
    const FRotator Control = PC->GetControlRotation();
    EXPECT_NEAR(FRotator::NormalizeAxis(Control.Yaw), FRotator::NormalizeAxis(First.Yaw), 1e-3);
    EXPECT_NEAR(FRotator::NormalizeAxis(Control.Pitch), FRotator::NormalizeAxis(First.Pitch), 1e-3);
}
