// The combat focus ability's effects: routing by target override and insta-kill, the effect spec it builds, the apply-chance
// and insta-kill rolls, the death prediction, the damage preview, the diagnostics and the custom enemy effects.
#include "AIDoubles.h"
#include "Animation/AnimMontage.h"
#include "CombatDoubles.h"
#include "Components/CombatComponentBase.h"
#include "EngineTestFixture.h"
#include "FocusAbilities/CombatFocusAbilityBase.h"
#include "FocusAbilitiesSubsystem.h"
#include "InventoryComponent.h"
#include "InventorySubsystem.h"
#include "ItemScanConfig.h"
#include "NPCCombatComponent.h"
#include "QuestSystemDouble.h"
#include "ServiceDoubles.h"
#include "Subsystems/CombatSubsystem.h"
#include "VantrelCombatConsoleVariables.h"
#include "VantrelFocusConfig.h"
#include "Abilities/AbilitySystemComponent.h"
#include "Abilities/AbilitySystemInterface.h"
#include "Abilities/GameplayEffect.h"
#include "Abilities/GameplayModMagnitudeCalculation.h"
#include "CharacterBaseAttributeSet.h"
#include "Content/AssetManager.h"
#include "Content/AssetRegistry.h"
#include "Content/CurveTable.h"
#include "Content/Curves.h"
#include "Core/Log.h"
#include "Core/Paths.h"
#include "Core/Random.h"
#include "Creatures/CreatureInterface.h"
#include "Framework/Pawn.h"
#include "Object/ClassRegistration.h"
#include "PlayerAttributeSet.h"
#include "StatsConfig.h"
#include "VantrelAbilityTags.h"
#include "VantrelEffectTags.h"
#include "VantrelStatsConsoleVariables.h"
#include "VantrelStatsSettings.h"

#include <gmock/gmock.h>

// A fighter of the tests: an ability system with the character and player attributes, a creature type.
class AEffectTestFighter : public APawn, public IAbilitySystemInterface, public ICreatureInterface
{
    QS_CLASS(AEffectTestFighter, APawn)
public:
    // Targets get the player attributes as well as the character ones, so one type can take either
    // side of a hit.
    AEffectTestFighter()
    {
        SetRootComponent(CreateDefaultSubobject<USceneComponent>("Root"));
        AbilitySystem = CreateDefaultSubobject<UAbilitySystemComponent>("AbilitySystem");
        AbilitySystem->AddAttributeSetSubobject(CreateDefaultSubobject<UCharacterBaseAttributeSet>("CharacterBase"));
        AbilitySystem->AddAttributeSetSubobject(CreateDefaultSubobject<UPlayerAttributeSet>("Player"));
    }
    UAbilitySystemComponent* GetAbilitySystemComponent() const override { return AbilitySystem; }
    FName GetCreatureType() const override { return CreatureType; }

    UAbilitySystemComponent* AbilitySystem = nullptr;
    // Matches the creature that Entry allows. A test that changes it puts the fighter out of reach
    // of those entries.
    FName CreatureType = FName("Human");
};

// A fighter with a weapon slot in an inventory of its own.
class AEffectTestArmedFighter : public AEffectTestFighter
{
    QS_CLASS(AEffectTestArmedFighter, AEffectTestFighter)
public:
    AEffectTestArmedFighter()
    {
        Inventory = CreateDefaultSubobject<UInventoryComponent>("Inventory");
        Inventory->bUseFallbackInventory = true;
        // Creates the slot's entry with nothing in it, so the slot is known to the inventory but
        // starts empty.
        Inventory->EquipmentSlots[EEquipmentSlotType::Weapon] = nullptr;
    }
    UInventoryComponent* Inventory = nullptr;
};

// Records the stun reactions it is asked for.
class UEffectTestNpcCombat : public UNPCCombatComponent
{
    QS_CLASS(UEffectTestNpcCombat, UNPCCombatComponent)
public:
    // Does not pass the call on to the base class, so nothing is played; the pairs keep the order
    // in which they were asked for.
    void ReactToCustomStun(UAnimMontage* Loop, UAnimMontage* End) override { Stuns.emplace_back(Loop, End); }
    std::vector<std::pair<UAnimMontage*, UAnimMontage*>> Stuns;
};

// The ability as a designer would make it: its events answer what the test sets and record what they saw.
class UEffectTestAbility : public UCombatFocusAbilityBase
{
    QS_CLASS(UEffectTestAbility, UCombatFocusAbilityBase)
public:
    // A count instead of a flag, so a kill reported twice would show.
    void OnInstaKill() override { ++InstaKills; }
    // The same factor for any entry and target. A negative value is allowed and is how tests force
    // a chance down to 0.
    float GetApplyChanceMultiplier(const FFocusAbilityGameplayEffect&, const AActor*) const override { return ChanceMultiplier; }
    float GetEffectDurationTimeScale() const override { return TimeScale; }
    bool CheckCustomCondition(const FFocusAbilityGameplayEffect&, const AActor*) const override { return bCustomCondition; }
    // Takes a snapshot of the spec at the moment the ability asks for its tags. That is what lets
    // a test check which steps of building the spec come before this call and which come after.
    // The spec must be valid, because it is read straight away.
    FGameplayTagContainer GetTagsAppliedToEffect(const FGameplayEffectSpecHandle& Spec, const AActor*, bool bOfflineCalc) const override
    {
        const FGameplayEffectSpec& S = *Spec.Data;
        // The default of -1 sets a missing effect value apart from one that was set to 0.
        Seen.push_back({S.GetSetByCallerMagnitude(TAG_ActiveFocusAbility_EffectValue, false, -1.0f), S.CapturedTargetTags.HasTag(TAG_Stats_IsBoss),
                        S.IsDurationLocked(), S.GetLevel(), bOfflineCalc});
        // A fixed answer that tests look for among the spec's dynamic asset tags to tell whether
        // the ability's tags were passed on.
        return FGameplayTagContainer(TAG_Effect_HitReactOverride_HeavyHitReaction);
    }

    struct FSeen
    {
        float EffectValue;
        bool bTargetTagCaptured;
        bool bDurationLocked;
        float Level;
        bool bOffline;
    };
    // Mutable because the hook that fills it is const.
    mutable std::vector<FSeen> Seen;
    int32 InstaKills = 0;
    float ChanceMultiplier = 1.0f;
    float TimeScale = 1.0f;
    bool bCustomCondition = true;
};

// Ten seconds of nothing; the routing counts these.
class UEffectTestBuff : public UGameplayEffect
{
    // It lasts, so it stays among the active effects where it can be counted; an instant effect
    // would leave nothing to find there.
    QS_CLASS(UEffectTestBuff, UGameplayEffect)
public:
    UEffectTestBuff()
    {
        DurationPolicy = EGameplayEffectDurationType::HasDuration;
        DurationMagnitude = FGameplayEffectModifierMagnitude(FScalableFloat(10.0f));
    }
};

// Counting by class includes derived classes, so a kill is also counted as a buff. Tests that need
// plain buffs on a fighter that may have been killed must subtract the kills.
class UEffectTestKill : public UEffectTestBuff
{
    QS_CLASS(UEffectTestKill, UEffectTestBuff)
};

// Records the offline flag while it is measured and answers 5.
class UEffectTestFlagCalculation : public UGameplayModMagnitudeCalculation
{
    QS_CLASS(UEffectTestFlagCalculation, UGameplayModMagnitudeCalculation)
public:
    // Reads the global flag at the time of the calculation, the one moment at which it matters;
    // the test itself could only look before or after.
    float CalculateBaseMagnitude(const FGameplayEffectSpec&) const override
    {
        FlagsSeen.push_back(GIsOfflineDamageCalculation);
        return 5.0f;
    }
    // Shared by all instances, because tests name this calculation by its class and hold no object
    // of it. The record outlives a test, so clear it before measuring.
    static std::vector<bool>& Flags() { return FlagsSeen; }

private:
    static inline std::vector<bool> FlagsSeen;
};

