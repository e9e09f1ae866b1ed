// The combat component: its life cycle, state gates, the attack exchange's effects on both sides, health locks, the
// combo window, the guard snapshot that animation workers read, and weapon equips and loads.
#include "Abilities/GameplayEffect.h"
#include "Animation/AnimInstance.h"
#include "Animation/AnimMontage.h"
#include "Animation/AnimSequence.h"
#include "Animation/CombatAnimMetaData.h"
#include "Animation/CombatAnimations.h"
#include "Animation/SkeletalMeshComponent.h"
#include "CharacterBaseAttributeSet.h"
#include "CombatTestFixture.h"
#include "Animation/OstraCharacterAnimInstance.h"
#include "CombatTestHelpers.h"
#include "Components/CombatFaceHolder.h"
#include "Components/PlayerCombatComponent.h"
#include "Content/AssetManager.h"
#include "Content/AssetRegistry.h"
#include "Content/DataTable.h"
#include "Core/Log.h"
#include "Core/MessageLog.h"
#include "Core/Paths.h"
#include "Core/Random.h"
#include "Core/Tasks.h"
#include "Data/CombatAction.h"
#include "Framework/CapsuleComponent.h"
#include "Framework/Character.h"
#include "Framework/PlayerController.h"
#include "Framework/StaticMesh.h"
#include "Framework/World.h"
#include "Interfaces/PlayerCharacterInterfaces.h"
#include "InventoryComponent.h"
#include "InventorySubsystem.h"
#include "Items/ItemClothingDataAsset.h"
#include "ItemScanConfig.h"
#include "Items/ItemWeaponDataAsset.h"
#include "NPCCombatComponent.h"
#include "NPCDefenseController.h"
#include "Object/Class.h"
#include "OstraCharacterMovement.h"
#include "Settings/CombatConfig.h"
#include "VantrelInventorySettings.h"
#include "Weapons/WeaponBase.h"

#include <gmock/gmock.h>

#include <atomic>
#include <set>
#include <thread>

using namespace CombatTestHelpers;

namespace
{
// A fighter whose stub-AI answer the test sets; the base's state and defence rules hold.
class UCombatUnderTest : public TBaseRulesCombat<UNPCCombatComponent>
{
    QS_CLASS(UCombatUnderTest, UNPCCombatComponent)
public:
    using UNPCCombatComponent::LastDodge;
    // Off by default through bStub, so a fighter made by the fixtures answers as one without the
    // stub AI unless a test sets the flag.
    bool UsesStubAI() const override { return bStub; }
    // Both arguments are ignored: the direction comes from Requested alone. Left at its default it
    // is the zero vector, which the dodge code treats as a request to go backwards.
    FVector GetRequestedDodgeVector(const FGameplayTagContainer&, bool) const override { return Requested; }
    // Records the kind in place of starting an attack, so a test can check which counter was tried
    // without needing a target or an attack montage. bForce is not kept.
    void TryCounterAttack(ECounterAttackType Kind, bool bForce) override { Counters.push_back(Kind); }
    bool SpawnEquippedWeapon(bool bUpdateCombatModeGameplayTag) override
    {
        // Counted before the base runs, so Draws tells how often a draw was asked for, whether or
        // not the base then manages to spawn a weapon.
        ++Draws;
        return Super::SpawnEquippedWeapon(bUpdateCombatModeGameplayTag);
    }
    bool SpawnHandToHandWeapons() override
    {
        // The base is not called here, unlike in SpawnEquippedWeapon: the request is counted,
        // nothing is spawned and the caller is told that it failed.
        ++FistDraws;
        return false;
    }
    int32 Draws = 0;
    int32 FistDraws = 0;
    bool bStub = false;
    FVector Requested = FVector::ZeroVector();
    std::vector<ECounterAttackType> Counters;
};

// One effect class per cached spec the tests tell apart.
class UTestHealthEffect : public UGameplayEffect
{
    // The body adds nothing because only the class identity matters. The listener in AddFighter
    // stores Spec.Def's class, and the tests compare it with this StaticClass to tell which
    // configured effect was applied.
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
    // An infinite effect stays active until something removes it. The activation test depends on
    // that: it counts active effects of this class and expects 1 after activation and 0 after
    // deactivation.
    UTestCoreEffect() { DurationPolicy = EGameplayEffectDurationType::Infinite; }
};

// A character with an ability system; records what its sheathed-weapon holder is told.
class ACombatTestCharacter : public ACharacter, public IAbilitySystemInterface, public ISheathedWeaponHolder, public ICombatFaceHolder
{
    QS_CLASS(ACombatTestCharacter, ACharacter)
public:
    ACombatTestCharacter()
    {
        // The ability system has to exist before the next line hands it the attribute set. The set
        // holds the health and stamina attributes that the combat code reads.
        AbilitySystem = CreateDefaultSubobject<UAbilitySystemComponent>("AbilitySystem");
        AbilitySystem->AddAttributeSetSubobject(CreateDefaultSubobject<UCharacterBaseAttributeSet>("CharacterBase"));
    }
    UAbilitySystemComponent* GetAbilitySystemComponent() const override { return AbilitySystem; }
    // The three recording setters append to one list, so a test checks the order and the number of
    // calls across all of them. A null mesh is recorded as "no weapon", which is how a cleared
    // holder shows up.
    void SetSheathedWeapon(UStaticMesh* Mesh, const FVector&) override { Sheath.push_back(Mesh ? "weapon" : "no weapon"); }
    void SetScabbard(UStaticMesh* Mesh) override { Sheath.push_back(Mesh ? "scabbard" : "no scabbard"); }
    void SetSheathedWeaponVisible(bool bVisible) override { Sheath.push_back(bVisible ? "shown" : "hidden"); }
    // This and the two sword setters below leave no trace in Sheath. A scabbard visibility call
    // therefore does not show up in the lists the tests expect.
    void SetScabbardVisible(bool) override {}
    void SetSwordVisibility(bool) override {}
    void AddOrRemoveSwordHideRequest(bool) override {}
    // Null until a test assigns Face, which gives the face animation test its case of a character
    // without a face.
    UAnimInstance* GetFaceAnimInstance() const override { return Face; }
    UAbilitySystemComponent* AbilitySystem = nullptr;
    UAnimInstance* Face = nullptr;
    std::vector<FString> Sheath;
};

// A body on the object channel fighters use.
class ACombatTestBody : public AActor
{
    QS_CLASS(ACombatTestBody, AActor)
public:
    ACombatTestBody()
    {
        // The capsule is what a radius search can find: it answers queries only, so it pushes
        // nothing, and it is the root, so the spawn transform places it.
        auto* Capsule = CreateDefaultSubobject<UCapsuleComponent>("Capsule");
        Capsule->SetCapsuleSize(20.0f, 90.0f);
        Capsule->SetCollisionEnabled(ECollisionEnabled::QueryOnly);
        Capsule->SetCollisionObjectType(ECollisionChannel::ECC_GameTraceChannel6);
        SetRootComponent(Capsule);
    }
};
class ACombatTestOtherBody : public ACombatTestBody
{
    // Deriving from ACombatTestBody makes the class filter testable. A filter on this class
    // accepts this body and rejects a plain ACombatTestBody, while a search without a filter finds
    // both.
    QS_CLASS(ACombatTestOtherBody, ACombatTestBody)
};

// The anim layers of a weapon style.
class UTestStyleLayers : public UAnimInstance
{
    // Empty on purpose: the layer test only counts how many linked layers carry this class.
    QS_CLASS(UTestStyleLayers, UAnimInstance)
};

// The player's two forms' sword animations.
class UHumanSwordAnimations : public UCombatAnimationConfig
{
    // The two form classes differ in identity only. The loading test compares the stored
    // configuration with each class's default object to see which form was applied.
    QS_CLASS(UHumanSwordAnimations, UCombatAnimationConfig)
};
class UVampireSwordAnimations : public UCombatAnimationConfig
{
    QS_CLASS(UVampireSwordAnimations, UCombatAnimationConfig)
};
} // namespace

#include "Object/ClassRegistration.h"
// The registrations stand at global scope, after the unnamed namespace has closed. Its types can
// still be named here because an unnamed namespace is visible in the scope around it within the
// same source file.
QS_IMPLEMENT_CLASS(UCombatUnderTest, "VantrelCombatTests")
QS_IMPLEMENT_CLASS(UTestHealthEffect, "VantrelCombatTests")
QS_IMPLEMENT_CLASS(UTestStaminaEffect, "VantrelCombatTests")
QS_IMPLEMENT_CLASS(UTestStaminaRestoreEffect, "VantrelCombatTests")
QS_IMPLEMENT_CLASS(UTestOmniblockEffect, "VantrelCombatTests")
QS_IMPLEMENT_CLASS(UTestCoreEffect, "VantrelCombatTests")
QS_IMPLEMENT_CLASS(ACombatTestCharacter, "VantrelCombatTests", [](auto& C) {
    // The three interfaces the character inherits beside ACharacter are listed again for its class
    // registration. An interface added to the base list needs its line here too.
    C.template Interface<IAbilitySystemInterface>();
    C.template Interface<ISheathedWeaponHolder>();
    C.template Interface<ICombatFaceHolder>();
})
QS_IMPLEMENT_CLASS(ACombatTestBody, "VantrelCombatTests")

