// The combat component: its life cycle, state gates, the attack exchange's effects on both sides, health locks, the
// combo window and the guard snapshot that animation workers read.
#include "Abilities/GameplayEffect.h"
#include "CharacterBaseAttributeSet.h"
#include "CombatTestFixture.h"
#include "Components/PlayerCombatComponent.h"
#include "Content/DataTable.h"
#include "Core/MessageLog.h"
#include "Core/Random.h"
#include "Data/CombatAction.h"
#include "NPCCombatComponent.h"
#include "Object/Class.h"
#include "Settings/CombatConfig.h"

#include <gtest/gtest.h>

#include <atomic>
#include <thread>

namespace
{
FGameplayTag Tag(const char* Name) { return FGameplayTag::RequestGameplayTag(FName(Name)); }

// A fighter whose stub-AI answer the test sets.
class UCombatUnderTest : public UNPCCombatComponent
{
    QS_CLASS(UCombatUnderTest, UNPCCombatComponent)
public:
    bool UsesStubAI() const override { return bStub; }
    FVector GetRequestedDodgeVector(const FGameplayTagContainer&, bool) const override { return Requested; }
    bool bStub = false;
    FVector Requested = FVector::ZeroVector();
};

// One effect class per cached spec the tests tell apart.
class UTestHealthEffect : public UGameplayEffect
{
    QS_CLASS(UTestHealthEffect, UGameplayEffect)
};
class UTestStaminaEffect : public UGameplayEffect
{
    QS_CLASS(UTestStaminaEffect, UGameplayEffect)
};
class UTestStaminaRestoreEffect : public UGameplayEffect
{
    QS_CLASS(UTestStaminaRestoreEffect, UGameplayEffect)
};
class UTestOmniblockEffect : public UGameplayEffect
{
    QS_CLASS(UTestOmniblockEffect, UGameplayEffect)
};
class UTestCoreEffect : public UGameplayEffect
{
    QS_CLASS(UTestCoreEffect, UGameplayEffect)
public:
    UTestCoreEffect() { DurationPolicy = EGameplayEffectDurationType::Infinite; }
};
} // namespace

#include "Object/ClassRegistration.h"
QS_IMPLEMENT_CLASS(UCombatUnderTest, "VantrelCombatTests")
QS_IMPLEMENT_CLASS(UTestHealthEffect, "VantrelCombatTests")
QS_IMPLEMENT_CLASS(UTestStaminaEffect, "VantrelCombatTests")
QS_IMPLEMENT_CLASS(UTestStaminaRestoreEffect, "VantrelCombatTests")
QS_IMPLEMENT_CLASS(UTestOmniblockEffect, "VantrelCombatTests")
QS_IMPLEMENT_CLASS(UTestCoreEffect, "VantrelCombatTests")

namespace
{
// An application the target received: the effect class and its set-by-caller magnitudes.
struct FApplied
{
    const UClass* Effect = nullptr;
    float Health = 0.0f;
    float Stamina = 0.0f;
};

class CombatComponentTest : public CombatWorldTest
{
protected:
    void SetUp() override
    {
        CombatWorldTest::SetUp();
        FMessageLog::ClearEntries();
        Config = NewObject<UCombatConfig>(World());
        Config->CombatActionDamages = NewObject<UDataTable>(Config);
        Config->CombatActionDamages->SetRowStruct(FCombatActionDamage::StaticStruct());
        FCombatActionDamage Damage;
        Damage.DamageMultiplier = 100.0f;
        Config->CombatActionDamages->AddRow(FName("Hit"), Damage);
        Config->NpcHealthDamageEffectClass = UTestHealthEffect::StaticClass();
        Config->StaminaDamageEffectClass = UTestStaminaEffect::StaticClass();
        Config->StaminaCombatRestoreEffectClass = UTestStaminaRestoreEffect::StaticClass();
        Config->OmniblockStaminaDamageEffectClass = UTestOmniblockEffect::StaticClass();
        Config->CoreCombatAbilitiesEffectClass = UTestCoreEffect::StaticClass();
        Combat()->CombatConfig = Config;
    }

