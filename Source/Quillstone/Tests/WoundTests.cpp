// Wounds: their handles, stacks, mitigation and healing by effects, the vampire form, and the listed status effects.
#include "Abilities/AbilitySystemComponent.h"
#include "Abilities/AbilitySystemInterface.h"
#include "Abilities/GameplayEffect.h"
#include "Characters/Components/WoundContainerComponent.h"
#include "Characters/Components/WoundContainerConfig.h"
#include "Characters/Components/WoundType.h"
#include "EngineTestFixture.h"
#include "Framework/Actor.h"
#include "Object/ClassRegistration.h"
#include "Tags/NativeGameplayTags.h"
#include "VantrelCharacterTags.h"
#include "VantrelEffectTags.h"
#include "VantrelPlayerTags.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

using testing::ElementsAre;

// The fixture sets these tags on its wound type, and the effects below carry them as asset tags,
// so applying an effect is what inflicts, mitigates or heals.
QS_DEFINE_NATIVE_TAG(TAG_WoundTest_Inflict, "Character.Wound.WoundTest.Inflict");
QS_DEFINE_NATIVE_TAG(TAG_WoundTest_Mitigate, "Character.Wound.WoundTest.Mitigate");
QS_DEFINE_NATIVE_TAG(TAG_WoundTest_Heal, "Character.Wound.WoundTest.Heal");

namespace
{
class AWoundTestCharacter : public AActor, public IAbilitySystemInterface
{
    QS_CLASS(AWoundTestCharacter, AActor)
public:
    AWoundTestCharacter()
    {
        System = CreateDefaultSubobject<UAbilitySystemComponent>("AbilitySystemComponent");
        Wounds = CreateDefaultSubobject<UWoundContainerComponent>("Wound Container Component");
    }
    UAbilitySystemComponent* GetAbilitySystemComponent() const override { return System; }
    UAbilitySystemComponent* System = nullptr;
    UWoundContainerComponent* Wounds = nullptr;
};

// Stands for the effects of an unmitigated wound. It is infinite, so it ends only by removal and
// its stack count tells how many such wounds hold it.
class UWoundTestFull : public UGameplayEffect
{
    QS_CLASS(UWoundTestFull, UGameplayEffect)
public:
    UWoundTestFull() { DurationPolicy = EGameplayEffectDurationType::Infinite; }
};
class UWoundTestMitigated : public UGameplayEffect
{
    QS_CLASS(UWoundTestMitigated, UGameplayEffect)
public:
    UWoundTestMitigated() { DurationPolicy = EGameplayEffectDurationType::Infinite; }
};
class UWoundTestInflict : public UGameplayEffect
{
    QS_CLASS(UWoundTestInflict, UGameplayEffect)
public:
    UWoundTestInflict() { AddComponent<UAssetTagsGameplayEffectComponent>()->AssetTags.AddTag(TAG_WoundTest_Inflict); }
};
class UWoundTestMitigate : public UGameplayEffect
{
    QS_CLASS(UWoundTestMitigate, UGameplayEffect)
public:
    UWoundTestMitigate() { AddComponent<UAssetTagsGameplayEffectComponent>()->AssetTags.AddTag(TAG_WoundTest_Mitigate); }
};
class UWoundTestInflictAndHeal : public UGameplayEffect
{
    QS_CLASS(UWoundTestInflictAndHeal, UGameplayEffect)
public:
    UWoundTestInflictAndHeal()
    {
        auto* Tags = AddComponent<UAssetTagsGameplayEffectComponent>();
        Tags->AssetTags.AddTag(TAG_WoundTest_Inflict);
        Tags->AssetTags.AddTag(TAG_WoundTest_Heal);
    }
};
// Half a second, listed as a status effect.
class UWoundTestStatus : public UGameplayEffect
{
    QS_CLASS(UWoundTestStatus, UGameplayEffect)
public:
    UWoundTestStatus()
    {
        DurationPolicy = EGameplayEffectDurationType::HasDuration;
        DurationMagnitude = FScalableFloat(0.5f);
        AddComponent<UAssetTagsGameplayEffectComponent>()->AssetTags.AddTag(TAG_Effect_StatusEffect);
    }
};
// The base constructor runs first and adds the status tag and the half second; Infinite then
// replaces HasDuration, so this one outlasts the tick that ends UWoundTestStatus.
class UWoundTestStatusBySource : public UWoundTestStatus
{
    QS_CLASS(UWoundTestStatusBySource, UWoundTestStatus)
public:
    UWoundTestStatusBySource()
    {
        DurationPolicy = EGameplayEffectDurationType::Infinite;
        StackingType = EGameplayEffectStackingType::AggregateBySource;
        // Tests apply it twice at most, so the limit of 3 never cuts a count short.
        StackLimitCount = 3;
    }
};
class UWoundTestInstantStatus : public UGameplayEffect
{
    QS_CLASS(UWoundTestInstantStatus, UGameplayEffect)
public:
    UWoundTestInstantStatus() { AddComponent<UAssetTagsGameplayEffectComponent>()->AssetTags.AddTag(TAG_Effect_StatusEffect); }
};

// Only supplies an ability type through the interface. It is a plain UObject used as a context's
// source object, so no ability has to be granted or run.
class UWoundTestVampireAbility : public UObject, public IFocusAbilityInterface
{
    QS_CLASS(UWoundTestVampireAbility, UObject)
public:
    EFocusAbilityType GetFocusAbilityType() const override { return EFocusAbilityType::Vampire; }
};

// Writes the events it hears into one list.
class UWoundEventRecorder : public UObject
{
    QS_CLASS(UWoundEventRecorder, UObject)
public:
    void Listen(UWoundContainerComponent& Wounds)
    {
        using FD = TScriptDelegate<void(const FWound&)>;
        Wounds.OnWoundInflicted.Add(FD::Create(this, "Inflicted", &UWoundEventRecorder::Inflicted));
        Wounds.OnWoundMitigated.Add(FD::Create(this, "Mitigated", &UWoundEventRecorder::Mitigated));
        Wounds.OnWoundAboutToBeHealed.Add(FD::Create(this, "AboutToBeHealed", &UWoundEventRecorder::AboutToBeHealed));
        Wounds.OnWoundHealed.Add(FD::Create(this, "Healed", &UWoundEventRecorder::Healed));
    }
    void Inflicted(const FWound& Wound) { Record("inflicted", Wound); }
    void Mitigated(const FWound& Wound) { Record("mitigated", Wound); }
    void AboutToBeHealed(const FWound& Wound) { Record("about to be healed", Wound); }
    void Healed(const FWound& Wound) { Record("healed", Wound); }
    // FirstHandle is subtracted when the event arrives, so tests set it before the first wound.
    // With FirstHandle 8, an inflicted wound with handle 10 is written as "inflicted 2".
    void Record(const char* What, const FWound& Wound) { Events.push_back(QS::Printf("%s %d", What, Wound.Handle - FirstHandle)); }
    std::vector<FString> Events;
    // Handles are recorded relative to this one, since the counter runs through the process.
    int32 FirstHandle = 0;
};
} // namespace