// The fighter's movement, whose look-at and combat scales a test stages.
class UCombatTestMovement : public UOstraCharacterMovement
{
    // The using declarations make the two members public so that tests can write them. This works
    // only on a character spawned with this movement class, which CombatCharacterTest::SetUp
    // arranges.
    QS_CLASS(UCombatTestMovement, UOstraCharacterMovement)
public:
    using UOstraCharacterMovement::LookAt;
    using UOstraCharacterMovement::CombatSpeedScales;
};
QS_IMPLEMENT_CLASS(UCombatTestMovement, "VantrelCombatTests")
QS_IMPLEMENT_CLASS(ACombatTestOtherBody, "VantrelCombatTests")
QS_IMPLEMENT_CLASS(UTestStyleLayers, "VantrelCombatTests")
QS_IMPLEMENT_CLASS(UHumanSwordAnimations, "VantrelCombatTests")
QS_IMPLEMENT_CLASS(UVampireSwordAnimations, "VantrelCombatTests")

namespace
{
// An application the target received: the effect class and its set-by-caller magnitudes.
struct FApplied
{
    // Stays null when a spec arrives without a definition, so such an application is still
    // recorded and counted but matches none of the test effects.
    const UClass* Effect = nullptr;
    float Health = 0.0f;
    float Stamina = 0.0f;
};

// SetUp prepares only the configuration; a test calls MakeFighters itself. Applied then collects,
// for each pawn and in order of arrival, the effects that reach it, and Exchange empties it before
// each attack so that a check sees one exchange at a time.
class CombatComponentTest : public CombatWorldTest
{
protected:
    void SetUp() override
    {
        CombatWorldTest::SetUp();
        // Cleared after the base set-up, so messages logged while the world was being built don't
        // count. The first test expects exactly one message of each kind.
        FMessageLog::ClearEntries();
        Config = NewObject<UCombatConfig>(World());
        Config->CombatActionDamages = NewObject<UDataTable>(Config);
        Config->CombatActionDamages->SetRowStruct(FCombatActionDamage::StaticStruct());
        FCombatActionDamage Damage;
        // With this multiplier a plain hit deals 100 health damage, so the ratios used in the
        // tests can be read off directly: a 0.2 reduction leaves 80.
        Damage.DamageMultiplier = 100.0f;
        Config->CombatActionDamages->AddRow(FName("Hit"), Damage);
        // Each kind of damage gets its own class. If two shared one, the tests could not tell a
        // stamina cost from a stamina restore or from an omni-block cost.
        Config->NpcHealthDamageEffectClass = UTestHealthEffect::StaticClass();
        Config->StaminaDamageEffectClass = UTestStaminaEffect::StaticClass();
        Config->StaminaCombatRestoreEffectClass = UTestStaminaRestoreEffect::StaticClass();
        Config->OmniblockStaminaDamageEffectClass = UTestOmniblockEffect::StaticClass();
        Config->CoreCombatAbilitiesEffectClass = UTestCoreEffect::StaticClass();
        // Set before any test adds a fighter, because a fighter builds its outgoing specs from
        // these effect classes when it is added. The outgoing health spec is checked straight
        // after MakeFighters.
        Combat()->CombatConfig = Config;
    }

