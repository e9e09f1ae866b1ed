// The player's combat indicators: the target's marker, bar and warning, the helper's widgets on their helper, the viewed enemy's bar in focus mode and
// the look-at target of the focused helper.
#include "Animation/SkeletalMesh.h"
#include "Animation/SkeletalMeshComponent.h"
#include "Animation/Skeleton.h"
#include "Characters/LookAt/QuillstoneLookAtTargetList.h"
#include "Characters/LookAt/QuillstoneLookAtTracking.h"
#include "Characters/LookAt/QuillstoneLookAtTurning.h"
#include "Characters/Player/PlayerConfigSettings.h"
#include "Characters/QuillstonePlayerCharacter.h"
#include "CombatDoubles.h"
#include "Components/PlayerCombatComponent.h"
#include "Data/EnemyConfig.h"
#include "EngineTestFixture.h"
#include "Framework/Character.h"
#include "GameplayWidgetComponent.h"
#include "NPCCombatComponent.h"
#include "UISystem/Widgets/CombatCharacterBarBase.h"
#include "UISystem/Widgets/CombatTargetIndicatorBase.h"
#include "UISystem/Widgets/CombatWarningAttackBase.h"

#include <gtest/gtest.h>

namespace
{
// Gives each test a freshly spawned player and its combat component. The tests put helpers, lock
// targets and viewed enemies in place by reading a whole record from the component, changing one
// member and writing the record back, so the other members keep their values.
class PlayerCombatIndicatorTest : public FEngineTest
{
protected:
    void SetUp() override
    {
        FEngineTest::SetUp();
        Player = World()->SpawnActor<AQuillstonePlayerCharacter>();
        // A borrowed pointer: the component belongs to the player, so it is good for as long as
        // the player is.
        Combat = Player->CombatComponent;
    }
    // A helper at (100, 0, 0); WithSocket gives its mesh the indicator socket 50 units up.
    UCombatComponentBase* SpawnHelper(bool bWithSocket, UClass* CombatClass)
    {
        // Helpers from this function share one spot, so tests that spawn two tell them apart by
        // pointer and not by position.
        auto* Helper = World()->SpawnActor<ACharacter>(nullptr, FTransform(FVector(100.0, 0.0, 0.0)));
        if (bWithSocket)
        {
            // The skeleton is a single root bone without a parent (-1) and with an identity
            // transform. The socket's offset therefore passes unchanged into actor space: the
            // helper at (100, 0, 0) has its socket at (100, 0, 50).
            auto* Skeleton = NewObject<USkeleton>(World());
            Skeleton->Bones.push_back({FName("root"), -1, FTransform()});
            auto* Asset = NewObject<USkeletalMesh>(World());
            Asset->Skeleton = Skeleton;
            Asset->Sockets.push_back({FName("socket_chest"), FName("root"), FVector(0.0, 0.0, 50.0)});
            Helper->GetMesh()->SetSkinnedAsset(Asset);
        }
        // Callers get the base type, which is null if CombatClass is not a combat component class.
        // The actor behind it is reached through GetOwner.
        return Cast<UCombatComponentBase>(Helper->AddComponentByClass(CombatClass));
    }
    AQuillstonePlayerCharacter* Player = nullptr;
    UPlayerCombatComponent* Combat = nullptr;
};
} // namespace

