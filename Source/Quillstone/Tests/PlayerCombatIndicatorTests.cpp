// The player's combat indicators: the helper's widgets on their helper, the viewed enemy's bar in focus mode and
// the look-at target of the focused helper.
#include "Animation/SkeletalMesh.h"
#include "Animation/SkeletalMeshComponent.h"
#include "Animation/Skeleton.h"
#include "Characters/LookAt/QuillstoneLookAtTargetList.h"
#include "Characters/LookAt/QuillstoneLookAtTracking.h"
#include "Characters/LookAt/QuillstoneLookAtTurning.h"
#include "Characters/QuillstonePlayerCharacter.h"
#include "CombatDoubles.h"
#include "Components/PlayerCombatComponent.h"
#include "Data/EnemyConfig.h"
#include "EngineTestFixture.h"
#include "Framework/Character.h"
#include "GameplayWidgetComponent.h"

#include <gtest/gtest.h>

namespace
{
class PlayerCombatIndicatorTest : public FEngineTest
{
protected:
    void SetUp() override
    {
        FEngineTest::SetUp();
        Player = World()->SpawnActor<AQuillstonePlayerCharacter>();
        Combat = Player->CombatComponent;
    }
    // A helper at (100, 0, 0); WithSocket gives its mesh the indicator socket 50 units up.
    UCombatComponentBase* SpawnHelper(bool bWithSocket, UClass* CombatClass)
    {
        auto* Helper = World()->SpawnActor<ACharacter>(nullptr, FTransform(FVector(100.0, 0.0, 0.0)));
        if (bWithSocket)
        {
            auto* Skeleton = NewObject<USkeleton>(World());
            Skeleton->Bones.push_back({FName("root"), -1, FTransform()});
            auto* Asset = NewObject<USkeletalMesh>(World());
            Asset->Skeleton = Skeleton;
            Asset->Sockets.push_back({FName("socket_chest"), FName("root"), FVector(0.0, 0.0, 50.0)});
            Helper->GetMesh()->SetSkinnedAsset(Asset);
        }
        return Cast<UCombatComponentBase>(Helper->AddComponentByClass(CombatClass));
    }
    AQuillstonePlayerCharacter* Player = nullptr;
    UPlayerCombatComponent* Combat = nullptr;
};
} // namespace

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
        if (auto* NPC = Cast<UNPCCombatComponent>(Helper))
        {
            NPC->EnemyConfig = Case.EnemyConfig;
        }
        Combat->CurrentlyAttackingHelper = Helper;
        Player->UpdateHelperAttackIndicator();
        const FVector Marker = Player->CombatHelperIndicator->GetComponentLocation();
        const FVector Bar = Player->CombatHelperBar->GetComponentLocation();
        EXPECT_NEAR(FVector::Dist(Marker, Case.Marker), 0.0, 1e-4) << Case.Label;
        EXPECT_NEAR(Bar.Z - Marker.Z, Case.BarHeight, 1e-4) << Case.Label;
        EXPECT_EQ(FVector(Bar.X, Bar.Y, 0.0), FVector(Marker.X, Marker.Y, 0.0)) << Case.Label;
    }

    // Without a helper the widgets stay where they are, also on the tick.
    const FVector Before = Player->CombatHelperIndicator->GetComponentLocation();
    Combat->CurrentlyAttackingHelper = nullptr;
    Player->Tick(0.1f);
    EXPECT_EQ(Player->CombatHelperIndicator->GetComponentLocation(), Before);
}

TEST_F(PlayerCombatIndicatorTest, FocusModeShowsTheViewedEnemyAndGivesTheMarkerBackToTheLockTarget)
{
    UCombatComponentBase* Locked = SpawnHelper(false, UTestNPCCombat::StaticClass());
    UCombatComponentBase* Viewed = SpawnHelper(false, UTestNPCCombat::StaticClass());
    Player->OnFocusModeStarted.AddUObject(Player, &AQuillstonePlayerCharacter::ShowViewedHittableEnemyBar);
    Player->OnFocusModeEnded.AddUObject(Player, &AQuillstonePlayerCharacter::HideViewedHittableEnemyBar);

    Player->CallOnFocusModeStarted();
    Player->CallOnFocusModeStarted();
    EXPECT_TRUE(Combat->IsViewedHittableEnemyBarVisible());
    EXPECT_EQ(Combat->OnViewedHittableTargetChanged.Num(), 1) << "bound once";
    Combat->CurrentViewedHittableTarget = Viewed;
    Combat->OnViewedHittableTargetChanged.Broadcast(Viewed);
    EXPECT_EQ(Player->GetCombatIndicatorTarget(), Viewed);

    Combat->CurrentLockTarget = Locked;
    Player->CallOnFocusModeEnded();
    EXPECT_FALSE(Combat->IsViewedHittableEnemyBarVisible());
    EXPECT_EQ(Combat->OnViewedHittableTargetChanged.Num(), 0);
    EXPECT_EQ(Combat->CurrentViewedHittableTarget, nullptr);
    EXPECT_EQ(Player->GetCombatIndicatorTarget(), Locked);

    // No lock target: the indicator is re-activated with none.
    Player->CallOnFocusModeStarted();
    Combat->OnViewedHittableTargetChanged.Broadcast(Viewed);
    Combat->CurrentLockTarget = nullptr;
    Player->CallOnFocusModeEnded();
    EXPECT_EQ(Player->GetCombatIndicatorTarget(), nullptr);
}

TEST_F(PlayerCombatIndicatorTest, TheFocusedHelperIsLookedAtPermanentlyAndInstantlyUntilTheFocusEnds)
{
    UCombatComponentBase* First = SpawnHelper(false, UTestNPCCombat::StaticClass());
    UCombatComponentBase* Second = SpawnHelper(false, UTestNPCCombat::StaticClass());
    const auto HelperEntries = [this] {
        std::vector<std::pair<int32, const AActor*>> Entries;
        Player->GetLookAtTargets().ForEachEntry([&Entries](const FQuillstoneLookAtTargetInstance& Entry) {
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
    const int32 FirstHandle = Player->HelperLookAtHandle;
    EXPECT_NE(FirstHandle, -1);
    Player->AddHelperLookAtTarget(Second);
    EXPECT_EQ(HelperEntries(), (std::vector<std::pair<int32, const AActor*>>{{Player->HelperLookAtHandle, Second->GetOwner()}})) << "the first one was replaced";
    Player->AddHelperLookAtTarget(nullptr);
    EXPECT_EQ(Player->HelperLookAtHandle, -1);
    EXPECT_TRUE(HelperEntries().empty());
}
