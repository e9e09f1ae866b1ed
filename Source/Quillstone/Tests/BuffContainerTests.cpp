/*
 * Checks how a buff container follows the gameplay effects active on its owner: which category
 * each buff is filed under, what is removed when a limit or a replacement rule applies, and what
 * is announced. The fixture spawns an owner with an ability system, attribute sets and a
 * container, and binds a listener to the container's two events. Tests set limits first, then
 * build effects and apply them through the ability system, never adding to the container directly.
 * They compare the names listed per category and the listener's log.
 */
#include "Abilities/Buffs/BuffContainerComponent.h"
#include "Abilities/Buffs/CharacterBuffCustomTimeProvider.h"
#include "CharacterBaseAttributeSet.h"
#include "EngineTestFixture.h"
#include "PlayerAttributeSet.h"
#include "VantrelAbilitySystemComponent.h"
#include "VantrelCharacterTags.h"
#include "VantrelEffectTags.h"
#include "VantrelInventorySettings.h"
#include "VantrelStatsSettings.h"
#include "Abilities/AbilitySystemInterface.h"
#include "Abilities/GameplayEffect.h"
#include "Framework/Actor.h"
#include "Framework/SceneComponent.h"
#include "Object/ClassRegistration.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

namespace
{
class ABuffTestOwner : public AActor, public IAbilitySystemInterface
{
    QS_CLASS(ABuffTestOwner, AActor)
public:
    ABuffTestOwner()
    {
        SetRootComponent(CreateDefaultSubobject<USceneComponent>("Root"));
        AbilitySystem = CreateDefaultSubobject<UVantrelAbilitySystemComponent>("AbilitySystem");
        // Both sets are needed: maximum health comes from one and the remaining torch time from
        // the other, and the tests use them for modifiers, a limit and the time provider.
        AbilitySystem->AddAttributeSetSubobject(CreateDefaultSubobject<UCharacterBaseAttributeSet>("CharacterAttributeSet"));
        AbilitySystem->AddAttributeSetSubobject(CreateDefaultSubobject<UPlayerAttributeSet>("PlayerAttributeSet"));
        Container = CreateDefaultSubobject<UBuffContainerComponent>("Buffs");
    }
    UAbilitySystemComponent* GetAbilitySystemComponent() const override { return AbilitySystem; }
    UVantrelAbilitySystemComponent* AbilitySystem = nullptr;
    UBuffContainerComponent* Container = nullptr;
};

// Notes additions and removals by the effects' names.
class UBuffTestListener : public UObject
{
    QS_CLASS(UBuffTestListener, UObject)
public:
    void Added(FCharacterBuff Buff) { Heard.push_back("+" + Buff.Spec.Def->GetName()); }
    void Removed(FCharacterBuff Buff) { Heard.push_back("-" + Buff.Spec.Def->GetName()); }
    // One list for both kinds of notice, so a test can check how removals and additions
    // interleave, as in +C, -A, +D.
    std::vector<std::string> Heard;
};
} // namespace

QS_IMPLEMENT_CLASS(ABuffTestOwner, "QuillstoneTests", [](auto& C) { C.template Interface<IAbilitySystemInterface>(); })
QS_IMPLEMENT_CLASS(UBuffTestListener, "QuillstoneTests")