// The bar's height over the marker is two thirds of an offset: a configured 90 gives 60, and where
// no configuration applies 100 gives 66.666667. The marker itself takes the socket's position if
// the mesh has the socket, otherwise the actor's location.
TEST_F(PlayerCombatIndicatorTest, TheHelperWidgetsStandAtItsSocketOrLocationWithTheBarTwoThirdsOfTheOffsetAbove)
{
    auto* Config = NewObject<UEnemyConfig>(World());
    Config->HealthBarZOffset = 90.0f;
    struct FCase
    {
        const char* Label;
        bool bWithSocket;
        bool bNPC;
        UEnemyConfig* EnemyConfig;
        // The expected marker position is absolute, while BarHeight is measured from the marker.
        // That way cases with and without the socket can share one bar height.
        FVector Marker;
        double BarHeight;
    };
    const FCase Cases[] = {
        {"socket, NPC with configuration", true, true, Config, FVector(100.0, 0.0, 50.0), 60.0},
        {"no socket, NPC with configuration", false, true, Config, FVector(100.0, 0.0, 0.0), 60.0},
        {"NPC without configuration", false, true, nullptr, FVector(100.0, 0.0, 0.0), 66.666667},
        {"not an NPC", true, false, nullptr, FVector(100.0, 0.0, 50.0), 66.666667},
    };
    for (const FCase& Case : Cases)
    {
        UCombatComponentBase* Helper = SpawnHelper(Case.bWithSocket, Case.bNPC ? UTestNPCCombat::StaticClass() : UTestPlayerCombat::StaticClass());
        // The cast fails for the player-type helper, which has no enemy configuration to set. That
        // case has to end at the same height as an NPC whose configuration is null.
        if (auto* NPC = Cast<UNPCCombatComponent>(Helper))
        {
            NPC->EnemyConfig = Case.EnemyConfig;
        }
        { auto Record = Combat->GetAttackers(); Record.Helper = Helper; Combat->SetAttackers(Record); }
        // Called directly instead of ticking the player, so the positions read next come from this
        // one update and the configuration set above.
        Player->UpdateHelperAttackIndicator();
        const FVector Marker = Player->CombatHelperIndicator->GetComponentLocation();
        const FVector Bar = Player->CombatHelperBar->GetComponentLocation();
        EXPECT_NEAR(FVector::Dist(Marker, Case.Marker), 0.0, 1e-4) << Case.Label;
        EXPECT_NEAR(Bar.Z - Marker.Z, Case.BarHeight, 1e-4) << Case.Label;
        // Z is flattened to zero on both sides, which leaves the horizontal position. It is
        // compared exactly, because the bar may differ from the marker in height alone.
        EXPECT_EQ(FVector(Bar.X, Bar.Y, 0.0), FVector(Marker.X, Marker.Y, 0.0)) << Case.Label;
    }

    // Without a helper the widgets stay where they are, also on the tick.
    const FVector Before = Player->CombatHelperIndicator->GetComponentLocation();
    { auto Record = Combat->GetAttackers(); Record.Helper = nullptr; Combat->SetAttackers(Record); }
    // The helper was cleared just above, so a tick that still placed the widgets, for instance at
    // the origin, would show up in the exact comparison below.
    Player->Tick(0.1f);
    EXPECT_EQ(Player->CombatHelperIndicator->GetComponentLocation(), Before);
}

// Follows one indicator through focus mode. While the focus lasts, the viewed enemy drives it.
// When the focus ends, it returns to whatever lock target is recorded at that moment, even one
// that was locked during the focus, or to none.
TEST_F(PlayerCombatIndicatorTest, FocusModeShowsTheViewedEnemyAndGivesTheMarkerBackToTheLockTarget)
{
    UCombatComponentBase* Locked = SpawnHelper(false, UTestNPCCombat::StaticClass());
    UCombatComponentBase* Viewed = SpawnHelper(false, UTestNPCCombat::StaticClass());
    // The test wires the show and hide handlers to the two focus events itself, so that the CallOn
    // functions below reach them through the delegates.
    Player->GetEvents().OnFocusModeStarted.AddUObject(Player, &AQuillstonePlayerCharacter::ShowViewedHittableEnemyBar);
    Player->GetEvents().OnFocusModeEnded.AddUObject(Player, &AQuillstonePlayerCharacter::HideViewedHittableEnemyBar);

    // Started twice on purpose: the show handler subscribes to the viewed-target event, and a
    // second subscription would make one change of target run the handler twice.
    Player->CallOnFocusModeStarted();
    Player->CallOnFocusModeStarted();
    EXPECT_TRUE(Combat->IsViewedHittableEnemyBarVisible());
    EXPECT_EQ(Combat->PlayerEvents.OnViewedHittableTargetChanged.Num(), 1) << "bound once";
    { auto Record = Combat->GetLockTargets(); Record.Viewed = Viewed; Combat->SetLockTargets(Record); }
    // The record holds the viewed enemy and the broadcast announces it. The indicator's target is
    // checked after both.
    Combat->PlayerEvents.OnViewedHittableTargetChanged.Broadcast(Viewed);
    EXPECT_EQ(Player->GetCombatIndicatorTarget(), Viewed);

    { auto Record = Combat->GetLockTargets(); Record.Lock = Locked; Combat->SetLockTargets(Record); }
    Player->CallOnFocusModeEnded();
    EXPECT_FALSE(Combat->IsViewedHittableEnemyBarVisible());
    // The end of the focus has to undo the subscription as well. Otherwise a later change of the
    // viewed enemy would still take the marker away from the lock target.
    EXPECT_EQ(Combat->PlayerEvents.OnViewedHittableTargetChanged.Num(), 0);
    // The viewed enemy is dropped from the record too, so nothing of the old focus remains when
    // the next one starts.
    EXPECT_EQ(Combat->GetLockTargets().Viewed, nullptr);
    EXPECT_EQ(Player->GetCombatIndicatorTarget(), Locked);

    // No lock target: the indicator is re-activated with none.
    Player->CallOnFocusModeStarted();
    // Makes the viewed enemy the target again. Without this step the null check at the end would
    // not show that the end of the focus replaced anything.
    Combat->PlayerEvents.OnViewedHittableTargetChanged.Broadcast(Viewed);
    { auto Record = Combat->GetLockTargets(); Record.Lock = nullptr; Combat->SetLockTargets(Record); }
    Player->CallOnFocusModeEnded();
    EXPECT_EQ(Player->GetCombatIndicatorTarget(), nullptr);
}