    UCombatUnderTest* AddFighter(ACombatTestPawn* Pawn)
    {
        auto* Fighter = Cast<UCombatUnderTest>(Pawn->AddComponentByClass(UCombatUnderTest::StaticClass()));
        Pawn->AbilitySystem->OnGameplayEffectAppliedDelegateToSelf.AddLambda(
            [this, Pawn](UAbilitySystemComponent*, const FGameplayEffectSpec& Spec, FActiveGameplayEffectHandle) {
                Applied[Pawn].push_back({Spec.Def ? Spec.Def->GetClass() : nullptr, Spec.GetSetByCallerMagnitude(Tag("Combat.Damage.Health"), false),
                                         Spec.GetSetByCallerMagnitude(Tag("Combat.Damage.Stamina"), false)});
            });
        return Fighter;
    }
    UCombatAction* Action(ECombatActionType Type, const char* Row = "Hit")
    {
        auto* Made = NewObject<UCombatAction>(World());
        Made->Type = Type;
        UCombatAction::StaticClass()->FindPropertyByName("DamageTableRowHandle")->ValuePtr<FDamagesTableRowHandle>(Made)->RowName = FName(Row);
        return Made;
    }
    // The attacker (the player's pawn, with a controller) and an NPC defender, both with a fighter.
    void Exchange(UCombatAction* AttackAction, UCombatAction* ResponseAction)
    {
        Applied.clear();
        FAttackData Attack;
        Attack.Action = AttackAction;
        Attack.Target = Defender;
        Attack.Instigator = Attacker;
        FAttackData Response;
        Response.Action = ResponseAction;
        Response.Target = Attacker;
        Response.Instigator = Defender;
        Attacker->BP_ApplyAttackDamage(Attack, Response, nullptr, nullptr);
    }
    void MakeFighters()
    {
        Attacker = AddFighter(Player);
        DefenderPawn = SpawnNpc(FVector(100, 0, 0), false).Pawn;
        Defender = AddFighter(DefenderPawn);
    }