    UCombatUnderTest* AddFighter(ACombatTestPawn* Pawn)
    {
        auto* Fighter = Cast<UCombatUnderTest>(Pawn->AddComponentByClass(UCombatUnderTest::StaticClass()));
        // The listener is attached after the component has been added, so effects applied while it
        // was starting up are not recorded. It is keyed by pawn, which keeps the two sides of an
        // exchange apart.
        Pawn->AbilitySystem->OnGameplayEffectAppliedDelegateToSelf.AddLambda(
            [this, Pawn](UAbilitySystemComponent*, const FGameplayEffectSpec& Spec, FActiveGameplayEffectHandle) {
                // The false argument keeps the lookup quiet when a spec carries only one of the
                // two magnitudes, as a health effect does for stamina.
                Applied[Pawn].push_back({Spec.Def ? Spec.Def->GetClass() : nullptr, Spec.GetSetByCallerMagnitude(Tag("Combat.Damage.Health"), false),
                                         Spec.GetSetByCallerMagnitude(Tag("Combat.Damage.Stamina"), false)});
            });
        return Fighter;
    }
    UCombatAction* Action(ECombatActionType Type, const char* Row = "Hit")
    {
        auto* Made = NewObject<UCombatAction>(World());
        // The row handle is reached by its property name instead of as a member. The string must
        // follow the property if it is renamed, since the compiler cannot check it.
        Made->Type = Type;
        UCombatAction::StaticClass()->FindPropertyByName("DamageTableRowHandle")->ValuePtr<FDamagesTableRowHandle>(Made)->RowName = FName(Row);
        return Made;
    }
    // The attacker (the player's pawn, with a controller) and an NPC defender, both with a fighter.
    void Exchange(UCombatAction* AttackAction, UCombatAction* ResponseAction)
    {
        // Without this, entries from an earlier exchange in the same test would stay in the lists,
        // and the size checks of 2 would fail from the second exchange on.
        Applied.clear();
        FAttackData Attack;
        Attack.Action = AttackAction;
        Attack.Target = Defender;
        Attack.Instigator = Attacker;
        FAttackData Response;
        // The response mirrors the attack: its target is the attacker and its instigator the
        // defender. A null ResponseAction stands for a hit that nobody answers.
        Response.Action = ResponseAction;
        Response.Target = Attacker;
        Response.Instigator = Defender;
        // One call on the attacker resolves the whole exchange. The defender's damage and whatever
        // a parry sends back to the attacker both come out of it, so tests look at both pawns'
        // lists afterwards.
        Attacker->BP_ApplyAttackDamage(Attack, Response, nullptr, nullptr);
    }
    void MakeFighters()
    {
        // The attacker is added first. The message log test relies on this order: it expects the
        // attacker's message at the front and the defender's at the back.
        Attacker = AddFighter(Player);
        // A pawn of its own: an NPC of the fixture carries a combat component already.
        DefenderPawn = World()->SpawnActor<ACombatTestPawn>(nullptr, FTransform(FRotator(), FVector(100, 0, 0)));
        // The defender's pawn is spawned without a controller, which is the state the missing
        // controller test checks. It can still receive damage, as the exchange tests show.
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
    // Both fighters run their start-up here. The defender stops at the missing controller, so each
    // of the two messages is expected once, not twice.
    MakeFighters();
    EXPECT_EQ(FMessageLog::Count("VantrelCombat", "MissingController"), 1);
    EXPECT_TRUE(Defender->GetModeState().bMissingController);
    EXPECT_FALSE(Attacker->GetModeState().bMissingController);
    EXPECT_EQ(FMessageLog::Count("VantrelCombat", "MissingHitImpactCurve"), 1) << "only the controlled fighter reaches the curve step";
    const auto Entries = FMessageLog::GetEntries();
    ASSERT_FALSE(Entries.empty());
    // The front entry belongs to the attacker, which has a controller and gets as far as the
    // curve. The back entry belongs to the defender, which was added after it.
    EXPECT_EQ(Entries.front().Text, "Character's Combat Component is missing Hit Impact Time Curve.");
    EXPECT_EQ(Entries.back().Text, "Character has a combat component, but no controller. Things WILL break!");
    // Specs are built even without a controller.
    EXPECT_TRUE(Defender->GetOutgoingSpecs().HealthDamage.IsValid());
}

TEST_F(CombatComponentTest, ActivatingTwiceLeavesOneCoreEffectAndDeactivationRemovesIt)
{
    MakeFighters();
    // Counts active effects of the core class on the player's ability system, whoever applied
    // them.
    auto Count = [&] { return Player->AbilitySystem->GetGameplayEffectCount(UTestCoreEffect::StaticClass(), nullptr); };
    Attacker->Activate(false);
    // The second activation passes true where the first passed false. Even so the core effect must
    // not be applied a second time, which would make the count 2.
    Attacker->Activate(true);
    EXPECT_EQ(Count(), 1);
    Attacker->Deactivate();
    EXPECT_EQ(Count(), 0);
    EXPECT_FALSE(Attacker->IsActive());
}

TEST_F(CombatComponentTest, StateGatesFollowLocksAndStates)
{
    MakeFighters();
    // The two locks have different lengths so that each can be tested alone: a block reaction 0.8
    // seconds ago is still locked, while a hit reaction 0.7 seconds ago is not.
    Config->TEST_HitInputLock = 0.6f;
    Config->TEST_HitBlockLock = 1.0f;
    const float Now = float(World()->GetTimeSeconds());
    struct FCase
    {
        // In the first row the hit was 0.3 seconds ago, under 0.6, so blocking is refused although
        // the block lock is long over. In the last row 0.7 exceeds 0.6 and 1.1 exceeds 1.0, so
        // both locks have run out.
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
        // The times are stored as moments, not ages, so each age is subtracted from the world time
        // read before the loop. No frame runs in between, so the ages stay exact.
        Attacker->SetActivityTimes({.LastHitReactionTime = Now - Case.HitAgo, .LastBlockReactionTime = Now - Case.BlockAgo});
        EXPECT_EQ(Attacker->CanEnterState(ECombatState::Blocking), Case.bExpected) << Case.Name;
    }
    // Puts the default times back so that the reactions staged above cannot influence the checks
    // that follow.
    Attacker->SetActivityTimes({});

    // Startup from Dashing only while the combo window is open.
    Attacker->SetCurrentState(ECombatState::Dashing);
    // The state is the same for both checks and only the window changes, so the different answers
    // come from the window alone.
    EXPECT_FALSE(Attacker->CanEnterState(ECombatState::Startup));
    CombatTestHelpers::SetWindow(*Attacker, &FCombatWindows::bComboWindowOpen, true);
    EXPECT_TRUE(Attacker->CanEnterState(ECombatState::Startup));
    CombatTestHelpers::SetWindow(*Attacker, &FCombatWindows::bComboWindowOpen, false);

    // A second dodge into the same quadrant is refused; a zero request counts as backwards.
    Attacker->LastDodge.LastDodgeDirection = FVector(-1, 0, 0);
    // The last dodge went to (-1, 0, 0). The zero request is read as the same direction and
    // refused, while (0, 1, 0) lies in another quadrant and is allowed.
    Attacker->Requested = FVector::ZeroVector();
    EXPECT_FALSE(Attacker->CanDodge());
    Attacker->Requested = FVector(0, 1, 0);
    EXPECT_TRUE(Attacker->CanDodge());

    Attacker->SetCurrentState(ECombatState::Dead);
    // Runs over the numeric values from 0 up to and including AbilityCasting. A state placed after
    // it in the enumeration would not be covered until this bound is moved.
    for (int32 State = 0; State <= int32(ECombatState::AbilityCasting); ++State)
    {
        EXPECT_FALSE(Attacker->CanEnterState(ECombatState(State))) << "state " << State;
    }

    // Each tag closes its own direction only. With Top and Left both disabled, TopLeft stays open.
    // The fighter is still Dead here, so this check also shows that the direction rule does not
    // look at the state.
    Player->AbilitySystem->AddLooseGameplayTag(Tag("Combat.DisableDefendingTop"));
    Player->AbilitySystem->AddLooseGameplayTag(Tag("Combat.DisableDefendingLeft"));
    EXPECT_TRUE(Attacker->CanPerformBlockInDirection(EBlockingDirection::TopLeft));
    EXPECT_FALSE(Attacker->CanPerformBlockInDirection(EBlockingDirection::Top));
}

TEST_F(CombatComponentTest, AbilityCastingEndingAfterDeathKeepsTheCharacterDead)
{
    MakeFighters();
    // The state follows the tag: adding it puts the fighter in AbilityCasting without a call to
    // SetCurrentState.
    Player->AbilitySystem->AddLooseGameplayTag(Tag("Character.State.AbilityCasting"));
    EXPECT_EQ(Attacker->GetCurrentState(), ECombatState::AbilityCasting);
    Attacker->SetCurrentState(ECombatState::Dead);
    // Removing the tag ends the casting, but the state has moved on to Dead in the meantime. The
    // handler must leave it, otherwise a character that died while casting would leave its death
    // state.
    Player->AbilitySystem->RemoveLooseGameplayTag(Tag("Character.State.AbilityCasting"));
    EXPECT_EQ(Attacker->GetCurrentState(), ECombatState::Dead);
}

TEST_F(CombatComponentTest, AnExchangeAppliesHealthAndStaminaToBothSides)
{
    MakeFighters();
    // A plain hit: the defender takes the action's damage and a zero stamina effect.
    Exchange(Action(ECombatActionType::Offensive), nullptr);
    // Health comes first and stamina second, and the checks below index the list by that order.
    // The stamina effect is applied even when its magnitude is 0, so the size is 2 for a plain hit
    // as well.
    ASSERT_EQ(Applied[DefenderPawn].size(), 2u);
    EXPECT_EQ(Applied[DefenderPawn][0].Effect, UTestHealthEffect::StaticClass());
    EXPECT_FLOAT_EQ(Applied[DefenderPawn][0].Health, 100.0f);
    EXPECT_EQ(Applied[DefenderPawn][1].Effect, UTestStaminaEffect::StaticClass());
    EXPECT_FLOAT_EQ(Applied[DefenderPawn][1].Stamina, 0.0f);

    // A block: 100 × (1 − 0.2) = 80, half of it stamina.
    UCombatAction* Block = Action(ECombatActionType::Defensive, "");
    // The defence ratio splits what the reduction leaves. Of the remaining 80, 0.5 goes to
    // stamina, which is 40, and the other 40 still reaches health.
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
    // The defence ratio is set to 0 to show that it plays no part here: both the health fraction
    // and the stamina loss come from the configuration's strong attack values.
    Omni->bIsOmniblock = true;
    Omni->DefenseRatio = 0.0f;
    UCombatAction* Strong = Action(ECombatActionType::Offensive);
    Strong->AttackStrength = EAttackStrength::Strong;
    Exchange(Strong, Omni);
    ASSERT_EQ(Applied[DefenderPawn].size(), 2u);
    // The expected values are read from the configuration instead of written as numbers, so tuning
    // its defaults does not break this test.
    EXPECT_FLOAT_EQ(Applied[DefenderPawn][0].Health, 100.0f * Config->OmniblockDamageFractionStrongAttack);
    EXPECT_EQ(Applied[DefenderPawn][1].Effect, UTestOmniblockEffect::StaticClass());
    EXPECT_FLOAT_EQ(Applied[DefenderPawn][1].Stamina, Config->OmniblockStaminaLostStrongAttack);
}

TEST_F(CombatComponentTest, AFatiguedAttackerLosesNoStaminaToAParryAndTheReversedPassRaisesNoDamageEvent)
{
    MakeFighters();
    // The parry keeps the "Hit" row, so it deals 100 of its own. Stability is the damage type that
    // lands on the attacker's stamina, which is why the check below looks for 100 there.
    UCombatAction* Parry = Action(ECombatActionType::Defensive);
    Parry->bIsParry = true;
    Parry->DamageType = ECombatDamageType::Stability;
    int32 AttackerDamageEvents = 0;
    // Counts the native damage event on the attacker. The reversed pass costs it stamina, but must
    // not announce that as damage taken.
    Attacker->Events.OnDamageTakenNative.AddLambda([&] { ++AttackerDamageEvents; });
    Exchange(Action(ECombatActionType::Offensive), Parry);
    ASSERT_FALSE(Applied[Player].empty());
    // The last application is read, since the attacker's list can hold more than the stamina entry
    // and only the final one is of interest.
    EXPECT_FLOAT_EQ(Applied[Player].back().Stamina, 100.0f);
    EXPECT_EQ(AttackerDamageEvents, 0);

    // Fatigue sets the magnitude to 0 but does not skip the effect, so an entry must still be
    // present in the list.
    Player->AbilitySystem->AddLooseGameplayTag(Tag("Character.State.Fatigued"));
    Exchange(Action(ECombatActionType::Offensive), Parry);
    ASSERT_FALSE(Applied[Player].empty());
    EXPECT_FLOAT_EQ(Applied[Player].back().Stamina, 0.0f);
}

TEST_F(CombatComponentTest, TheReusedSpecNamesOnlyTheCurrentTarget)
{
    MakeFighters();
    // Three hits go through the same outgoing spec. If each one only appended its target to the
    // spec's context, the list would hold three actors instead of one.
    for (int32 Hit = 0; Hit < 3; ++Hit)
    {
        Exchange(Action(ECombatActionType::Offensive), nullptr);
    }
    const std::vector<AActor*> Actors = Attacker->GetOutgoingSpecs().HealthDamage.Data->GetContext().GetActors();
    ASSERT_EQ(Actors.size(), 1u);
    EXPECT_EQ(Actors[0], DefenderPawn);
}

TEST_F(CombatComponentTest, PercentagesOfAZeroMaximumAreZero)
{
    MakeFighters();
    // With a maximum of 0 a plain division would give infinity or not a number, and neither would
    // equal the 0 expected below.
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
    // The attacker does not carry this tag, so the requirement is not met and the window can open
    // only through its activation chance.
    Window.TagsRequired.AddTag(Tag("Combat.ComboAttack"));
    // Only the two ends of the range are used, because there the outcome cannot depend on the
    // random draw. The seeds confirm it: 0 stays closed and 1 opens for all three.
    for (float Chance : {0.0f, 1.0f})
    {
        Window.ActivationChance = Chance;
        for (uint32 Seed : {1u, 2u, 3u})
        {
            FMath::SRand(Seed);
            // Closed before each attempt. A window left open by the previous seed would otherwise
            // make the next check pass without being opened again.
            CombatTestHelpers::SetWindow(*Attacker, &FCombatWindows::bComboWindowOpen, false);
            Attacker->OnCombatAnimNotifyBegin(Window, nullptr);
            EXPECT_EQ(Attacker->GetWindows().bComboWindowOpen, Chance >= 1.0f) << "chance " << Chance << " seed " << Seed;
        }
    }
    // The last round ran with chance 1, so the window is open at this point and the reset has
    // something to close.
    Attacker->ResetActionState();
    EXPECT_FALSE(Attacker->GetWindows().bComboWindowOpen);
}

TEST_F(CombatComponentTest, SwitchingFromSwordToFistsLeavesOneModeTag)
{
    MakeFighters();
    Attacker->SetCombatModeForAnimationType(EWeaponAnimationType::Sword);
    Attacker->SetCombatModeForAnimationType(EWeaponAnimationType::FistFightMode);
    // The tag count is read, not mere presence, so a sword tag left behind or a fist tag added
    // twice would both be noticed.
    EXPECT_EQ(Player->AbilitySystem->GetTagCount(Tag("Combat.Mode.HumanSword")), 0);
    EXPECT_EQ(Player->AbilitySystem->GetTagCount(Tag("Combat.Mode.Fistfight")), 1);
    EXPECT_EQ(UCombatComponentBase::GetWeaponSocketNameForSlot(EWeaponSlot::Tail), FName("socket_tail"));
    // This call has to come before the check for emptiness. A lookup with the map's index operator
    // would insert a null entry for the slot, and the next line would then find it.
    EXPECT_EQ(Attacker->GetMainWeapon(), nullptr);
    EXPECT_TRUE(Attacker->GetWeaponState().SpawnedWeapons.empty()) << "asking for the main weapon adds no empty entry";
}

TEST_F(CombatComponentTest, TheGuardSnapshotIsReadWithoutWaiting)
{
    MakeFighters();
    FCombatThreadSafeState Before;
    EXPECT_TRUE(Before.bWantsRightPose) << "true until the first refresh";
    Attacker->Activate(true);
    Attacker->SetCurrentState(ECombatState::Blocking);
    // An NPC blocks only while its defense holds a guard.
    Attacker->DefenseController->GuardDirection = EBlockingDirection::Left;
    // Readers see what the last refresh published, not the live members. The state and the guard
    // direction set above reach the snapshot through this call.
    Attacker->RefreshThreadSafeState();
    FCombatThreadSafeState Seen;
    ASSERT_TRUE(Attacker->ReadThreadSafeState(Seen));
    EXPECT_TRUE(Seen.bActiveAndAlive);
    EXPECT_TRUE(Seen.bBlocking);
    EXPECT_FALSE(Seen.bPelvisLeftPose);

    // A worker copies the snapshot while the game thread keeps rewriting it; it never waits and never sees a torn
    // blocking byte without the active byte.
    std::atomic<bool> bStop{false};
    // Counts successful reads only. A read may return false, and the worker then simply tries
    // again, so the loop itself never blocks on the game thread.
    std::atomic<int32> Reads{0};
    std::atomic<int32> Torn{0};
    std::thread Worker([&] {
        FCombatThreadSafeState Copy;
        while (!bStop.load())
        {
            if (Attacker->ReadThreadSafeState(Copy))
            {
                ++Reads;
                // The fighter stays active and blocking during all rewrites, so a copy that shows
                // blocking without active would be a mixture of different states.
                Torn += Copy.bBlocking && !Copy.bActiveAndAlive ? 1 : 0;
            }
        }
    });
    for (int32 Round = 0; Round < 2000; ++Round)
    {
        // Alternating the direction, right on even rounds and left on odd ones, varies the input
        // to each refresh instead of publishing the same guard over and over.
        Attacker->BlockingDirection = Round % 2 ? EBlockingDirection::Left : EBlockingDirection::Right;
        Attacker->RefreshThreadSafeState();
    }
    // The 2000 rounds may be over before the worker has run at all. Waiting for at least one
    // successful read keeps the torn count of 0 from passing without any evidence.
    while (Reads.load() == 0)
    {
        Attacker->RefreshThreadSafeState();
    }
    // The flag must be set before the join, or the worker would loop on. No ASSERT may stand
    // between the thread's start and its join: an early return would destroy a running std::thread
    // and end the process.
    bStop = true;
    Worker.join();
    EXPECT_EQ(Torn.load(), 0);
}
// A fighter on a character with a mesh and an anim instance, possessed by the player controller, with an animation
// configuration for its current style and a global blend-time matrix.
class CombatCharacterTest : public CombatComponentTest
{
protected:
    void SetUp() override
    {
        // The base goes first because it creates the world and the configuration that the rest of
        // this set-up writes to.
        CombatComponentTest::SetUp();
        auto* Matrix = NewObject<UDataTable>(World());
        Matrix->SetRowStruct(FQSBlendTimeMatrixRow::StaticStruct());
        // The row is the animation being left and the columns are what follows it. Three different
        // times let a test tell from the blend-out alone which column was chosen.
        FQSBlendTimeMatrixRow FromAttack;
        FromAttack.Guard = 0.4f;
        FromAttack.TurnInPlace = 0.25f;
        FromAttack.NoAnimation = 0.1f;
        Matrix->AddRow(FName("Attack"), FromAttack);
        Combat()->GlobalBlendTimes = Matrix;
        // Exactly two tags are configured, which is why the watch tests expect two handles.
        Config->TagsWhichBreakCombatAnimations.AddTag(Tag("Player.Input.Block"));
        Config->TagsWhichBreakCombatAnimations.AddTag(Tag("Character.NotFacingTarget"));

        // Has to come before the spawn, because default subobjects are created while the character
        // is constructed. Set later, it would leave this character with its ordinary movement
        // component.
        ACharacter::SetDefaultSubobjectClass<ACombatTestCharacter, UCombatTestMovement>(ACharacter::CharacterMovementComponentName);
        Character = World()->SpawnActor<ACombatTestCharacter>();
        // Anim and the possession below are both in place before the fighter is added, because a
        // fighter that starts without a controller reports it and does not finish its start-up.
        Anim = NewObject<UAnimInstance>(Character->GetMesh());
        Character->GetMesh()->SetAnimInstance(Anim);
        World()->GetFirstPlayerController()->Possess(Character);
        Fighter = Cast<UCombatUnderTest>(Character->AddComponentByClass(UCombatUnderTest::StaticClass()));
        Animations = NewObject<UCombatAnimationConfig>(World());
        // Stored under the style the fighter has at this moment, so looking up its current
        // animations finds this object. A test that changes the style leaves this entry behind
        // under the old key.
        Fighter->CombatAnimationConfigs[Fighter->GetCurrentWeaponAnimationType()] = Animations;
    }
    UAnimMontage* Montage(const char* Type) const
    {
        // Builds the least a montage needs here: one second of sequence in the combat slot, and
        // metadata with the type tag. The tag is how the fighter recognises a block montage or
        // picks the blend row of an attack.
        auto* Sequence = NewObject<UAnimSequence>(World());
        Sequence->SequenceLength = 1.0f;
        auto* Made = NewObject<UAnimMontage>(World());
        Made->SlotAnimTracks.push_back(FSlotAnimationTrack{Config->CombatAnimSlotName, {FAnimSegment{Sequence, 0.0f, 0.0f, 1.0f}}});
        Made->SequenceLength = 1.0f;
        auto* Meta = NewObject<UCombatAnimMetaData>(Made);
        Meta->AnimationMontageType = Tag(Type);
        Made->MetaData.push_back(Meta);
        return Made;
    }
    // Plays the montage as the fighter's current action.
    UAnimMontage* PlayAction(const char* Type) const
    {
        // Playing the montage directly does not tell the fighter about it, so the watch is set by
        // hand. Breaking works on the watched montage, not on whatever happens to be playing.
        UAnimMontage* Made = Montage(Type);
        Anim->Montage_Play(Made);
        CombatTestHelpers::SetMontageWatch(*Fighter, &FCombatMontageWatch::LastPlayedActionMontage, Made);
        return Made;
    }
    // The blend-out time the montage is stopping with; -1 while it is not stopping.
    float StoppingBlend(const UAnimMontage* Played) const
    {
        // The instance may already be gone, which also yields -1. The value is negative so that it
        // cannot be mistaken for a real blend time, not even an immediate stop with 0.
        const FAnimMontageInstance* Instance = Anim->GetActiveInstanceForMontage(Played);
        return Instance && Instance->IsStopped() ? Instance->GetBlendTime() : -1.0f;
    }
    void AllowMovement(bool bBegin) const
    {
        // Sends the same notify that an animation would send at the start or end of such a window,
        // so the watch is armed and released through the normal path.
        FCombatNotifyData Window;
        Window.NotifyType = ECombatNotifyType::AllowMovement;
        bBegin ? Fighter->OnCombatAnimNotifyBegin(Window, nullptr) : Fighter->OnCombatAnimNotifyEnd(Window, nullptr);
    }