// At most one helper entry exists among the look-at targets. Adding another helper removes the one
// before it, and adding null removes the entry and sets the stored handle back to -1.
TEST_F(PlayerCombatIndicatorTest, TheFocusedHelperIsLookedAtPermanentlyAndInstantlyUntilTheFocusEnds)
{
    UCombatComponentBase* First = SpawnHelper(false, UTestNPCCombat::StaticClass());
    UCombatComponentBase* Second = SpawnHelper(false, UTestNPCCombat::StaticClass());
    // Collects a handle and actor pair for each actor target in the list and checks its settings
    // on the way. Each call therefore also proves that the entries found are permanent, turn
    // instantly and have priority 3.
    const auto HelperEntries = [this] {
        std::vector<std::pair<int32, const AActor*>> Entries;
        Player->GetLookAtTargets().ForEachEntry([&Entries](const FQuillstoneLookAtTargetInstance& Entry) {
            // Entries hold targets of different kinds, and GetPtr gives null for another kind.
            // Those are passed over, so other look-at targets would not disturb the counts.
            if (const auto* Target = Entry.LookAtTarget.GetPtr<FQuillstoneActorLookAtTarget>())
            {
                EXPECT_EQ(Target->Priority, 3);
                EXPECT_EQ(Target->Type, EQuillstoneLookAtTargetType::Permanent);
                EXPECT_NE(Target->Tracking.GetPtr<FQuillstoneLookAtTargetPermanentTracking>(), nullptr);
                EXPECT_NE(Target->Turning.GetPtr<FQuillstoneLookAtInstantTurning>(), nullptr);
                Entries.emplace_back(Entry.LookAtTargetHandle, Target->Actor.Get());
            }
        });
        return Entries;
    };
    Player->AddHelperLookAtTarget(First);
    // The state keeps the handle of the current entry, which is what lets a later call find and
    // remove it. -1 stands for no entry.
    const int32 FirstHandle = Player->GetCombatIndicatorState().HelperLookAtHandle;
    EXPECT_NE(FirstHandle, -1);
    Player->AddHelperLookAtTarget(Second);
    // Comparing the whole vector checks three things at once: there is exactly one entry, its
    // handle is the one in the state, and its actor is the owner of the second component, not the
    // component itself.
    EXPECT_EQ(HelperEntries(), (std::vector<std::pair<int32, const AActor*>>{{Player->GetCombatIndicatorState().HelperLookAtHandle, Second->GetOwner()}})) << "the first one was replaced";
    Player->AddHelperLookAtTarget(nullptr);
    EXPECT_EQ(Player->GetCombatIndicatorState().HelperLookAtHandle, -1);
    EXPECT_TRUE(HelperEntries().empty());
}