QS_IMPLEMENT_CLASS(AWoundTestCharacter, "QuillstoneTests", [](auto& C) { C.template Interface<IAbilitySystemInterface>(); })
QS_IMPLEMENT_CLASS(UWoundTestFull, "QuillstoneTests")
QS_IMPLEMENT_CLASS(UWoundTestMitigated, "QuillstoneTests")
QS_IMPLEMENT_CLASS(UWoundTestInflict, "QuillstoneTests")
QS_IMPLEMENT_CLASS(UWoundTestMitigate, "QuillstoneTests")
QS_IMPLEMENT_CLASS(UWoundTestInflictAndHeal, "QuillstoneTests")
QS_IMPLEMENT_CLASS(UWoundTestStatus, "QuillstoneTests")
QS_IMPLEMENT_CLASS(UWoundTestStatusBySource, "QuillstoneTests")
QS_IMPLEMENT_CLASS(UWoundTestInstantStatus, "QuillstoneTests")
QS_IMPLEMENT_CLASS(UWoundEventRecorder, "QuillstoneTests")
QS_IMPLEMENT_CLASS(UWoundTestVampireAbility, "QuillstoneTests", [](auto& C) { C.template Interface<IFocusAbilityInterface>(); })

namespace
{
// Every character shares one Config and one wound type, so a test that alters Bleeding or Config
// changes the rules for all of them at once. The recorder listens to Character alone.
class WoundTest : public FEngineTest
{
protected:
    void SetUp() override
    {
        FEngineTest::SetUp();
        Bleeding = NewObject<UWoundType>(World());
        Bleeding->InflictingTag = TAG_WoundTest_Inflict;
        Bleeding->MitigatingTag = TAG_WoundTest_Mitigate;
        Bleeding->HealingTag = TAG_WoundTest_Heal;
        Bleeding->FullEffects = {UWoundTestFull::StaticClass()};
        Bleeding->MitigatedEffects = {UWoundTestMitigated::StaticClass()};
        // The fraction tells truncation from rounding: 2.9 truncates to 2 and would round to 3.
        Bleeding->MaxStacks = FScalableFloat(2.9f);
        Config = NewObject<UWoundContainerConfig>(World());
        Config->InflictableWounds = {Bleeding};
        Character = SpawnCharacter();
        Recorder = NewObject<UWoundEventRecorder>(World());
        Recorder->Listen(*Character->Wounds);
    }
    AWoundTestCharacter* SpawnCharacter() const
    {
        auto* Spawned = World()->SpawnActor<AWoundTestCharacter>();
        Spawned->Wounds->Config = Config;
        return Spawned;
    }
    // Uses the class default object at level 1 with a fresh context. Character's system is source
    // and target alike, so repeated applications count as the same source for stacking.
    template <typename TEffect>
    FActiveGameplayEffectHandle Apply() const
    {
        return Character->System->ApplyGameplayEffectToSelf(GetDefault<TEffect>(), 1.0f, Character->System->MakeEffectContext());
    }
    std::vector<FWound> Wounds() const { return Character->Wounds->GetWounds(); }
    int32 Stacks(UClass* Effect) const { return Character->System->GetGameplayEffectCount(Effect, nullptr); }
    // The next handle the process will issue, read by issuing one on a spare character.
    int32 NextHandle()
    {
        // Reading the counter moves it: if the spare's wound gets 7, the next one gets 8. The
        // result holds only until another wound or status effect takes a handle, so tests call
        // this right before they start. The recorder does not hear the spare.
        AWoundTestCharacter* Spare = SpawnCharacter();
        Spare->Wounds->InflictWound(Bleeding);
        const int32 Handle = Spare->Wounds->GetWounds().at(0).Handle;
        Spare->Destroy();
        return Handle + 1;
    }