    ACombatTestCharacter* Character = nullptr;
    UAnimInstance* Anim = nullptr;
    UCombatUnderTest* Fighter = nullptr;
    UCombatAnimationConfig* Animations = nullptr;
};

TEST_F(CombatCharacterTest, BreakingTheMontageBlendsTowardsTheTagsAnimationOnceAndNeverBreaksABlockByBlockInput)
{
    // Block input belongs to a block, so it must not break one. The same tag does break the attack
    // montage in the first case below.
    UAnimMontage* Block = PlayAction("Animation.Block");
    EXPECT_FALSE(Fighter->BreakCurrentMontage(Tag("Player.Input.Block"), 1));
    EXPECT_TRUE(Anim->Montage_IsPlaying(Block));

    struct FCase
    {
        const char* BreakingTag;
        float BlendOut;
    };
    // Block input leads to a guard and takes 0.4. Losing the target leads to a turn in place and
    // takes 0.25. The third tag maps to no following animation and takes 0.1.
    const FCase Cases[] = {{"Player.Input.Block", 0.4f}, {"Character.NotFacingTarget", 0.25f}, {"Effect.Invincibility", 0.1f}};
    for (const FCase& Case : Cases)
    {
        // The previous round left this latch set. It is what makes a second break return false, so
        // without clearing it the first break of this round would be refused too.
        CombatTestHelpers::SetMontageWatch(*Fighter, &FCombatMontageWatch::bCurrentMontageBroken, false);
        UAnimMontage* Attack = PlayAction("Animation.Attack");
        int32 Resets = 0;
        const FDelegateHandle Handle = Fighter->Events.OnCombatNotifyStatesReset.AddLambda([&] { ++Resets; });
        // The second argument is the tag's new count. 0 means that the tag has just gone, and only
        // its arrival may break the montage.
        EXPECT_FALSE(Fighter->BreakCurrentMontage(Tag(Case.BreakingTag), 0)) << "a removed tag breaks nothing";
        EXPECT_TRUE(Fighter->BreakCurrentMontage(Tag(Case.BreakingTag), 1)) << Case.BreakingTag;
        EXPECT_FLOAT_EQ(StoppingBlend(Attack), Case.BlendOut) << Case.BreakingTag;
        EXPECT_EQ(Resets, 1) << Case.BreakingTag;
        EXPECT_FALSE(Fighter->BreakCurrentMontage(Tag(Case.BreakingTag), 1)) << "a second break";
        // The lambda holds a reference to Resets, which ends with this round. Left bound, the next
        // round's reset would write to a variable that no longer exists.
        Fighter->Events.OnCombatNotifyStatesReset.Remove(Handle);
    }
}

TEST_F(CombatCharacterTest, TheBreakingWatchArmsOncePerAllowMovementWindow)
{
    UAnimMontage* Attack = PlayAction("Animation.Attack");
    AllowMovement(true);
    ASSERT_EQ(Fighter->GetMontageWatch().BreakingTagHandles.size(), 2u);
    // Keeps the handle itself, not just the number of handles. Removing and re-adding the watch
    // would leave two entries but give a different handle.
    const FDelegateHandle First = Fighter->GetMontageWatch().BreakingTagHandles.begin()->second;
    AllowMovement(true);
    EXPECT_EQ(Fighter->GetMontageWatch().BreakingTagHandles.begin()->second, First) << "a second window starts no new watch";

    // Gaining a watched tag breaks the montage and ends the watch.
    Character->AbilitySystem->AddLooseGameplayTag(Tag("Character.NotFacingTarget"));
    EXPECT_FLOAT_EQ(StoppingBlend(Attack), 0.25f);
    EXPECT_TRUE(Fighter->GetMontageWatch().BreakingTagHandles.empty());
    EXPECT_FALSE(Fighter->GetWindows().bAllowMovement);

    // A window opening while a breaking tag is on breaks at once and watches nothing.
    Attack = PlayAction("Animation.Attack");
    AllowMovement(true);
    EXPECT_FLOAT_EQ(StoppingBlend(Attack), 0.25f);
    EXPECT_TRUE(Fighter->GetMontageWatch().BreakingTagHandles.empty());
    Character->AbilitySystem->RemoveLooseGameplayTag(Tag("Character.NotFacingTarget"));

    // Block input present during a block montage breaks nothing, and is watched like the others.
    UAnimMontage* Block = PlayAction("Animation.Block");
    // Added before the window opens, so the immediate check meets a present breaking tag and has
    // to let it pass for a block. The watch is then armed for both tags.
    Character->AbilitySystem->AddLooseGameplayTag(Tag("Player.Input.Block"));
    AllowMovement(true);
    EXPECT_TRUE(Anim->Montage_IsPlaying(Block));
    EXPECT_EQ(Fighter->GetMontageWatch().BreakingTagHandles.size(), 2u);
    AllowMovement(false);
    EXPECT_TRUE(Fighter->GetMontageWatch().BreakingTagHandles.empty());
}

TEST_F(CombatCharacterTest, PreDeathThenDeadPlaysOneDeathMontage)
{
    // Two montages are offered so that a second pick would be possible. The test counts starts and
    // does not care which of the two was chosen.
    Animations->Deaths.AnimMontages = {Montage("Animation.Death"), Montage("Animation.Death")};
    int32 Started = 0;
    Anim->OnMontageStarted.AddLambda([&](UAnimMontage*) { ++Started; });
    // The death montage starts with one of the two tags. The other must see that it has been
    // played: a montage per tag would bring the count to 2.
    Character->AbilitySystem->AddLooseGameplayTag(Tag("Character.State.PreDeath"));
    Character->AbilitySystem->AddLooseGameplayTag(Tag("Character.State.Dead"));
    EXPECT_EQ(Started, 1);
    EXPECT_EQ(Fighter->GetCurrentState(), ECombatState::Dead);
}

TEST_F(CombatCharacterTest, AStunEndsInIdleUnlessAHitReactionTookOver)
{
    // Created before the stun so that the message logged while the tag is being added is captured.
    FLogCapture Log;
    Character->AbilitySystem->AddLooseGameplayTag(Tag("Character.State.Stun"));
    EXPECT_EQ(Fighter->GetCurrentState(), ECombatState::Stunned);
    EXPECT_TRUE(Log.Contains(Character->GetName() + " got stunned but doesn't have a Stun Montage. "));
    // The first stun has no montage, so the way back to Idle depends on the tag alone and not on
    // an animation ending.
    Character->AbilitySystem->RemoveLooseGameplayTag(Tag("Character.State.Stun"));
    EXPECT_EQ(Fighter->GetCurrentState(), ECombatState::Idle);

    // With a stun montage it plays; a hit reaction during the stun keeps its state when the stun goes.
    Animations->StunMontage = Montage("Animation.Hit");
    Character->AbilitySystem->AddLooseGameplayTag(Tag("Character.State.Stun"));
    EXPECT_TRUE(Anim->Montage_IsPlaying(Animations->StunMontage));
    // Stands for a hit that lands during the stun. The removal handler may return to Idle only
    // from Stunned, otherwise it would cut the newer reaction short.
    Fighter->SetCurrentState(ECombatState::Hitstun);
    Character->AbilitySystem->RemoveLooseGameplayTag(Tag("Character.State.Stun"));
    EXPECT_EQ(Fighter->GetCurrentState(), ECombatState::Hitstun);
}

TEST_F(CombatCharacterTest, ADodgeSnapsToTheMainAxisXWinningAtFortyFiveDegrees)
{
    struct FCase
    {
        FVector Requested;
        FVector Axis;
        const char* DirectionTag;
        double AdditiveYaw;
    };
    // The yaw is the angle from the chosen axis to the request. For (0.5, -1) the Y part is
    // larger, so the axis is left. The request lies 63.4 degrees left of forward and the axis 90,
    // which leaves 26.6. For (1, 1) the parts tie, X wins and 45 remains.
    const FCase Cases[] = {
        {FVector(1, 1, 0), FVector(1, 0, 0), "Combat.ActionDirection.Top", 45.0},
        {FVector(0, 0, 0), FVector(-1, 0, 0), "Combat.ActionDirection.Bottom", 0.0},
        {FVector(0.5, -1, 0), FVector(0, -1, 0), "Combat.ActionDirection.Left", 90.0 - FMath::RadiansToDegrees(std::atan2(1.0, 0.5))},
    };
    for (const FCase& Case : Cases)
    {
        // The previous case ended in Dashing with a dodge just made. Going back to Idle and moving
        // the last dodge far into the past gives each case the same starting conditions.
        Fighter->SetCurrentState(ECombatState::Idle);
        SetActivityTime(*Fighter, &FCombatActivityTimes::LastDodgeTime, -1000.0f);
        Fighter->Requested = Case.Requested;
        EXPECT_EQ(Fighter->PlayDodgeAnimation(FGameplayTagContainer(), false), Tag(Case.DirectionTag)) << Case.DirectionTag;
        EXPECT_EQ(Fighter->GetLastDodge().LastDodgeDirection, Case.Axis) << Case.DirectionTag;
        EXPECT_NEAR(Fighter->GetAdditiveCharacterRotation().Yaw, Case.AdditiveYaw, 1e-4) << Case.DirectionTag;
        EXPECT_EQ(Fighter->GetCurrentState(), ECombatState::Dashing);
    }
}

TEST_F(CombatCharacterTest, ADodgeIsReplaceableUntilJustPastTheStartTime)
{
    UAnimMontage* Dodge = PlayAction("Animation.Dodge");
    Fighter->SetCurrentState(ECombatState::Dashing);
    // The position 0.24 lies 0.04 past the start time and still counts, while 0.3 lies 0.1 past it
    // and does not. The tolerance is somewhere between the two.
    Anim->Montage_SetPosition(Dodge, 0.24f);
    EXPECT_TRUE(Fighter->CanReplaceDodgeAnimation(0.2f));
    Anim->Montage_SetPosition(Dodge, 0.3f);
    EXPECT_FALSE(Fighter->CanReplaceDodgeAnimation(0.2f));
    // Position 0 would satisfy the time condition, so the refusal that follows can come only from
    // the state.
    Anim->Montage_SetPosition(Dodge, 0.0f);
    Fighter->SetCurrentState(ECombatState::Idle);
    EXPECT_FALSE(Fighter->CanReplaceDodgeAnimation(0.2f)) << "only while dashing";
}

TEST_F(CombatComponentTest, ThePlayerLoadsTheAnimationsOfItsForm)
{
    auto* PlayerCombat = Cast<UPlayerCombatComponent>(Player->AddComponentByClass(UPlayerCombatComponent::StaticClass()));
    // Both classes are compiled in and registered, so their soft pointers resolve at once and no
    // load has to be waited for.
    Config->PlayerHumanCombatAnimationConfigs[EWeaponAnimationType::Sword] = TSoftClassPtr<UCombatAnimationConfig>(UHumanSwordAnimations::StaticClass());
    Config->PlayerVampireCombatAnimationConfigs[EWeaponAnimationType::Sword] = TSoftClassPtr<UCombatAnimationConfig>(UVampireSwordAnimations::StaticClass());
    int32 Changes = 0;
    PlayerCombat->Events.OnAnimationsChanged.AddLambda([&] { ++Changes; });
    // Loaded classes apply at once.
    PlayerCombat->LoadPlayerCombatAnimationConfigs();
    // A configuration class is used through its default object, so comparing with GetDefault tells
    // which form was applied.
    EXPECT_EQ(PlayerCombat->CombatAnimationConfigs[EWeaponAnimationType::Sword], GetDefault<UHumanSwordAnimations>());
    // The vampire tag's handler loads the form's configurations itself.
    Player->AbilitySystem->AddLooseGameplayTag(Tag("Player.IsVampire"));
    EXPECT_EQ(PlayerCombat->CombatAnimationConfigs[EWeaponAnimationType::Sword], GetDefault<UVampireSwordAnimations>());
    EXPECT_EQ(Changes, 2);

    // A class not in memory applies when its load completes, later on the game thread; a missing one stores none.
    Config->PlayerVampireCombatAnimationConfigs[EWeaponAnimationType::Sword] = TSoftClassPtr<UCombatAnimationConfig>(FSoftObjectPath("/Game/Missing.Missing_C"));
    PlayerCombat->LoadPlayerCombatAnimationConfigs();
    // The old configuration stays in use while the load is pending, so the player is not without
    // animations until the result is known.
    EXPECT_EQ(PlayerCombat->CombatAnimationConfigs[EWeaponAnimationType::Sword], GetDefault<UVampireSwordAnimations>());
    FGameThreadQueue::Drain();
    // A load that finds nothing still counts as a change and announces itself, so listeners learn
    // that the entry is now null.
    EXPECT_EQ(Changes, 3);
    EXPECT_EQ(PlayerCombat->CombatAnimationConfigs[EWeaponAnimationType::Sword], nullptr);
}
TEST_F(CombatCharacterTest, AnActionTurnsTheCharacterTheShortWayWhileItsMontageBlendsIn)
{
    auto* Movement = Cast<UOstraCharacterMovement>(Character->GetCharacterMovement());
    ASSERT_NE(Movement, nullptr);
    UAnimMontage* Dodge = Montage("Animation.Dodge");
    // A linear blend of 0.2 seconds makes the weight easy to follow: after 0.1 seconds it is 0.5,
    // and the turn should be half done.
    Dodge->BlendIn.SetBlendTime(0.2f);
    Dodge->BlendIn.SetBlendOption(EAlphaBlendOption::Linear);
    Anim->Montage_Play(Dodge);
    CombatTestHelpers::SetMontageWatch(*Fighter, &FCombatMontageWatch::LastPlayedActionMontage, Dodge);
    Fighter->SetCurrentState(ECombatState::Dashing);
    // From 170 to -170 the short way is 20 degrees across the back, so half way is 180.
    // Interpolating the plain numbers would pass through 0 and swing the character round its
    // front.
    CombatTestHelpers::SetAttackExecution(*Fighter, &FCombatAttackExecution::AttackStartRotation, FRotator(0, 170, 0));
    CombatTestHelpers::SetAttackExecution(*Fighter, &FCombatAttackExecution::AttackTargetRotation, FRotator(0, -170, 0));
    CombatTestHelpers::SetAttackExecution(*Fighter, &FCombatAttackExecution::bRotateToAttackTarget, true);

    // In another rotation mode nothing turns and the turn waits.
    Fighter->TickComponent(0.0f, ELevelTick::LEVELTICK_All);
    EXPECT_TRUE(Fighter->GetAttackExecution().bRotateToAttackTarget);
    EXPECT_NEAR(Character->GetActorRotation().Yaw, 0.0, 1e-4);

    Movement->PushRotationMode(EOstraRotationMode::FaceDirection, 10);
    Movement->UpdateCurrentRotationMode();
    Anim->UpdateAnimation(0.1f, true);
    Fighter->TickComponent(0.0f, ELevelTick::LEVELTICK_All);
    // 180 and -180 are the same heading, and rounding may give either, so the absolute value is
    // compared.
    EXPECT_NEAR(std::abs(FRotator::NormalizeAxis(Character->GetActorRotation().Yaw)), 180.0, 0.5) << "half way across the back, not the front";
    EXPECT_TRUE(Fighter->GetAttackExecution().bRotateToAttackTarget);
    // The montage now stands at 0.3 seconds, past the 0.2 second blend, so the turn is complete
    // and its flag drops. The montage lasts a second, hence the state is still Dashing.
    Anim->UpdateAnimation(0.2f, true);
    Fighter->TickComponent(0.0f, ELevelTick::LEVELTICK_All);
    EXPECT_NEAR(Character->GetActorRotation().Yaw, -170.0, 1e-3);
    EXPECT_FALSE(Fighter->GetAttackExecution().bRotateToAttackTarget);
    EXPECT_EQ(Fighter->GetCurrentState(), ECombatState::Dashing) << "the dodge still plays";
}

TEST_F(CombatCharacterTest, ReturningToIdleTriesTheCounterAttackADefenceAllowed)
{
    for (ECounterAttackType Kind : {ECounterAttackType::AfterDodge, ECounterAttackType::None})
    {
        Fighter->Counters.clear();
        // No montage is playing, so the tick finds the dash finished and returns the fighter to
        // Idle. That return is the moment at which the pending counter is tried.
        Fighter->SetCurrentState(ECombatState::Dashing);
        CombatTestHelpers::SetCounterLatches(*Fighter, &FCombatCounterLatches::PendingCounterKind, Kind);
        Fighter->TickComponent(1.0f / 60.0f, ELevelTick::LEVELTICK_All);
        EXPECT_EQ(Fighter->GetCurrentState(), ECombatState::Idle);
        // With None the list must be empty: the method is not called at all, rather than called
        // with None.
        EXPECT_EQ(Fighter->Counters, Kind == ECounterAttackType::None ? std::vector<ECounterAttackType>{} : std::vector<ECounterAttackType>{Kind}) << "kind " << int32(Kind);
    }
}

TEST_F(CombatCharacterTest, ActorsInRadiusAreTheFightersBodiesAroundOfTheFilterClassAndTheAngleNarrowsThem)
{
    auto* Ahead = World()->SpawnActor<ACombatTestBody>(nullptr, FTransform(FRotator(), FVector(150, 0, 0)));
    auto* Behind = World()->SpawnActor<ACombatTestOtherBody>(nullptr, FTransform(FRotator(), FVector(-150, 0, 0)));
    World()->SpawnActor<ACombatTestBody>(nullptr, FTransform(FRotator(), FVector(900, 0, 0)));
    // The list starts with the owner in it. The result has to replace the contents, since an
    // appended result would still contain the character.
    std::vector<AActor*> Found{Character};
    Fighter->GetActorsInRadius(Found, 300.0f);
    EXPECT_THAT(Found, testing::UnorderedElementsAre(Ahead, Behind)) << "neither the owner nor the far body";

    CombatTestHelpers::SetProperty(*Fighter, "AttackTargetFilterClass", TSubclassOf<AActor>(ACombatTestOtherBody::StaticClass()));
    Fighter->GetActorsInRadius(Found, 300.0f);
    EXPECT_THAT(Found, testing::ElementsAre(Behind));

    CombatTestHelpers::SetProperty(*Fighter, "AttackTargetFilterClass", TSubclassOf<AActor>());
    // A zero control rotation looks along +X. Ahead lies at 0 degrees and Behind at 180, so with
    // an angle of a quarter of pi only Ahead remains.
    World()->GetFirstPlayerController()->SetControlRotation(FRotator());
    Fighter->GetActorsInRadiusAndAngle(Found, 300.0f, float(FMath::Pi / 4.0));
    EXPECT_THAT(Found, testing::ElementsAre(Ahead));
}
TEST_F(CombatCharacterTest, AFaceAnimationIsAMontageOfTheFirstFaceSetNamingTheTag)
{
    UAnimMontage* Blocking = Montage("Animation.Block");
    UAnimMontage* DodgeA = Montage("Animation.Dodge");
    UAnimMontage* DodgeB = Montage("Animation.Dodge");
    UAnimMontage* Later = Montage("Animation.Dodge");
    auto Set = [](const char* SetTag, std::vector<UAnimMontage*> Montages) {
        FAnimMontageSetWithTags Made;
        Made.Tags.AddTag(Tag(SetTag));
        Made.AnimMontages = std::move(Montages);
        return Made;
    };
    // Two sets carry the dodge tag. The first one in order wins and the choice is made among its
    // montages, so Later must not turn up.
    Animations->FaceAnimations = {Set("Animation.Block", {Blocking}), Set("Animation.Dodge", {DodgeA, DodgeB}), Set("Animation.Dodge", {Later})};
    Fighter->PlayFaceAnimation(Tag("Animation.Dodge"));
    EXPECT_EQ(Anim->GetCurrentActiveMontage(), nullptr) << "without a face nothing plays, nor on the body";

    Character->Face = NewObject<UAnimInstance>(Character->GetMesh());
    std::set<UAnimMontage*> Seen;
    // The seed is fixed so that the sixteen picks are the same on each run. There are enough of
    // them for both montages of the set to appear.
    FMath::SRand(3);
    for (int32 Play = 0; Play < 16; ++Play)
    {
        Fighter->PlayFaceAnimation(Tag("Animation.Dodge"));
        Seen.insert(Character->Face->GetCurrentActiveMontage());
    }
    EXPECT_THAT(Seen, testing::UnorderedElementsAre(DodgeA, DodgeB));
}

TEST_F(CombatCharacterTest, TheStyleLayersAreLinkedWhileActiveWithASpawnedWeapon)
{
    // Replaces the plain anim instance made in SetUp, because the linked layers are read from this
    // class. Anim still points to the old one and is not used in this test.
    auto* Ostra = NewObject<UOstraCharacterAnimInstance>(Character->GetMesh());
    Character->GetMesh()->SetAnimInstance(Ostra);
    Animations->AnimLayers = UTestStyleLayers::StaticClass();
    // Counts links instead of asking whether one exists, since a second Activate that linked again
    // without unlinking would give 2.
    auto Linked = [&] {
        int32 Count = 0;
        for (const FOstraStackedLinkedAnimLayers& Layer : Ostra->GetLinkedAnimLayers())
        {
            Count += Layer.LinkedAnimLayersClass.Get() == UTestStyleLayers::StaticClass() ? 1 : 0;
        }
        return Count;
    };
    Fighter->Activate(true);
    EXPECT_EQ(Linked(), 0) << "no weapon";
    // The slot has a key but no weapon. The rule must look at the pointer, because a check for an
    // empty map would take this entry for a weapon.
    CombatTestHelpers::EditWeaponState(*Fighter, [&](FCombatWeaponState& R) { R.SpawnedWeapons[EWeaponSlot::RightHand] = nullptr; });
    Fighter->RelinkAnimLayers();
    EXPECT_EQ(Linked(), 0) << "an empty entry is no weapon";
    CombatTestHelpers::EditWeaponState(*Fighter, [&](FCombatWeaponState& R) { R.SpawnedWeapons[EWeaponSlot::RightHand] = World()->SpawnActor<AWeaponBase>(); });
    Fighter->RelinkAnimLayers();
    EXPECT_EQ(Linked(), 1);
    Fighter->Activate(true);
    EXPECT_EQ(Linked(), 1) << "relinking the same layers keeps one link";
    Fighter->Deactivate();
    EXPECT_EQ(Linked(), 0);
    // -1 marks that no layer is linked. Deactivation has to put it back along with the unlinking,
    // so that a later activation links afresh, as the next step shows.
    EXPECT_EQ(Fighter->GetMontageWatch().LinkedAnimLayerHandle, -1);
    Fighter->Activate(true);
    EXPECT_EQ(Linked(), 1);
    Fighter->CombatAnimationConfigs.clear();
    Fighter->RelinkAnimLayers();
    EXPECT_EQ(Linked(), 0) << "a style without a configuration unlinks";
}

TEST_F(CombatCharacterTest, FacingFlagsCountTheirNotTagsAndTheMovementTakesTheProfilesTurnRate)
{
    auto* Movement = Cast<UCombatTestMovement>(Character->GetCharacterMovement());
    ASSERT_NE(Movement, nullptr);
    auto Count = [&](const char* Name) { return Character->AbilitySystem->GetTagCount(Tag(Name)); };
    Movement->LookAt.bTargetInFOV = false;
    Movement->LookAt.bIsFacingTarget = true;
    // Two ticks run with the same flags. Loose tags are counted, so adding the tag on each tick
    // would give 2, and a single removal would then not clear it.
    Fighter->TickComponent(0.0f, ELevelTick::LEVELTICK_All);
    Fighter->TickComponent(0.0f, ELevelTick::LEVELTICK_All);
    EXPECT_EQ(Count("Character.NotInAimYawRange"), 1) << "counted once while it stays out of range";
    EXPECT_EQ(Count("Character.NotFacingTarget"), 0);
    EXPECT_EQ(Movement->GetCombatSpeedScales().CombatMovementSpeedScale, 1.0f) << "no profile";
    EXPECT_TRUE(Movement->GetCombatSpeedScales().bCombatSpeedScalesChanged);

    auto* Profile = NewObject<UOstraCharacterMovementProfile>(World());
    Profile->CombatTurnInPlacePlayRate = 0.5f;
    Movement->PushMovementProfile(Profile);
    // A frame has to pass for the pushed profile to take effect. The look-at flags are staged
    // after it, so the movement's own update during that frame cannot overwrite them.
    Frame();
    Movement->LookAt.bTargetInFOV = true;
    Movement->LookAt.bIsFacingTarget = false;
    // Lowered by hand because the earlier ticks raised it. Only then does the last check show that
    // the new rate raised it again.
    Movement->CombatSpeedScales.bCombatSpeedScalesChanged = false;
    Fighter->TickComponent(0.0f, ELevelTick::LEVELTICK_All);
    EXPECT_EQ(Count("Character.NotInAimYawRange"), 0);
    EXPECT_EQ(Count("Character.NotFacingTarget"), 1);
    EXPECT_EQ(Movement->GetCombatSpeedScales().CombatMovementSpeedScale, 0.5f);
    EXPECT_EQ(Movement->GetCombatSpeedScales().CombatRotationSpeedScale, 0.5f);
    EXPECT_TRUE(Movement->GetCombatSpeedScales().bCombatSpeedScalesChanged);
}

TEST_F(CombatCharacterTest, AFighterMovesAtItsProfilesTurnRateOnlyWhileItsCombatRuns)
{
    auto* Movement = Cast<UOstraCharacterMovement>(Character->GetCharacterMovement());
    ASSERT_NE(Movement, nullptr);
    auto* Profile = NewObject<UOstraCharacterMovementProfile>(World());
    // Velocity syncing is switched off so that the speed follows MaxSpeed and the scale alone,
    // which gives 400 unscaled and 400 × 0.5 = 200 in combat.
    Profile->MovementConfig.VelocitySyncMode = EOstraVelocitySyncMode::None;
    Profile->MovementConfig.MaxSpeed = 400.0f;
    Profile->CombatTurnInPlacePlayRate = 0.5f;
    Movement->PushMovementProfile(Profile);
    // No floor here: the character flies, at the profile's speed.
    Movement->SetMovementMode(EMovementMode::MOVE_Flying);
    const auto SpeedAfterASecond = [&] {
        for (int32 Step = 0; Step < 60; ++Step)
        {
            // Input is added before each frame, because the movement uses it up as it runs. Sixty
            // frames give the velocity time to settle before it is read.
            Character->AddMovementInput(FVector(1, 0, 0), 1.0f, true);
            Frame();
        }
        return Movement->Velocity.Size();
    };
    Fighter->Activate(true);
    EXPECT_NEAR(SpeedAfterASecond(), 200.0, 1.0) << "in combat, at the profile's turn rate";
    EXPECT_EQ(Movement->GetAppliedCombatRotationSpeedScale(), 0.5f);
    // The component writes the scale when it ticks. Once it stops, the movement must not hold on
    // to the last 0.5, or the character would stay at 200 after combat.
    Fighter->Deactivate();
    EXPECT_NEAR(SpeedAfterASecond(), 400.0, 1.0) << "a combat that no longer ticks leaves the speed alone";
}

// Weapon items from the combat tests' own catalogue: two swords with meshes and an unarmed item.
class CombatWeaponTest : public CombatCharacterTest
{
protected:
    std::map<FString, FString> GetConfig() const override { return {{"Game", ItemAssetScanConfig}}; }
    void SetUp() override
    {
        // The content root and the rescan come before the base set-up, so the test catalogue is
        // already known when the world and its subsystems start.
        FAssetRegistry::Get().SetContentRoot(FPaths::SourceRoot() + "/Source/VantrelCombat/Tests/Content");
        UAssetManager::Get().RescanPrimaryAssets();
        CombatCharacterTest::SetUp();
        Inventories()->ResetPersistentData();
        auto* Table = NewObject<UDataTable>(GameInstance());
        Table->SetRowStruct(FWeaponAppearance::StaticStruct());
        for (const char* Name : {"SwordA", "SwordB"})
        {
            FWeaponAppearance Row;
            // Meshes are stored as paths and not loaded here. That makes an equip go through a
            // real load, which the tests need in order to look at the state before it completes.
            Row.WeaponMesh = FSoftObjectPath(FString("/Game/Weapons/SM_") + Name);
            Row.ScabbardMesh = FSoftObjectPath(FString("/Game/Weapons/SM_") + Name + "Scabbard");
            Table->AddRow(FName(FString("DA_Combat") + Name), Row);
        }
        ChangeDefaults<UVantrelInventorySettings>()->LoadedWeaponAppearances = Table;
    }
    void TearDown() override
    {
        // The world goes down first, while the test content is still registered. Clearing the root
        // and scanning again then keeps the test items out of later tests.
        CombatCharacterTest::TearDown();
        FAssetRegistry::Get().ClearContentRoot();
        UAssetManager::Get().RescanPrimaryAssets();
    }
    UInventorySubsystem* Inventories() const { return GameInstance()->GetSubsystem<UInventorySubsystem>(); }
    FItemHandle Handle(const char* Id) const { return Inventories()->GetItemHandle(Inventories()->GetItemDataById(FName(Id)), 0); }
    // Resolves a path only to an object already in memory and starts no load. A result that is not
    // null therefore shows that the equip itself loaded the mesh.
    static UStaticMesh* Mesh(const char* Path) { return Cast<UStaticMesh>(FSoftObjectPath(Path).ResolveObject()); }
};

TEST_F(CombatWeaponTest, ASecondEquipCancelsTheFirstLoadAndOnlyItsCompletionSetsTheMeshes)
{
    ASSERT_NE(Handle("CombatSwordA"), INDEX_NONE);
    Fighter->Activate(true);
    // No frame runs between the two equips, so the first load is still pending when the second
    // arrives. Were it to complete as well, Sheath would hold a second pair of entries and Draws
    // would be 2.
    Fighter->OnItemEquipped(EEquipmentSlotType::Weapon, Handle("CombatSwordA"));
    Fighter->OnItemEquipped(EEquipmentSlotType::Weapon, Handle("CombatSwordB"));
    EXPECT_EQ(Fighter->GetWeaponState().EquippedWeaponMesh, nullptr) << "still loading";
    Loop.TickFrames(2);
    ASSERT_NE(Mesh("/Game/Weapons/SM_SwordB"), nullptr);
    EXPECT_EQ(Fighter->GetWeaponState().EquippedWeaponMesh, Mesh("/Game/Weapons/SM_SwordB"));
    EXPECT_EQ(Fighter->GetWeaponState().EquippedScabbardMesh, Mesh("/Game/Weapons/SM_SwordBScabbard"));
    EXPECT_THAT(Character->Sheath, testing::ElementsAre("scabbard", "shown")) << "one completion";
    EXPECT_EQ(Fighter->Draws, 1) << "the loaded weapon is drawn at once";
    // The count is back at 0 after the draw. A tag left behind would go on skipping the stow
    // animation later.
    EXPECT_EQ(Character->AbilitySystem->GetTagCount(Tag("Abilities.WeaponStow.SkipAnim")), 0);

    // Other slots and items that are no weapon are ignored.
    Character->Sheath.clear();
    // A valid weapon in another slot and the weapon slot without an item are tried separately, so
    // each of the two conditions is checked alone.
    Fighter->OnItemEquipped(EEquipmentSlotType::Chest, Handle("CombatSwordA"));
    Fighter->OnItemEquipped(EEquipmentSlotType::Weapon, INDEX_NONE);
    Frame();
    EXPECT_TRUE(Character->Sheath.empty());
}

TEST_F(CombatWeaponTest, TheArmourMaterialIsTheChestGarmentsSoundMaterial)
{
    EXPECT_EQ(Fighter->GetEquippedArmorMaterial(), 0) << "no inventory";
    auto* Inventory = Cast<UInventoryComponent>(Character->AddComponentByClass(UInventoryComponent_Proxy::StaticClass()));
    ASSERT_NE(Inventory, nullptr);
    // The inventory has to be initialised before its slots are set, and the readiness check stops
    // the test here if that did not work.
    Inventory->InitializeInventoryItems();
    ASSERT_TRUE(Inventory->IsReady());
    Fighter->OwnerInventory = Inventory;
    EXPECT_EQ(Fighter->GetEquippedArmorMaterial(), 0) << "nothing in the chest slot";
    Inventory->SetEquipmentSlot(EEquipmentSlotType::Chest, Handle("CombatMailShirt"), true, true);
    EXPECT_EQ(Fighter->GetEquippedArmorMaterial(), uint8(EClothingSoundType::Mail));
    // A sword in the chest slot has no garment data to read a material from. The result must fall
    // back to 0 and not keep the mail shirt's value.
    Inventory->SetEquipmentSlot(EEquipmentSlotType::Chest, Handle("CombatSwordA"), true, true);
    EXPECT_EQ(Fighter->GetEquippedArmorMaterial(), 0) << "no garment";
}

TEST_F(CombatWeaponTest, TheHolderFollowsUnarmedItemsUnequipsAndTheWeaponInHandCount)
{
    Fighter->Activate(true);
    Fighter->OnItemEquipped(EEquipmentSlotType::Weapon, Handle("CombatFists"));
    EXPECT_THAT(Character->Sheath, testing::ElementsAre("no weapon"));
    // Fists take the hand-to-hand path, counted apart from Draws. They have no mesh to load, so
    // the result is checked without running a frame.
    EXPECT_EQ(Fighter->FistDraws, 1);

    Character->Sheath.clear();
    // Places a weapon in the hand directly, so that the unequip has an entry to remove and the
    // emptiness check below means something.
    CombatTestHelpers::EditWeaponState(*Fighter, [&](FCombatWeaponState& R) { R.SpawnedWeapons[EWeaponSlot::RightHand] = World()->SpawnActor<AWeaponBase>(); });
    Fighter->OnItemUnequipped(EEquipmentSlotType::Weapon, INDEX_NONE);
    EXPECT_TRUE(Fighter->GetWeaponState().SpawnedWeapons.empty());
    EXPECT_THAT(Character->Sheath, testing::ElementsAre("shown", "no weapon", "no scabbard"));

    Character->Sheath.clear();
    // The handler is called directly with the tag's count. 1 means the weapon is in the hand, so
    // the sheathed copy is hidden; at 0 it is shown again.
    Fighter->OnWeaponInHandTagChanged(Tag("Combat.WeaponInHand"), 1);
    Fighter->OnWeaponInHandTagChanged(Tag("Combat.WeaponInHand"), 0);
    EXPECT_THAT(Character->Sheath, testing::ElementsAre("hidden", "shown"));
}

TEST_F(CombatWeaponTest, DisablingStyleChangesKeepsALoadedWeaponUndrawnUnlessTheStyleIsSword)
{
    Fighter->Activate(true);
    // The tag forbids a change of style. Drawing a sword would change a fist fighter's style, but
    // not that of a fighter already in the sword style.
    Character->AbilitySystem->AddLooseGameplayTag(Tag("Player.DisableChangingCombatStyle"));
    CombatTestHelpers::SetModeState(*Fighter, &FCombatModeState::CurrentWeaponAnimationType, EWeaponAnimationType::FistFightMode);
    Fighter->OnItemEquipped(EEquipmentSlotType::Weapon, Handle("CombatSwordA"));
    Loop.TickFrames(2);
    EXPECT_EQ(Fighter->GetWeaponState().EquippedWeaponMesh, Mesh("/Game/Weapons/SM_SwordA")) << "loaded";
    // Loading and drawing are separate: the mesh is ready for the holder although the weapon stays
    // undrawn.
    EXPECT_EQ(Fighter->Draws, 0) << "not drawn";

    CombatTestHelpers::SetModeState(*Fighter, &FCombatModeState::CurrentWeaponAnimationType, EWeaponAnimationType::Sword);
    Fighter->OnItemEquipped(EEquipmentSlotType::Weapon, Handle("CombatSwordB"));
    Loop.TickFrames(2);
    // Draws is not reset between the two equips, so the single draw belongs to the second one. The
    // tag is still on, which shows that the sword style alone lifts the block.
    EXPECT_EQ(Fighter->Draws, 1) << "a sword fighter draws";
}
} // namespace