namespace
{
// The player with the layout's base widgets in its target marker, health bar, viewed-enemy bar and warning.
class PlayerCombatTargetMarkerTest : public PlayerCombatIndicatorTest
{
protected:
    // The base has to run first, because it spawns the player whose widget components are filled
    // here.
    void SetUp() override
    {
        PlayerCombatIndicatorTest::SetUp();
        const std::pair<UGameplayWidgetComponent*, UClass*> Widgets[] = {
            {Player->CombatTargetIndicator, UCombatTargetIndicatorBase::StaticClass()},
            {Player->CombatHelperIndicator, UCombatTargetIndicatorBase::StaticClass()},
            {Player->CombatOpponentBar, UCombatCharacterBarBase::StaticClass()},
            {Player->CombatHelperBar, UCombatCharacterBarBase::StaticClass()},
            {Player->AttackWarningIndicator, UCombatWarningAttackBase::StaticClass()},
        };
        for (const auto& [Component, Class] : Widgets)
        {
            // The class has to be set before InitWidget, which creates the widget from it. Without
            // a widget the casts below would give null.
            Component->SetWidgetClass(Class);
            Component->InitWidget();
        }
        Marker = Cast<UCombatTargetIndicatorBase>(Player->CombatTargetIndicator->GetUserWidgetObject());
        Bar = Cast<UCombatCharacterBarBase>(Player->CombatOpponentBar->GetUserWidgetObject());
        Warning = Cast<UCombatWarningAttackBase>(Player->AttackWarningIndicator->GetUserWidgetObject());
        // The two distances live in the settings' default object, which all tests in the process
        // share. They are kept here so that TearDown can put them back.
        SavedNear = GetDefault<UPlayerConfigSettings>()->CombatIndicatorNearDistance;
        SavedFar = GetDefault<UPlayerConfigSettings>()->CombatIndicatorFarDistance;
    }
    // The test framework runs this even after a failed assertion, so distances changed halfway
    // through a table of cases do not leak into the next test.
    void TearDown() override
    {
        UPlayerConfigSettings& Config = *GetMutableDefault<UPlayerConfigSettings>();
        Config.CombatIndicatorNearDistance = SavedNear;
        Config.CombatIndicatorFarDistance = SavedFar;
        PlayerCombatIndicatorTest::TearDown();
    }
    // An NPC enemy X units ahead of the player, its mesh with the chest socket and a weapon socket.
    UNPCCombatComponent* SpawnEnemy(double X, UEnemyConfig* Config = nullptr)
    {
        // The enemy stands on the X axis at height zero, so its X is also its distance from a
        // player at the origin.
        auto* Enemy = World()->SpawnActor<ACharacter>(nullptr, FTransform(FVector(X, 0.0, 0.0)));
        auto* Skeleton = NewObject<USkeleton>(World());
        Skeleton->Bones.push_back({FName("root"), -1, FTransform()});
        auto* Asset = NewObject<USkeletalMesh>(World());
        Asset->Skeleton = Skeleton;
        // The chest socket has no offset, so a marker placed on it has exactly the enemy's X and
        // the tests can compare that with the spawn distance.
        Asset->Sockets.push_back({FName("socket_chest"), FName("root"), FVector(0.0, 0.0, 0.0)});
        // Thirty units to the side, so that a warning placed over the weapon has a Y that neither
        // the chest socket nor the actor's origin could give.
        Asset->Sockets.push_back({FName("weapon_r"), FName("root"), FVector(0.0, 30.0, 0.0)});
        Enemy->GetMesh()->SetSkinnedAsset(Asset);
        auto* NPC = Cast<UNPCCombatComponent>(Enemy->AddComponentByClass(UTestNPCCombat::StaticClass()));
        NPC->EnemyConfig = Config;
        return NPC;
    }
    // Typed views of widgets that the player's components created. The fixture does not own them.
    UCombatTargetIndicatorBase* Marker = nullptr;
    UCombatCharacterBarBase* Bar = nullptr;
    UCombatWarningAttackBase* Warning = nullptr;
    float SavedNear = 0.0f;
    float SavedFar = 0.0f;
};
} // namespace

