// What a shadowstep costs: the shadowstep component's action in combat and out of it, scaled by the caster's
// multiplier, which makes the step free only out of combat when it is 0; and the execution ability's refusal.
#include "Abilities/AbilitySystemComponent.h"
#include "CombatDoubles.h"
#include "Characters/HumanoidCharacter.h"
#include "Characters/Components/SynchronisedAnimationComponent.h"
#include "Animation/SkeletalMeshComponent.h"
#include "Animation/AnimSequence.h"
#include "Animation/AnimMontage.h"
#include "Animation/AnimInstance.h"
#include "Abilities/GameplayEffect.h"
#include "Abilities/GameplayEffectSpec.h"
#include "Abilities/GameplayAbilitySpec.h"
#include "Abilities/Shadowstep/MMC_ShadowstepAbilityCost.h"
#include "Abilities/Shadowstep/ShadowstepExecutionAbility.h"
#include "Characters/Components/QSCharacterShadowstepComponent.h"
#include "Characters/QuillstoneCharacterBase.h"
#include "Content/DataTable.h"
#include "Data/CombatAction.h"
#include "EngineTestFixture.h"
#include "GameFrameworkDoubles.h"
#include "Object/Class.h"
#include "ServiceDoubles.h"
#include "Settings/CombatConfig.h"
#include "VampireAttributeSet.h"
#include "VantrelAbilityTags.h"
#include "VantrelPlayerTags.h"

#include <gmock/gmock.h>

#include <gtest/gtest.h>

// Runs the shadowstep's cost calculation against a real ability system, and sends the execution
// ability its gameplay event. SetUp builds a cost table with 30 for the combat action and 12 for
// the other, and hands it to the combat double, whose bInCombat flag the cost test flips. Cost
// then writes the multiplier and returns the calculated magnitude. The execution tests share the
// player but judge by the ability's end notifications and the doubles' call log.
class ShadowstepCostTest : public FEngineTest
{
protected:
    void SetUp() override
    {
        // The doubles go in before the base set-up and come out after the base tear-down, so the
        // combat double is there for the whole life of the world.
        FServiceDoubles::Install({UTestCombat::StaticClass()}, {UCombatSubsystem::StaticClass()});
        FEngineTest::SetUp();
        Player = World()->SpawnActor<AQuillstoneCharacterBase>(nullptr, FTransform(FVector(0, 0, 3000)));
        Abilities = Player->GetAbilitySystemComponent();
        // A fatal failure in SetUp makes googletest skip the test body, so no test runs with a
        // null ability system.
        ASSERT_NE(Abilities, nullptr);
        // The set is added only if the character did not bring one, so that two sets do not hold
        // the same multiplier.
        if (!Abilities->HasAttributeSetForAttribute(UVampireAttributeSet::GetShadowstepStaminaCostMultiplierAttribute()))
        {
            Abilities->AddAttributeSetSubobject(NewObject<UVampireAttributeSet>(Player));
        }
        Shadowstep = Cast<UQSCharacterShadowstepComponent>(Player->AddComponentByClass(UQSCharacterShadowstepComponent::StaticClass()));
        auto* Config = NewObject<UCombatConfig>(World());
        Config->CombatActionStaminaCosts = NewObject<UDataTable>(Config);
        Config->CombatActionStaminaCosts->SetRowStruct(FCombatActionStaminaCost::StaticStruct());
        // The row names have to match those passed to MakeAction below. The two costs differ so
        // that a result shows which action was used.
        for (const auto& [Row, Cost] : {std::pair{"Combat", 30.0f}, std::pair{"Explore", 12.0f}})
        {
            FCombatActionStaminaCost Entry;
            Entry.StaminaCost = Cost;
            Config->CombatActionStaminaCosts->AddRow(FName(Row), Entry);
        }
        Combat()->CombatConfig = Config;
        Shadowstep->CombatAction = MakeAction("Combat");
        Shadowstep->OutOfCombatAction = MakeAction("Explore");
    }
    void TearDown() override
    {
        FEngineTest::TearDown();
        FServiceDoubles::Uninstall();
    }
    UCombatAction* MakeAction(const char* Row) const
    {
        auto* Action = NewObject<UCombatAction>(World());
        // The handle is reached through reflection, so the string has to stay equal to the name of
        // the property in UCombatAction.
        UCombatAction::StaticClass()->FindPropertyByName("StaminaCostsTableRowHandle")->ValuePtr<FStaminaCostsTableRowHandle>(Action)->RowName = FName(Row);
        return Action;
    }
    // Writes the multiplier as the attribute's base value, builds a throwaway effect whose one
    // modifier is computed by the cost class, and asks that class for the magnitude directly. The
    // effect is not applied, so nothing is spent and calls can follow one another; each overwrites
    // the multiplier of the last.
    float Cost(float Multiplier) const
    {
        Abilities->SetNumericAttributeBase(UVampireAttributeSet::GetShadowstepStaminaCostMultiplierAttribute(), Multiplier);
        auto* Effect = NewObject<UGameplayEffect>(World());
        FGameplayModifierInfo Info{UVampireAttributeSet::GetShadowstepStaminaCostMultiplierAttribute(), EGameplayModOp::AddBase};
        Info.ModifierMagnitude.MagnitudeCalculationType = EGameplayEffectMagnitudeCalculation::CustomCalculationClass;
        Info.ModifierMagnitude.CustomMagnitude.CalculationClassMagnitude = UMMC_ShadowstepAbilityCost::StaticClass();
        Effect->Modifiers.push_back(Info);
        // The context comes from the player's ability system, which ties the spec to the caster
        // whose multiplier was just written.
        const FGameplayEffectSpec Spec(Effect, Abilities->MakeEffectContext(), 1.0f);
        return GetDefault<UMMC_ShadowstepAbilityCost>()->CalculateBaseMagnitude(Spec);
    }
    UTestCombat* Combat() const { return World()->GetSubsystem<UTestCombat>(); }