// Instant damage: the damage multiplier, the preview mark and 5 from the calculation, all on Damage; one modifier
// on another attribute that the preview must leave out.
class UEffectTestDamage : public UGameplayEffect
{
    QS_CLASS(UEffectTestDamage, UGameplayEffect)
public:
    // Each source adds its own amount, so the total tells which ones took part. With a multiplier
    // of 2, a preview gives 2 + 1 + 5 = 8 and one for true damage gives 2 + 5 = 7. A real hit
    // carries no mark either: 4 + 5 = 9.
    UEffectTestDamage()
    {
        const auto SetByCaller = [](FGameplayTag DataTag) {
            FSetByCallerFloat Value;
            Value.DataTag = DataTag;
            return FGameplayEffectModifierMagnitude(Value);
        };
        const FGameplayAttribute Damage = UCharacterBaseAttributeSet::GetDamageAttribute();
        Modifiers.push_back({Damage, EGameplayModOp::AddBase, SetByCaller(TAG_ActiveFocusAbility_DamageMultiplier)});
        // Adds 1 when the preview mark is set and nothing when it is not.
        Modifiers.push_back({Damage, EGameplayModOp::AddBase, SetByCaller(TAG_Abilities_PreviewCalculation)});
        FGameplayEffectModifierMagnitude Calculated;
        Calculated.MagnitudeCalculationType = EGameplayEffectMagnitudeCalculation::CustomCalculationClass;
        Calculated.CustomMagnitude.CalculationClassMagnitude = UEffectTestFlagCalculation::StaticClass();
        Modifiers.push_back({Damage, EGameplayModOp::AddBase, Calculated});
        // So large that the total would be off by 1000 if modifiers of other attributes were
        // summed as well.
        Modifiers.push_back({UCharacterBaseAttributeSet::GetMaxHealthAttribute(), EGameplayModOp::AddBase, FScalableFloat(1000.0f)});
    }
};

// Periodic: every 2 s for 8 s.
class UEffectTestBleed : public UGameplayEffect
{
    QS_CLASS(UEffectTestBleed, UGameplayEffect)
public:
    // The two figures give the share of one tick, 2 / 8, a quarter of the whole.
    UEffectTestBleed()
    {
        DurationPolicy = EGameplayEffectDurationType::HasDuration;
        DurationMagnitude = FGameplayEffectModifierMagnitude(FScalableFloat(8.0f));
        Period = FScalableFloat(2.0f);
    }
};

class UEffectTestGeneric : public UEffectTestBuff
{
    QS_CLASS(UEffectTestGeneric, UEffectTestBuff)
public:
    // Differs from its parent by this asset tag alone, so a difference in how the two are treated
    // comes from the tag.
    UEffectTestGeneric() { AddComponent<UAssetTagsGameplayEffectComponent>()->AssetTags.AddTag(TAG_Effect_Generic); }
};

// Carries "Effect.DamageOverTime", by which the custom enemy effects are taken off again.
class UEffectTestMarked : public UEffectTestBuff
{
    QS_CLASS(UEffectTestMarked, UEffectTestBuff)
public:
    UEffectTestMarked() { AddComponent<UAssetTagsGameplayEffectComponent>()->AssetTags.AddTag(TAG_Effect_DamageOverTime); }
};

QS_IMPLEMENT_CLASS(UEffectTestMarked, "VantrelCombatTests")
QS_IMPLEMENT_CLASS(AEffectTestFighter, "VantrelCombatTests", [](auto& C) {
    C.template Interface<IAbilitySystemInterface>();
    C.template Interface<ICreatureInterface>();
})
QS_IMPLEMENT_CLASS(AEffectTestArmedFighter, "VantrelCombatTests")
QS_IMPLEMENT_CLASS(UEffectTestNpcCombat, "VantrelCombatTests")
QS_IMPLEMENT_CLASS(UEffectTestAbility, "VantrelCombatTests")
QS_IMPLEMENT_CLASS(UEffectTestBuff, "VantrelCombatTests")
QS_IMPLEMENT_CLASS(UEffectTestKill, "VantrelCombatTests")
QS_IMPLEMENT_CLASS(UEffectTestFlagCalculation, "VantrelCombatTests")
QS_IMPLEMENT_CLASS(UEffectTestDamage, "VantrelCombatTests")
QS_IMPLEMENT_CLASS(UEffectTestBleed, "VantrelCombatTests")
QS_IMPLEMENT_CLASS(UEffectTestGeneric, "VantrelCombatTests")

namespace
{
// A player with the test ability active and two human targets; the focus service present unless a test leaves it
// out; the statistics curves empty (neutral) unless a test sets them.
class CombatFocusEffectTest : public FEngineTest
{
protected:
    // Asked from SetUp and not from the constructor, so the answer of a derived fixture counts.
    virtual bool WithFocusService() const { return true; }
    void SetUp() override
    {
        // Classes listed here are taken out. The first two have a double that steps in; the focus
        // service, when listed, has none and is simply absent.
        std::vector<const UClass*> Replaced = {UOstraAISubsystem::StaticClass(), UQuestSystemInterface::StaticClass()};
        if (!WithFocusService())
        {
            Replaced.push_back(UFocusAbilitiesSubsystem::StaticClass());
        }
        // The doubles and the removals must be known before the engine fixture creates the world
        // whose subsystems they concern.
        FServiceDoubles::Install({UTestAISubsystem::StaticClass(), UTestQuestSystem::StaticClass()}, Replaced);
        FEngineTest::SetUp();
        // Carries no curves, so results stay free of statistics factors until a test adds some
        // through Curve.
        Stats = NewObject<UStatsConfig>();
        ChangeDefaults<UVantrelStatsSettings>()->StatsConfig = TSoftObjectPtr<UStatsConfig>(Stats);
        // Checks that the settings really hand out this object; otherwise curves set later would
        // have no effect and the tests would measure something else.
        ASSERT_EQ(GetDefault<UVantrelStatsSettings>()->GetStatsConfig(), Stats);
        // Null when the fixture runs without the service, and then there is no insta-kill effect
        // to configure either.
        if (UFocusAbilitiesSubsystem* Focus = World()->GetSubsystem<UFocusAbilitiesSubsystem>())
        {
            Focus->Config = NewObject<UVantrelFocusConfig>(Focus);
            Focus->Config->InstaKillEffect = UEffectTestKill::StaticClass();
        }
        Player = SpawnPlayer();
        First = Spawn();
        Second = Spawn();
        const FGameplayAbilitySpecHandle Handle = Player->AbilitySystem->GiveAbility(FGameplayAbilitySpec(UEffectTestAbility::StaticClass()));
        // Tests need the granted instance, since the values they set and the records they read
        // belong to that object and not to the class defaults.
        Ability = static_cast<UEffectTestAbility*>(Player->AbilitySystem->FindAbilitySpecFromHandle(Handle)->GetPrimaryInstance());
        // Appears in the diagnostic lines that one of the tests looks for.
        Ability->DisplayedName = FText::FromString("Test Strike");
        ASSERT_TRUE(Player->AbilitySystem->TryActivateAbility(Handle));
        // One data entry that holds both actors, in this order.
        Targets.Add(FGameplayAbilityTargetData::MakeActorArray({First, Second}));
        // A fixed seed makes the chance rolls the same in each run.
        FMath::SRand(7);
    }
    void TearDown() override
    {
        // Console variables and settings defaults outlive a test, so they are reset here even for
        // tests that failed halfway.
        CVarAlwaysDecapitate->Set("0");
        CVarPrintCombatDamageStats->Set("0");
        GetMutableDefault<UVantrelStatsEditorSettings>()->PrintCombatDamageStats = false;
        FEngineTest::TearDown();
        FServiceDoubles::Uninstall();
    }
    template <typename T = AEffectTestFighter>
    T* Spawn()
    {
        T* Fighter = World()->SpawnActor<T>();
        // The fighter is both the owner and the avatar of its ability system. This has to be done
        // before abilities are given or effects applied.
        Fighter->AbilitySystem->InitAbilityActorInfo(Fighter, Fighter);
        return Fighter;
    }
    // A hook for fixtures that need a differently equipped player; SetUp calls it before the
    // ability is granted.
    virtual AEffectTestFighter* SpawnPlayer() { return Spawn(); }
    // A sure entry of the buff for humans.
    static FFocusAbilityGameplayEffect Entry(EEffectTargetOverride Override, TSubclassOf<UGameplayEffect> Effect = UEffectTestBuff::StaticClass())
    {
        FFocusAbilityGameplayEffect E;
        E.GameplayEffect = Effect;
        E.EffectTargetOverride = Override;
        // Leaves the roll out, so routing tests do not depend on chance. Tests of the chance turn
        // it off again.
        E.bAlwaysApplyEffect = true;
        E.AllowedCreatureTypes.Creatures = {FName("Human")};
        // Differs from the 1 of the preview mark and from the 5 of the calculation, so a test can
        // tell which source a value came from.
        E.EffectValue = 3.0f;
        return E;
    }
    // Includes effects whose class derives from the one asked for.
    template <typename TEffect>
    static int32 Count(const AEffectTestFighter* Fighter)
    {
        return int32(Fighter->AbilitySystem->GetActiveEffectsOfClass(TEffect::StaticClass()).size());
    }
    // Takes the curve's slot as a pointer to member, so one helper serves each of the statistics
    // curves. A single key makes the curve flat: it answers Value for any input.
    UCurveFloat* Curve(UCurveFloat* UStatsConfig::*Which, float Value)
    {
        UCurveFloat* C = NewObject<UCurveFloat>(Stats);
        C->FloatCurve.AddKey(0.0f, Value);
        Stats->*Which = C;
        // Returned so that a test can add a second key and turn the flat curve into a slope.
        return C;
    }
    // Null both for no effect and for more than one, so a check against null also proves that
    // nothing else is active.
    const FActiveGameplayEffect* OnlyEffect(const AEffectTestFighter* Fighter) const
    {
        const auto Effects = Fighter->AbilitySystem->GetActiveGameplayEffects();
        return Effects.size() == 1 ? Effects.front() : nullptr;
    }