    UWoundType* Bleeding = nullptr;
    UWoundContainerConfig* Config = nullptr;
    AWoundTestCharacter* Character = nullptr;
    UWoundEventRecorder* Recorder = nullptr;
};

std::vector<int32> HandlesOf(const std::vector<FWound>& Wounds)
{
    std::vector<int32> Handles;
    for (const FWound& Wound : Wounds)
        Handles.push_back(Wound.Handle);
    return Handles;
}
} // namespace

TEST_F(WoundTest, HandlesComeFromOneCounterAcrossCharactersAndAreListedInAscendingOrder)
{
    Bleeding->MaxStacks = FScalableFloat(10.0f);
    AWoundTestCharacter* Other = SpawnCharacter();
    const int32 First = NextHandle();
    Character->Wounds->InflictWound(Bleeding);
    Other->Wounds->InflictWound(Bleeding);
    Character->Wounds->InflictWound(Bleeding);
    Character->Wounds->InflictWound(Bleeding);
    EXPECT_THAT(HandlesOf(Wounds()), ElementsAre(First, First + 2, First + 3));
    EXPECT_THAT(HandlesOf(Other->Wounds->GetWounds()), ElementsAre(First + 1));
    // Healing one by an effect takes the first unmitigated one; the rest keep their order.
    Apply<UWoundTestMitigate>();
    // Mitigation changes the wound in place: it keeps its handle and its position.
    EXPECT_THAT(HandlesOf(Wounds()), ElementsAre(First, First + 2, First + 3));
    // Only three of ten are held, so a new wound replaces a mitigated one even when there is still
    // room.
    Apply<UWoundTestInflictAndHeal>();
    // The new one (First + 4) first healed the mitigated First; the heal took the first unmitigated, First + 2.
    EXPECT_THAT(HandlesOf(Wounds()), ElementsAre(First + 3, First + 4));
}