// Between the near and far distances the scale falls in a straight line from 1 to 0.3. Half way,
// (1150 - 300) / (2000 - 300) = 0.5, so the scale is 1 - 0.5 * 0.7 = 0.65. Beyond the far distance
// it stays at 0.3.
TEST_F(PlayerCombatTargetMarkerTest, TheMarkerScalesWithDistanceAndReachesItsMinimumOnlyBeyondARealSpan)
{
    auto* Tall = NewObject<UEnemyConfig>(World());
    Tall->HealthBarZOffset = 180.0f;
    UPlayerConfigSettings& Config = *GetMutableDefault<UPlayerConfigSettings>();
    struct FCase
    {
        const char* Label;
        float Near;
        float Far;
        double Distance;
        UEnemyConfig* EnemyConfig;
        // Goes into bNeverMinimumIndicatorScale. An exempt enemy still shrinks to 0.3, but the
        // marker is not told that it is at its minimum.
        bool bExempt;
        float Scale;
        bool bAtMinimum;
    };
    // Near scale 1, far scale 0.3.
    const FCase Cases[] = {
        {"at the near distance", 300.0f, 2000.0f, 300.0, nullptr, false, 1.0f, false},
        {"half way", 300.0f, 2000.0f, 1150.0, Tall, false, 0.65f, false},
        {"beyond the far distance", 300.0f, 2000.0f, 2500.0, nullptr, false, 0.3f, true},
        {"beyond, exempt", 300.0f, 2000.0f, 2500.0, nullptr, true, 0.3f, false},
        {"far not beyond near", 500.0f, 500.0f, 2500.0, nullptr, false, 1.0f, false},
    };
    for (const FCase& Case : Cases)
    {
        // Both distances are written before the activation, because the scale is checked straight
        // after it without a tick. In the last case both are 500: a span of zero has no fraction
        // to interpolate by, so the marker keeps scale 1 even at 2500.
        Config.CombatIndicatorNearDistance = Case.Near;
        Config.CombatIndicatorFarDistance = Case.Far;
        // Enemies of earlier cases stay in the world. The activation below is what moves the
        // marker and bar on to the new one.
        UNPCCombatComponent* Enemy = SpawnEnemy(Case.Distance, Case.EnemyConfig);
        Enemy->bNeverMinimumIndicatorScale = Case.bExempt;
        Player->ActivateCombatIndicator(Enemy);
        EXPECT_NEAR(Marker->GetRenderTransform().Scale.X, Case.Scale, 1e-4) << Case.Label;
        EXPECT_EQ(Marker->bIsAtMinimumScale, Case.bAtMinimum) << Case.Label;
        EXPECT_NEAR(Player->CombatTargetIndicator->GetComponentLocation().X, Case.Distance, 1e-6) << Case.Label;
        const double BarHeight = Case.EnemyConfig ? Case.EnemyConfig->HealthBarZOffset : 100.0;
        // The enemy and its chest socket are at height zero, so the bar's world Z equals its
        // offset. The opponent's bar takes the full offset, unlike the helper's bar with its two
        // thirds.
        EXPECT_NEAR(Player->CombatOpponentBar->GetComponentLocation().Z, BarHeight, 1e-6) << Case.Label << ": the configured bar height, 100 without";
    }
}

TEST_F(PlayerCombatTargetMarkerTest, TheWarningShowsOnlyOverASocketTheTargetHas)
{
    UNPCCombatComponent* Enemy = SpawnEnemy(400.0);
    Player->ActivateCombatIndicator(Enemy);
    // A socket name the target's mesh does not have must neither show the widget nor leave the
    // warning active, since there would be no place to put it.
    Player->UpdateAttackWarning(true, FName("no_such_socket"));
    EXPECT_FALSE(Warning->bWarningShown);
    EXPECT_FALSE(Player->IsAttackWarningActive());

    Player->UpdateAttackWarning(true, FName("weapon_r"));
    EXPECT_TRUE(Warning->bWarningShown);
    // The position is read after an indicator update, which moves the warning to its socket.
    Player->UpdateCombatIndicator();
    EXPECT_NEAR(Player->AttackWarningIndicator->GetComponentLocation().Y, 30.0, 1e-6) << "over the weapon socket";

    // A new target (or none) ends the warning.
    Player->ActivateCombatIndicator(nullptr);
    EXPECT_FALSE(Warning->bWarningShown);
    // The socket name is one that worked a moment ago. What is missing now is a target whose mesh
    // could have it.
    Player->UpdateAttackWarning(true, FName("weapon_r"));
    EXPECT_FALSE(Warning->bWarningShown) << "no target, no socket";
}