    UStatsConfig* Stats = nullptr;
    AEffectTestFighter* Player = nullptr;
    AEffectTestFighter* First = nullptr;
    AEffectTestFighter* Second = nullptr;
    UEffectTestAbility* Ability = nullptr;
    FGameplayAbilityTargetDataHandle Targets;
};

class CombatFocusEffectRoutingTest : public CombatFocusEffectTest, public testing::WithParamInterface<bool>
{
protected:
    // Runs each routing test twice, once with the service and once without.
    bool WithFocusService() const override { return GetParam(); }
};
} // namespace

// Every target override, with the insta-kill rolled or not, for a plain entry and for the insta-kill entry, with and
// without the focus service (which only the insta-kill entry depends on).
TEST_P(CombatFocusEffectRoutingTest, EntriesGoWhereTheirOverrideAndTheInstaKillRollSay)
{
    using O = EEffectTargetOverride;
    struct FExpected
    {
        int32 OnEachTarget; // the entry's buff on each of the two targets
        int32 OnPlayer;     // the entry's buff on the player
        int32 Kills;        // the configured insta-kill effect on the first target
        int32 InstaKillEvents;
    };
    struct FCase
    {
        O Override;
        bool bInstaKillEntry;
        bool bRolled;
        FExpected WithService;
        FExpected WithoutService;
    };
    // ToPlayer expects 2 because an entry sent to the player is applied once for each of the two
    // targets. Kill expects the configured effect and the event together, with none of the entry's
    // own buff. The local name Targets hides the fixture's target data, which is why the call
    // below goes through this.
    const FExpected Targets{1, 0, 0, 0}, ToPlayer{0, 2, 0, 0}, Nothing{0, 0, 0, 0}, Kill{0, 0, 1, 1}, EventOnly{0, 0, 0, 1};
    // The pairs show what the roll changes. InstaKillNotProc goes to the player without a roll and
    // to the targets with one; InstaKillNotProcTarget goes to the targets without a roll and
    // nowhere with one. The columns differ only for rolled insta-kill entries. Target, for
    // instance, kills with the service, and without it puts its buff on both targets.
    const FCase Cases[] = {
        {O::Target, false, false, Targets, Targets},
        {O::Target, false, true, Targets, Targets},
        {O::Player, false, false, ToPlayer, ToPlayer},
        {O::Player, false, true, ToPlayer, ToPlayer},
        {O::HandledBySequence, false, false, Nothing, Nothing},
        {O::HandledBySequence, false, true, Nothing, Nothing},
        {O::InstaKillNotProc, false, false, ToPlayer, ToPlayer},
        {O::InstaKillNotProc, false, true, Targets, Targets},
        {O::HandleAfterTargetDied, false, false, Nothing, Nothing},
        {O::HandleAfterTargetDied, false, true, Nothing, Nothing},
        {O::HandleWhenCustomConditonMet, false, false, Targets, Targets},
        {O::HandleWhenCustomConditonMet, false, true, Targets, Targets},
        {O::InstaKillNotProcTarget, false, false, Targets, Targets},
        {O::InstaKillNotProcTarget, false, true, Nothing, Nothing},
        // The insta-kill entry: nothing unless rolled; the sequence kinds only raise the event; the others kill
        // through the service, and without it fall through to the override's routing.
        {O::Target, true, false, Nothing, Nothing},
        {O::Player, true, false, Nothing, Nothing},
        {O::InstaKillNotProc, true, false, Nothing, Nothing},
        {O::HandledBySequence, true, false, Nothing, Nothing},
        {O::HandledBySequence, true, true, EventOnly, EventOnly},
        {O::HandleAfterTargetDied, true, true, EventOnly, EventOnly},
        {O::Target, true, true, Kill, Targets},
        {O::Player, true, true, Kill, ToPlayer},
        {O::InstaKillNotProc, true, true, Kill, Targets},
        {O::HandleWhenCustomConditonMet, true, true, Kill, Targets},
        {O::InstaKillNotProcTarget, true, true, Kill, Nothing},
    };
    for (const FCase& Case : Cases)
    {
        for (AEffectTestFighter* Fighter : {Player, First, Second})
        {
            // Naming the base class of all effects, with no particular source, clears whatever the
            // previous case left. The fighters are shared by all cases, so leftovers would add up.
            Fighter->AbilitySystem->RemoveActiveGameplayEffectBySourceEffect(UGameplayEffect::StaticClass(), nullptr);
        }
        Ability->InstaKills = 0;
        // Sets the result of the roll directly; no dice are involved in this test.
        Ability->bInstaKillRolled = Case.bRolled;
        FFocusAbilityGameplayEffect E = Entry(Case.Override);
        if (Case.bInstaKillEntry)
        {
            E.CustomFocusAbilityEffect = ECustomFocusAbilityEffect::InstaKill;
        }
        Ability->TryApplyFocusAbilityGameplayEffectToTarget(E, this->Targets);

        const FExpected& X = GetParam() ? Case.WithService : Case.WithoutService;
        const FString Name = StaticEnum<O>()->GetNameStringByValue(int64(Case.Override)) + (Case.bInstaKillEntry ? " insta-kill entry" : "") +
                             (Case.bRolled ? ", rolled" : ", not rolled");
        // Kills are a kind of buff and would be counted here too. For the Kill row that is one
        // buff less one kill, so 0.
        EXPECT_EQ(Count<UEffectTestBuff>(First) - Count<UEffectTestKill>(First), X.OnEachTarget) << Name;
        // No kills are subtracted on the second target, so a kill that reached it would show up as
        // a surplus buff.
        EXPECT_EQ(Count<UEffectTestBuff>(Second), X.OnEachTarget) << Name;
        EXPECT_EQ(Count<UEffectTestBuff>(Player), X.OnPlayer) << Name;
        EXPECT_EQ(Count<UEffectTestKill>(First), X.Kills) << Name;
        EXPECT_EQ(Ability->InstaKills, X.InstaKillEvents) << Name;
    }
}