TEST_F(WoundTest, MaxStacksIsTruncatedAndANewWoundFirstHealsAMitigatedOne)
{
    Recorder->FirstHandle = NextHandle();
    Apply<UWoundTestInflict>();
    Apply<UWoundTestInflict>();
    // 2.9 allows two.
    EXPECT_FALSE(Character->Wounds->CanBeWoundedBy(Bleeding));
    // Refused at the limit. It also uses up no handle: the next wound to succeed is recorded as 2,
    // not 3.
    Apply<UWoundTestInflict>();
    EXPECT_EQ(Wounds().size(), 2u);
    Apply<UWoundTestMitigate>();
    EXPECT_EQ(Stacks(UWoundTestFull::StaticClass()), 1);
    EXPECT_EQ(Stacks(UWoundTestMitigated::StaticClass()), 1);
    // Goes through at the limit because wound 0 is mitigated: that one is healed, wound 2 joins
    // wound 1, and both are unmitigated with two full stacks.
    Apply<UWoundTestInflict>();
    const std::vector<FWound> Now = Wounds();
    ASSERT_EQ(Now.size(), 2u);
    EXPECT_FALSE(Now[0].bIsMitigated);
    EXPECT_FALSE(Now[1].bIsMitigated);
    EXPECT_EQ(Now[0].SourceAbilityType, EFocusAbilityType::Combat);
    EXPECT_EQ(Stacks(UWoundTestFull::StaticClass()), 2);
    EXPECT_EQ(Stacks(UWoundTestMitigated::StaticClass()), 0);
    // Listeners hear the healing of 0 in full before 2 is announced; the refused third application
    // left no entry.
    EXPECT_THAT(Recorder->Events, ElementsAre("inflicted 0", "inflicted 1", "mitigated 0", "about to be healed 0", "healed 0", "inflicted 2"));
}

TEST_F(WoundTest, AnEffectWithTheInflictingAndTheHealingTagInflictsThenHealsTheNewWound)
{
    Recorder->FirstHandle = NextHandle();
    // In the reverse order the heal would find no wound and the new one would remain.
    Apply<UWoundTestInflictAndHeal>();
    EXPECT_TRUE(Wounds().empty());
    EXPECT_EQ(Stacks(UWoundTestFull::StaticClass()), 0);
    EXPECT_THAT(Recorder->Events, ElementsAre("inflicted 0", "about to be healed 0", "healed 0"));
}

TEST_F(WoundTest, TheVampireFormIsWoundedOnlyByTypesThatAffectVampiresAndTurningHealsTheOthers)
{
    Character->Wounds->InflictWound(Bleeding);
    ASSERT_EQ(Wounds().size(), 1u);
    // Adding the tag is enough: the container reacts to the change itself, healing the wound and
    // removing its full effect, with no further call.
    Character->System->AddLooseGameplayTag(TAG_Player_IsVampire);
    EXPECT_TRUE(Wounds().empty());
    EXPECT_EQ(Stacks(UWoundTestFull::StaticClass()), 0);
    EXPECT_FALSE(Character->Wounds->CanBeWoundedBy(Bleeding));
    // The flag is read at each check, so a change to the type counts at once, without respawning
    // or setting Config again.
    Bleeding->bCanAffectVampire = true;
    EXPECT_TRUE(Character->Wounds->CanBeWoundedBy(Bleeding));
    // Now the type affects vampires alone, so a wound of this type must go when the tag does: the
    // same rule in the other direction.
    Bleeding->bCanAffectHuman = false;
    Character->Wounds->InflictWound(Bleeding);
    Character->System->RemoveLooseGameplayTag(TAG_Player_IsVampire);
    EXPECT_TRUE(Wounds().empty());
}

TEST_F(WoundTest, RefusesWithoutConfigWhenDisabledOrForTypesTheConfigDoesNotList)
{
    UWoundType* Unlisted = NewObject<UWoundType>(World());
    // Room for five stacks rules out the limit as the reason for the refusal; what is left is the
    // missing entry in InflictableWounds.
    Unlisted->MaxStacks = FScalableFloat(5.0f);
    EXPECT_FALSE(Character->Wounds->CanBeWoundedBy(Unlisted));
    EXPECT_FALSE(Character->Wounds->CanBeWoundedBy(nullptr));
    Config->bDisableWounds = true;
    EXPECT_FALSE(Character->Wounds->CanBeWoundedBy(Bleeding));
    Config->bDisableWounds = false;
    Character->Wounds->Config = nullptr;
    EXPECT_FALSE(Character->Wounds->CanBeWoundedBy(Bleeding));
    Apply<UWoundTestInflict>();
    EXPECT_TRUE(Wounds().empty());
}