namespace
{
class BuffContainerTest : public FEngineTest
{
protected:
    void SetUp() override
    {
        FEngineTest::SetUp();
        Owner = World()->SpawnActor<ABuffTestOwner>();
        Owner->AbilitySystem->InitAbilityActorInfo(Owner, Owner);
        Listener = NewObject<UBuffTestListener>();
        Owner->Container->OnBuffAdded.Add(TScriptDelegate<void(FCharacterBuff)>::Create(Listener, FName("Added"), &UBuffTestListener::Added));
        Owner->Container->OnBuffRemoved.Add(TScriptDelegate<void(FCharacterBuff)>::Create(Listener, FName("Removed"), &UBuffTestListener::Removed));
    }
    // An effect of the name with the asset tags, changing the attributes (one modifier each).
    UGameplayEffect* Effect(const char* Name, std::vector<FGameplayTag> Tags, std::vector<FGameplayAttribute> Changes = {},
                            EGameplayEffectDurationType Policy = EGameplayEffectDurationType::Infinite)
    {
        auto* E = NewObject<UGameplayEffect>(GetTransientPackage(), UGameplayEffect::StaticClass(), FName(Name));
        E->DurationPolicy = Policy;
        auto* AssetTags = E->AddComponent<UAssetTagsGameplayEffectComponent>();
        for (const FGameplayTag& Tag : Tags)
        {
            AssetTags->AssetTags.AddTag(Tag);
        }
        for (const FGameplayAttribute& Attribute : Changes)
        {
            E->Modifiers.push_back({Attribute, EGameplayModOp::AddBase, FGameplayEffectModifierMagnitude(FScalableFloat(1.0f))});
        }
        return E;
    }
    // The context comes from the owner's own ability system, which makes the owner the instigator;
    // the torch provider needs one to find the torch time.
    FActiveGameplayEffectHandle Apply(const UGameplayEffect* E)
    {
        return Owner->AbilitySystem->ApplyGameplayEffectSpecToSelf(FGameplayEffectSpec(E, Owner->AbilitySystem->MakeEffectContext(), 1.0f));
    }
    // Gives the names in the container's order, oldest first. The category must be one the
    // container has, since the lookup's result is used without a check.
    std::vector<std::string> Listed(const FGameplayTag& Category) const
    {
        std::vector<std::string> Names;
        for (const FCharacterBuff& Buff : Owner->Container->FindCategory(Category)->Buffs)
        {
            Names.push_back(Buff.Spec.Def->GetName());
        }
        return Names;
    }
    // Returns the entry inside the settings' defaults, so a test edits it in place, and does so
    // before applying the effects it should govern.
    FBuffLimitConfig& Limit(const FGameplayTag& Category) { return ChangeDefaults<UVantrelStatsSettings>()->BuffLimits[Category]; }