// The names replace the bare parameter values in the test report.
INSTANTIATE_TEST_SUITE_P(FocusService, CombatFocusEffectRoutingTest, testing::Bool(), [](const auto& Info) { return Info.param ? "Present" : "Absent"; });

namespace
{
// The player holds the combat test items and can put one into its weapon slot.
class CombatFocusBlockedWeaponTest : public CombatFocusEffectTest
{
protected:
    std::map<FString, FString> GetConfig() const override { return {{"Game", ItemAssetScanConfig}}; }
    void SetUp() override
    {
        // Set before the base SetUp, so the test items are already known when the inventory starts
        // up there.
        FAssetRegistry::Get().SetContentRoot(FPaths::SourceRoot() + "/Source/VantrelCombat/Tests/Content");
        // A new content root means nothing to the asset manager until it scans again.
        UAssetManager::Get().RescanPrimaryAssets();
        CombatFocusEffectTest::SetUp();
        Loop.Tick(); // the save system gets ready, and with it the inventory
        // Stops here if the inventory is not ready, as equipping would then fail for a reason
        // unrelated to weapon subtypes.
        ASSERT_TRUE(Armed()->Inventory->IsReady());
    }
    void TearDown() override
    {
        // The world goes first, while the test items it may refer to can still be found; then the
        // usual content is brought back with a new scan, so the next test does not see these
        // items.
        CombatFocusEffectTest::TearDown();
        FAssetRegistry::Get().ClearContentRoot();
        UAssetManager::Get().RescanPrimaryAssets();
    }
    AEffectTestFighter* SpawnPlayer() override { return Spawn<AEffectTestArmedFighter>(); }
    // The cast holds because SpawnPlayer in this fixture makes no other type.
    AEffectTestArmedFighter* Armed() const { return static_cast<AEffectTestArmedFighter*>(Player); }
    // Empties the weapon slot, then equips the item of the id (none for an empty id).
    void Wield(const char* Id) const
    {
        UInventoryComponent& Inventory = *Armed()->Inventory;
        // Done even when nothing is equipped next, so each case starts from an empty slot.
        Inventory.UnequipItem(EEquipmentSlotType::Weapon, false);
        if (*Id)
        {
            UInventorySubsystem* Inventories = GameInstance()->GetSubsystem<UInventorySubsystem>();
            const FItemHandle Item = Inventories->GetItemHandle(Inventories->GetItemDataById(FName(Id)), 0);
            // The item has to be in the inventory before it can be equipped from there.
            Inventory.TryAddItem(Item, 1, false);
            // A failed assertion leaves this helper but not the test that called it, so the
            // message names the item to explain the failures that follow.
            ASSERT_EQ(Inventory.TryEquipItem(Item, false, false), EInventoryResult::Success) << Id;
        }
    }
};
} // namespace

// An entry blocked for a weapon subtype reaches no target, and cannot kill, while a weapon of that subtype is in the
// weapon slot; an empty slot, another subtype or an unarmed weapon (subtype None) block nothing.
TEST_F(CombatFocusBlockedWeaponTest, AnEntryBlockedForTheWieldedWeaponsSubtypeNeitherAppliesNorKills)
{
    using S = EItemWeaponSubtype;
    struct FCase
    {
        const char* Wielded;
        S Blocked;
        bool bApplies;
    };
    // The fourth row is the one that blocks: CombatSwordA counts as Long. None as the blocked
    // subtype blocks neither the sword nor the fists, although the fists' own subtype is None. A
    // plain comparison of the two values would get the last row wrong.
    const FCase Cases[] = {
        {"", S::Long, true},           {"CombatSwordA", S::None, true}, {"CombatSwordA", S::Short, true},
        {"CombatSwordA", S::Long, false}, {"CombatFists", S::Long, true},  {"CombatFists", S::None, true},
    };
    // Forces any insta-kill that is allowed, so the result below depends on the block and not on
    // luck.
    CVarAlwaysDecapitate->Set("1");
    for (const FCase& Case : Cases)
    {
        Wield(Case.Wielded);
        const FString Name = FString(*Case.Wielded ? Case.Wielded : "nothing") + " against " + StaticEnum<S>()->GetNameStringByValue(int64(Case.Blocked));
        First->AbilitySystem->RemoveActiveGameplayEffectBySourceEffect(UGameplayEffect::StaticClass(), nullptr);
        FFocusAbilityGameplayEffect Buff = Entry(EEffectTargetOverride::Target);
        Buff.BlockedItemWeaponSubtype = Case.Blocked;
        Ability->TryApplyFocusAbilityGameplayEffectToTarget(Buff, Targets);
        EXPECT_EQ(Count<UEffectTestBuff>(First), Case.bApplies ? 1 : 0) << Name;

        FFocusAbilityLevelDefinition Level;
        // The override of this entry plays no part here, because CheckForInstaKill rolls and
        // applies nothing.
        FFocusAbilityGameplayEffect Kill = Entry(EEffectTargetOverride::HandledBySequence);
        Kill.CustomFocusAbilityEffect = ECustomFocusAbilityEffect::InstaKill;
        Kill.BlockedItemWeaponSubtype = Case.Blocked;
        Level.FocusAbilityGameplayEffects = {Kill};
        Ability->Levels = {Level};
        // Starts from the opposite of the expected result, so the check passes only if
        // CheckForInstaKill really writes the flag.
        Ability->bInstaKillRolled = !Case.bApplies;
        Ability->CheckForInstaKill(First);
        EXPECT_EQ(Ability->bInstaKillRolled, Case.bApplies) << Name << ", insta-kill";
    }
}

// The counterpart of the routing table, where the same override reaches both targets because the
// condition holds.
TEST_F(CombatFocusEffectTest, ACustomConditionThatFailsKeepsTheEntryOffTheTargets)
{
    Ability->bCustomCondition = false;
    Ability->TryApplyFocusAbilityGameplayEffectToTarget(Entry(EEffectTargetOverride::HandleWhenCustomConditonMet), Targets);
    // The sum can be 0 only if neither target got the buff.
    EXPECT_EQ(Count<UEffectTestBuff>(First) + Count<UEffectTestBuff>(Second), 0);
}

