// The hit-reaction effect component: a target reacts once per hit, by the effect's duration policy and period.
#include "CueTestFixture.h"
#include "Cues/HitReactionGEComponent.h"
#include "Abilities/GameplayEffect.h"
#include "Core/StringUtils.h"
#include "Tags/NativeGameplayTags.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

// Applies gameplay effects that carry a hit-reaction component to a creature and compares the
// lines its combat double records with the lines expected. The fixture spawns a caster and a
// target, builds an effect from a duration policy, a duration and a period, and sends it through
// the caster's ability system. The recorded list belongs to the target and grows over a whole
// test, so it has to be emptied before a new count starts.
QS_DEFINE_NATIVE_TAG(TAG_HitReactionTest_Shock, "HitReactionTest.Shock");

namespace
{
class HitReactionTest : public CueWorldTest
{
protected:
    void SetUp() override
    {
        CueWorldTest::SetUp();
        Caster = SpawnCreature(FName("Human"));
        Target = SpawnCreature(FName("Ghoul"), FVector(200, 0, 0));
    }
    // An effect whose component reacts with a blockable left hit of parry window 0.3.
    UGameplayEffect* Effect(EGameplayEffectDurationType Policy, float Duration, float Period)
    {
        auto* Made = NewObject<UGameplayEffect>(World());
        Made->DurationPolicy = Policy;
        Made->DurationMagnitude = FScalableFloat(Duration);
        Made->Period = FScalableFloat(Period);
        auto* Reaction = Made->AddComponent<UHitReactionGEComponent>();
        Reaction->Tags.AddTag(TAG_HitReactionTest_Shock);
        Reaction->HitDirection = EWeaponSwingDirection::Left;
        Reaction->bIsBlockable = true;
        Reaction->ParryWindow = 0.3f;
        return Made;
    }
    // The instigator is stored in the context apart from the caster, whose ability system does the
    // applying whoever is named.
    FActiveGameplayEffectHandle Apply(UGameplayEffect* Made, AActor* Instigator)
    {
        FGameplayEffectContextHandle Context = Caster->AbilitySystem->MakeEffectContext();
        Context.AddInstigator(Instigator, Instigator);
        return Caster->AbilitySystem->ApplyGameplayEffectSpecToTarget(FGameplayEffectSpec(Made, Context), Target->AbilitySystem);
    }
    // The blockable and parry parts are literals that mirror what Effect sets, so a change there
    // has to be repeated here. A null actor gives the caster "none".
    FString Reaction(const AActor* From) const
    {
        return QS::Printf("HitReactionTest.Shock caster %s dir %d blockable 1 parry 0.3", From ? From->GetName().c_str() : "none", int32(EWeaponSwingDirection::Left));
    }

    ACueTestCharacter* Caster = nullptr;
    ACueTestCharacter* Target = nullptr;
};
} // namespace

TEST_F(HitReactionTest, ATargetReactsOncePerHitWhateverTheEffectsDurationPolicy)
{
    struct FCase
    {
        const char* Name;
        EGameplayEffectDurationType Policy;
        float Duration;
        float Period;
        int32 AtApplication;
        int32 After3Seconds;
    };
    const FCase Cases[] = {
        {"instant: its execution only", EGameplayEffectDurationType::Instant, 0.0f, 0.0f, 1, 1},
        {"duration without period: its application", EGameplayEffectDurationType::HasDuration, 2.0f, 0.0f, 1, 1},
        {"infinite without period: its application", EGameplayEffectDurationType::Infinite, 0.0f, 0.0f, 1, 1},
        // Executed on application, then at 1, 2 and 3 seconds.
        {"periodic: each execution, not the application", EGameplayEffectDurationType::HasDuration, 3.5f, 1.0f, 1, 4},
    };
    for (const FCase& Case : Cases)
    {
        // All cases share one target, and the infinite effect of the third case is still active
        // during the fourth, so a late reaction from it would show up in that count.
        Target->Combat->Reactions.clear();
        Apply(Effect(Case.Policy, Case.Duration, Case.Period), Caster);
        EXPECT_EQ(int32(Target->Combat->Reactions.size()), Case.AtApplication) << Case.Name;
        // The frames must carry the periodic case past its execution at 3 seconds. Its duration of
        // 3.5 ends before one at 4 seconds could follow, so the total stays at 4.
        for (int32 Step = 0; Step < 181; ++Step)
        {
            Frame();
        }
        EXPECT_EQ(int32(Target->Combat->Reactions.size()), Case.After3Seconds) << Case.Name;
        // This also holds for an empty list, so the counts above are what prove that a reaction
        // came.
        EXPECT_THAT(Target->Combat->Reactions, testing::Each(Reaction(Caster))) << Case.Name;
    }
}

TEST_F(HitReactionTest, ATargetThatHitItselfReactsToNoCasterAndAnActorWithoutCombatNotAtAll)
{
    FGameplayEffectContextHandle Context = Target->AbilitySystem->MakeEffectContext();
    Context.AddInstigator(Target, Target);
    Target->AbilitySystem->ApplyGameplayEffectSpecToSelf(FGameplayEffectSpec(Effect(EGameplayEffectDurationType::Instant, 0.0f, 0.0f), Context));
    EXPECT_THAT(Target->Combat->Reactions, testing::ElementsAre(Reaction(nullptr)));

    // This comes after the check above, which still reads the component. From here on there is no
    // list to inspect, and the test passes by getting through the calls.
    Target->Combat = nullptr;
    Apply(Effect(EGameplayEffectDurationType::Instant, 0.0f, 0.0f), Caster);
    auto* Prop = World()->SpawnActor<ACueTestProp>();
    Prop->AbilitySystem->ApplyGameplayEffectSpecToSelf(FGameplayEffectSpec(Effect(EGameplayEffectDurationType::Instant, 0.0f, 0.0f), Prop->AbilitySystem->MakeEffectContext()));
    SUCCEED() << "no combat component: nothing to react";
}
