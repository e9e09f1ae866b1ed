/*
 * Drives drink-blood from its parts up to the whole ability: the service, the victim's drinkable
 * component, the quest filters, and then complete drinks on a simulated clock. The first fixture
 * installs service doubles and settings before the engine starts and then spawns a possessed
 * player; the second adds an animation set and gives that player a recording ability. Victims get
 * their health and a creature entry with round numbers, so the expected blood, rates and stages
 * can be worked out by hand. Tests advance time through the loop, feed the button through the
 * player, and read the results from the recorded stages, events, tags and applied effects.
 */
#include "Abilities/DrinkBlood/BloodDrinkableComponent.h"
#include "Abilities/DrinkBlood/DrinkBloodFocusAbility.h"
#include "Abilities/DrinkBlood/QuillstoneDrinkBloodSubsystem.h"
#include "ActorStubDoubles.h"
#include "CharacterBaseAttributeSet.h"
#include "Characters/QuillstonePlayerCharacter.h"
#include "CombatDoubles.h"
#include "Creatures/CreatureInterface.h"
#include "Creatures/CreaturesSubsystem.h"
#include "EngineTestFixture.h"
#include "Core/StringUtils.h"
#include "Framework/CharacterMovementComponent.h"
#include "Framework/Character.h"
#include "Cinematics/MovieScene.h"
#include "FocusAbilityLevelSequence.h"
#include "FocusAbilitiesSubsystem.h"
#include "OstraAITags.h"
#include "QuestSystemDouble.h"
#include "Quest/Filters/CreatureQuestConditionFilters.h"
#include "StatsConfig.h"
#include "VampireHungerSubsystem.h"
#include "VantrelAbilitySubsystem.h"
#include "VantrelAbilityTags.h"
#include "VantrelPlayerTags.h"
#include "Animation/AnimMontage.h"
#include "Subsystems/CharacterDevelopmentSubsystem.h"
#include "Subsystems/CombatSubsystem.h"
#include "VantrelCharacterTags.h"
#include "VantrelCombatTags.h"
#include "VantrelEffectTags.h"
#include "VantrelStatsSettings.h"
#include "Abilities/AbilitySystemComponent.h"
#include "Abilities/AbilitySystemInterface.h"
#include "Abilities/GameplayEffect.h"
#include "Content/CurveTable.h"
#include "Framework/PlayerController.h"
#include "Framework/SceneComponent.h"
#include "Object/ClassRegistration.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

namespace
{
// Adds "Combat.Damage.Health" of its spec to the target's health.
class UDrinkTestAddHealthEffect : public UGameplayEffect
{
    QS_CLASS(UDrinkTestAddHealthEffect, UGameplayEffect)
public:
    UDrinkTestAddHealthEffect()
    {
        // The amount is looked up by tag in each spec when the effect is applied, so one class
        // serves every drain. As it is added to the health, a drain has to carry a negative
        // number.
        FSetByCallerFloat Amount;
        Amount.DataTag = TAG_Combat_Damage_Health;
        Modifiers.push_back({UCharacterBaseAttributeSet::GetHealthAttribute(), EGameplayModOp::AddBase, FGameplayEffectModifierMagnitude(Amount)});
    }
};

// Has no modifiers. Tests recognise it by class when it reaches the player and read the blood
// amount from its spec.
class UDrinkTestReplenishEffect : public UGameplayEffect
{
    QS_CLASS(UDrinkTestReplenishEffect, UGameplayEffect)
};

class UDrinkTestReplenishOverTimeEffect : public UGameplayEffect
{
    QS_CLASS(UDrinkTestReplenishOverTimeEffect, UGameplayEffect)
public:
    UDrinkTestReplenishOverTimeEffect()
    {
        DurationPolicy = EGameplayEffectDurationType::HasDuration;
        DurationMagnitude = FGameplayEffectModifierMagnitude(FScalableFloat(3.0f));
        // The replenish test depends on this period: 3 seconds hold 6 periods of 0.5, so 30 blood
        // is split into 5 for each period.
        Period = FScalableFloat(0.5f);
    }
};

// The effects are infinite so that they stay active on the player and can be counted by class
// afterwards. Each class made here also needs its own QS_IMPLEMENT_CLASS line below.
#define DRINK_TEST_MARKER_EFFECT(Name)                                                                                 \
    class Name : public UGameplayEffect                                                                                \
    {                                                                                                                  \
        QS_CLASS(Name, UGameplayEffect)                                                                                \
    public:                                                                                                            \
        Name() { DurationPolicy = EGameplayEffectDurationType::Infinite; }                                             \
    };
DRINK_TEST_MARKER_EFFECT(UDrinkTestBaseAnimalEffect)
DRINK_TEST_MARKER_EFFECT(UDrinkTestAnimalEffect)
DRINK_TEST_MARKER_EFFECT(UDrinkTestHumanEffect)

// The player: its reaction dialogues are noted and succeed unless refused.
class ADrinkTestPlayer : public AQuillstonePlayerCharacter
{
    QS_CLASS(ADrinkTestPlayer, AQuillstonePlayerCharacter)
public:
    bool PlayReactionDialogue(FName InputName, TDelegate<void()>, bool) override
    {
        // The name is noted before the answer is given, so a refused dialogue shows up in Played
        // as well.
        Played.push_back(InputName.ToString());
        return !bRefuse;
    }
    std::vector<FString> Played;
    bool bRefuse = false;
};

// A creature with health, an ability system and an actor stub.
class ADrinkTestVictim : public AActor, public IAbilitySystemInterface, public ICreatureInterface
{
    QS_CLASS(ADrinkTestVictim, AActor)
public:
    ADrinkTestVictim()
    {
        SetRootComponent(CreateDefaultSubobject<USceneComponent>("Root"));
        AbilitySystem = CreateDefaultSubobject<UAbilitySystemComponent>("AbilitySystem");
        // The health attributes live in this set, and SpawnVictim writes them through the ability
        // system, so the two have to be joined here.
        AbilitySystem->AddAttributeSetSubobject(CreateDefaultSubobject<UCharacterBaseAttributeSet>("CharacterAttributeSet"));
        StubComponent = CreateDefaultSubobject<UTestStubComponent>("Stub");
        // The combat double is where a test sees that the victim was killed by drinking, and where
        // it hangs the agent's stub.
        Combat = CreateDefaultSubobject<UTestNPCCombat>("Combat");
    }
    UAbilitySystemComponent* GetAbilitySystemComponent() const override { return AbilitySystem; }
    FName GetCreatureType() const override { return CreatureType; }
    void OnDrainedWithoutAbilitySystem() override { ++DrainedWithoutAbilities; }
    UAbilitySystemComponent* AbilitySystem = nullptr;
    UTestStubComponent* StubComponent = nullptr;
    UTestNPCCombat* Combat = nullptr;
    // The same name keys the creature entries and the post-drink dialogue in the tests below;
    // changing it here would break those lookups.
    FName CreatureType{"Peasant"};
    int32 DrainedWithoutAbilities = 0;
};

// The drink as its script graph runs it: the drink-blood service's finish ends the ability; stages and events noted.
class UDrinkTestAbility : public UDrinkBloodFocusAbility
{
    QS_CLASS(UDrinkTestAbility, UDrinkBloodFocusAbility)
public:
    void OnNonInteractiveBloodDrinking(ECreatureSizeType) override
    {
        Events.push_back("NonInteractive");
        if (UDrinkBloodSubsystem* Service = UDrinkBloodSubsystem::GetDrinkBloodSubsystem(this))
        {
            // One ability instance runs several drinks in some tests. Without removing the earlier
            // binding, a second drink's finish would call K2_EndAbility once for each drink begun
            // so far.
            Service->OnInteractiveBloodDrinkingFinished.Remove(FinishedHandle);
            FinishedHandle = Service->OnInteractiveBloodDrinkingFinished.AddWeakLambda(this, [this] { K2_EndAbility(); });
        }
    }
    // Keeps the whole history. CurrentStage is None again after a drink, so tests read the final
    // stage from the back of this list.
    void OnDrinkingStageChanged(EBloodDrinkingStage NewStage) override { Stages.push_back(NewStage); }
    void OnPreparedForDrinking() override { Events.push_back("Prepared"); }
    void OnStartDrinkingPressed() override { Events.push_back("Pressed"); }
    void OnStartDrinking() override { Events.push_back("Drinking"); }
    void OnControlledDrinkingFinished() override { Events.push_back("ControlledFinished"); }
    void OnFinishDrinking() override
    {
        Events.push_back("Finish");
        // Taken inside the finish event, because by the time a test can look, the ability may
        // already have ended.
        DrunkAtFinish = GetDrunkBlood();
    }
    // Takes a fraction and prints whole percent: 0.25 becomes "Escape 25%".
    FText GetEscapeChanceText(float Chance) const override { return FText::FromString(QS::Printf("Escape %.0f%%", Chance * 100.0f)); }
    std::vector<EBloodDrinkingStage> Stages;
    // Stays at -1 if no finish event has arrived, which keeps that case apart from a finish with 0
    // blood.
    float DrunkAtFinish = -1.0f;
    std::vector<FString> Events;
    FDelegateHandle FinishedHandle;
};

// A victim that is a character, with its movement.
class ADrinkTestCharacterVictim : public ACharacter, public IAbilitySystemInterface, public ICreatureInterface
{
    QS_CLASS(ADrinkTestCharacterVictim, ACharacter)
public:
    ADrinkTestCharacterVictim()
    {
        AbilitySystem = CreateDefaultSubobject<UAbilitySystemComponent>("AbilitySystem");
        AbilitySystem->AddAttributeSetSubobject(CreateDefaultSubobject<UCharacterBaseAttributeSet>("CharacterAttributeSet"));
        // Not kept in a field, as no test reads it from this class.
        CreateDefaultSubobject<UTestNPCCombat>("Combat");
    }
    UAbilitySystemComponent* GetAbilitySystemComponent() const override { return AbilitySystem; }
    FName GetCreatureType() const override { return FName("Peasant"); }
    UAbilitySystemComponent* AbilitySystem = nullptr;
};

// A creature without an ability system.
class ADrinkTestBareCreature : public AActor, public ICreatureInterface
{
    // Has neither health nor tags, so a drain has no attribute to lower and a death no tag to set;
    // the counter is what shows that it was drained.
    QS_CLASS(ADrinkTestBareCreature, AActor)
public:
    FName GetCreatureType() const override { return FName("Rat"); }
    void OnDrainedWithoutAbilitySystem() override { ++Drained; }
    int32 Drained = 0;
};
} // namespace