// Each input is chosen so that a wrong order gives a wrong number. The duration should be 4 s at
// level 1, times 1.5 from the statistics, times 2 from the ability: 12 s. If the level were set
// before the duration was locked, the table would give 8 s and the result would be 24 s.
TEST_F(CombatFocusEffectTest, ASpecTakesItsValuesAndTargetThenTheAbilityTagsThenTheLockedScaledDurationThenTheLevel)
{
    // The duration grows with the level (4 s at level 1, 8 s at level 3); it is read at level 1 and locked before
    // the level is set.
    UCurveTable* Table = NewObject<UCurveTable>(Stats);
    Table->AddRow(FName("Duration")).AddKey(1.0f, 1.0f);
    // Asking for a row that exists already gives the same row, so this adds a second key to it.
    Table->AddRow(FName("Duration")).AddKey(3.0f, 2.0f);
    // Effects are built from the class default object, so the change has to be made there.
    UEffectTestBuff* Buff = GetMutableDefault<UEffectTestBuff>();
    Buff->DurationMagnitude = FGameplayEffectModifierMagnitude(FScalableFloat(4.0f));
    Buff->DurationMagnitude.ScalableFloatMagnitude.Curve = {Table, FName("Duration")};
    Curve(&UStatsConfig::NpcFocusResistanceEffectDurationMultiplier, 1.5f);
    Ability->TimeScale = 2.0f;
    // A tag on the target itself; finding it among the captured target tags shows that the target
    // was captured before the ability's hook ran.
    First->AbilitySystem->AddLooseGameplayTag(TAG_Stats_IsBoss);

    // Passes the effect value 7 where the entry says 3, so the spec shows which of the two is
    // used.
    FGameplayEffectSpecHandle Handle = Ability->MakeSpecForFocusEffect(Entry(EEffectTargetOverride::Target), First->AbilitySystem, Player, 3, 7.0f, {}, false);
    // Restores the default before the first assertion, which could otherwise leave the test early
    // with the changed duration still in place. The new magnitude also drops the curve.
    Buff->DurationMagnitude = FGameplayEffectModifierMagnitude(FScalableFloat(10.0f));

    ASSERT_TRUE(Handle.IsValid());
    // The hook is asked once for a spec; a second call would add a second record.
    ASSERT_EQ(Ability->Seen.size(), 1u);
    EXPECT_FLOAT_EQ(Ability->Seen[0].EffectValue, 7.0f);
    EXPECT_TRUE(Ability->Seen[0].bTargetTagCaptured);
    // At the time of the hook the duration is still open and the level is still 1; both are
    // settled afterwards.
    EXPECT_FALSE(Ability->Seen[0].bDurationLocked);
    EXPECT_FLOAT_EQ(Ability->Seen[0].Level, 1.0f);
    const FGameplayEffectSpec& Spec = *Handle.Data;
    EXPECT_TRUE(Spec.DynamicAssetTags.HasTag(TAG_Effect_HitReactOverride_HeavyHitReaction));
    // 12 s in all, from the duration at level 1 although the spec ends up at level 3.
    EXPECT_FLOAT_EQ(Spec.GetDuration(), 4.0f * 1.5f * 2.0f);
    EXPECT_TRUE(Spec.IsDurationLocked());
    EXPECT_FLOAT_EQ(Spec.GetLevel(), 3.0f);
    EXPECT_EQ(Spec.Def, GetDefault<UEffectTestBuff>());
    EXPECT_EQ(Spec.GetContext().GetSourceObject(), Ability);
    EXPECT_EQ(Spec.GetContext().GetInstigator(), Player);

    // A preview ignores the designer's time scale.
    const FGameplayEffectSpecHandle Offline = Ability->MakeSpecForFocusEffect(Entry(EEffectTargetOverride::Target), First->AbilitySystem, Player, 1, 0.0f, {}, true);
    // 15 s: the statistics factor still counts, while the time scale of 2, which would make it 30
    // s, does not.
    EXPECT_FLOAT_EQ(Offline.Data->GetDuration(), 10.0f * 1.5f);
    EXPECT_TRUE(Ability->Seen.back().bOffline);
}

// The plain buff is the control: the same call passes the tag on for it, so its absence for the
// generic one is due to the effect's own tag.
TEST_F(CombatFocusEffectTest, GenericEffectsGetNoneOfTheAbilitysTags)
{
    for (const bool bGeneric : {false, true})
    {
        const TSubclassOf<UGameplayEffect> Class = bGeneric ? TSubclassOf<UGameplayEffect>(UEffectTestGeneric::StaticClass()) : TSubclassOf<UGameplayEffect>(UEffectTestBuff::StaticClass());
        const FGameplayEffectSpecHandle Handle = Ability->MakeSpecForFocusEffect(Entry(EEffectTargetOverride::Target, Class), First->AbilitySystem, Player, 1, 0.0f, {}, false);
        EXPECT_EQ(Handle.Data->DynamicAssetTags.HasTag(TAG_Effect_HitReactOverride_HeavyHitReaction), !bGeneric) << bGeneric;
    }
}

TEST_F(CombatFocusEffectTest, ADamageOverTimeWithoutMagnitudeSpreadsItsMultiplierOverItsTicks)
{
    // Reads the multiplier that ends up in the spec; the -1 would show that none was set.
    const auto Multiplier = [this](float Duration, float Magnitude) {
        const FGameplayEffectSpecHandle Handle = UCombatFocusAbilityBase::MakeActiveAbilityEffectSpecHandleBasic(
            Ability, UEffectTestBleed::StaticClass(), First->AbilitySystem, Player, Duration, Magnitude, 3.0f);
        return Handle.Data->GetSetByCallerMagnitude(TAG_ActiveFocusAbility_DamageMultiplier, false, -1.0f);
    };
    // The period times the multiplier over the duration: 2 x 3 / 8 = 0.75 for each tick, and four
    // such ticks add up to the full 3.
    EXPECT_FLOAT_EQ(Multiplier(8.0f, 0.0f), 2.0f * 3.0f / 8.0f);
    // A magnitude of its own switches the spreading off, so the multiplier stays whole.
    EXPECT_FLOAT_EQ(Multiplier(8.0f, 5.0f), 3.0f);
    // A duration of 0 also leaves the multiplier whole, which avoids dividing by zero.
    EXPECT_FLOAT_EQ(Multiplier(0.0f, 0.0f), 3.0f);

    // Without an equipped weapon its damage is 0 and its health-type multiplier is not set.
    const FGameplayEffectSpecHandle Handle =
        UCombatFocusAbilityBase::MakeActiveAbilityEffectSpecHandleBasic(Ability, UEffectTestBleed::StaticClass(), First->AbilitySystem, Player, 8.0f, 0.0f, 3.0f);
    // With -1 as the fallback, the 0 proves that the value was written and is not merely missing.
    EXPECT_FLOAT_EQ(Handle.Data->GetSetByCallerMagnitude(TAG_ActiveFocusAbility_WeaponDamageValue, false, -1.0f), 0.0f);
    EXPECT_FALSE(Handle.Data->HasSetByCallerMagnitude(TAG_Stats_Weapon_DamageAgainstHealthTypeMultiplier));
}