    AQuillstoneCharacterBase* Player = nullptr;
    UAbilitySystemComponent* Abilities = nullptr;
    UQSCharacterShadowstepComponent* Shadowstep = nullptr;
};

// Of the six rows, 0.5 in combat gives 30 x 0.5 = 15 and 2 out of combat gives 12 x 2 = 24. A
// multiplier of 0 gives 0 out of combat but the full 30 in combat, the one row where the plain
// product is not the answer.
TEST_F(ShadowstepCostTest, TheActionOfTheCombatStateIsScaledByTheMultiplierExceptAZeroOneInCombat)
{
    struct FCase
    {
        bool bInCombat;
        float Multiplier;
        float Expected;
    };
    const FCase Cases[] = {{true, 1.0f, 30.0f}, {false, 1.0f, 12.0f}, {true, 0.5f, 15.0f}, {false, 2.0f, 24.0f}, {true, 0.0f, 30.0f}, {false, 0.0f, 0.0f}};
    for (const FCase& Case : Cases)
    {
        Combat()->bInCombat = Case.bInCombat;
        EXPECT_FLOAT_EQ(Cost(Case.Multiplier), Case.Expected) << (Case.bInCombat ? "in combat x" : "out of combat x") << Case.Multiplier;
    }
}

// The execution needs a living humanoid victim and the avatar's paired animation: without them it ends at once,
// cancelled, and nobody dies.
TEST_F(ShadowstepCostTest, AnExecutionThatCannotRunEndsCancelledAtOnce)
{
    Abilities->AddLooseGameplayTag(TAG_Player_IsVampire);
    Abilities->GiveAbility(FGameplayAbilitySpec(UShadowstepExecutionAbility::StaticClass()));
    std::vector<bool> Cancelled;
    Abilities->OnAbilityEnded.AddLambda([&](const FAbilityEndedData& Ended) { Cancelled.push_back(Ended.bWasCancelled); });
    auto* Victim = World()->SpawnActor<ACharacter>(nullptr, FTransform(FVector(100, 0, 3000)));
    FGameplayEventData Payload;
    Payload.Target = Victim;
    // The returned 1 says that one ability was triggered, so the refusal comes from the running
    // ability and not from a failed activation.
    EXPECT_EQ(Abilities->HandleGameplayEvent(TAG_Abilities_ShadowstepExecution, &Payload), 1);
    EXPECT_THAT(Cancelled, testing::ElementsAre(true)) << "a victim that is no humanoid";
    // A payload without a target is the second reason to refuse. The list is not cleared in
    // between, so its second entry belongs to this event.
    FGameplayEventData NoTarget;
    Abilities->HandleGameplayEvent(TAG_Abilities_ShadowstepExecution, &NoTarget);
    EXPECT_THAT(Cancelled, testing::ElementsAre(true, true));
}