// An interface is named twice for each double, as a C++ base and in this registration. A new
// double that implements one should follow the same pattern.
QS_IMPLEMENT_CLASS(UDrinkTestAddHealthEffect, "QuillstoneTests")
QS_IMPLEMENT_CLASS(UDrinkTestReplenishEffect, "QuillstoneTests")
QS_IMPLEMENT_CLASS(UDrinkTestReplenishOverTimeEffect, "QuillstoneTests")
QS_IMPLEMENT_CLASS(UDrinkTestBaseAnimalEffect, "QuillstoneTests")
QS_IMPLEMENT_CLASS(UDrinkTestAnimalEffect, "QuillstoneTests")
QS_IMPLEMENT_CLASS(UDrinkTestHumanEffect, "QuillstoneTests")
QS_IMPLEMENT_CLASS(ADrinkTestPlayer, "QuillstoneTests")
QS_IMPLEMENT_CLASS(ADrinkTestVictim, "QuillstoneTests", [](auto& C) { C.template Interface<IAbilitySystemInterface>(); C.template Interface<ICreatureInterface>(); })
QS_IMPLEMENT_CLASS(ADrinkTestBareCreature, "QuillstoneTests", [](auto& C) { C.template Interface<ICreatureInterface>(); })
QS_IMPLEMENT_CLASS(ADrinkTestCharacterVictim, "QuillstoneTests", [](auto& C) { C.template Interface<IAbilitySystemInterface>(); C.template Interface<ICreatureInterface>(); })
QS_IMPLEMENT_CLASS(UDrinkTestAbility, "QuillstoneTests")

namespace
{
// Round figures for the sums below. The full drain takes 8 s and gives 40 blood, so the short
// stage ends after 2 s with 1 - 2/8 = 0.75 of the health left, and the unconscious stage after 4 s
// with 0.5 left. Blood comes at 5 a second throughout: 10 after 2 s, 20 after 4 s, 40 after 8 s.
// Losing control halves the full time to 4 s.
FCreatureEntry Entry(bool bUnconscious)
{
    FCreatureEntry E;
    E.Category = ECreatureCategoryType::Human;
    E.bAlwaysFullDrinking = false;
    E.bHasUnconsciousStage = bUnconscious;
    E.ShortDrink_Time = 2.0f;
    E.UnconsciousDrink_Time = 4.0f;
    E.FullDrain_Time = 8.0f;
    E.UncontrolledDrink_Time = 4.0f;
    E.ShortDrink_Blood = 10.0f;
    E.UnconsciousDrink_Blood = 20.0f;
    E.FullDrain_Blood = 40.0f;
    return E;
}

class DrinkBloodTest : public FEngineTest
{
protected:
    void SetUp() override
    {
        // Installed before the engine starts and removed after it has stopped, so the doubles are
        // in place for the whole life of the game instance.
        FServiceDoubles::Install({UTestQuestSystem::StaticClass(), UTestAIManager::StaticClass()},
                                 {UQuestSystemInterface::StaticClass(), UOstraAIManager::StaticClass()});
        UDrinkBloodSettings* Settings = ChangeDefaults<UDrinkBloodSettings>();
        // InnocentKills reads the counter through this same setting, so the tests need not repeat
        // the tag.
        Settings->KilledInnocentFactTag = TAG_Fact_CharDev_AstralCommunionsFinished;
        Settings->BloodReplenishEffectClass = UDrinkTestReplenishEffect::StaticClass();
        Settings->BloodReplenishDurationEffectClass = UDrinkTestReplenishOverTimeEffect::StaticClass();
        Settings->PostBloodDrinkingEffects[ECreatureCategoryType::Animal] = UDrinkTestAnimalEffect::StaticClass();
        Settings->PostBloodDrinkingEffects[ECreatureCategoryType::Human] = UDrinkTestHumanEffect::StaticClass();
        Settings->BasePostAnimalDrinkingEffect = UDrinkTestBaseAnimalEffect::StaticClass();
        FPostDrinkBloodDialogueData Dialogue;
        Dialogue.PinName = FName("Killed_peasant");
        // The dialogue test waits 10.5 s to get past this cooldown.
        Dialogue.CooldownDuration = 10.0f;
        Dialogue.Creatures.Creatures = {FName("Peasant")};
        Settings->PostBloodDrinkingCreatureDialogue = {Dialogue};
        Config = NewObject<UStatsConfig>();
        Config->AddHealthEffect = UDrinkTestAddHealthEffect::StaticClass();
        // The soft pointer is made from an object already in memory, so the health effect is found
        // without an asset.
        ChangeDefaults<UVantrelStatsSettings>()->StatsConfig = TSoftObjectPtr<UStatsConfig>(Config);
        FEngineTest::SetUp();
        // Drops calls recorded while the engine was starting, so that a test can compare the
        // complete list with only its own.
        DoubleCalls().clear();
        Service = Cast<UQuillstoneDrinkBloodSubsystem>(GameInstance()->GetSubsystem<UDrinkBloodSubsystem>());
        // A fatal failure in SetUp makes the test framework skip the test body, which would
        // otherwise use a null service and player.
        ASSERT_NE(Service, nullptr);
        // Possessed before play begins, as the game mode's player is: its combat component finds its controller.
        Player = World()->SpawnActorDeferred<ADrinkTestPlayer>(nullptr, FTransform());
        World()->GetFirstPlayerController()->Possess(Player);
        // Completes the deferred spawn. It has to stay after Possess, since play begins for the
        // player only from here.
        Player->FinishSpawning(FTransform());
        Creatures = GameInstance()->GetSubsystem<UCreaturesSubsystem>();
    }
    void TearDown() override
    {
        // The reverse of SetUp: the engine goes first, while the doubles its subsystems may still
        // use are there.
        FEngineTest::TearDown();
        FServiceDoubles::Uninstall();
    }

    ADrinkTestVictim* SpawnVictim(float MaxHealth = 100.0f)
    {
        auto* Victim = World()->SpawnActor<ADrinkTestVictim>();
        // The actor is both the owner and the avatar of its ability system. Health and maximum are
        // then set to the same value, so every victim starts at a health fraction of 1.
        Victim->AbilitySystem->InitAbilityActorInfo(Victim, Victim);
        Victim->AbilitySystem->SetNumericAttributeBase(UCharacterBaseAttributeSet::GetMaxHealthAttribute(), MaxHealth);
        Victim->AbilitySystem->SetNumericAttributeBase(UCharacterBaseAttributeSet::GetHealthAttribute(), MaxHealth);
        return Victim;
    }
    UBloodDrinkableComponent* Drinkable(AActor* Victim, const FCreatureEntry& E)
    {
        UBloodDrinkableComponent* Component = UBloodDrinkableComponent::GetOrAddDrinkableComponent(Victim);
        // The entry is handed over directly, so tests of the component need nothing in
        // CreaturesEntryMap. Tests that go through a lookup by creature type fill that map
        // themselves.
        Component->InitFromCreatureEntry(E);
        return Component;
    }
    float Health(ADrinkTestVictim* Victim) const { return Victim->AbilitySystem->GetNumericAttribute(UCharacterBaseAttributeSet::GetHealthAttribute()); }
    int32 InnocentKills() const
    {
        // Uses whatever tag the settings hold now, so this cannot serve as the check once a test
        // has cleared the tag.
        return GameInstance()->GetSubsystem<UTestQuestSystem>()->Facts->FactGetInt(GetDefault<UDrinkBloodSettings>()->KilledInnocentFactTag);
    }
    template <typename T>
    int32 Count(AActor* Actor) const
    {
        // Null for the instigator means effects from any source are counted. Only effects that
        // stay active can be seen this way, hence the infinite marker effects.
        return UAbilitySystemGlobals::GetAbilitySystemComponentFromActor(Actor, true)->GetGameplayEffectCount(T::StaticClass(), nullptr);
    }