TEST_F(CombatFocusEffectTest, TheApplyChanceIsTheMultiplierTimesTheChanceTimesTheResistanceFactorClampedAndAlwaysApplyWins)
{
    // Resistance 0.5 on the target (its own 0.2 and 0.3 from the level difference of 2) gives the chance factor 0.8.
    First->AbilitySystem->SetNumericAttributeBase(UCharacterBaseAttributeSet::GetFocusResistanceAttribute(), 0.2f);
    // Player and target are on different levels, so the resistance takes a share from the level
    // curve on top of the target's own value.
    First->AbilitySystem->SetNumericAttributeBase(UCharacterBaseAttributeSet::GetLevelAttribute(), 7.9f);
    Player->AbilitySystem->SetNumericAttributeBase(UCharacterBaseAttributeSet::GetLevelAttribute(), 5.5f);
    UCurveFloat* Modifier = Curve(&UStatsConfig::NpcFocusResistanceModifier, 0.0f);
    Modifier->FloatCurve.AddKey(2.0f, 0.3f);
    // A slope from 1.0 at no resistance to 0.6 at full resistance, which gives 0.8 halfway, at
    // 0.5.
    UCurveFloat* Factor = Curve(&UStatsConfig::NpcFocusResistanceEffectChanceMultiplier, 1.0f);
    Factor->FloatCurve.AddKey(1.0f, 0.6f);
    EXPECT_FLOAT_EQ(UFocusAbilityBase::GetFocusResistance(Player, First), 0.5f);
    EXPECT_FLOAT_EQ(Ability->GetEffectValueMultiplier(Player, First), 0.5f);

    struct FCase
    {
        float Chance;
        float Multiplier;
        bool bAlways;
        float Expected;
    };
    // With the factor 0.8 the rows are 0.5 x 1 x 0.8 = 0.4, then 0.5 x 2 x 0.8 = 0.8, then 1 x 3 x
    // 0.8 = 2.4 cut to 1, then -0.4 raised to 0. The last row has a chance of 0, and always-apply
    // makes it 1.
    const FCase Cases[] = {{0.5f, 1.0f, false, 0.4f}, {0.5f, 2.0f, false, 0.8f}, {1.0f, 3.0f, false, 1.0f}, {0.5f, -1.0f, false, 0.0f}, {0.0f, 1.0f, true, 1.0f}};
    for (const FCase& Case : Cases)
    {
        FFocusAbilityGameplayEffect E = Entry(EEffectTargetOverride::Target);
        E.ApplyChance = Case.Chance;
        E.bAlwaysApplyEffect = Case.bAlways;
        Ability->ChanceMultiplier = Case.Multiplier;
        EXPECT_FLOAT_EQ(Ability->GetActualEffectApplyChance(E, Player, First), Case.Expected) << Case.Chance << " x " << Case.Multiplier;
    }
}

TEST_F(CombatFocusEffectTest, AnEntryAppliesOnItsRollAtAtLeastLevelOneAndMarksTheAbilityEvenWithoutAnEffect)
{
    // Always-apply beats a chance of 0; a chance that clamps to 0 never applies, however often it is tried.
    FFocusAbilityGameplayEffect Sure = Entry(EEffectTargetOverride::Target);
    Sure.ApplyChance = 0.0f;
    // A stun level of 0 would give an effect of level 0; the check below expects it to be raised
    // to 1.
    Sure.StunLevel = 0;
    Ability->ApplyEffectToActorIfAllowed(Sure, First);
    // Has to hold before the effect is read in the next line, because OnlyEffect may return null.
    ASSERT_NE(OnlyEffect(First), nullptr);
    EXPECT_FLOAT_EQ(OnlyEffect(First)->Spec.GetLevel(), 1.0f);
    EXPECT_TRUE(Ability->bAnyEffectApplied);

    FFocusAbilityGameplayEffect Never = Entry(EEffectTargetOverride::Target);
    Never.bAlwaysApplyEffect = false;
    Never.ApplyChance = 0.5f;
    // The entry's chance of 0.5 alone would apply about every other time; the negative factor is
    // what brings it to 0.
    Ability->ChanceMultiplier = -1.0f;
    // The sure entry set this mark, so it is cleared to show that the tries below leave it alone.
    Ability->bAnyEffectApplied = false;
    // One try could miss by luck; fifty misses in a row rule out any sizeable chance.
    for (int32 Try = 0; Try < 50; ++Try)
    {
        Ability->ApplyEffectToActorIfAllowed(Never, Second);
    }
    EXPECT_EQ(Count<UEffectTestBuff>(Second), 0);
    EXPECT_FALSE(Ability->bAnyEffectApplied);

    // A passed roll marks the ability also when the entry names no effect; a creature outside the entry gets nothing.
    FFocusAbilityGameplayEffect Empty = Entry(EEffectTargetOverride::Target, TSubclassOf<UGameplayEffect>());
    // The ability's chance factor is still -1 here, and the always-apply entry passes regardless.
    Ability->ApplyEffectToActorIfAllowed(Empty, Second);
    EXPECT_TRUE(Ability->bAnyEffectApplied);
    // The entry stays the sure one, so it is the creature type that stops it: always-apply settles
    // the chance but does not widen who may be hit.
    Second->CreatureType = FName("Wolf");
    Ability->ApplyEffectToActorIfAllowed(Sure, Second);
    EXPECT_EQ(Count<UEffectTestBuff>(Second), 0);
}

TEST_F(CombatFocusEffectTest, TheTargetRecordsTheHealthCostChargedToTheRunningAbility)
{
    // The class default and the running instance hold different costs, so the 25 read from the
    // target can only come from the instance.
    GetMutableDefault<UEffectTestAbility>()->ChargedHealthCost = 0.0f;
    Ability->ChargedHealthCost = 25.0f;
    Ability->ApplyActiveAbilityEffect(UEffectTestBuff::StaticClass(), First, 1, 0.0f, 1.0f);
    EXPECT_FLOAT_EQ(First->AbilitySystem->GetNumericAttributeBase(UCharacterBaseAttributeSet::GetLastFocusAbilityTargetingThisCharacterBloodCostAttribute()), 25.0f);
}

TEST_F(CombatFocusEffectTest, TheInstaKillRollsTheLevelsEntryAndTheConsoleSwitchForcesOnlyAnAllowedOne)
{
    FFocusAbilityLevelDefinition Level;
    FFocusAbilityGameplayEffect Kill = Entry(EEffectTargetOverride::HandledBySequence);
    Kill.CustomFocusAbilityEffect = ECustomFocusAbilityEffect::InstaKill;
    // With a chance of 0 the dice cannot succeed, so a later success must be due to the console
    // switch.
    Kill.bAlwaysApplyEffect = false;
    Kill.ApplyChance = 0.0f;
    // The kill entry stands second, behind an ordinary one, so it has to be searched for and not
    // just taken from the front.
    Level.FocusAbilityGameplayEffects = {Entry(EEffectTargetOverride::Target), Kill};
    Ability->Levels = {Level};

    // Begins with true, so the false below shows that a failed roll clears the result of an
    // earlier one.
    Ability->bInstaKillRolled = true;
    Ability->CheckForInstaKill(First);
    EXPECT_FALSE(Ability->bInstaKillRolled);
    // Stays on for the rest of the test, so the refusals that follow happen in spite of it.
    CVarAlwaysDecapitate->Set("1");
    Ability->CheckForInstaKill(First);
    EXPECT_TRUE(Ability->bInstaKillRolled);
    // A wolf, or an immortal human, is outside what the entry may kill.
    Second->CreatureType = FName("Wolf");
    Ability->CheckForInstaKill(Second);
    EXPECT_FALSE(Ability->bInstaKillRolled);
    // The same human was killed a few lines above, so the immortality tag alone makes the
    // difference.
    First->AbilitySystem->AddLooseGameplayTag(TAG_Effect_Immortality);
    Ability->CheckForInstaKill(First);
    EXPECT_FALSE(Ability->bInstaKillRolled);
    // Without an insta-kill entry there is nothing to roll.
    Ability->Levels[0].FocusAbilityGameplayEffects.pop_back();
    // Even without an entry to roll, the old result has to be cleared.
    Ability->bInstaKillRolled = true;
    Ability->CheckForInstaKill(Second);
    EXPECT_FALSE(Ability->bInstaKillRolled);
}

