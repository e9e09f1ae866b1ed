// The character's start-up with its ability configuration, played by a small character that does exactly the
// character base's steps: actor info, start-up effects, default abilities, abilities with levels, loose tags.
#include "Abilities/CharacterAbilityConfig.h"
#include "Abilities/QuillstoneAbilitySystemComponent.h"
#include "Animation/OstraCharacterAnimInstance.h"
#include "Animation/SkeletalMeshComponent.h"
#include "Framework/Pawn.h"
#include "Framework/World.h"
#include "Object/ClassRegistration.h"
#include "StatsConfig.h"
#include "VantrelStatsSettings.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

namespace
{
// The two abilities differ only in their class, which is what Granted counts by: this one is given
// through the default abilities, the other through the abilities with levels.
class UConfigTestAbility : public UGameplayAbility
{
    QS_CLASS(UConfigTestAbility, UGameplayAbility)
};
class UConfigTestLevelledAbility : public UGameplayAbility
{
    QS_CLASS(UConfigTestLevelledAbility, UGameplayAbility)
};
class UConfigTestPermanentEffect : public UGameplayEffect
{
    QS_CLASS(UConfigTestPermanentEffect, UGameplayEffect)
public:
    // An infinite effect stays active after it is applied, so the tests can count it; an instant
    // one would leave nothing behind to count.
    UConfigTestPermanentEffect() { DurationPolicy = EGameplayEffectDurationType::Infinite; }
};
// Inherits the infinite duration, and as a subclass it is included when effects of the parent
// class are counted.
class UConfigTestDefaultEffect : public UConfigTestPermanentEffect
{
    QS_CLASS(UConfigTestDefaultEffect, UConfigTestPermanentEffect)
};

class AConfigTestCharacter : public APawn
{
    QS_CLASS(AConfigTestCharacter, APawn)
public:
    AConfigTestCharacter()
    {
        Mesh = CreateDefaultSubobject<USkeletalMeshComponent>("Mesh");
        SetRootComponent(Mesh);
        AbilitySystem = CreateDefaultSubobject<UQuillstoneAbilitySystemComponent>("AbilitySystem");
    }

    // The actor info comes first because the later steps work on the component for this owner and
    // avatar. Effects and default abilities are guarded by flags on the component; the two loops
    // at the end have no guard and run again on each call.
    void StartUp()
    {
        AbilitySystem->InitAbilityActorInfo(this, this);
        ApplyDefaultEffects();
        GiveDefaultAbilities();
        if (CharacterAbilityConfig)
        {
            for (const auto& [Ability, Level] : CharacterAbilityConfig->DefaultAbilitiesWithLevels)
            {
                AbilitySystem->GiveAbility(FGameplayAbilitySpec(Ability, Level, INDEX_NONE, this));
            }
            for (const FGameplayTag& Tag : CharacterAbilityConfig->DefaultTags)
            {
                AbilitySystem->AddLooseGameplayTag(Tag);
            }
        }
    }
    // Both early returns leave bDefaultEffectsApplied false, so a later call tries again once a
    // configuration and a permanent effect class are there. The flag is set only after the effects
    // have been applied.
    void ApplyDefaultEffects()
    {
        if (AbilitySystem->bDefaultEffectsApplied || !CharacterAbilityConfig)
        {
            return;
        }
        const UStatsConfig* Stats = GetDefault<UVantrelStatsSettings>()->GetStatsConfig();
        const TSubclassOf<UGameplayEffect> Permanent = Stats ? Stats->PermanentParametersEffectClass : TSubclassOf<UGameplayEffect>();
        if (!Permanent.Get())
        {
            return;
        }
        DefaultEffects = CharacterAbilityConfig->DefaultEffects;
        // One context, with this character as source object, serves the permanent effect and the
        // default effects alike.
        FGameplayEffectContextHandle Context = AbilitySystem->MakeEffectContext();
        Context.AddSourceObject(this);
        AbilitySystem->ApplyGameplayEffectSpecToSelf(*AbilitySystem->MakeOutgoingSpec(Permanent, 1.0f, Context).Data);
        for (const TSubclassOf<UGameplayEffect>& Effect : DefaultEffects)
        {
            // A default effect for which no valid spec can be made is passed over, and the rest
            // are still applied.
            if (FGameplayEffectSpecHandle Spec = AbilitySystem->MakeOutgoingSpec(Effect, 1.0f, Context); Spec.IsValid())
            {
                AbilitySystem->ApplyGameplayEffectSpecToSelf(*Spec.Data);
            }
        }
        AbilitySystem->bDefaultEffectsApplied = true;
    }
    // Unlike ApplyDefaultEffects, this sets its flag without a configuration too; it then grants
    // whatever DefaultAbilities already holds. Default abilities of a configuration that arrives
    // after the first start-up are therefore not granted.
    void GiveDefaultAbilities()
    {
        if (AbilitySystem->bDefaultAbilitiesGranted)
        {
            return;
        }
        if (CharacterAbilityConfig)
        {
            DefaultAbilities = CharacterAbilityConfig->DefaultAbilities;
        }
        for (const TSubclassOf<UGameplayAbility>& Ability : DefaultAbilities)
        {
            // Level 1, no input bound, and this character as the source object.
            AbilitySystem->GiveAbility(FGameplayAbilitySpec(Ability, 1, INDEX_NONE, this));
        }
        AbilitySystem->bDefaultAbilitiesGranted = true;
    }
    // Counts granted specs whose ability has exactly this class; subclasses do not count, and a
    // spec without an ability is skipped.
    int32 Granted(const UClass* Class) const
    {
        return int32(std::count_if(AbilitySystem->GetActivatableAbilities().begin(), AbilitySystem->GetActivatableAbilities().end(),
                                   [Class](const FGameplayAbilitySpec& Spec) { return Spec.Ability && Spec.Ability->GetClass() == Class; }));
    }