    UStatsConfig* Config = nullptr;
    UQuillstoneDrinkBloodSubsystem* Service = nullptr;
    ADrinkTestPlayer* Player = nullptr;
    UCreaturesSubsystem* Creatures = nullptr;
};

// --- the service ---

TEST_F(DrinkBloodTest, ReplenishingOverADurationSetsTheAmountPerPeriodAndTheDuration)
{
    std::vector<std::pair<float, float>> Applied; // (amount, duration)
    std::vector<const AActor*> Instigators;
    Player->GetAbilitySystemComponent()->OnGameplayEffectAppliedDelegateToSelf.AddLambda(
        [&](UAbilitySystemComponent*, const FGameplayEffectSpec& Spec, FActiveGameplayEffectHandle) {
            // The fallback of -1 tells an amount or duration that was not set from one that is 0.
            Applied.emplace_back(Spec.GetSetByCallerMagnitude(TAG_Effect_Blood_ReplenishAmount, false, -1.0f),
                                 Spec.GetSetByCallerMagnitude(TAG_Effect_TimedEffect_Duration, false, -1.0f));
            Instigators.push_back(Spec.GetContext().GetInstigator());
        });
    ADrinkTestVictim* Victim = SpawnVictim();
    // Over 3 s the effect with a period is used: 3 / 0.5 = 6 periods, and 30 / 6 = 5 blood for
    // each, with the duration set to 3.
    Service->ReplenishBlood(Victim, 30.0f, 3.0f);
    // A duration of 0 takes the plain effect instead: all 30 at once and no duration in the spec,
    // which reads back as -1.
    Service->ReplenishBlood(Victim, 30.0f, 0.0f);
    EXPECT_THAT(Applied, testing::ElementsAre(std::make_pair(5.0f, 3.0f), std::make_pair(30.0f, -1.0f)));
    // The effect lands on the player, but its context names the victim as the source.
    EXPECT_THAT(Instigators, testing::Each(Victim));
}

TEST_F(DrinkBloodTest, TheEscapeChanceIsTheBossesTheCurvesOrTheEntrys)
{
    EXPECT_EQ(Service->GetEscapeChance(nullptr), 0.0f);
    ADrinkTestVictim* Victim = SpawnVictim();
    EXPECT_EQ(Service->GetEscapeChance(Victim), 0.0f) << "no creature entry";
    FCreatureEntry E = Entry(true);
    E.EscapeChance = 0.2f;
    // The entry names a preset as well as a fixed chance. As long as no curve table is loaded, the
    // fixed 0.2 is used.
    E.EscapeChancePreset = FName("Peasants");
    Creatures->CreaturesEntryMap[FName("Peasant")] = E;
    EXPECT_EQ(Service->GetEscapeChance(Victim), 0.2f) << "no stub, no curve table";

    auto* Stub = NewObject<UTestActorStub>();
    Stub->Level = 7;
    Victim->StubComponent->Stub = Stub;
    auto* Presets = NewObject<UCurveTable>();
    FRichCurve& Curve = Presets->AddRow(FName("Peasants"));
    // Two keys make a straight line on which the output equals the input, so the chance read back
    // is the curve's input itself: the victim's level minus the player's. A player at level 2
    // would give 5.
    Curve.AddKey(-100.0f, -100.0f);
    Curve.AddKey(100.0f, 100.0f);
    Creatures->LoadedCreaturesEscapeChancePresetsTable = Presets;
    const int32 PlayerLevel = GameInstance()->GetSubsystem<UCharacterDevelopmentSubsystem>()->GetCurrentLevel();
    EXPECT_NEAR(Service->GetEscapeChance(Victim), float(7 - PlayerLevel), 1e-4);

    // The curve, the stub and the entry are all still in place, so this shows that the boss tag
    // comes before them.
    Victim->AbilitySystem->AddLooseGameplayTag(TAG_Stats_IsBoss);
    EXPECT_EQ(Service->GetEscapeChance(Victim), 1.0f);
}

TEST_F(DrinkBloodTest, AKillsDialoguePlaysOncePerCooldownButThePetInteractionsAlways)
{
    // Of the five calls, the first plays. The second falls inside the 10 s cooldown, and Wolf has
    // no dialogue in the settings. The two pet interactions both play, under a name of their own
    // instead of the creature's.
    Service->TryPlayPostBloodDrinkingCreatureDialogue(FName("Peasant"), EDrinkBloodTriggerContext::Default);
    Service->TryPlayPostBloodDrinkingCreatureDialogue(FName("Peasant"), EDrinkBloodTriggerContext::Default);
    Service->TryPlayPostBloodDrinkingCreatureDialogue(FName("Wolf"), EDrinkBloodTriggerContext::Default);
    Service->TryPlayPostBloodDrinkingCreatureDialogue(FName("Peasant"), EDrinkBloodTriggerContext::PetInteraction);
    Service->TryPlayPostBloodDrinkingCreatureDialogue(FName("Peasant"), EDrinkBloodTriggerContext::PetInteraction);
    EXPECT_THAT(Player->Played, testing::ElementsAre("Killed_peasant", "Petting_goes_wrong", "Petting_goes_wrong"));
    // The pet dialogue leaves no time of last play, so there is nothing from which a cooldown
    // could be counted.
    EXPECT_EQ(Service->DialoguePinLastPlayTimeMap.count(FName("Petting_goes_wrong")), 0u);
    // Just beyond the 10 s cooldown, so the same creature's dialogue may play a second time.
    Loop.TickSeconds(10.5);
    Service->TryPlayPostBloodDrinkingCreatureDialogue(FName("Peasant"), EDrinkBloodTriggerContext::Default);
    EXPECT_EQ(Player->Played.back(), "Killed_peasant");
    EXPECT_EQ(Player->Played.size(), 4u);
}

TEST_F(DrinkBloodTest, ARefusedDialogueStartsNoCooldown)
{
    Player->bRefuse = true;
    Service->TryPlayPostBloodDrinkingCreatureDialogue(FName("Peasant"), EDrinkBloodTriggerContext::Default);
    // The time is stored only after the player accepted the dialogue. A refused one can therefore
    // be tried again at the next kill without waiting.
    EXPECT_TRUE(Service->DialoguePinLastPlayTimeMap.empty());
}

TEST_F(DrinkBloodTest, InnocentKillsCountOnlyWithAFact)
{
    Service->OnInnocentKill();
    Service->OnInnocentKill();
    EXPECT_EQ(InnocentKills(), 2);
    // The complete set of facts is compared, because with the tag cleared there is no single fact
    // left to ask for.
    const auto Facts = GameInstance()->GetSubsystem<UTestQuestSystem>()->Facts->GetAllFacts();
    ChangeDefaults<UDrinkBloodSettings>()->KilledInnocentFactTag = FGameplayTag();
    Service->OnInnocentKill();
    EXPECT_EQ(GameInstance()->GetSubsystem<UTestQuestSystem>()->Facts->GetAllFacts(), Facts);
}

TEST_F(DrinkBloodTest, TheVictimIsKnownFromTheDrinksInitialisationToItsStop)
{
    ADrinkTestVictim* Victim = SpawnVictim();
    std::vector<AActor*> Changes;
    Service->OnBloodDrinkingInProgressChanged.AddLambda([&](AActor* Actor) { Changes.push_back(Actor); });
    UDrinkBloodSubsystem::NotifyBloodDrinkingInitialized(Victim);
    EXPECT_EQ(Service->GetCurrentlyDrinkedVictim(), Victim);
    UDrinkBloodSubsystem::NotifyBloodDrinkingStopped(Victim);
    EXPECT_EQ(Service->GetCurrentlyDrinkedVictim(), nullptr);
    // A start without a victim is ignored: it adds no third entry to the changes.
    UDrinkBloodSubsystem::NotifyBloodDrinkingStarted(nullptr);
    // Both broadcasts carry the victim, the one for the stop too. A listener cannot tell them
    // apart by the argument and has to ask GetCurrentlyDrinkedVictim.
    EXPECT_THAT(Changes, testing::ElementsAre(Victim, Victim));
}

// --- the victim's component ---

TEST_F(DrinkBloodTest, StageFractionsAndRatesFollowTheEntry)
{
    struct
    {
        const char* Name;
        FCreatureEntry E;
        // Fractions are the health left when a stage ends, and a rate is the stage's blood divided
        // by the share of health it covers. First row: 10 / 0.25 = 40 for short, (20 - 10) / 0.25
        // = 40 for medium, (40 - 20) / 0.5 = 40 for long. Without an unconscious stage, medium
        // ends where short does and long is (40 - 10) / 0.75 = 40.
        float Short, Medium, ShortRate, MediumRate, LongRate;
    } Cases[] = {
        {"with an unconscious stage", Entry(true), 0.75f, 0.5f, 40.0f, 40.0f, 40.0f},
        {"without", Entry(false), 0.75f, 0.75f, 40.0f, 0.0f, 40.0f},
        {"no drain time", [] { FCreatureEntry E = Entry(true); E.FullDrain_Time = 0.0f; return E; }(), 0.0f, 0.0f, 0.0f, 0.0f, 40.0f},
        {"no short stage", [] { FCreatureEntry E = Entry(true); E.ShortDrink_Time = 0.0f; return E; }(), 1.0f, 0.5f, 0.0f, 20.0f, 40.0f},
        {"everything short", [] { FCreatureEntry E = Entry(true); E.ShortDrink_Time = E.UnconsciousDrink_Time = 8.0f; return E; }(), 0.0f, 0.0f, 10.0f, 0.0f, 0.0f},
    };
    // The last rows reach the edges. With no short time, short ends at 1 and covers nothing, so
    // its rate is 0 where a plain division would be by zero, and medium is (20 - 10) / 0.5 = 20.
    // With both times at 8 s, short covers everything at 10 / 1 = 10 and the other two rates are
    // 0.
    for (const auto& Case : Cases)
    {
        UBloodDrinkableComponent* C = Drinkable(SpawnVictim(), Case.E);
        EXPECT_FLOAT_EQ(C->GetShortStageFraction(), Case.Short) << Case.Name;
        EXPECT_FLOAT_EQ(C->GetMediumStageFraction(), Case.Medium) << Case.Name;
        EXPECT_FLOAT_EQ(C->GetShortBloodRate(), Case.ShortRate) << Case.Name;
        // The medium rate is compared only for entries that have such a stage, so the 0 in the
        // second row is not checked.
        if (Case.E.bHasUnconsciousStage)
        {
            EXPECT_FLOAT_EQ(C->GetMediumBloodRate(), Case.MediumRate) << Case.Name;
        }
        EXPECT_FLOAT_EQ(C->GetLongBloodRate(), Case.LongRate) << Case.Name;
    }
}

TEST_F(DrinkBloodTest, TicksDrainTheVictimAndGiveTheBloodOfEachStage)
{
    // With 160 health and an 8 s drain, half a second takes 10 health, which is 1/16 of the total
    // and so 40 / 16 = 2.5 blood. Four ticks leave 120 health, exactly the 0.75 at which the short
    // stage ends.
    ADrinkTestVictim* Victim = SpawnVictim(160.0f);
    UBloodDrinkableComponent* C = Drinkable(Victim, Entry(true));
    float Blood = 0.0f;
    std::vector<EBloodDrinkingStage> Stages;
    for (int32 Tick = 0; Tick < 4; ++Tick)
    {
        const float Got = C->DrainTick(0.5f, false);
        EXPECT_FLOAT_EQ(Got, 2.5f) << Tick;
        Blood += Got;
    }
    EXPECT_FLOAT_EQ(Health(Victim), 120.0f);
    EXPECT_EQ(C->GetStageForHealth(), EBloodDrinkingStage::ShortDrinking) << "exactly at 0.75 still counts as short";
    EXPECT_FLOAT_EQ(Blood, 10.0f);
    // The bound on the blood ends the loop should the last stage not come. Twelve more ticks of
    // 2.5 take the sum from 10 to 40.
    while (C->GetStageForHealth() != EBloodDrinkingStage::LongDrinkingEnd && Blood < 100.0f)
    {
        // Noted before the drain, so this is the stage in which the tick begins.
        Stages.push_back(C->GetStageForHealth());
        Blood += C->DrainTick(0.5f, false);
    }
    EXPECT_FLOAT_EQ(Blood, 40.0f);
    EXPECT_THAT(Stages, testing::Contains(EBloodDrinkingStage::MediumDrinking));
    EXPECT_THAT(Stages, testing::Contains(EBloodDrinkingStage::LongDrinking));
}

TEST_F(DrinkBloodTest, WithoutADrainTimeOneTickDrainsEverything)
{
    FCreatureEntry E = Entry(true);
    E.FullDrain_Time = 0.0f;
    ADrinkTestVictim* Victim = SpawnVictim();
    UBloodDrinkableComponent* C = Drinkable(Victim, E);
    // A zero drain time is not divided by: even a hundredth of a second takes the full health and
    // yields the full 40 blood.
    EXPECT_FLOAT_EQ(C->DrainTick(0.01f, false), 40.0f);
    EXPECT_EQ(C->GetStageForHealth(), EBloodDrinkingStage::LongDrinkingEnd);
    // Losing control uses its own time.
    ADrinkTestVictim* Other = SpawnVictim(100.0f);
    UBloodDrinkableComponent* Uncontrolled = Drinkable(Other, Entry(true));
    // The uncontrolled time is 4 s, so one second takes 100 / 4 = 25 health. The normal 8 s would
    // have left 87.5.
    Uncontrolled->DrainTick(1.0f, true);
    EXPECT_FLOAT_EQ(Health(Other), 75.0f);
}

TEST_F(DrinkBloodTest, TheEndStageDecidesTheVictimsFate)
{
    FCreatureEntry E = Entry(true);
    E.bCountToInnocentKills = true;
    ADrinkTestVictim* Released = SpawnVictim();
    // None of the three victims has been drained beforehand, so the stage passed in is what
    // decides here, not the health.
    Drinkable(Released, E)->ApplyDrinkingOutcome(EBloodDrinkingStage::ShortDrinkingEnd);
    ADrinkTestVictim* Unconscious = SpawnVictim();
    Drinkable(Unconscious, E)->ApplyDrinkingOutcome(EBloodDrinkingStage::MediumDrinkingEnd);
    ADrinkTestVictim* Dead = SpawnVictim();
    UBloodDrinkableComponent* Killed = Drinkable(Dead, E);
    Killed->ApplyDrinkingOutcome(EBloodDrinkingStage::LongDrinkingEnd);

    EXPECT_FALSE(Released->AbilitySystem->HasMatchingGameplayTag(TAG_Character_State_Dead));
    EXPECT_FALSE(Released->AbilitySystem->HasMatchingGameplayTag(TAG_OstraAI_Flag_BloodDirnkingUnconscious));
    EXPECT_TRUE(Unconscious->AbilitySystem->HasMatchingGameplayTag(TAG_OstraAI_Flag_BloodDirnkingUnconscious));
    EXPECT_FALSE(Unconscious->AbilitySystem->HasMatchingGameplayTag(TAG_Character_State_Dead));
    EXPECT_TRUE(Dead->AbilitySystem->HasMatchingGameplayTag(TAG_Character_State_Dead));
    // The outcome itself takes the health that was left; the test did not drain this victim.
    EXPECT_FLOAT_EQ(Health(Dead), 0.0f);
    EXPECT_TRUE(Dead->Combat->bKilledByDrinking);
    EXPECT_TRUE(Killed->WasKilledByDrinking());
    // All three entries count as innocent, but only the death adds to the fact.
    EXPECT_EQ(InnocentKills(), 1);

    // The kill's dialogue plays when the drink finishes, and the flag goes with it.
    Killed->FinishBloodDrinking(EDrinkBloodTriggerContext::Default);
    EXPECT_THAT(Player->Played, testing::ElementsAre("Killed_peasant"));
    EXPECT_FALSE(Killed->WasKilledByDrinking());
}

TEST_F(DrinkBloodTest, TheStruggleHoldsTheVictimsAgentUntilTheOutcome)
{
    ADrinkTestVictim* Victim = SpawnVictim();
    // The name given to the stub is what appears in the recorded calls below.
    auto* Stub = NewObject<UTestAIStub>(Victim, UTestAIStub::StaticClass(), FName("VictimStub"));
    Victim->Combat->AIStub = Stub;
    UBloodDrinkableComponent* C = Drinkable(Victim, Entry(true));
    std::vector<AActor*> Struggles;
    Service->OnStruggleStarted.AddLambda([&](AActor* Actor) { Struggles.push_back(Actor); });
    C->StartStruggle();
    C->ApplyDrinkingOutcome(EBloodDrinkingStage::ShortDrinkingEnd);
    // The trailing 1 is the hold and the 0 its release. Each hold has to be matched by a release,
    // or the agent would stay held after the drink.
    EXPECT_THAT(DoubleCalls(), testing::ElementsAre("AIManager Hold VictimStub 1", "AIManager Hold VictimStub 0"));
    EXPECT_THAT(Struggles, testing::ElementsAre(Victim));
}

TEST_F(DrinkBloodTest, AnAnimalDrinkGivesTheBaseEffectOnALaterFrameAndTheTraitsEffectOnlyWithTheTrait)
{
    FCreatureEntry E = Entry(true);
    // The category selects the effects: Animal has a base effect for every drinker and a second
    // one that needs a trait.
    E.Category = ECreatureCategoryType::Animal;
    ADrinkTestVictim* Animal = SpawnVictim();
    UBloodDrinkableComponent* C = Drinkable(Animal, E);
    C->ApplyDrinkingEffects(Player);
    EXPECT_EQ(Count<UDrinkTestBaseAnimalEffect>(Player), 0) << "loads first";
    // Gives the load that the first call started the frames it needs. Checking for the effect
    // right after the call would find nothing.
    Loop.TickSeconds(0.1);
    EXPECT_EQ(Count<UDrinkTestBaseAnimalEffect>(Player), 1);
    EXPECT_EQ(Count<UDrinkTestAnimalEffect>(Player), 0);

    Player->GetAbilitySystemComponent()->AddLooseGameplayTag(TAG_CharDev_PostDrinkingAnimalBuff);
    C->ApplyDrinkingEffects(Player);
    C->ApplyDrinkingEffects(Player);
    // Applied twice, yet counted once. Unlike the base effect on the first call, this one is
    // already active with no frame run in between.
    EXPECT_EQ(Count<UDrinkTestAnimalEffect>(Player), 1) << "the earlier one is replaced";
    // The player holds only the animal trait, so Human is refused. Monster is not tied to a trait
    // here and passes, while a missing drinker is refused even then.
    EXPECT_FALSE(C->CanApplyDrinkingEffect(Player, ECreatureCategoryType::Human));
    EXPECT_TRUE(C->CanApplyDrinkingEffect(Player, ECreatureCategoryType::Monster));
    EXPECT_FALSE(C->CanApplyDrinkingEffect(nullptr, ECreatureCategoryType::Monster));
}

TEST_F(DrinkBloodTest, AnInstantDrinkDrainsKillsAndRefillsTheDrinker)
{
    FCreatureEntry E = Entry(true);
    // DrinkInstantly takes no entry as an argument, so the victim's creature type has to be found
    // in this map.
    Creatures->CreaturesEntryMap[FName("Peasant")] = E;
    ADrinkTestVictim* Victim = SpawnVictim();
    float Replenished = -1.0f;
    Player->GetAbilitySystemComponent()->OnGameplayEffectAppliedDelegateToSelf.AddLambda(
        [&](UAbilitySystemComponent*, const FGameplayEffectSpec& Spec, FActiveGameplayEffectHandle) {
            // Other effects may reach the player during the drink, so the listener picks out the
            // replenish effect by class before it reads the amount.
            if (Spec.Def && Spec.Def->GetClass() == UDrinkTestReplenishEffect::StaticClass())
            {
                Replenished = Spec.GetSetByCallerMagnitude(TAG_Effect_Blood_ReplenishAmount, false);
            }
        });
    std::vector<FString> Events;
    Service->OnBloodDrinkingStarted.AddLambda([&](AActor*) { Events.push_back("Started"); });
    Service->OnBloodDrinkingStopped.AddLambda([&](AActor*) { Events.push_back("Stopped"); });
    UBloodDrinkableComponent::DrinkInstantly(Victim, true);
    EXPECT_FLOAT_EQ(Replenished, 40.0f);
    EXPECT_TRUE(Victim->AbilitySystem->HasMatchingGameplayTag(TAG_Character_State_Dead));
    EXPECT_THAT(Events, testing::ElementsAre("Started", "Stopped"));
    // The component is still on the victim afterwards and can be found, but it no longer reports a
    // drink in progress.
    EXPECT_FALSE(Victim->FindComponentByClass<UBloodDrinkableComponent>()->IsBeingDrunk());

    // A creature without an ability system is told instead, and gives all its blood.
    auto* Rat = World()->SpawnActor<ADrinkTestBareCreature>();
    UBloodDrinkableComponent* RatDrink = Drinkable(Rat, E);
    // There is no health to work out a share from, so the entry's complete 40 blood is returned
    // and the creature is notified once.
    EXPECT_FLOAT_EQ(RatDrink->DrainAll(), 40.0f);
    EXPECT_EQ(Rat->Drained, 1);
    // The stage cannot be read from health here either, yet a drained creature still reports the
    // end stage.
    EXPECT_EQ(RatDrink->GetStageForHealth(), EBloodDrinkingStage::LongDrinkingEnd);
}
// --- quest filters ---

TEST_F(DrinkBloodTest, CreatureFiltersAcceptByTypeOrCategoryAndLeaveOtherActorsAlone)
{
    using R = EQuestConditionFilterResult;
    Creatures->CreaturesEntryMap[FName("Peasant")] = Entry(true);
    ADrinkTestVictim* Peasant = SpawnVictim();
    auto* Rat = World()->SpawnActor<ADrinkTestBareCreature>(); // no entry
    AActor* Rock = World()->SpawnActor<AActor>();
    auto* Nameless = SpawnVictim();
    // A creature without a type name, for the case in which the interface is there but has nothing
    // to compare.
    Nameless->CreatureType = NAME_None;

    // Both families answer alike: the instanced structures and the instanced objects.
    auto* ByTypeObject = NewObject<UQuestConditionActorFilterType_CreatureType>(World());
    auto* ByCategoryObject = NewObject<UQuestConditionActorFilterType_CreatureCategory>(World());
    FQuestConditionActorFilter_CreatureType ByType;
    ByType.AcceptedCreatureTypes.Creatures = {FName("Rat")};
    ByTypeObject->AcceptedCreatureTypes = ByType.AcceptedCreatureTypes;
    // Asks both families of filter and compares their answers before returning one, so each
    // expectation below covers the two at once.
    const auto TypeOf = [&](const AActor* Actor) {
        EXPECT_EQ(ByTypeObject->Match(Actor), ByType.Match(Actor));
        return ByType.Match(Actor);
    };
    EXPECT_EQ(TypeOf(Rat), R::Accepted);
    EXPECT_EQ(TypeOf(Peasant), R::Rejected);
    EXPECT_EQ(TypeOf(Rock), R::NotApplicable);
    // No type name means the filter does not apply, which differs from Rejected: only a creature
    // with a known type can be rejected.
    EXPECT_EQ(TypeOf(Nameless), R::NotApplicable);
    EXPECT_EQ(TypeOf(nullptr), R::NotApplicable);

    FQuestConditionActorFilter_CreatureCategory ByCategory;
    const auto CategoryOf = [&](const AActor* Actor) {
        // Copied again on every call, because the accepted set changes between the checks and both
        // filters have to hold the same one.
        ByCategoryObject->AcceptedCreatureCategories = ByCategory.AcceptedCreatureCategories;
        EXPECT_EQ(ByCategoryObject->Match(Actor), ByCategory.Match(Actor));
        return ByCategory.Match(Actor);
    };
    EXPECT_EQ(CategoryOf(Peasant), R::Rejected) << "an empty set rejects every creature";
    EXPECT_EQ(CategoryOf(Rock), R::NotApplicable);
    // A category comes from the creature's entry. Without an entry the filter has no category to
    // judge, so it steps aside instead of rejecting.
    EXPECT_EQ(CategoryOf(Rat), R::NotApplicable) << "no entry";
    ByCategory.AcceptedCreatureCategories = {ECreatureCategoryType::Human};
    EXPECT_EQ(CategoryOf(Peasant), R::Accepted);
    ByCategory.AcceptedCreatureCategories = {ECreatureCategoryType::Animal};
    EXPECT_EQ(CategoryOf(Peasant), R::Rejected);
}
} // namespace