TEST_F(CombatFocusEffectTest, ATargetDiesWhenTheHitsDamageReachesItsHealthUnlessItCannotDie)
{
    // The hit: the base damage (multiplier 4 + 5) and an instant damage entry (multiplier 2 x 3 + 5): 20 in all.
    Ability->DamageClass = UEffectTestDamage::StaticClass();
    FFocusAbilityLevelDefinition Level;
    Level.AbilityBaseDamageMultiplier = 4.0f;
    FFocusAbilityGameplayEffect Extra = Entry(EEffectTargetOverride::Target, UEffectTestDamage::StaticClass());
    // Replaces the level's 4 for this entry and is then multiplied by the entry's 3. The extra hit
    // is 6 + 5 = 11, and together with the base hit of 4 + 5 = 9 that makes 20.
    Extra.AbilityBaseDamageMultiplierOverride = 2.0f;
    Extra.EffectDamageMultiplier = 3.0f;
    // The plain buff has no damage to give; it is here to show that such an entry leaves the sum
    // alone.
    Level.FocusAbilityGameplayEffects = {Extra, Entry(EEffectTargetOverride::Target)};
    Ability->Levels = {Level};
    EXPECT_FLOAT_EQ(Ability->GetCalculatedIncomingDamage(First->AbilitySystem), 20.0f);

    struct FCase
    {
        const char* Name;
        float Health;
        FGameplayTag Carried;
        bool bDies;
    };
    // The limit is inclusive: 20 damage kills at 20 health but not at 20.5. The protected rows
    // have 1 health, which the damage exceeds many times over, so only the tag can save them.
    const FCase Cases[] = {
        {"health at the damage", 20.0f, FGameplayTag(), true},
        {"health above the damage", 20.5f, FGameplayTag(), false},
        {"immortal", 1.0f, TAG_Effect_Immortality, false},
        {"invulnerable", 1.0f, TAG_Effect_Invulnerability, false},
    };
    const FGameplayAttribute Health = UCharacterBaseAttributeSet::GetHealthAttribute();
    for (const FCase& Case : Cases)
    {
        // A new target for each case, so that neither health nor tags carry over.
        AEffectTestFighter* Target = Spawn();
        // The maximum is raised before the health is set, and the assertion below confirms that
        // the health took the exact value on which the limit depends.
        Target->AbilitySystem->SetNumericAttributeBase(UCharacterBaseAttributeSet::GetMaxHealthAttribute(), 100.0f);
        Target->AbilitySystem->SetNumericAttributeBase(Health, Case.Health);
        ASSERT_FLOAT_EQ(Target->AbilitySystem->GetNumericAttribute(Health), Case.Health) << Case.Name;
        if (Case.Carried.IsValid())
        {
            Target->AbilitySystem->AddLooseGameplayTag(Case.Carried);
        }
        EXPECT_EQ(Ability->WillTargetDieAfterHit(Target), Case.bDies) << Case.Name;
    }
}

TEST_F(CombatFocusEffectTest, APreviewMeasuresOnlyDamageModifiersUnderTheOfflineFlagAndMarksItselfUnlessTrueDamage)
{
    // The record is static and may hold entries from other tests.
    UEffectTestFlagCalculation::Flags().clear();
    // Plays the part of a measurement already in progress, inside which the calls below are
    // nested.
    FOfflineDamageCalculationScope Outer;
    const float Preview = Ability->GetCalculatedIncomingDamageOfflineForEffect(First->AbilitySystem, Player, UEffectTestDamage::StaticClass(), 2.0f, false);
    const float True = Ability->GetCalculatedIncomingDamageOfflineForEffect(First->AbilitySystem, Player, UEffectTestDamage::StaticClass(), 2.0f, true);
    // The multiplier, the mark and the calculation make 8. The modifier on maximum health would
    // have added 1000.
    EXPECT_FLOAT_EQ(Preview, 2.0f + 1.0f + 5.0f);
    // True damage goes without the preview mark, so it is 7, exactly 1 less.
    EXPECT_FLOAT_EQ(True, 2.0f + 5.0f);
    // One calculation for each measurement, both with the flag up.
    EXPECT_THAT(UEffectTestFlagCalculation::Flags(), testing::ElementsAre(true, true));
    // A nested measurement leaves the outer one's flag up.
    EXPECT_TRUE(GIsOfflineDamageCalculation);
    // No effect class means no damage, and the call returns 0 instead of failing.
    EXPECT_FLOAT_EQ(Ability->GetCalculatedIncomingDamageOfflineForEffect(First->AbilitySystem, Player, TSubclassOf<UGameplayEffect>(), 2.0f, false), 0.0f);
    // Measuring builds a spec but leaves no effect behind on the target.
    EXPECT_TRUE(First->AbilitySystem->GetActiveGameplayEffects().empty());
}

TEST_F(CombatFocusEffectTest, TheDisplayedValueIsTheDisplayModifierMeasuredAsAPreviewOrTheEffectValue)
{
    // The display modifier reads the preview mark (1); without one the first modifier is measured, and a
    // set-by-caller value the preview does not set falls back to the effect value.
    UEffectTestBuff* Buff = GetMutableDefault<UEffectTestBuff>();
    FSetByCallerFloat Mark;
    Mark.DataTag = TAG_Abilities_PreviewCalculation;
    FSetByCallerFloat Value;
    Value.DataTag = TAG_ActiveFocusAbility_EffectValue;
    const FGameplayAttribute Display = UPlayerAttributeSet::GetActiveAbilityMmcValueDisplayAttribute();
    const FGameplayAttribute Other = UCharacterBaseAttributeSet::GetMaxHealthAttribute();
    FFocusAbilityGameplayEffect E = Entry(EEffectTargetOverride::Target);

    // The display modifier stands second and its value 1 differs from the effect value 3, so the
    // result shows that it is found by its attribute and not by its position.
    Buff->Modifiers = {{Other, EGameplayModOp::AddBase, FGameplayEffectModifierMagnitude(Value)}, {Display, EGameplayModOp::AddBase, FGameplayEffectModifierMagnitude(Mark)}};
    EXPECT_FLOAT_EQ(Ability->GetEffectValueForDisplay(E, Player, First, true, 1), 1.0f);
    Buff->Modifiers = {{Other, EGameplayModOp::AddBase, FGameplayEffectModifierMagnitude(Value)}};
    // The value is not set during the preview, so this modifier yields nothing and the entry's 3
    // is shown.
    EXPECT_FLOAT_EQ(Ability->GetEffectValueForDisplay(E, Player, First, true, 1), 3.0f);
    Buff->Modifiers.clear();
    // Without any modifier the entry's 3 is shown too.
    EXPECT_FLOAT_EQ(Ability->GetEffectValueForDisplay(E, Player, First, true, 1), 3.0f);
}

// The other half of the nesting rule: with no outer measurement the flag must be down again, both
// after a damage preview and after a display value, which take separate paths.
TEST_F(CombatFocusEffectTest, TheOfflineFlagIsDownAgainAfterAPreview)
{
    // If the flag were already up, the check at the end would say nothing about these calls.
    ASSERT_FALSE(GIsOfflineDamageCalculation);
    Ability->GetCalculatedIncomingDamageOfflineForEffect(First->AbilitySystem, Player, UEffectTestDamage::StaticClass(), 1.0f, true);
    FFocusAbilityGameplayEffect E = Entry(EEffectTargetOverride::Target, UEffectTestDamage::StaticClass());
    Ability->GetEffectValueForDisplay(E, Player, First, true, 1);
    EXPECT_FALSE(GIsOfflineDamageCalculation);
}

