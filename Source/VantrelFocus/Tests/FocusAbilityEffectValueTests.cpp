// The focus ability base's effect values, durations, main statistic and the effect texts of the ability screens.
#include "FocusAbilityTestTypes.h"
#include "VantrelFocusConfig.h"
#include "Abilities/GameplayEffect.h"
#include "Content/Curves.h"
#include "Items/ItemBaseDataAsset.h"
#include "Object/ClassRegistration.h"
#include "StatsConfig.h"
#include "VantrelEffectTags.h"
#include "VantrelStatsSettings.h"

#include <gmock/gmock.h>

// Every 2 s for 6 s, 4 per tick.
class UEffectValueTestBleed : public UGameplayEffect
{
    QS_CLASS(UEffectValueTestBleed, UGameplayEffect)
public:
    UEffectValueTestBleed()
    {
        // HasDuration together with a period makes three ticks, 6 / 2, so the total damage over
        // the effect is 3 x 4 = 12 and the rate is 4 / 2 = 2 per second.
        DurationPolicy = EGameplayEffectDurationType::HasDuration;
        DurationMagnitude = FGameplayEffectModifierMagnitude(FScalableFloat(6.0f));
        Period = FScalableFloat(2.0f);
        Modifiers.push_back({UCharacterBaseAttributeSet::GetDamageAttribute(), EGameplayModOp::AddBase, FScalableFloat(4.0f)});
    }
};

// Four seconds, no period.
class UEffectValueTestShort : public UGameplayEffect
{
    QS_CLASS(UEffectValueTestShort, UGameplayEffect)
public:
    UEffectValueTestShort()
    {
        DurationPolicy = EGameplayEffectDurationType::HasDuration;
        DurationMagnitude = FGameplayEffectModifierMagnitude(FScalableFloat(4.0f));
    }
};

// The kinds' operations as the test sets them: the damage previews answer fixed values, effect values are ten times
// larger against the instigator itself.
class UEffectValueTestAbility : public UFocusAbilityBase
{
    QS_CLASS(UEffectValueTestAbility, UFocusAbilityBase)
public:
    // Ignores every argument, so a text or statistic that shows BaseDamage can only have come from
    // the whole-ability preview and not from a real damage calculation.
    float GetCalculatedIncomingDamageOffline(UAbilitySystemComponent*, AActor*, int32, bool) const override { return BaseDamage; }
    // Only the multiplier matters here, which makes the per-effect preview traceable: an override
    // of 0.5 always answers 5.
    float GetCalculatedIncomingDamageOfflineForEffect(UAbilitySystemComponent*, AActor*, TSubclassOf<UGameplayEffect>, float Multiplier, bool) const override
    {
        return Multiplier * 10.0f;
    }
    // The null check keeps two null actors from counting as a self-target; they get 1. The factor
    // of 10 makes it plain in a result which pair of actors the value was computed for.
    float GetEffectValueMultiplier(const AActor* Instigator, const AActor* Target) const override { return Instigator && Instigator == Target ? 10.0f : 1.0f; }

    // A fraction of one half, so that a rounded text (13) and an unrounded statistic (12.5) can be
    // told apart.
    float BaseDamage = 12.5f;
};

QS_IMPLEMENT_CLASS(UEffectValueTestBleed, "VantrelFocusTests")
QS_IMPLEMENT_CLASS(UEffectValueTestShort, "VantrelFocusTests")
QS_IMPLEMENT_CLASS(UEffectValueTestAbility, "VantrelFocusTests")