TEST_F(WoundTest, NothingHappensForEffectsAppliedToADeadCharacter)
{
    // The tag goes on before the effects arrive. On a living character the first effect would
    // inflict a wound and the second would be listed for half a second.
    Character->System->AddLooseGameplayTag(TAG_Character_State_Dead);
    Apply<UWoundTestInflict>();
    Apply<UWoundTestStatus>();
    EXPECT_TRUE(Wounds().empty());
}

TEST_F(WoundTest, StatusEffectsAreListedUntilTheyEndAndHealingLeavesThem)
{
    Recorder->FirstHandle = NextHandle();
    // Leaves no entry and takes no handle: the next effect is the one recorded as "inflicted 0".
    Apply<UWoundTestInstantStatus>();
    Apply<UWoundTestStatus>();
    // Stacking by source: one entry for the definition however often it is applied.
    Apply<UWoundTestStatusBySource>();
    Apply<UWoundTestStatusBySource>();
    std::vector<FWound> Now = Wounds();
    ASSERT_EQ(Now.size(), 2u);
    EXPECT_TRUE(Now[0].bIsStatusEffect);
    // A status effect has no wound type, so code walking the list must test bIsStatusEffect or the
    // pointer before using WoundType.
    EXPECT_EQ(Now[0].WoundType, nullptr);
    EXPECT_EQ(Now[0].ActiveEffectHandles.size(), 1u);
    Character->Wounds->HealAllWounds();
    Character->Wounds->MitigateAllWounds();
    EXPECT_EQ(Wounds().size(), 2u);
    // One second outlasts the half-second effect, whose entry 0 goes with it; the infinite one,
    // entry 1, stays.
    Loop.TickSeconds(1.0);
    Now = Wounds();
    ASSERT_EQ(Now.size(), 1u);
    EXPECT_EQ(Now[0].Handle - Recorder->FirstHandle, 1);
    EXPECT_THAT(Recorder->Events, ElementsAre("inflicted 0", "inflicted 1", "about to be healed 0", "healed 0"));
}

TEST_F(WoundTest, TurningVampireTakesOneStackOfEveryListedStatusEffect)
{
    const FActiveGameplayEffectHandle Handle = Apply<UWoundTestStatusBySource>();
    Apply<UWoundTestStatusBySource>();
    // The first handle still finds the effect, because the second application stacked on it
    // instead of starting another.
    ASSERT_EQ(Character->System->GetActiveGameplayEffect(Handle)->GetStackCount(), 2);
    Character->System->AddLooseGameplayTag(TAG_Player_IsVampire);
    EXPECT_EQ(Character->System->GetActiveGameplayEffect(Handle)->GetStackCount(), 1);
    EXPECT_EQ(Wounds().size(), 1u);
    // Losing the tag costs a stack as well. Turning took 2 down to 1, which kept the entry; now 1
    // becomes 0, the effect ends and its entry goes.
    Character->System->RemoveLooseGameplayTag(TAG_Player_IsVampire);
    EXPECT_TRUE(Wounds().empty());
}

TEST_F(WoundTest, AStatusEffectTakesItsSourceAbilityTypeFromTheFocusAbilityThatAppliedIt)
{
    FGameplayEffectContextHandle FromAbility = Character->System->MakeEffectContext();
    // The source object gives the type through IFocusAbilityInterface; the second effect below has
    // no such object added and falls back to Combat.
    FromAbility.AddSourceObject(NewObject<UWoundTestVampireAbility>(World()));
    Character->System->ApplyGameplayEffectToSelf(GetDefault<UWoundTestStatus>(), 1.0f, FromAbility);
    Apply<UWoundTestStatusBySource>();
    const std::vector<FWound> Now = Wounds();
    ASSERT_EQ(Now.size(), 2u);
    EXPECT_EQ(Now[0].SourceAbilityType, EFocusAbilityType::Vampire);
    EXPECT_EQ(Now[1].SourceAbilityType, EFocusAbilityType::Combat);
}