TEST_F(CombatFocusEffectTest, TheDiagnosticLinesAreWrittenOnlyWhileCombatDamageStatsArePrinted)
{
    // All factors are a neutral 1 because the statistics have no curves and the ability's
    // multipliers keep their defaults. The last line names the class without its prefix.
    const std::vector<std::string> Lines = {"Test Strike effect apply chance: 1.000000", "AlwaysApply: true", "FocusResistanceApplyChance: 1.000000",
                                            "ApplyChanceMultiplier: 1.000000",           "DurationMultiplier: 1.000000", "effect applied successfully",
                                            "## Applying Active Ability Effect: EffectTestBuff"};
    struct FCase
    {
        const char* Name;
        bool bSetting;
        bool bConsole;
    };
    // Either switch is enough by itself, so each is tried with the other one off.
    for (const FCase& Case : {FCase{"off", false, false}, FCase{"setting", true, false}, FCase{"console variable", false, true}})
    {
        GetMutableDefault<UVantrelStatsEditorSettings>()->PrintCombatDamageStats = Case.bSetting;
        CVarPrintCombatDamageStats->Set(Case.bConsole ? "1" : "0");
        // Created anew for each case, so the lines of an earlier case are not counted again.
        FLogCapture Log;
        Ability->ApplyEffectToActorIfAllowed(Entry(EEffectTargetOverride::Target), First);
        for (const std::string& Line : Lines)
        {
            // Exactly once while printing is on, so a line written twice fails as well.
            EXPECT_EQ(Log.Count(Line), Case.bSetting || Case.bConsole ? 1 : 0) << Case.Name << ": " << Line;
        }
    }
}

TEST_F(CombatFocusEffectTest, AfterTheTargetDiedItsEntriesGoToThePlayer)
{
    FFocusAbilityLevelDefinition Level;
    // The second entry uses another effect class so that it can be told apart: it is for the
    // living target and must not turn up on the player.
    Level.FocusAbilityGameplayEffects = {Entry(EEffectTargetOverride::HandleAfterTargetDied), Entry(EEffectTargetOverride::Target, UEffectTestKill::StaticClass())};
    Ability->Levels = {Level};
    // The call below takes no targets; it works on those remembered here.
    Ability->SetTargetDataCache(Targets);
    First->AbilitySystem->SetNumericAttributeBase(UCharacterBaseAttributeSet::GetMaxHealthAttribute(), 100.0f);
    First->AbilitySystem->SetNumericAttributeBase(UCharacterBaseAttributeSet::GetHealthAttribute(), 10.0f);
    // The target still has 10 health, so this call must do nothing, and the later one shows that
    // it does not use up the chance either.
    Ability->TryApplyAfterTargetDiedEffects();
    EXPECT_EQ(Count<UEffectTestBuff>(Player), 0);
    First->AbilitySystem->SetNumericAttributeBase(UCharacterBaseAttributeSet::GetHealthAttribute(), 0.0f);
    Ability->TryApplyAfterTargetDiedEffects();
    // Kills would be counted here as well, so this 1 together with the 0 below means one plain
    // buff and nothing else.
    EXPECT_EQ(Count<UEffectTestBuff>(Player), 1);
    EXPECT_EQ(Count<UEffectTestKill>(Player), 0);
}

TEST_F(CombatFocusEffectTest, TheFirstStunPairForTheTargetsCreaturePlaysOnItsCombatComponent)
{
    auto* Combat = NewObject<UEffectTestNpcCombat>(First);
    // The stun reaches the target through the combat component it owns. The second target has none
    // and is passed over without a reaction.
    First->AddOwnedComponent(Combat);
    auto* WolfLoop = NewObject<UAnimMontage>(First);
    auto* HumanLoop = NewObject<UAnimMontage>(First);
    auto* HumanEnd = NewObject<UAnimMontage>(First);
    FCustomStunData Data;
    // The wolf pair comes first and must be skipped. The last two both fit a human, so playing one
    // of them shows that the search ends at the first match.
    Data.CustomStunDataToCreatureType = {{{WolfLoop, nullptr}, FCreatureTypeContainer{{FName("Wolf")}}},
                                         {{HumanLoop, HumanEnd}, FCreatureTypeContainer{{FName("Human")}}},
                                         {{WolfLoop, WolfLoop}, FCreatureTypeContainer{{FName("Human")}}}};
    Ability->PlayCustomStunMontagesOnTarget(Targets, Data);
    using P = std::pair<UAnimMontage*, UAnimMontage*>;
    EXPECT_THAT(Combat->Stuns, testing::ElementsAre(P(HumanLoop, HumanEnd)));
}

namespace
{
// First and Second fight the player as aggressive NPCs.
void MakeAggressive(UWorld* World, std::initializer_list<AEffectTestFighter*> Npcs)
{
    UCombatSubsystem* CombatSubsystem = World->GetSubsystem<UCombatSubsystem>();
    for (AEffectTestFighter* Npc : Npcs)
    {
        auto* Combat = NewObject<UEffectTestNpcCombat>(Npc);
        // Needed in two places: the fighter must own the component, and the subsystem lists
        // aggressive NPCs by that component, not by the actor.
        Npc->AddOwnedComponent(Combat);
        CombatSubsystem->AggressiveNPCs.emplace_back(Combat);
    }
}
} // namespace

TEST_F(CombatFocusEffectTest, TheAffectedActorsAreTheTargetsThePlayerAndEveryAggressiveNpcOnce)
{
    // Aggressive but not targeted, so it can enter the list only by way of the subsystem.
    AEffectTestFighter* Bystander = Spawn();
    MakeAggressive(World(), {Second, Bystander});
    FGameplayAbilityTargetDataHandle Data;
    // First is named twice, and Second is both a target and aggressive: two different ways for an
    // actor to come up again.
    Data.Add(FGameplayAbilityTargetData::MakeActorArray({First, Second, First}));
    // ElementsAre also checks the order: the targets as given, then the player, then the
    // aggressive NPCs not yet listed.
    EXPECT_THAT(Ability->CollectAffectedActors(Data), testing::ElementsAre(First, Second, Player, Bystander));
}

TEST_F(CombatFocusEffectTest, CustomEnemyEffectsGoOnAndOffTheAggressiveNpcsThatCarryTheirTag)
{
    // Any tag would do; what matters is that one of the two NPCs carries it and the other does
    // not.
    const FGameplayTag Kind = TAG_Stats_IsBoss;
    MakeAggressive(World(), {First, Second});
    First->AbilitySystem->AddLooseGameplayTag(Kind);
    std::vector<FCustomEnemiesEffects> Entries(1);
    Entries[0].TargetIdentificationTag = Kind;
    // Must match an asset tag of the effects listed below, since removal goes by this tag and not
    // by the effect classes.
    Entries[0].EffectsTag = TAG_Effect_DamageOverTime;
    Entries[0].Effects = {UEffectTestMarked::StaticClass()};
    // Another effect on the marked NPC stays when the entry's effects go.
    First->AbilitySystem->ApplyGameplayEffectToSelf(GetDefault<UEffectTestBuff>(), 1.0f, First->AbilitySystem->MakeEffectContext());

    UCombatFocusAbilityBase::ToggleCustomSpecificEffectsForEnemies(Player, Entries, true);
    EXPECT_EQ(Count<UEffectTestMarked>(First), 1);
    // Second is aggressive too but lacks the identifying tag, so being aggressive is not enough.
    EXPECT_EQ(Count<UEffectTestMarked>(Second), 0);
    UCombatFocusAbilityBase::ToggleCustomSpecificEffectsForEnemies(Player, Entries, false);
    EXPECT_EQ(Count<UEffectTestMarked>(First), 0);
    // The marked effect derives from this class and would be counted too, so the 1 is the separate
    // buff that was left alone.
    EXPECT_EQ(Count<UEffectTestBuff>(First), 1);
}