TEST_F(ShadowstepCostTest, AnExecutionPlaysThePairOnALivingHumanoidKillsItAndEndsWithThePair)
{
    Abilities->AddLooseGameplayTag(TAG_Player_IsVampire);
    Player->GetMesh()->SetAnimInstance(NewObject<UAnimInstance>(Player->GetMesh()));
    Player->AddComponentByClass(USynchronisedAnimationComponent::StaticClass());
    Player->AddComponentByClass(UTestNPCCombat::StaticClass());
    const FGameplayAbilitySpecHandle Handle = Abilities->GiveAbility(FGameplayAbilitySpec(UShadowstepExecutionAbility::StaticClass()));
    // The montages below are set on the instance that the grant created, because that is the
    // object the event will run.
    auto* Execution = Cast<UShadowstepExecutionAbility>(Abilities->FindAbilitySpecFromHandle(Handle)->GetPrimaryInstance());
    ASSERT_NE(Execution, nullptr);
    // Builds a montage of one second with a single slot track that plays a one-second sequence
    // from its start. The length matters to the tick at the end of the test.
    const auto Pair = [this] {
        auto* Sequence = NewObject<UAnimSequence>(World());
        Sequence->SequenceLength = 1.0f;
        auto* Montage = NewObject<UAnimMontage>(World());
        Montage->SequenceLength = 1.0f;
        Montage->SlotAnimTracks.push_back(FSlotAnimationTrack{FName("DefaultSlot"), {FAnimSegment{Sequence, 0.0f, 0.0f, 1.0f}}});
        return Montage;
    };
    Execution->InstigatorMontage = Pair();
    Execution->TargetMontage = Pair();
    auto* Victim = World()->SpawnActor<AHumanoidCharacter>(nullptr, FTransform(FVector(100, 0, 3000)));
    Victim->GetMesh()->SetAnimInstance(NewObject<UAnimInstance>(Victim->GetMesh()));
    // The victim needs a combat component to count as alive and to record the kill, so one is
    // added if the character has none.
    if (!Victim->FindComponentByClass<UCombatComponentBase>())
    {
        Victim->AddComponentByClass(UTestNPCCombat::StaticClass());
    }
    std::vector<bool> Cancelled;
    Abilities->OnAbilityEnded.AddLambda([&](const FAbilityEndedData& Ended) { Cancelled.push_back(Ended.bWasCancelled); });
    // The log is shared by the doubles, so it is emptied just before the event to keep calls from
    // the set-up out of the Kill check.
    DoubleCalls().clear();
    FGameplayEventData Payload;
    Payload.Target = Victim;
    EXPECT_EQ(Abilities->HandleGameplayEvent(TAG_Abilities_ShadowstepExecution, &Payload), 1);
    ASSERT_TRUE(Execution->IsActive()) << "a living humanoid and the paired animation";
    EXPECT_THAT(DoubleCalls(), testing::Contains(Victim->GetName() + " Kill"));
    // 1.2 seconds outlast the one-second pair, with 0.2 to spare for its end to reach the ability.
    Loop.TickSeconds(1.2);
    EXPECT_FALSE(Execution->IsActive());
    EXPECT_EQ(Cancelled.size(), 1u) << "ended once, with the pair";
}