namespace
{
// An instigator and a human target on the focus map; the service's configuration and the statistics are fresh.
class FocusAbilityEffectValueTest : public FFocusMapTest
{
public:
    void SetUp() override
    {
        FFocusMapTest::SetUp();
        Focus()->Config = NewObject<UVantrelFocusConfig>(Focus());
        // Only these two kinds have a sentence for effects that do not take; the tests expect
        // exactly these strings in NotApplied.
        Focus()->Config->EffectNotAppliesToLocalizedText = {{EGenericAAEffectType::Stun, FText::FromString("Cannot be stunned")},
                                                            {EGenericAAEffectType::Bleed, FText::FromString("Does not bleed")}};
        Stats = NewObject<UStatsConfig>();
        ChangeDefaults<UVantrelStatsSettings>()->StatsConfig = TSoftObjectPtr<UStatsConfig>(Stats);
        // The statistics are reached through a soft pointer in the settings, so this makes sure it
        // resolves to the fresh object. A failure here stops the test before its body runs, since
        // later curve changes on Stats would have no effect.
        ASSERT_EQ(GetDefault<UVantrelStatsSettings>()->GetStatsConfig(), Stats);
        Instigator = Spawn<AFocusTestCharacter>();
        Target = Spawn<AFocusTestCharacter>();
        Ability = NewObject<UEffectValueTestAbility>(Instigator);
    }
    template <typename T>
    T* Spawn()
    {
        T* Actor = World()->SpawnActor<T>();
        // The actor is both owner and avatar of its ability system, which has to be set up before
        // the tests give it attributes, tags or effects.
        Actor->AbilitySystem->InitAbilityActorInfo(Actor, Actor);
        return Actor;
    }
    // Builds an effect that passes the creature filter for the human target. Tests that need it to
    // fail change the allowed creatures to Wolf, or the target's own type.
    static FFocusAbilityGameplayEffect Effect(const char* Text, TSubclassOf<UGameplayEffect> Class = UEffectValueTestBleed::StaticClass())
    {
        FFocusAbilityGameplayEffect E;
        E.GameplayEffect = Class;
        E.AllowedCreatureTypes.Creatures = {FName("Human")};
        E.EffectAppliesDescription = FText::FromString(Text);
        return E;
    }
    // Replaces all levels with a single one, so level 1 in the calls is Levels[0]. The effects are
    // stored as copies: changing the caller's effect afterwards does nothing until SetLevel runs
    // again, and anything else set on the level, such as its functional description, is lost with
    // each call.
    void SetLevel(std::vector<FFocusAbilityGameplayEffect> Effects, ECombatFocusTargetingType Targeting = ECombatFocusTargetingType::Single)
    {
        FFocusAbilityLevelDefinition Level;
        Level.FocusAbilityGameplayEffects = std::move(Effects);
        Level.AoERadius = 250.0f;
        Level.TargetingType = Targeting;
        Ability->Levels = {Level};
    }
    static std::vector<FString> Texts(const std::vector<FEffectUIData>& Data)
    {
        std::vector<FString> Out;
        for (const FEffectUIData& Entry : Data)
        {
            Out.push_back(Entry.EffectDescription.ToString());
        }
        return Out;
    }
    // Reuses the same two lists for each call. Tests collect more than once and expect only the
    // latest texts, so CollectEffectsUIData has to replace what the lists held and not append to
    // it. Without an argument the human target is used.
    void Collect(AActor* TargetActor = nullptr)
    {
        Ability->CollectEffectsUIData(Applied, NotApplied, Instigator, TargetActor ? TargetActor : Target, 1);
    }

    UStatsConfig* Stats = nullptr;
    AFocusTestCharacter* Instigator = nullptr;
    AFocusTestCharacter* Target = nullptr;
    UEffectValueTestAbility* Ability = nullptr;
    std::vector<FEffectUIData> Applied;
    std::vector<FEffectUIData> NotApplied;
};
} // namespace