// --- the drinking ability ---
namespace
{
using EStage = EBloodDrinkingStage;

class DrinkBloodAbilityTest : public DrinkBloodTest
{
protected:
    void SetUp() override
    {
        DrinkBloodTest::SetUp();
        // Every stage has a pair, so that the back attack is played rather than skipped.
        Package = NewObject<UObject>(nullptr, UObject::StaticClass(), FName("/Game/Tests/DrinkAnims"));
        // The set is built in memory under the path that the default setting names below, so the
        // ability finds it without an asset file.
        Anims = NewObject<UBloodDrinkableAnims>(Package, UBloodDrinkableAnims::StaticClass(), FName("DrinkAnims"));
        // Only stages that a new set already contains get montages, as the loop changes pairs and
        // adds none.
        for (auto& [Stage, Pair] : Anims->Animations)
        {
            Pair.InstigatorMontage = NewObject<UAnimMontage>(Anims);
            Pair.TargetMontage = NewObject<UAnimMontage>(Anims);
        }
        ChangeDefaults<UDrinkBloodSettings>()->DefaultDrinkableAnims = TSoftObjectPtr<UBloodDrinkableAnims>(FSoftObjectPath("/Game/Tests/DrinkAnims"));
        UAbilitySystemComponent* Abilities = Player->GetAbilitySystemComponent();
        Abilities->AddLooseGameplayTag(TAG_Player_IsVampire);
        Handle = Abilities->GiveAbility(FGameplayAbilitySpec(UDrinkTestAbility::StaticClass()));
        // This one instance is kept for the whole test and reused by every activation. Its Stages
        // and Events therefore grow over several drinks unless a test clears them.
        Ability = Cast<UDrinkTestAbility>(Abilities->FindAbilitySpecFromHandle(Handle)->GetPrimaryInstance());
        Victim = SpawnVictim();
    }
    void TearDown() override
    {
        // The package was made without an outer, so it does not go away with the world and is
        // marked by hand.
        Package->MarkAsGarbage();
        DrinkBloodTest::TearDown();
    }
    // Activates the drink and runs the graph's first two calls; true when the drink is running.
    bool Start(const FCreatureEntry& E)
    {
        if (!Player->GetAbilitySystemComponent()->TryActivateAbility(Handle))
        {
            return false;
        }
        Ability->StartBloodDrinking(Victim, E);
        Ability->PlayAttack();
        // Not simply true, since the preparation may fail and end the ability inside the calls
        // above.
        return Ability->IsDrinkingActive();
    }
    // Ticks until the stage is reached or the drink ends; false when it never came.
    bool RunUntil(EStage Stage, double Seconds = 20.0)
    {
        // Moves in steps of one sixtieth of a second and stops early when the ability ends, so a
        // broken drink fails at once instead of using up the 20 s. A stage that begins and ends
        // inside one step would be missed here; Stages still has it.
        for (double T = 0.0; T < Seconds && Ability->CurrentStage != Stage && Ability->IsActive(); T += 1.0 / 60.0)
        {
            Loop.TickSeconds(1.0 / 60.0);
        }
        return Ability->CurrentStage == Stage;
    }
    // Goes through the player's input instead of the ability, so the ability's own binding of the
    // button is tested too.
    void Press() { Player->InputDrinkBlood(true); }
    void Release() { Player->InputDrinkBlood(false); }
    UVantrelAbilitySubsystem* Abilities() const { return GameInstance()->GetSubsystem<UVantrelAbilitySubsystem>(); }