    USkeletalMeshComponent* Mesh = nullptr;
    UQuillstoneAbilitySystemComponent* AbilitySystem = nullptr;
    UCharacterAbilityConfig* CharacterAbilityConfig = nullptr;
    std::vector<TSubclassOf<UGameplayAbility>> DefaultAbilities;
    std::vector<TSubclassOf<UGameplayEffect>> DefaultEffects;
};
} // namespace

QS_IMPLEMENT_CLASS(UConfigTestAbility, "QuillstoneTests")
QS_IMPLEMENT_CLASS(UConfigTestLevelledAbility, "QuillstoneTests")
QS_IMPLEMENT_CLASS(UConfigTestPermanentEffect, "QuillstoneTests")
QS_IMPLEMENT_CLASS(UConfigTestDefaultEffect, "QuillstoneTests")
QS_IMPLEMENT_CLASS(AConfigTestCharacter, "QuillstoneTests")

class CharacterAbilityConfigTest : public testing::Test
{
protected:
    void SetUp() override
    {
        World = NewObject<UWorld>();
        World->InitWorld(nullptr, nullptr);
        World->BeginPlay();
        Stats = NewObject<UStatsConfig>();
        Stats->PermanentParametersEffectClass = UConfigTestPermanentEffect::StaticClass();
        // The setting lives on the class default object, which outlives a single test. Its value
        // has to be read before the next line overwrites it, so that TearDown can put it back.
        Saved = GetDefault<UVantrelStatsSettings>()->StatsConfig;
        GetMutableDefault<UVantrelStatsSettings>()->StatsConfig = TSoftObjectPtr<UStatsConfig>(Stats);
        Config = NewObject<UCharacterAbilityConfig>();
        Config->DefaultAbilities = {UConfigTestAbility::StaticClass()};
        Config->DefaultAbilitiesWithLevels = {{UConfigTestLevelledAbility::StaticClass(), 3}};
        Config->DefaultEffects = {UConfigTestDefaultEffect::StaticClass()};
        Config->DefaultTags.AddTag(FGameplayTag::RequestGameplayTag(FName("Player")));
    }
    void TearDown() override
    {
        // Restored before the objects are destroyed, because the setting still refers to the Stats
        // object made in SetUp.
        GetMutableDefault<UVantrelStatsSettings>()->StatsConfig = Saved;
        World->CleanupWorld();
        DestroyAllObjects();
    }
    UWorld* World = nullptr;
    UStatsConfig* Stats = nullptr;
    UCharacterAbilityConfig* Config = nullptr;
    TSoftObjectPtr<UStatsConfig> Saved;
};