TEST_F(FocusAbilityEffectValueTest, AnEffectTextTakesItsTenOrderedArgumentsAndItsNamedProperties)
{
    // The instigator's custom attribute doubles the value and the listed property.
    const FGameplayAttribute Custom = UPlayerAttributeSet::GetActiveAbilityMmcValueDisplayAttribute();
    Instigator->AbilitySystem->SetNumericAttributeBase(Custom, 2.0f);
    Ability->CustomAttributeMultiplier = Custom;
    // Only properties named in this list are scaled by the custom attribute, so Power becomes 3 x
    // 2 = 6 while the other two keep their values.
    Ability->CustomParametersForMultiplier = {"Power"};
    FFocusAbilityGameplayEffect E = Effect("{0}|{1}|{2}|{3}|{4}|{5}|{6}|{7}|{8}|{9}|{Power}|{HitChance}|{Rest}");
    E.EffectValue = 1.25f;
    E.ApplyChance = 0.35f;
    E.StunLevel = 2;
    // The per-effect preview would give 1.25 x 10 = 12.5 for this override, the same as
    // BaseDamage, so {2} reads 13 from either preview. The override itself is shown unrounded as
    // {8}.
    E.AbilityBaseDamageMultiplierOverride = 1.25f;
    // The three properties cover three treatments: Power is multiplied, HitChance turns from 0.25
    // into 25 because its name marks it as a chance, and Rest is passed through as 0.5.
    E.CustomPropertiesMap = {{"Power", 3.0f}, {"HitChance", 0.25f}, {"Rest", 0.5f}};
    SetLevel({E});
    Collect();
    // Duration 6; chance 35; damage 12.5 rounds up to 13; value 1.25 x 2 = 2.5 rounds up to 3; 3 periods of 4;
    // |2.5 x 100|; stun level; 4 per 2 s; the override; AoE 250 / 100.
    EXPECT_THAT(Texts(Applied), testing::ElementsAre("6|35|13|3|12|250|2|2|1.25|2.5|6|25|0.5"));
    EXPECT_THAT(Applied, testing::Each(testing::Field(&FEffectUIData::bDoesEffectApply, true)));

    // Negative values: the rounded value goes up from -0.4 to 0, its percentage is its absolute.
    E.EffectValue = -0.2f;
    E.EffectAppliesDescription = FText::FromString("{3} {5}");
    E.GameplayEffect = UEffectValueTestShort::StaticClass();
    // The level still holds the copy made before the edits, so the changed effect has to be stored
    // again.
    SetLevel({E});
    Collect();
    // -0.2 doubled by the attribute is -0.4. Rounded up it must read 0 without a minus sign, and
    // |-0.4 x 100| gives 40.
    EXPECT_THAT(Texts(Applied), testing::ElementsAre("0 40"));
}

// Texts come out effect by effect: first the effect's own description, then its additional
// modifiers in their order. Inside a modifier's text {3} stands for that modifier's value and not
// for the effect's 5.
TEST_F(FocusAbilityEffectValueTest, AdditionalModifierTextsFollowTheEffectsOwnWithTheirOwnValues)
{
    FFocusAbilityGameplayEffect E = Effect("{3}");
    E.EffectValue = 5.0f;
    E.AdditionalEffectModifiersUIInfos = {{7.0f, FText::FromString("more {3}"), FText()}, {9.0f, FText::FromString("and {3}"), FText()}};
    FFocusAbilityGameplayEffect Silent = E;
    // An empty description yields no entry of its own, but it does not silence the modifiers. They
    // appear a second time after the first effect's, as equal texts are not merged.
    Silent.EffectAppliesDescription = FText();
    SetLevel({E, Silent});
    Collect();
    EXPECT_THAT(Texts(Applied), testing::ElementsAre("5", "more 7", "and 9", "more 7", "and 9"));
}

TEST_F(FocusAbilityEffectValueTest, ASelfTargetedAbilityComputesItsValuesAgainstTheInstigator)
{
    FFocusAbilityGameplayEffect E = Effect("{3}");
    E.EffectValue = 5.0f;
    // Collect still passes the other character as target. With Self targeting the instigator takes
    // its place, so the multiplier is 10 and 5 becomes 50; against the passed target it would stay
    // 5.
    SetLevel({E}, ECombatFocusTargetingType::Self);
    Collect();
    EXPECT_THAT(Texts(Applied), testing::ElementsAre("50"));
}