    ABuffTestOwner* Owner = nullptr;
    UBuffTestListener* Listener = nullptr;
};

TEST_F(BuffContainerTest, BuffsAreSortedIntoTheirCategoriesAndInstantEffectsNever)
{
    Apply(Effect("Flash", {TAG_Character_Buff_Magical}, {}, EGameplayEffectDurationType::Instant));
    Apply(Effect("Shield", {TAG_Character_Buff_Magical}));
    Apply(Effect("Potion", {TAG_Character_Buff_Consumable_Timed}));
    Apply(Effect("Torch", {TAG_Effect_StatusEffect_HoldingTorch}));
    Apply(Effect("Plain", {TAG_Character_Buff_Consumable}));
    EXPECT_THAT(Listed(TAG_Character_Buff_Magical), testing::ElementsAre("Shield"));
    EXPECT_THAT(Listed(TAG_Character_Buff_Consumable_Timed), testing::ElementsAre("Potion"));
    EXPECT_THAT(Listed(TAG_Effect_StatusEffect), testing::ElementsAre("Torch"));
    EXPECT_THAT(Listed(TAG_Character_Buff), testing::ElementsAre("Plain")) << "the consumable parent is no category";
    std::vector<FCharacterBuff> All;
    Owner->Container->GetBuffs(All);
    // Five effects were applied; Flash is instant and leaves no buff, so four remain.
    EXPECT_EQ(All.size(), 4u);
}

TEST_F(BuffContainerTest, TheLimitGrowsWithItsAttributeAndTheOldestGoesFirst)
{
    FBuffLimitConfig& Magical = Limit(TAG_Character_Buff_Magical);
    Magical.Default = 2;
    Magical.IncreasingAttribute = UPlayerAttributeSet::GetCurrentTorchRemainingDurationAttribute();
    // The results below fit a limit of 3, which is 3.7 with its fraction dropped. The default of 2
    // would have removed A as soon as C came, and a limit of 4 or more would have kept all four
    // buffs.
    Owner->AbilitySystem->SetNumericAttributeBase(UPlayerAttributeSet::GetCurrentTorchRemainingDurationAttribute(), 3.7f);
    for (const char* Name : {"A", "B", "C", "D"})
    {
        Apply(Effect(Name, {TAG_Character_Buff_Magical}));
    }
    EXPECT_THAT(Listed(TAG_Character_Buff_Magical), testing::ElementsAre("B", "C", "D"));
    // A's removal is heard before D's addition: room is made first.
    EXPECT_THAT(Listener->Heard, testing::ElementsAre("+A", "+B", "+C", "-A", "+D"));
    EXPECT_EQ(Owner->AbilitySystem->GetActiveGameplayEffects().size(), 3u) << "the oldest effect itself was removed";
}

TEST_F(BuffContainerTest, ABuffChangingTheSameAttributesReplacesTheLatestSuchEvenBelowTheLimit)
{
    // Four effects never exceed a limit of five, so the removal seen below comes from the third
    // value, which turns on replacement by same attributes.
    Limit(TAG_Character_Buff_Consumable_Timed) = FBuffLimitConfig{5, FGameplayAttribute(), true};
    const FGameplayAttribute Health = UCharacterBaseAttributeSet::GetMaxHealthAttribute();
    const FGameplayAttribute Torch = UPlayerAttributeSet::GetCurrentTorchRemainingDurationAttribute();
    Apply(Effect("Old", {TAG_Character_Buff_Consumable_Timed}, {Health}));
    Apply(Effect("Other", {TAG_Character_Buff_Consumable_Timed}, {Health, Torch}));
    // Health alone matches Old's set exactly. Other changes Health too, but also Torch, so it
    // stays although it was applied after Old.
    Apply(Effect("New", {TAG_Character_Buff_Consumable_Timed}, {Health}));
    Apply(Effect("Nothing", {TAG_Character_Buff_Consumable_Timed}));
    EXPECT_THAT(Listed(TAG_Character_Buff_Consumable_Timed), testing::ElementsAre("Other", "New", "Nothing"));
    EXPECT_THAT(Listener->Heard, testing::ElementsAre("+Old", "+Other", "-Old", "+New", "+Nothing"));
}

TEST_F(BuffContainerTest, RestoringSavedEffectsRemovesNothing)
{
    Limit(TAG_Character_Buff_Magical).Default = 1;
    // While this is set, the second buff may exceed the limit of 1 without pushing out the first.
    Owner->AbilitySystem->bRestoringPersistentEffects = true;
    Apply(Effect("A", {TAG_Character_Buff_Magical}));
    Apply(Effect("B", {TAG_Character_Buff_Magical}));
    Owner->AbilitySystem->bRestoringPersistentEffects = false;
    EXPECT_THAT(Listed(TAG_Character_Buff_Magical), testing::ElementsAre("A", "B"));
    // The limit applies again, yet one addition removes just one buff: A goes, and two remain
    // rather than being cut down to 1.
    Apply(Effect("C", {TAG_Character_Buff_Magical}));
    EXPECT_THAT(Listed(TAG_Character_Buff_Magical), testing::ElementsAre("B", "C"));
}

TEST_F(BuffContainerTest, ADebuffWinsOverAStatusEffectAndRemovalsAreAnnounced)
{
    // Carries a status effect tag and a debuff tag together; it must be held once, as a debuff,
    // and not also among the status effects.
    const FActiveGameplayEffectHandle Poison = Apply(Effect("Poison", {TAG_Effect_StatusEffect_HoldingTorch, TAG_Character_Debuff_ShowWarning}));
    std::vector<FCharacterBuff> All;
    Owner->Container->GetBuffs(All);
    ASSERT_EQ(All.size(), 1u);
    EXPECT_TRUE(All[0].bIsDebuff);
    EXPECT_TRUE(All[0].bShowWarningAnimation);
    EXPECT_TRUE(Listed(TAG_Effect_StatusEffect).empty());
    Owner->AbilitySystem->RemoveActiveGameplayEffect(Poison);
    // The vector still holds Poison from the first call, so finding it empty also shows that
    // GetBuffs replaces what it is given.
    Owner->Container->GetBuffs(All);
    EXPECT_TRUE(All.empty());
    EXPECT_THAT(Listener->Heard, testing::ElementsAre("+Poison", "-Poison"));
}

TEST_F(BuffContainerTest, TheTorchProviderReportsTheInstigatorsTorchTime)
{
    auto* Timed = Effect("Torch", {TAG_Effect_StatusEffect_HoldingTorch});
    Timed->AddComponent<UTorchBuffCustomTimeProvider>();
    Apply(Timed);
    // Refers into the container's own list, so no buff should be added or removed while it is in
    // use.
    const FCharacterBuff& Buff = Owner->Container->FindCategory(TAG_Effect_StatusEffect)->Buffs.at(0);
    ASSERT_NE(Buff.CustomTimeProvider, nullptr);
    // Set after the buff was added: the provider must read the attribute when asked, not keep a
    // value from the time of application.
    Owner->AbilitySystem->SetNumericAttributeBase(UPlayerAttributeSet::GetCurrentTorchRemainingDurationAttribute(), 12.5f);
    EXPECT_EQ(Buff.CustomTimeProvider->GetTimeRemaining(Buff.Spec), 12.5f);
    EXPECT_EQ(Buff.CustomTimeProvider->GetTotalDuration(Buff.Spec), GetDefault<UVantrelInventorySettings>()->SingleTorchDurationSeconds);
    // This spec is built without the context that Apply supplies, so there is no owner whose 12.5
    // could be read.
    EXPECT_EQ(Buff.CustomTimeProvider->GetTimeRemaining(FGameplayEffectSpec(Timed)), 0.0f) << "no instigator";
}
} // namespace