TEST_F(PlayerCombatTargetMarkerTest, NoTargetHidesTheMarkerAndBarAndAnEnemyWithoutABarLeavesIt)
{
    UNPCCombatComponent* Enemy = SpawnEnemy(400.0);
    Player->ActivateCombatIndicator(Enemy);
    EXPECT_EQ(Marker->GetVisibility(), ESlateVisibility::Visible);
    EXPECT_EQ(Bar->GetVisibility(), ESlateVisibility::Visible);

    // Hides both widgets, and the enemy without a bar below depends on that: its activation does
    // not touch the bar, so the bar is found hidden because this step hid it.
    Player->ActivateCombatIndicator(nullptr);
    EXPECT_EQ(Marker->GetVisibility(), ESlateVisibility::Hidden);
    EXPECT_EQ(Bar->GetVisibility(), ESlateVisibility::Hidden);
    EXPECT_EQ(Player->GetCombatIndicatorTarget(), nullptr);

    UNPCCombatComponent* NoBar = SpawnEnemy(400.0);
    // Has to be set before the activation, which decides whether the bar is shown.
    NoBar->bShowHealthBar = false;
    Player->ActivateCombatIndicator(NoBar);
    EXPECT_EQ(Marker->GetVisibility(), ESlateVisibility::Visible);
    EXPECT_EQ(Bar->GetVisibility(), ESlateVisibility::Hidden) << "left as it was";

    // The enemy in view, another than the target, gets the second bar and its marker.
    auto* ViewedBar = Cast<UCombatCharacterBarBase>(Player->CombatHelperBar->GetUserWidgetObject());
    { auto Record = Combat->GetLockTargets(); Record.Viewed = Enemy; Combat->SetLockTargets(Record); }
    // The target is a new enemy while the viewed one stays in the record. As the two differ, the
    // helper's bar is used to show the viewed enemy.
    Player->ActivateCombatIndicator(SpawnEnemy(500.0));
    EXPECT_TRUE(ViewedBar->bIndicatorVisible);
    EXPECT_EQ(ViewedBar->GetVisibility(), ESlateVisibility::Visible);
    // Target and viewed enemy are now the same, so the second bar has to go, or one enemy would
    // have two bars.
    Player->ActivateCombatIndicator(Enemy);
    EXPECT_FALSE(ViewedBar->bIndicatorVisible) << "the target itself is not shown twice";
}

// The flag has two effects that are checked apart: the marker is hidden, and its component is
// still moved, but to the secondary target at 900 instead of the locked one at 400.
TEST_F(PlayerCombatTargetMarkerTest, TheAlternateTargetFlagHidesTheMarkerAndPlacesItAtTheSecondaryTarget)
{
    UNPCCombatComponent* Locked = SpawnEnemy(400.0);
    UNPCCombatComponent* Secondary = SpawnEnemy(900.0);
    { auto Record = Combat->GetLockTargets(); Record.Secondary = Secondary; Combat->SetLockTargets(Record); }
    Player->SetUseAlternateTarget(true);
    Player->ActivateCombatIndicator(Locked);
    EXPECT_EQ(Marker->GetVisibility(), ESlateVisibility::Hidden);
    EXPECT_NEAR(Player->CombatTargetIndicator->GetComponentLocation().X, 900.0, 1e-6) << "placed at the secondary target";

    // Without a secondary target nothing is placed; clearing the flag goes back to the locked target.
    { auto Record = Combat->GetLockTargets(); Record.Secondary = nullptr; Combat->SetLockTargets(Record); }
    // Moved to the origin first, so that an update that places nothing (X stays 0) can be told
    // from one that puts the marker at 400 or 900 again.
    Player->CombatTargetIndicator->SetWorldLocation(FVector::ZeroVector());
    Player->UpdateCombatIndicator();
    EXPECT_NEAR(Player->CombatTargetIndicator->GetComponentLocation().X, 0.0, 1e-6);
    Player->SetUseAlternateTarget(false);
    // The target is activated again after the flag is cleared, and the visibility and position are
    // checked after that activation.
    Player->ActivateCombatIndicator(Locked);
    EXPECT_EQ(Marker->GetVisibility(), ESlateVisibility::Visible);
    EXPECT_NEAR(Player->CombatTargetIndicator->GetComponentLocation().X, 400.0, 1e-6);
}