// The target is human, so the three effects restricted to Wolf do not take on it. Reports are
// grouped by kind: two failed stuns give one sentence.
TEST_F(FocusAbilityEffectValueTest, EachKindOfEffectThatDoesNotTakeIsReportedOnceAndItemEffectsThatDoNotApplyNotAtAll)
{
    FFocusAbilityGameplayEffect Stun = Effect("stun");
    Stun.EffectNotAppliesDescriptionType = EGenericAAEffectType::Stun;
    Stun.AllowedCreatureTypes.Creatures = {FName("Wolf")};
    FFocusAbilityGameplayEffect SecondStun = Stun;
    SecondStun.EffectAppliesDescription = FText::FromString("stun again");
    FFocusAbilityGameplayEffect Item = Effect("item");
    Item.EffectNotAppliesDescriptionType = EGenericAAEffectType::Bleed;
    Item.AllowedCreatureTypes.Creatures = {FName("Wolf")};
    // Needing an item is what keeps this effect out of both lists. Otherwise its failed creature
    // filter would bring up the bleed sentence.
    Item.ItemToConsumeOnActivation = NewObject<UItemBaseDataAsset>(Ability);
    // Applies, and the service allows a bleed on this target: nothing to report.
    FFocusAbilityGameplayEffect Bleed = Effect("bleed");
    Bleed.EffectNotAppliesDescriptionType = EGenericAAEffectType::Bleed;
    SetLevel({Stun, SecondStun, Item, Bleed});
    Collect();
    EXPECT_THAT(Texts(NotApplied), testing::ElementsAre("Cannot be stunned"));
    EXPECT_THAT(NotApplied, testing::Each(testing::Field(&FEffectUIData::bDoesEffectApply, false)));
    // The creature filter does not narrow this list: both stuns are in it although the human
    // target is outside Wolf. Only the item effect is left out.
    EXPECT_THAT(Texts(Applied), testing::ElementsAre("stun", "stun again", "bleed"));

    // A blocked bleed is reported; the instigator as its own target gets no not-applied texts.
    Focus()->Config->TagsToBlockBleed.AddTag(TAG_Effect_Bleeding);
    Target->AbilitySystem->AddLooseGameplayTag(TAG_Effect_Bleeding);
    Collect();
    EXPECT_THAT(Texts(NotApplied), testing::ElementsAre("Cannot be stunned", "Does not bleed"));
    Collect(Instigator);
    EXPECT_THAT(NotApplied, testing::IsEmpty());
}

TEST_F(FocusAbilityEffectValueTest, TheFunctionalDescriptionShowsChancesAndPercentagesAsPercent)
{
    FFocusAbilityGameplayEffect A = Effect("");
    // The odd capitals show that the name match ignores case. The values become 25 and 10, and the
    // percent signs come from the text; Hits matches neither word and stays a plain number.
    A.CustomPropertiesMap = {{"stunCHANCE", 0.25f}, {"BleedPercentage", 0.1f}, {"Hits", 3.0f}};
    FFocusAbilityGameplayEffect B = Effect("");
    // The same name in a later effect replaces the earlier value, so {Hits} reads 4 and not 3.
    B.CustomPropertiesMap = {{"Hits", 4.0f}};
    SetLevel({A, B});
    Ability->Levels[0].FunctionalDescription = FText::FromString("{stunCHANCE}% {BleedPercentage}% {Hits}");
    EXPECT_EQ(Ability->GetFunctionalDescription(Instigator, 1).ToString(), "25% 10% 4");
    // Without custom properties the text stands as authored.
    SetLevel({Effect("")});
    // Set again because SetLevel has just replaced the level. With no properties to fill in, even
    // the placeholder in braces stays visible.
    Ability->Levels[0].FunctionalDescription = FText::FromString("{Hits} plain");
    EXPECT_EQ(Ability->GetFunctionalDescription(Instigator, 1).ToString(), "{Hits} plain");
}