    UCombatConfig* Config = nullptr;
    UCombatUnderTest* Attacker = nullptr;
    UCombatUnderTest* Defender = nullptr;
    ACombatTestPawn* DefenderPawn = nullptr;
    std::map<ACombatTestPawn*, std::vector<FApplied>> Applied;
};

TEST_F(CombatComponentTest, BeginPlayWithoutControllerReportsAndStopsWithACurveOnlyMissingTheCurveIsReported)
{
    MakeFighters();
    EXPECT_GE(FMessageLog::Count("VantrelCombat", "MissingController"), 1);
    EXPECT_TRUE(Defender->bMissingController);
    EXPECT_FALSE(Attacker->bMissingController);
    EXPECT_EQ(FMessageLog::Count("VantrelCombat", "MissingHitImpactCurve"), 1) << "only the controlled fighter reaches the curve step";
    const auto Entries = FMessageLog::GetEntries();
    ASSERT_FALSE(Entries.empty());
    EXPECT_EQ(Entries.front().Text, "Character's Combat Component is missing Hit Impact Time Curve.");
    EXPECT_EQ(Entries.back().Text, "Character has a combat component, but no controller. Things WILL break!");
    // Specs are built even without a controller.
    EXPECT_TRUE(Defender->HealthDamageSpec.IsValid());
}

TEST_F(CombatComponentTest, ActivatingTwiceLeavesOneCoreEffectAndDeactivationRemovesIt)
{
    MakeFighters();
    auto Count = [&] { return Player->AbilitySystem->GetGameplayEffectCount(UTestCoreEffect::StaticClass(), nullptr); };
    Attacker->Activate(false);
    Attacker->Activate(true);
    EXPECT_EQ(Count(), 1);
    Attacker->Deactivate();
    EXPECT_EQ(Count(), 0);
    EXPECT_FALSE(Attacker->IsActive());
}

TEST_F(CombatComponentTest, StateGatesFollowLocksAndStates)
{
    MakeFighters();
    Config->TEST_HitInputLock = 0.6f;
    Config->TEST_HitBlockLock = 1.0f;
    const float Now = float(World()->GetTimeSeconds());
    struct FCase
    {
        const char* Name;
        float HitAgo, BlockAgo;
        bool bExpected;
    };
    const FCase Cases[] = {
        {"within the hit lock", 0.3f, 5.0f, false},
        {"within the block lock only", 5.0f, 0.8f, false},
        {"after both", 0.7f, 1.1f, true},
    };
    for (const FCase& Case : Cases)
    {
        Attacker->LastHitReactionTime = Now - Case.HitAgo;
        Attacker->LastBlockReactionTime = Now - Case.BlockAgo;
        EXPECT_EQ(Attacker->CanEnterState(ECombatState::Blocking), Case.bExpected) << Case.Name;
    }
    Attacker->LastHitReactionTime = Attacker->LastBlockReactionTime = -1000.0f;

    // Startup from Dashing only while the combo window is open.
    Attacker->SetCurrentState(ECombatState::Dashing);
    EXPECT_FALSE(Attacker->CanEnterState(ECombatState::Startup));
    Attacker->bComboWindowOpen = true;
    EXPECT_TRUE(Attacker->CanEnterState(ECombatState::Startup));
    Attacker->bComboWindowOpen = false;

    // A second dodge into the same quadrant is refused; a zero request counts as backwards.
    Attacker->LastDodgeDirection = FVector(-1, 0, 0);
    Attacker->Requested = FVector::ZeroVector();
    EXPECT_FALSE(Attacker->CanDodge());
    Attacker->Requested = FVector(0, 1, 0);
    EXPECT_TRUE(Attacker->CanDodge());

    Attacker->SetCurrentState(ECombatState::Dead);
    for (int32 State = 0; State <= int32(ECombatState::AbilityCasting); ++State)
    {
        EXPECT_FALSE(Attacker->CanEnterState(ECombatState(State))) << "state " << State;
    }

    Player->AbilitySystem->AddLooseGameplayTag(Tag("Combat.DisableDefendingTop"));
    Player->AbilitySystem->AddLooseGameplayTag(Tag("Combat.DisableDefendingLeft"));
    EXPECT_TRUE(Attacker->CanPerformBlockInDirection(EBlockingDirection::TopLeft));
    EXPECT_FALSE(Attacker->CanPerformBlockInDirection(EBlockingDirection::Top));
}

TEST_F(CombatComponentTest, AbilityCastingEndingAfterDeathKeepsTheCharacterDead)
{
    MakeFighters();
    Player->AbilitySystem->AddLooseGameplayTag(Tag("Character.State.AbilityCasting"));
    EXPECT_EQ(Attacker->GetCurrentState(), ECombatState::AbilityCasting);
    Attacker->SetCurrentState(ECombatState::Dead);
    Player->AbilitySystem->RemoveLooseGameplayTag(Tag("Character.State.AbilityCasting"));
    EXPECT_EQ(Attacker->GetCurrentState(), ECombatState::Dead);
}

TEST_F(CombatComponentTest, AnExchangeAppliesHealthAndStaminaToBothSides)
{
    MakeFighters();
    // A plain hit: the defender takes the action's damage and a zero stamina effect.
    Exchange(Action(ECombatActionType::Offensive), nullptr);
    ASSERT_EQ(Applied[DefenderPawn].size(), 2u);
    EXPECT_EQ(Applied[DefenderPawn][0].Effect, UTestHealthEffect::StaticClass());
    EXPECT_FLOAT_EQ(Applied[DefenderPawn][0].Health, 100.0f);
    EXPECT_EQ(Applied[DefenderPawn][1].Effect, UTestStaminaEffect::StaticClass());
    EXPECT_FLOAT_EQ(Applied[DefenderPawn][1].Stamina, 0.0f);

    // A block: 100 × (1 − 0.2) = 80, half of it stamina.
    UCombatAction* Block = Action(ECombatActionType::Defensive, "");
    Block->DefenseRatio = 0.5f;
    Block->DamageReductionRatio = 0.2f;
    Exchange(Action(ECombatActionType::Offensive), Block);
    ASSERT_EQ(Applied[DefenderPawn].size(), 2u);
    EXPECT_FLOAT_EQ(Applied[DefenderPawn][0].Health, 40.0f);
    EXPECT_FLOAT_EQ(Applied[DefenderPawn][1].Stamina, 40.0f);

    // A reward above the cost restores the difference.
    Block->SuccessfulBlockStaminaReward = 50.0f;
    Exchange(Action(ECombatActionType::Offensive), Block);
    ASSERT_EQ(Applied[DefenderPawn].size(), 2u);
    EXPECT_EQ(Applied[DefenderPawn][1].Effect, UTestStaminaRestoreEffect::StaticClass());
    EXPECT_FLOAT_EQ(Applied[DefenderPawn][1].Stamina, 10.0f);

    // An omni-block against a strong attack uses the strong values.
    UCombatAction* Omni = Action(ECombatActionType::Defensive, "");
    Omni->bIsOmniblock = true;
    Omni->DefenseRatio = 0.0f;
    UCombatAction* Strong = Action(ECombatActionType::Offensive);
    Strong->AttackStrength = EAttackStrength::Strong;
    Exchange(Strong, Omni);
    ASSERT_EQ(Applied[DefenderPawn].size(), 2u);
    EXPECT_FLOAT_EQ(Applied[DefenderPawn][0].Health, 100.0f * Config->OmniblockDamageFractionStrongAttack);
    EXPECT_EQ(Applied[DefenderPawn][1].Effect, UTestOmniblockEffect::StaticClass());
    EXPECT_FLOAT_EQ(Applied[DefenderPawn][1].Stamina, Config->OmniblockStaminaLostStrongAttack);
}

TEST_F(CombatComponentTest, AFatiguedAttackerLosesNoStaminaToAParryAndTheReversedPassRaisesNoDamageEvent)
{
    MakeFighters();
    UCombatAction* Parry = Action(ECombatActionType::Defensive);
    Parry->bIsParry = true;
    Parry->DamageType = ECombatDamageType::Stability;
    int32 AttackerDamageEvents = 0;
    Attacker->OnDamageTakenNative.AddLambda([&] { ++AttackerDamageEvents; });
    Exchange(Action(ECombatActionType::Offensive), Parry);
    ASSERT_FALSE(Applied[Player].empty());
    EXPECT_FLOAT_EQ(Applied[Player].back().Stamina, 100.0f);
    EXPECT_EQ(AttackerDamageEvents, 0);

    Player->AbilitySystem->AddLooseGameplayTag(Tag("Character.State.Fatigued"));
    Exchange(Action(ECombatActionType::Offensive), Parry);
    ASSERT_FALSE(Applied[Player].empty());
    EXPECT_FLOAT_EQ(Applied[Player].back().Stamina, 0.0f);
}

TEST_F(CombatComponentTest, TheReusedSpecNamesOnlyTheCurrentTarget)
{
    MakeFighters();
    for (int32 Hit = 0; Hit < 3; ++Hit)
    {
        Exchange(Action(ECombatActionType::Offensive), nullptr);
    }
    const std::vector<AActor*> Actors = Attacker->HealthDamageSpec.Data->GetContext().GetActors();
    ASSERT_EQ(Actors.size(), 1u);
    EXPECT_EQ(Actors[0], DefenderPawn);
}

TEST_F(CombatComponentTest, PercentagesOfAZeroMaximumAreZero)
{
    MakeFighters();
    Player->AbilitySystem->SetNumericAttributeBase(UCharacterBaseAttributeSet::GetMaxHealthAttribute(), 0.0f);
    Player->AbilitySystem->SetNumericAttributeBase(UCharacterBaseAttributeSet::GetMaxStaminaAttribute(), 0.0f);
    EXPECT_EQ(Attacker->GetHealthPercentage(), 0.0f);
    EXPECT_EQ(Attacker->GetStaminaPercentage(), 0.0f);
}

TEST_F(CombatComponentTest, AComboWindowWithoutItsTagsOpensByItsChance)
{
    MakeFighters();
    FCombatNotifyData Window;
    Window.NotifyType = ECombatNotifyType::ComboWindow;
    Window.TagsRequired.AddTag(Tag("Combat.ComboAttack"));
    for (float Chance : {0.0f, 1.0f})
    {
        Window.ActivationChance = Chance;
        for (uint32 Seed : {1u, 2u, 3u})
        {
            FMath::SRand(Seed);
            Attacker->bComboWindowOpen = false;
            Attacker->OnCombatAnimNotifyBegin(Window, nullptr);
            EXPECT_EQ(Attacker->bComboWindowOpen, Chance >= 1.0f) << "chance " << Chance << " seed " << Seed;
        }
    }
    Attacker->ResetActionState();
    EXPECT_FALSE(Attacker->bComboWindowOpen);
}

TEST_F(CombatComponentTest, SwitchingFromSwordToFistsLeavesOneModeTag)
{
    MakeFighters();
    Attacker->SetCombatModeForAnimationType(EWeaponAnimationType::Sword);
    Attacker->SetCombatModeForAnimationType(EWeaponAnimationType::FistFightMode);
    EXPECT_EQ(Player->AbilitySystem->GetTagCount(Tag("Combat.Mode.HumanSword")), 0);
    EXPECT_EQ(Player->AbilitySystem->GetTagCount(Tag("Combat.Mode.Fistfight")), 1);
    EXPECT_EQ(UCombatComponentBase::GetWeaponSocketNameForSlot(EWeaponSlot::Tail), FName("socket_tail"));
    EXPECT_EQ(Attacker->GetMainWeapon(), nullptr);
    EXPECT_TRUE(Attacker->SpawnedWeapons.empty()) << "asking for the main weapon adds no empty entry";
}

TEST_F(CombatComponentTest, TheGuardSnapshotIsReadWithoutWaiting)
{
    MakeFighters();
    FCombatThreadSafeState Before;
    EXPECT_TRUE(Before.bWantsRightPose) << "true until the first refresh";
    Attacker->Activate(true);
    Attacker->SetCurrentState(ECombatState::Blocking);
    FCombatThreadSafeState Seen;
    ASSERT_TRUE(Attacker->ReadThreadSafeState(Seen));
    EXPECT_TRUE(Seen.bActiveAndAlive);
    EXPECT_TRUE(Seen.bBlocking);
    EXPECT_FALSE(Seen.bPelvisLeftPose);

    // A worker copies the snapshot while the game thread keeps rewriting it; it never waits and never sees a torn
    // blocking byte without the active byte.
    std::atomic<bool> bStop{false};
    std::atomic<int32> Reads{0};
    std::atomic<int32> Torn{0};
    std::thread Worker([&] {
        FCombatThreadSafeState Copy;
        while (!bStop.load())
        {
            if (Attacker->ReadThreadSafeState(Copy))
            {
                ++Reads;
                Torn += Copy.bBlocking && !Copy.bActiveAndAlive ? 1 : 0;
            }
        }
    });
    for (int32 Round = 0; Round < 2000; ++Round)
    {
        Attacker->BlockingDirection = Round % 2 ? EBlockingDirection::Left : EBlockingDirection::Right;
        Attacker->RefreshThreadSafeState();
    }
    while (Reads.load() == 0)
    {
        Attacker->RefreshThreadSafeState();
    }
    bStop = true;
    Worker.join();
    EXPECT_EQ(Torn.load(), 0);
}
} // namespace