    UObject* Package = nullptr;
    UBloodDrinkableAnims* Anims = nullptr;
    FGameplayAbilitySpecHandle Handle;
    UDrinkTestAbility* Ability = nullptr;
    ADrinkTestVictim* Victim = nullptr;
};

// Where the button is released, and how the drink then ends.
struct FReleaseCase
{
    const char* Name;
    EStage ReleaseIn; // None: held to the end
    // Compared with the last recorded stage, as CurrentStage is back to None when the test looks.
    EStage End;
    bool bAlive;
    bool bUnconscious;
    // Whether the service reported a cancelled drink, which it does only when the release actually
    // cut the drink short.
    bool bCancelled;
};

class DrinkBloodReleaseTest : public DrinkBloodAbilityTest, public testing::WithParamInterface<FReleaseCase>
{
};

TEST_P(DrinkBloodReleaseTest, TheStageInWhichTheButtonIsReleasedDecidesTheVictimsFate)
{
    const FReleaseCase& Case = GetParam();
    std::vector<bool> Cancelled;
    Service->OnBloodDrinkingCancelled.AddLambda([&](AActor*) { Cancelled.push_back(true); });
    ASSERT_TRUE(Start(Entry(true)));
    // The drink sets these locks when it starts: the ability flag, the save lock, the day phase
    // and the player's combat state. Most are checked again at the end, where a lock left behind
    // would block the game after the drink.
    EXPECT_TRUE(Abilities()->bDrinkingBlood);
    EXPECT_TRUE(Abilities()->IsSaveLocked());
    EXPECT_TRUE(Ability->IsBlockingDayPhaseChange());
    EXPECT_EQ(Player->CombatComponent->CurrentState, ECombatState::Synchronised);
    ASSERT_TRUE(RunUntil(EStage::Struggle));
    Loop.TickSeconds(1.1); // the struggle's fixed second
    // The button is read only once the struggle is over, so the test makes sure of that before it
    // presses.
    ASSERT_EQ(Ability->Events.back(), "Prepared");
    Press();
    ASSERT_TRUE(RunUntil(EStage::ShortDrinking));
    EXPECT_TRUE(Victim->FindComponentByClass<UBloodDrinkableComponent>()->IsBeingDrunk());
    if (Case.ReleaseIn != EStage::None)
    {
        ASSERT_TRUE(RunUntil(Case.ReleaseIn));
        Release();
    }
    // Longer than the full 8 s drain, so the held drink and its end have time to finish in every
    // case.
    Loop.TickSeconds(12.0);

    EXPECT_FALSE(Ability->IsActive()) << "the graph ended it on the finish";
    EXPECT_EQ(Ability->Stages.back(), Case.End);
    EXPECT_EQ(Victim->AbilitySystem->HasMatchingGameplayTag(TAG_Character_State_Dead), !Case.bAlive);
    EXPECT_EQ(Victim->AbilitySystem->HasMatchingGameplayTag(TAG_OstraAI_Flag_BloodDirnkingUnconscious), Case.bUnconscious);
    EXPECT_EQ(Cancelled.size(), Case.bCancelled ? 1u : 0u);
    EXPECT_FALSE(Abilities()->bDrinkingBlood);
    EXPECT_FALSE(Ability->IsBlockingDayPhaseChange());
    EXPECT_EQ(Player->CombatComponent->CurrentState, ECombatState::Idle);
    EXPECT_EQ(Ability->CurrentStage, EStage::None);
    // The component must let go of the victim whatever the ending, or it would still count as
    // being drunk.
    EXPECT_FALSE(Victim->FindComponentByClass<UBloodDrinkableComponent>()->IsBeingDrunk());
}

// The case names become parts of the test names, so they have to be unique and made of letters and
// digits. Short and Medium stop at their own end stage; a release in Long ends just like holding
// on.
INSTANTIATE_TEST_SUITE_P(Stages, DrinkBloodReleaseTest,
                         testing::Values(FReleaseCase{"Short", EStage::ShortDrinking, EStage::ShortDrinkingEnd, true, false, true},
                                         FReleaseCase{"Medium", EStage::MediumDrinking, EStage::MediumDrinkingEnd, true, true, true},
                                         // The release binding is gone once the long drink began.
                                         FReleaseCase{"Long", EStage::LongDrinking, EStage::LongDrinkingEnd, false, false, false},
                                         FReleaseCase{"Held", EStage::None, EStage::LongDrinkingEnd, false, false, false}),
                         [](const auto& Info) { return std::string(Info.param.Name); });

TEST_F(DrinkBloodAbilityTest, AFullDrinkRunsEveryStageInOrderAndFillsTheBarFromTheVictim)
{
    std::vector<float> Replenished;
    Player->GetAbilitySystemComponent()->OnGameplayEffectAppliedDelegateToSelf.AddLambda(
        [&](UAbilitySystemComponent*, const FGameplayEffectSpec& Spec, FActiveGameplayEffectHandle) {
            // Effects without a blood amount give -1 and are skipped, while an amount of 0 is kept
            // because the first dose is expected to be 0.
            if (const float Amount = Spec.GetSetByCallerMagnitude(TAG_Effect_Blood_ReplenishAmount, false, -1.0f); Amount >= 0.0f)
            {
                Replenished.push_back(Amount);
            }
        });
    Ability->bButtonPressed = true; // already held when the struggle ends
    ASSERT_TRUE(Start(Entry(true)));
    // Enough for the struggle's second, the 8 s drain and the montages around them.
    Loop.TickSeconds(14.0);
    EXPECT_THAT(Ability->Stages, testing::ElementsAre(EStage::BackAttack, EStage::Struggle, EStage::StruggleToBite, EStage::ShortDrinking,
                                                      EStage::MediumDrinking, EStage::LongDrinking, EStage::LongDrinkingEnd));
    // Control ends before the finish: ControlledFinished comes only in drinks the player steered,
    // and Finish follows it.
    EXPECT_THAT(Ability->Events, testing::ElementsAre("NonInteractive", "Prepared", "Pressed", "Drinking", "ControlledFinished", "Finish"));
    ASSERT_FALSE(Replenished.empty());
    EXPECT_EQ(Replenished.front(), 0.0f) << "the first tick has no time step";
    float Total = 0.0f;
    for (float Amount : Replenished)
    {
        Total += Amount;
    }
    // The blood arrives in many small doses, one for each tick, so the sum is compared with some
    // room for the step size.
    EXPECT_NEAR(Total, 40.0f, 0.5f) << "the whole victim's blood";
    EXPECT_TRUE(Victim->AbilitySystem->HasMatchingGameplayTag(TAG_Character_State_Dead));
}

// Escapes: (escape chance, "Abilities.ShadowstepBite" level, whether the victim breaks free in the short drink).
class DrinkBloodEscapeTest : public DrinkBloodAbilityTest, public testing::WithParamInterface<std::tuple<bool, int32, bool>>
{
};

TEST_P(DrinkBloodEscapeTest, AVictimThatMayEscapeBreaksFreeOnceTheLevelsBloodIsDrunk)
{
    const auto [bBoss, BiteLevel, bEscapes] = GetParam();
    if (bBoss)
    {
        // The tag sets the chance to exactly 1, which takes the random draw out of the test.
        // Without it the chance is 0, because no creature entry is registered for the victim.
        Victim->AbilitySystem->AddLooseGameplayTag(TAG_Stats_IsBoss); // escape chance 1
    }
    if (BiteLevel > 0)
    {
        auto* Bite = NewObject<UGameplayAbility>();
        Bite->AbilityTags.AddTag(TAG_Abilities_ShadowstepBite);
        FGameplayAbilitySpec Spec(UGameplayAbility::StaticClass(), BiteLevel);
        // The plain ability class has no such tag, so the spec is pointed at an object that does.
        // The level is taken from the spec.
        Spec.Ability = Bite;
        Player->GetAbilitySystemComponent()->GiveAbility(Spec);
    }
    Ability->bButtonPressed = true;
    ASSERT_TRUE(Start(Entry(true)));
    ASSERT_TRUE(RunUntil(EStage::ShortDrinking));
    // Longer than the 2 s of the short stage, so a victim that does not break free must have
    // reached the medium stage by then.
    Loop.TickSeconds(3.0);
    if (bEscapes)
    {
        EXPECT_EQ(Ability->Stages.back(), EStage::ShortDrinkingEnd);
        // At 5 blood a second the limit is reached after roughly 0.18 s. The tolerance of 0.1
        // covers one step of a sixtieth of a second, which adds about 0.083.
        EXPECT_NEAR(Ability->DrunkAtFinish, 0.9f, 0.1f) << "level 2's limit, at 5 blood a second";
        EXPECT_FALSE(Victim->AbilitySystem->HasMatchingGameplayTag(TAG_Character_State_Dead));
    }
    else
    {
        EXPECT_THAT(Ability->Stages, testing::Contains(EStage::MediumDrinking));
    }
}

// Each row changes one condition: a certain chance at a listed level escapes, no chance at the
// same level does not, and a certain chance without a blood limit does not either.
INSTANTIATE_TEST_SUITE_P(ChanceAndLevel, DrinkBloodEscapeTest,
                         testing::Values(std::make_tuple(true, 2, true), std::make_tuple(false, 2, false),
                                         // Level 5 is outside the list: the blood limit never triggers.
                                         std::make_tuple(true, 5, false)));

TEST_F(DrinkBloodAbilityTest, TheBloodLimitToEscapeFollowsTheBiteLevelAndIsEndlessOutsideTheList)
{
    ASSERT_TRUE(Player->GetAbilitySystemComponent()->TryActivateAbility(Handle));
    EXPECT_EQ(Ability->GetBloodReplenishPercentageToEscape(), 0.6f) << "level 1 without the bite";
    // With an empty list every level lies outside it. The largest float stands for no limit, since
    // the blood drunk cannot get that high.
    Ability->BloodReplenishPercentageEscapePerLevel.clear();
    EXPECT_EQ(Ability->GetBloodReplenishPercentageToEscape(), FLT_MAX);
}

TEST_F(DrinkBloodAbilityTest, ALostControlBitesByItselfAndTheButtonCannotStopIt)
{
    UVampireHungerSubsystem* Hunger = GameInstance()->GetSubsystem<UVampireHungerSubsystem>();
    ASSERT_NE(Hunger, nullptr);
    // The chance belongs to the hunger level, so the entry for the player's present level is
    // changed. A value of 1 makes the loss of control certain.
    Hunger->HungerLevelEntryMap[Hunger->GetVampireHungerLevel()].ChanceToLoseControl = 1.0f;
    ASSERT_TRUE(Start(Entry(true)));
    ASSERT_TRUE(RunUntil(EStage::ShortDrinking)) << "no press needed";
    EXPECT_TRUE(Ability->bLostControl);
    Release();
    Loop.TickSeconds(0.5);
    EXPECT_EQ(Ability->CurrentStage, EStage::ShortDrinking) << "the release does nothing";
    // Together with the half second above this makes 5 s, which is more than the 4 s of the
    // uncontrolled drink but less than the normal 8 s.
    Loop.TickSeconds(4.5); // the uncontrolled drink takes the whole victim in 4 s
    EXPECT_FALSE(Ability->IsActive());
    EXPECT_EQ(Ability->Stages.back(), EStage::LongDrinkingEnd);
    // This event is for a drink the player steers, so it must be missing when control was lost
    // from the start.
    EXPECT_THAT(Ability->Events, testing::Not(testing::Contains("ControlledFinished")));
}

TEST_F(DrinkBloodAbilityTest, ACreatureAlwaysDrunkWholeIsDrainedAndKilledAtTheStartOnce)
{
    FCreatureEntry E = Entry(false);
    E.bAlwaysFullDrinking = true;
    E.bCountToInnocentKills = true;
    // Start is not used here because it also plays the attack, and the kill has to be seen before
    // that step.
    ASSERT_TRUE(Player->GetAbilitySystemComponent()->TryActivateAbility(Handle));
    Ability->StartBloodDrinking(Victim, E);
    EXPECT_TRUE(Victim->AbilitySystem->HasMatchingGameplayTag(TAG_Character_State_Dead));
    EXPECT_EQ(Health(Victim), 0.0f);
    // The count is read right after the start and again after the end, which shows that the death
    // was counted once and not by both steps.
    EXPECT_EQ(InnocentKills(), 1);
    Ability->PlayAttack(); // such a creature has no drinking animations: it ends as it would escape
    Loop.TickSeconds(1.0);
    EXPECT_FALSE(Ability->IsActive());
    EXPECT_EQ(InnocentKills(), 1) << "the outcome does not kill it again";
}

TEST_F(DrinkBloodAbilityTest, AnInterruptingCombatStateOrTheTargetsEndFinishesAtOnceWithoutEndAnimations)
{
    Ability->bButtonPressed = true;
    ASSERT_TRUE(Start(Entry(true)));
    ASSERT_TRUE(RunUntil(EStage::ShortDrinking));
    // Only the event is sent and the state is left alone, so a drink that reacted to any change
    // whatsoever would fail here.
    Player->CombatComponent->Events.OnCombatStateChangedNative.Broadcast(ECombatState::Idle);
    EXPECT_TRUE(Ability->IsDrinkingActive()) << "Idle does not interrupt";
    // Writing the field tells no listener, so the test sets the state and sends the event itself,
    // in that order.
    Player->CombatComponent->CurrentState = ECombatState::Hitstun;
    Player->CombatComponent->Events.OnCombatStateChangedNative.Broadcast(ECombatState::Hitstun);
    EXPECT_FALSE(Ability->IsActive()) << "finished and ended in the same call";
    EXPECT_EQ(Ability->Stages.back(), EStage::ShortDrinkingEnd);
    EXPECT_FALSE(Victim->AbilitySystem->HasMatchingGameplayTag(TAG_Character_State_Dead));
    EXPECT_FALSE(Abilities()->bDrinkingBlood);

    Player->CombatComponent->CurrentState = ECombatState::Idle;
    // The second drink runs on the same instance, and its list still holds the first one's stages.
    Ability->Stages.clear();
    ASSERT_TRUE(Start(Entry(true)));
    ASSERT_TRUE(RunUntil(EStage::Struggle));
    // The target goes during the struggle, before any blood was drunk, so the drink ends as an
    // escape instead of in one of the drinking end stages.
    Victim->Destroy();
    EXPECT_FALSE(Ability->IsActive());
    EXPECT_EQ(Ability->Stages.back(), EStage::StruggleToEscape);
    Loop.TickSeconds(2.0); // the struggle's wait and the pair's tasks do not outlive the ability
}

TEST_F(DrinkBloodAbilityTest, AnInterruptedDrinkPutsThePlayerIntoItsStanceAgainstTheFirstAggressiveEnemyWithItsWindowsClosed)
{
    ADrinkTestVictim* Attacker = SpawnVictim();
    // This enemy is the one the player should turn to when the drink breaks off.
    World()->GetSubsystem<UCombatSubsystem>()->AggressiveNPCs.push_back(Attacker->Combat);
    UPlayerCombatComponent* Combat = Player->CombatComponent;
    struct FCase
    {
        ECombatState Interruption;
        bool bFights;
    };
    // Being hit leaves the player able to fight; being dead does not, so the same enemy must not
    // draw him into a stance.
    for (const FCase& Case : {FCase{ECombatState::Hitstun, true}, FCase{ECombatState::Dead, false}})
    {
        SCOPED_TRACE(int32(Case.Interruption));
        // The first case leaves the combat component active and in Hitstun. Both are reset so that
        // the second drink can start from the same conditions.
        Combat->Deactivate();
        Combat->CurrentState = ECombatState::Idle;
        Victim = SpawnVictim();
        Ability->bButtonPressed = true;
        ASSERT_TRUE(Start(Entry(true)));
        ASSERT_TRUE(RunUntil(EStage::ShortDrinking));
        // Makes sure that combat is off during the drink, so that an active component below can
        // only come from its end.
        ASSERT_FALSE(Combat->IsActive());
        FCombatWindows LeftOpen = Combat->GetWindows(); // a window the broken-off pair left open
        LeftOpen.bUntargetable = true;
        Combat->SetWindows(LeftOpen);
        Combat->CurrentState = Case.Interruption;
        Combat->Events.OnCombatStateChangedNative.Broadcast(Case.Interruption);
        EXPECT_FALSE(Ability->IsActive());
        // The pair's own end did not get to close this window, so the interruption has to. It is
        // closed in both cases, even when the player is dead.
        EXPECT_FALSE(Combat->GetWindows().bUntargetable);
        EXPECT_EQ(Combat->IsActive(), Case.bFights);
        EXPECT_EQ(Combat->IsInAnyCombatMode(), Case.bFights) << "the fist stance";
        EXPECT_EQ(Combat->GetCombatMode() != ECombatModeType::None, Case.bFights);
        EXPECT_EQ(Combat->GetTargetedEnemy(), Case.bFights ? Attacker->Combat : nullptr);
    }
}

TEST_F(DrinkBloodAbilityTest, ADrinkThatEndsWhileTheFightGoesOnHandsThePlayerBackToItAtOnce)
{
    ADrinkTestVictim* Attacker = SpawnVictim();
    World()->GetSubsystem<UCombatSubsystem>()->AggressiveNPCs.push_back(Attacker->Combat);
    auto* Manager = Cast<UTestAIManager>(UOstraAIManager::Get(World()));
    ASSERT_NE(Manager, nullptr);
    UPlayerCombatComponent* Combat = Player->CombatComponent;
    std::vector<bool> FightingAtTheEnd;
    // Notes the state at the moment of the finish event. That shows the fight has been taken up
    // again by then and not some frames later.
    Service->OnInteractiveBloodDrinkingFinished.AddLambda([&] { FightingAtTheEnd.push_back(Combat->IsActive()); });
    for (const bool bEngaged : {false, true})
    {
        FOstraAIManagerPlayerRecord Record;
        Record.bAlive = true;
        // The only field that differs between the two passes. The fight is active and the player
        // alive in both, so being engaged is what decides.
        Record.bEngaged = bEngaged;
        Record.bFightActive = true;
        Manager->PlayerRecord = Record;
        Victim = SpawnVictim();
        ASSERT_TRUE(Start(Entry(true)));
        ASSERT_TRUE(RunUntil(EStage::Struggle));
        Loop.TickSeconds(1.1); // the struggle's fixed second
        Press();
        ASSERT_TRUE(RunUntil(EStage::ShortDrinking));
        Release();
        Loop.TickSeconds(2.0);
        ASSERT_FALSE(Ability->IsActive());
        EXPECT_EQ(Combat->CurrentState, ECombatState::Idle);
    }
    EXPECT_THAT(FightingAtTheEnd, testing::ElementsAre(false, true)) << "not engaged, then engaged";
    // Holds for the second pass, the engaged one, since the loop has left the player as that pass
    // did.
    EXPECT_TRUE(Combat->IsInAnyCombatMode());
    EXPECT_EQ(Combat->GetTargetedEnemy(), Attacker->Combat);
}

TEST_F(DrinkBloodAbilityTest, AVictimLeftLyingWhereTheDrinkPutItNoLongerAvoidsTheCrowd)
{
    // The avoidance switch belongs to the character movement, which the plain actor victim does
    // not have.
    auto* Lying = World()->SpawnActor<ADrinkTestCharacterVictim>();
    Lying->AbilitySystem->InitAbilityActorInfo(Lying, Lying);
    Lying->AbilitySystem->SetNumericAttributeBase(UCharacterBaseAttributeSet::GetMaxHealthAttribute(), 100.0f);
    Lying->AbilitySystem->SetNumericAttributeBase(UCharacterBaseAttributeSet::GetHealthAttribute(), 100.0f);
    Lying->GetCharacterMovement()->bUseRVOAvoidance = true;
    Ability->bButtonPressed = true;
    // The steps of Start are repeated by hand, because Start drinks from the fixture's own victim.
    ASSERT_TRUE(Player->GetAbilitySystemComponent()->TryActivateAbility(Handle));
    Ability->StartBloodDrinking(Lying, Entry(true));
    Ability->PlayAttack();
    ASSERT_TRUE(RunUntil(EStage::LongDrinking));
    // The switch must not change before the end, as the victim may still get away during the
    // drink.
    EXPECT_TRUE(Lying->GetCharacterMovement()->bUseRVOAvoidance) << "still drinking";
    Loop.TickSeconds(12.0);
    EXPECT_EQ(Ability->Stages.back(), EStage::LongDrinkingEnd);
    EXPECT_FALSE(Lying->GetCharacterMovement()->bUseRVOAvoidance);
}

TEST_F(DrinkBloodAbilityTest, TheFocusScreenShowsTheEscapeChanceOnlyWhenTheTargetHasOne)
{
    std::vector<FEffectUIData> Applied;
    std::vector<FEffectUIData> NotApplied;
    Ability->CollectEffectsUIData(Applied, NotApplied, Player, Victim, 1);
    EXPECT_TRUE(Applied.empty()) << "no creature entry: no chance";
    FCreatureEntry E = Entry(true);
    E.EscapeChance = 0.25f;
    // The screen asks the service, which finds the chance through the creature type, so the entry
    // has to be in this map.
    Creatures->CreaturesEntryMap[FName("Peasant")] = E;
    Ability->CollectEffectsUIData(Applied, NotApplied, Player, Victim, 1);
    ASSERT_EQ(Applied.size(), 1u);
    EXPECT_EQ(Applied[0].EffectDescription.ToString(), "Escape 25%");
    EXPECT_TRUE(Applied[0].bDoesEffectApply);
    // A target without a chance adds no line at all, and one with a chance is listed only as
    // applied, so this list stays empty in both cases.
    EXPECT_TRUE(NotApplied.empty());
}

TEST_F(DrinkBloodAbilityTest, TheApproachWaitsForTheStagesSubsequencesAndIsDroppedWithTheAbility)
{
    UFocusAbilitiesSubsystem* Focus = World()->GetSubsystem<UFocusAbilitiesSubsystem>();
    ASSERT_NE(Focus, nullptr);
    auto* SequencePackage = NewObject<UObject>(nullptr, UObject::StaticClass(), FName("/Game/Tests/DrinkApproach"));
    auto* Approach = NewObject<UFocusAbilityLevelSequence>(SequencePackage, UFocusAbilityLevelSequence::StaticClass(), FName("DrinkApproach"));
    Approach->MovieScene = NewObject<UMovieScene>(Approach);
    Approach->MovieScene->SetPlaybackRange(FFrameNumber(0), 24000 * 5); // five seconds
    ASSERT_TRUE(Player->GetAbilitySystemComponent()->TryActivateAbility(Handle));
    Ability->SequencesSet.Sequence = TSoftObjectPtr<UFocusAbilityLevelSequence>(Approach);
    // One subsequence is in memory already; the other is not (and never loads: it still completes).
    Ability->SequencesSet.Subsequences[EStage::BackAttack] = TSoftObjectPtr<ULevelSequence>(Approach);
    Ability->SequencesSet.Subsequences[EStage::Struggle] = TSoftObjectPtr<ULevelSequence>(FSoftObjectPath("/Game/Tests/DrinkStruggleNowhere"));
    FGameplayAbilityTargetDataHandle Targets;
    Targets.Add(FGameplayAbilityTargetData::MakeActorArray({Victim}));

    Ability->PlayAbilitySequences(Targets, true);
    EXPECT_TRUE(Ability->IsSequenceRequestHeld());
    // Two subsequences are set, but the one already in memory needs no request, so only the other
    // is counted.
    EXPECT_EQ(Ability->GetSequencePreload().Requested, 1);
    EXPECT_EQ(Focus->GetCurrentSequenceParameters(), nullptr);
    Loop.TickFrames(1);
    // The missing subsequence is counted as completed although nothing was loaded. Otherwise the
    // approach would wait for it without end.
    EXPECT_EQ(Ability->GetSequencePreload().Completed, 1);
    EXPECT_FALSE(Ability->IsSequenceRequestHeld());
    ASSERT_NE(Focus->GetCurrentSequenceParameters(), nullptr);
    EXPECT_EQ(Focus->GetCurrentSequenceParameters()->Sequence, Approach);
    // Clears the first approach away, so that the last check below sees only what the second
    // request would start.
    Focus->OnSequenceFromQueueFinished();

    // A request still waiting when the ability ends goes with it.
    Ability->PlayAbilitySequences(Targets, true);
    // The missing path is still not in memory, so the second request has to wait as the first one
    // did.
    ASSERT_TRUE(Ability->IsSequenceRequestHeld());
    Ability->K2_EndAbility();
    EXPECT_FALSE(Ability->IsSequenceRequestHeld());
    // The first request was done after one frame. Two are run here so that a late completion would
    // have had its chance to start the sequence.
    Loop.TickFrames(2);
    EXPECT_EQ(Focus->GetCurrentSequenceParameters(), nullptr);
    SequencePackage->MarkAsGarbage();
}

TEST_F(DrinkBloodAbilityTest, APreparationThatFailsEndsTheAbilityBeforeAnythingPlays)
{
    Player->CombatComponent->CurrentState = ECombatState::Synchronised; // already paired
    // False comes either from a refused activation or from a preparation that ended the ability;
    // in both cases no drink is active afterwards.
    EXPECT_FALSE(Start(Entry(true)));
    EXPECT_FALSE(Ability->IsActive());
    EXPECT_TRUE(Ability->Stages.empty());
    // The failure comes before the lock is left in place, so the player is not stuck in a drink
    // that did not begin.
    EXPECT_FALSE(Abilities()->bDrinkingBlood);
}

TEST_F(DrinkBloodAbilityTest, TheTargetCheckRefusesNoTargetTheDrinkerAndAnImmortalTarget)
{
    // The check runs on the default object, so it can be asked without giving or activating an
    // ability first.
    const UDrinkBloodFocusAbility* Default = GetDefault<UDrinkBloodFocusAbility>();
    EAbilityActivationOutcome Outcome = EAbilityActivationOutcome::None;
    EAbilityCostOutcomeMask Mask = EAbilityCostOutcomeMask::None;
    EXPECT_FALSE(Default->CanBeActivated(Player, nullptr, Outcome, Mask));
    EXPECT_EQ(Outcome, EAbilityActivationOutcome::NoTarget);
    // The drinker as its own target gets the same answer as no target at all.
    EXPECT_FALSE(Default->CanBeActivated(Player, Player, Outcome, Mask));
    EXPECT_EQ(Outcome, EAbilityActivationOutcome::NoTarget);
    Victim->AbilitySystem->AddLooseGameplayTag(TAG_Effect_Immortality);
    // The fixture gave the player only the recording subclass, while the object asked here is of
    // the base class, so that class is given as well.
    Player->GetAbilitySystemComponent()->GiveAbility(FGameplayAbilitySpec(UDrinkBloodFocusAbility::StaticClass()));
    EXPECT_FALSE(Default->CanBeActivated(Player, Victim, Outcome, Mask));
    EXPECT_EQ(Outcome, EAbilityActivationOutcome::WrongEnemyType);
}

TEST_F(DrinkBloodAbilityTest, ThePetInteractionStartsTheDrinkAndItsVictimIsReleasedToIt)
{
    EXPECT_FALSE(UDrinkBloodFocusAbility::TryActivateBloodDrinkingOnTarget(Player, nullptr));
    Player->SetInPetInteraction(true);
    ASSERT_TRUE(UDrinkBloodFocusAbility::TryActivateBloodDrinkingOnTarget(Player, Victim));
    // The flag is cleared before the drink goes on, and the pet dialogue still plays below. The
    // ability must therefore note the context when it is activated.
    Player->SetInPetInteraction(false);
    EXPECT_TRUE(Ability->IsActive());
    FCreatureEntry E = Entry(false);
    // A creature drunk whole dies at the start of the drink, so the kill's dialogue can be tested
    // without playing any stage.
    E.bAlwaysFullDrinking = true;
    Ability->StartBloodDrinking(Victim, E);
    // Ending the ability finishes the drink on the victim, and that is when the dialogue plays.
    Ability->K2_EndAbility();
    EXPECT_THAT(Player->Played, testing::ElementsAre("Petting_goes_wrong")) << "the kill's dialogue of the pet interaction";
}
} // namespace