TEST_F(FocusAbilityEffectValueTest, TheMainStatisticIsZeroForACertainKillAndOtherwiseTheAbilitysOrTheFirstEffectsStatistic)
{
    FFocusAbilityGameplayEffect Kill = Effect("");
    Kill.CustomFocusAbilityEffect = ECustomFocusAbilityEffect::InstaKill;
    // A kill counts as certain only at full chance; at 0.5 further down it no longer overrides the
    // statistic.
    Kill.ApplyChance = 1.0f;
    FFocusAbilityGameplayEffect Dot = Effect("");
    Dot.MainStatType = EFocusAbilityStatType::DamagePerSecond;
    Dot.AbilityBaseDamageMultiplierOverride = 0.5f;
    // Starts as something other than None, so the first check proves that the call writes the type
    // and does not just leave it alone.
    EFocusAbilityStatType Type = EFocusAbilityStatType::Damage;

    Ability->MainStatType = EFocusAbilityStatType::Damage;
    SetLevel({Kill, Dot});
    EXPECT_FLOAT_EQ(Ability->GetMainStat(Target->AbilitySystem, Instigator, 1, Type), 0.0f);
    EXPECT_EQ(Type, EFocusAbilityStatType::None);

    // Edits the stored copy directly, as Kill itself is no longer connected to the level. The
    // ability's own Damage statistic now decides and gives BaseDamage.
    Ability->Levels[0].FocusAbilityGameplayEffects[0].ApplyChance = 0.5f;
    EXPECT_FLOAT_EQ(Ability->GetMainStat(Target->AbilitySystem, Instigator, 1, Type), 12.5f);
    EXPECT_EQ(Type, EFocusAbilityStatType::Damage);

    // With no statistic on the ability the effects are searched in order. The kill names none, so
    // Dot supplies it: its override gives 0.5 x 10 = 5, not the 2 per second of its ticks.
    Ability->MainStatType = EFocusAbilityStatType::None;
    EXPECT_FLOAT_EQ(Ability->GetMainStat(Target->AbilitySystem, Instigator, 1, Type), 5.0f);
    EXPECT_EQ(Type, EFocusAbilityStatType::DamagePerSecond);
    // Outside the creature filter only a preview counts the effect.
    Target->CreatureType = FName("Wolf");
    EXPECT_FLOAT_EQ(Ability->GetMainStat(Target->AbilitySystem, Instigator, 1, Type), 0.0f);
    EXPECT_EQ(Type, EFocusAbilityStatType::None);
    EXPECT_FLOAT_EQ(Ability->GetMainStatForPreview(Target->AbilitySystem, Instigator, 1, Type, true), 5.0f);
    // No ability system for the target means no statistic, and the call has to cope with null.
    EXPECT_FLOAT_EQ(Ability->GetMainStat(nullptr, Instigator, 1, Type), 0.0f);
}

TEST_F(FocusAbilityEffectValueTest, TheTotalDurationIsTheLongestEffectsScaledUnlessTheBaseIsAsked)
{
    // The ability has no levels yet, so this covers a level that does not exist: the duration is
    // 0.
    EXPECT_FLOAT_EQ(Ability->GetTotalDuration(Instigator, Target, false, 1), 0.0f);
    // The longer effect stands second, 4 s before 6 s, so taking the first effect's duration would
    // not pass.
    SetLevel({Effect("", UEffectValueTestShort::StaticClass()), Effect("")});
    UCurveFloat* Curve = NewObject<UCurveFloat>(Stats);
    // A curve with a single key has the same value everywhere, so the result does not depend on
    // the resistance: 6 x 1.5 = 9, while the base duration stays 6.
    Curve->FloatCurve.AddKey(0.0f, 1.5f);
    Stats->NpcFocusResistanceEffectDurationMultiplier = Curve;
    EXPECT_FLOAT_EQ(Ability->GetTotalDuration(Instigator, Target, true, 1), 6.0f);
    EXPECT_FLOAT_EQ(Ability->GetTotalDuration(Instigator, Target, false, 1), 9.0f);
    EXPECT_FLOAT_EQ(Ability->GetModifiedEffectDuration(Instigator, Target, TSubclassOf<UGameplayEffect>()), 0.0f);
}