// Pins which start-up steps are repeatable. After two calls the guarded steps have run once and
// the unguarded ones twice: one default ability, two specs of the levelled ability, and a loose
// tag count of 1 + 1 = 2.
TEST_F(CharacterAbilityConfigTest, ASecondStartUpGrantsDefaultAbilitiesOnceAndLevelledAbilitiesAndTagsAgain)
{
    auto* C = World->SpawnActor<AConfigTestCharacter>();
    C->CharacterAbilityConfig = Config;
    C->StartUp();
    C->StartUp();
    EXPECT_EQ(C->Granted(UConfigTestAbility::StaticClass()), 1);
    EXPECT_EQ(C->Granted(UConfigTestLevelledAbility::StaticClass()), 2);
    EXPECT_EQ(C->AbilitySystem->GetExplicitTagCount(FGameplayTag::RequestGameplayTag(FName("Player"))), 2);
    EXPECT_EQ(C->AbilitySystem->GetGameplayEffectCount(UConfigTestPermanentEffect::StaticClass(), nullptr), 2); // the permanent one and the default
    // The second start-up returned at the flag; without it there would be two of these, and four
    // in the count above.
    EXPECT_EQ(C->AbilitySystem->GetGameplayEffectCount(UConfigTestDefaultEffect::StaticClass(), nullptr), 1);
    EXPECT_TRUE(C->AbilitySystem->bDefaultAbilitiesGranted);
    EXPECT_TRUE(C->AbilitySystem->bDefaultEffectsApplied);
}

TEST_F(CharacterAbilityConfigTest, WithoutConfigNothingIsGrantedSoALaterConfigStillGrants)
{
    auto* C = World->SpawnActor<AConfigTestCharacter>();
    C->StartUp();
    EXPECT_FALSE(C->AbilitySystem->bDefaultEffectsApplied);
    EXPECT_TRUE(C->AbilitySystem->GetActivatableAbilities().empty());
    C->CharacterAbilityConfig = Config;
    // With no default effects left, the count of 1 below is the permanent effect alone, and the
    // flag must be set even though the list is empty.
    Config->DefaultEffects.clear();
    C->StartUp();
    EXPECT_TRUE(C->AbilitySystem->bDefaultEffectsApplied);
    EXPECT_EQ(C->AbilitySystem->GetGameplayEffectCount(UConfigTestPermanentEffect::StaticClass(), nullptr), 1);
    EXPECT_EQ(C->Granted(UConfigTestLevelledAbility::StaticClass()), 1);
}

TEST_F(CharacterAbilityConfigTest, ANewPawnAvatarHandsTheComponentToItsLocomotionAnimInstance)
{
    auto* Owner = World->SpawnActor<AConfigTestCharacter>();
    auto* First = World->SpawnActor<AConfigTestCharacter>();
    First->Mesh->SetAnimInstanceClass(UOstraCharacterAnimInstance::StaticClass());
    auto* FirstAnim = Cast<UOstraCharacterAnimInstance>(First->Mesh->GetAnimInstance());
    ASSERT_NE(FirstAnim, nullptr);
    // Owner and avatar are different actors here. The avatar's mesh already has its animation
    // instance, so the component can be handed over during this call.
    Owner->AbilitySystem->InitAbilityActorInfo(Owner, First);
    EXPECT_EQ(FirstAnim->AbilitySystemComponent, Owner->AbilitySystem);

    // The same avatar again leaves the instance alone.
    FirstAnim->AbilitySystemComponent = nullptr;
    // The pointer was cleared as a probe: had the call handed the component over again, it would
    // be filled once more.
    Owner->AbilitySystem->InitAbilityActorInfo(Owner, First);
    EXPECT_EQ(FirstAnim->AbilitySystemComponent, nullptr);

    auto* Second = World->SpawnActor<AConfigTestCharacter>();
    Second->Mesh->SetAnimInstanceClass(UOstraCharacterAnimInstance::StaticClass());
    // A different avatar triggers the hand-over again, although the component was already
    // initialised with the same owner.
    Owner->AbilitySystem->InitAbilityActorInfo(Owner, Second);
    auto* SecondAnim = Cast<UOstraCharacterAnimInstance>(Second->Mesh->GetAnimInstance());
    ASSERT_NE(SecondAnim, nullptr);
    EXPECT_EQ(SecondAnim->AbilitySystemComponent, Owner->AbilitySystem);
}