// The neutral checks must come before the curve is assigned further down. Until then both
// multipliers read 1, even though the target has a resistance of 0.25.
TEST_F(FocusAbilityEffectValueTest, MissingStatisticsCurvesReadNeutral)
{
    Target->AbilitySystem->SetNumericAttributeBase(UCharacterBaseAttributeSet::GetFocusResistanceAttribute(), 0.25f);
    EXPECT_FLOAT_EQ(UFocusAbilityBase::GetFocusResistance(Instigator, Target), 0.25f);
    EXPECT_FLOAT_EQ(Ability->GetEffectDurationMultiplier(Instigator, Target), 1.0f);
    EXPECT_FLOAT_EQ(Ability->GetSpecialEffectApplyChanceLevelDiffBased(Instigator, Target), 1.0f);
    // Without an ability system on either side the resistance is full.
    EXPECT_FLOAT_EQ(UFocusAbilityBase::GetFocusResistance(Instigator, nullptr), 1.0f);

    UCurveFloat* Special = NewObject<UCurveFloat>(Stats);
    Special->FloatCurve.AddKey(-3.0f, 0.5f);
    Special->FloatCurve.AddKey(3.0f, 2.0f);
    Stats->NpcFocusResistanceSpecialEffectChanceMultiplier = Special;
    // Levels are cut to whole numbers before they are subtracted, target minus instigator: 9 - 6 =
    // 3 reaches the last key and gives 2. The raw difference of 2.8 would fall short of it, and
    // the reverse order would land on 0.5.
    Target->AbilitySystem->SetNumericAttributeBase(UCharacterBaseAttributeSet::GetLevelAttribute(), 9.7f);
    Instigator->AbilitySystem->SetNumericAttributeBase(UCharacterBaseAttributeSet::GetLevelAttribute(), 6.9f);
    EXPECT_FLOAT_EQ(Ability->GetSpecialEffectApplyChanceLevelDiffBased(Instigator, Target), 2.0f);
}

TEST_F(FocusAbilityEffectValueTest, TheCustomAttributeMultiplierNeedsItsAttributeAndTag)
{
    const FGameplayAttribute Custom = UPlayerAttributeSet::GetActiveAbilityMmcValueDisplayAttribute();
    Instigator->AbilitySystem->SetNumericAttributeBase(Custom, 3.0f);
    // The attribute already holds 3, but the ability does not name it yet, so the multiplier stays
    // 1.
    EXPECT_FLOAT_EQ(Ability->GetCustomAttributeMultiplier(Instigator), 1.0f);
    Ability->CustomAttributeMultiplier = Custom;
    EXPECT_FLOAT_EQ(Ability->GetCustomAttributeMultiplier(Instigator), 3.0f);
    EXPECT_FLOAT_EQ(Ability->GetCustomAttributeMultiplier(nullptr), 1.0f);
    // Once a tag is required, the instigator must own it for the attribute to count; until then
    // the multiplier falls back to 1, not 0.
    Ability->CustomAttributeTagRequirement = TAG_Effect_Bleeding;
    EXPECT_FLOAT_EQ(Ability->GetCustomAttributeMultiplier(Instigator), 1.0f);
    Instigator->AbilitySystem->AddLooseGameplayTag(TAG_Effect_Bleeding);
    EXPECT_FLOAT_EQ(Ability->GetCustomAttributeMultiplier(Instigator), 3.0f);
}

TEST_F(FocusAbilityEffectValueTest, AnActorHasAnEffectWithATagWhenOneOfItsActiveEffectsOwnsIt)
{
    FGameplayEffectSpec Spec(GetDefault<UEffectValueTestShort>());
    // The tag is put on this one spec, as the effect class defines none. The lookup therefore has
    // to read the active effect's spec, and the class alone would not be enough.
    Spec.DynamicAssetTags.AddTag(TAG_Effect_Bleeding);
    EXPECT_FALSE(Ability->ActorHasGameplayEffectWithTag(Target, TAG_Effect_Bleeding));
    Target->AbilitySystem->ApplyGameplayEffectSpecToSelf(Spec);
    EXPECT_TRUE(Ability->ActorHasGameplayEffectWithTag(Target, TAG_Effect_Bleeding));
    EXPECT_FALSE(Ability->ActorHasGameplayEffectWithTag(Instigator, TAG_Effect_Bleeding));
    EXPECT_FALSE(Ability->ActorHasGameplayEffectWithTag(nullptr, TAG_Effect_Bleeding));
}
