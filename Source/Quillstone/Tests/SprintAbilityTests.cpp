/*
 * Tests the sprint ability on a spawned NPC: its start, the drain until stamina is gone, forbidden
 * tags and the crouch binding. The fixture puts marker effects into the player settings, so a test
 * can count by class what the ability has applied or removed, then grants the ability and keeps
 * its instance. The tests drive that instance through the ability system, by activating the
 * handle, changing stamina or crouching, and read the outcome from the movement profile, the
 * effect counts and the ability's own fields.
 */
#include "Abilities/SprintAbility.h"
#include "CharacterBaseAttributeSet.h"
#include "Character/OstraCharacterMovementProfile.h"
#include "Characters/Player/PlayerConfigSettings.h"
#include "Characters/QuillstoneCharacterBase.h"
#include "Characters/QuillstoneCharacterMovement.h"
#include "EngineTestFixture.h"
#include "VantrelPlayerTags.h"
#include "Abilities/AbilitySystemComponent.h"
#include "Abilities/GameplayEffect.h"
#include "Object/ClassRegistration.h"

#include <gtest/gtest.h>

namespace
{
// Infinite duration keeps an applied marker on the ability system until something removes it, so a
// count of 0 or 1 shows what the ability has done so far. Counting goes by class, hence a separate
// class for the cost and for the end.
#define SPRINT_TEST_MARKER_EFFECT(Name)                                                                                \
    class Name : public UGameplayEffect                                                                                \
    {                                                                                                                  \
        QS_CLASS(Name, UGameplayEffect)                                                                                \
    public:                                                                                                            \
        Name() { DurationPolicy = EGameplayEffectDurationType::Infinite; }                                             \
    };
SPRINT_TEST_MARKER_EFFECT(USprintTestCostEffect)
SPRINT_TEST_MARKER_EFFECT(USprintTestJustEndedEffect)

class USprintTestAbility : public USprintAbility
{
    QS_CLASS(USprintTestAbility, USprintAbility)
};

class ASprintTestNpc : public AQuillstoneCharacterBase
{
    QS_CLASS(ASprintTestNpc, AQuillstoneCharacterBase)
};
} // namespace

QS_IMPLEMENT_CLASS(USprintTestCostEffect, "QuillstoneTests")
QS_IMPLEMENT_CLASS(USprintTestJustEndedEffect, "QuillstoneTests")
QS_IMPLEMENT_CLASS(USprintTestAbility, "QuillstoneTests")
QS_IMPLEMENT_CLASS(ASprintTestNpc, "QuillstoneTests")

namespace
{
class SprintAbilityTest : public FEngineTest
{
protected:
    void SetUp() override
    {
        // Changed before the base fixture sets up, so whatever is started there or spawned later
        // already finds the markers.
        UPlayerConfigSettings* Settings = ChangeDefaults<UPlayerConfigSettings>();
        Settings->SprintCostEffect = USprintTestCostEffect::StaticClass();
        Settings->SprintJustEndedEffect = USprintTestJustEndedEffect::StaticClass();
        FEngineTest::SetUp();
        Npc = World()->SpawnActor<ASprintTestNpc>();
        Abilities = Npc->GetAbilitySystemComponent();
        // No input drives the NPC, so the tag is given by hand. No test takes it away again, so
        // where a sprint ends here, something else ended it.
        Abilities->AddLooseGameplayTag(TAG_Player_Input_MoveFast);
        Abilities->SetNumericAttributeBase(UCharacterBaseAttributeSet::GetMaxStaminaAttribute(), 100.0f);
        Abilities->SetNumericAttributeBase(UCharacterBaseAttributeSet::GetStaminaAttribute(), 50.0f);
        Handle = Abilities->GiveAbility(FGameplayAbilitySpec(USprintTestAbility::StaticClass()));
        // Fetched before the first activation, and the same object serves the later ones, so state
        // left over from one sprint would show in the next.
        Sprint = Cast<USprintAbility>(Abilities->FindAbilitySpecFromHandle(Handle)->GetPrimaryInstance());
        Sprint->SprintProfile = NewObject<UOstraCharacterMovementProfile>();
    }
    // The null instigator means no filter: active effects of class T count whoever applied them.
    template <typename T>
    int32 Count() const
    {
        return Abilities->GetGameplayEffectCount(T::StaticClass(), nullptr);
    }
    ASprintTestNpc* Npc = nullptr;
    UAbilitySystemComponent* Abilities = nullptr;
    FGameplayAbilitySpecHandle Handle;
    USprintAbility* Sprint = nullptr;
};

TEST_F(SprintAbilityTest, SprintingPushesTheProfileAndDrainsUntilStaminaIsGone)
{
    ASSERT_TRUE(Abilities->TryActivateAbility(Handle));
    EXPECT_TRUE(Sprint->IsActive());
    EXPECT_EQ(Npc->GetOstraCharacterMovement()->GetTopMovementProfile(), Sprint->SprintProfile);
    EXPECT_EQ(Count<USprintTestCostEffect>(), 1);
    EXPECT_EQ(Sprint->TagRemovedTask, nullptr) << "no input to wait for on an NPC";
    // Calls the handler directly while the attribute stays at 50, so this shows just that a
    // positive value does not end the sprint.
    Sprint->OnStaminaChanged(true, 5.0f);
    EXPECT_TRUE(Sprint->IsActive()) << "stamina left";
    // This change goes through the attribute, so the ability must be listening to it. No frame
    // runs before the checks: profile, cost effect and tags have to be undone within this call.
    Abilities->SetNumericAttributeBase(UCharacterBaseAttributeSet::GetStaminaAttribute(), 0.0f);
    EXPECT_FALSE(Sprint->IsActive());
    EXPECT_EQ(Npc->GetOstraCharacterMovement()->GetTopMovementProfile(), nullptr);
    EXPECT_EQ(Count<USprintTestCostEffect>(), 0);
    EXPECT_EQ(Count<USprintTestJustEndedEffect>(), 1);
    EXPECT_TRUE(Sprint->ForbiddenTags.IsEmpty());
}

TEST_F(SprintAbilityTest, WithoutStaminaOrWithAForbiddenTagTheSprintEndsAtOnce)
{
    Abilities->SetNumericAttributeBase(UCharacterBaseAttributeSet::GetStaminaAttribute(), 0.0f);
    // The result is not checked, because the ability may start and end inside the call. The
    // just-ended effect counted below tells that from a refused start.
    Abilities->TryActivateAbility(Handle);
    EXPECT_FALSE(Sprint->IsActive());
    EXPECT_EQ(Sprint->StaminaTask, nullptr);
    EXPECT_EQ(Count<USprintTestJustEndedEffect>(), 1);

    Abilities->SetNumericAttributeBase(UCharacterBaseAttributeSet::GetStaminaAttribute(), 50.0f);
    // Stamina is back at 50, so what stops this attempt is the tag, which must be both listed on
    // the ability and present on its owner.
    Sprint->AdditionalForbiddenTags.AddTag(TAG_Player_IsVampire);
    Abilities->AddLooseGameplayTag(TAG_Player_IsVampire);
    Abilities->TryActivateAbility(Handle);
    EXPECT_FALSE(Sprint->IsActive());
    Abilities->RemoveLooseGameplayTag(TAG_Player_IsVampire);
    ASSERT_TRUE(Abilities->TryActivateAbility(Handle));
    EXPECT_EQ(Sprint->ForbiddenTags.Num(), Npc->SprintBlockingTags.Num() + Npc->RunBlockingTags.Num() + 1) << "rebuilt, not added to";
}
TEST_F(SprintAbilityTest, CrouchingEndsTheSprintAndEveryEndDropsTheCrouchBinding)
{
    auto* Movement = Npc->GetOstraCharacterMovement();
    Movement->SetMovementMode(EMovementMode::MOVE_Walking);
    // The delegate may have other listeners, so the test compares against this count instead of
    // zero.
    const int32 Before = Movement->OnCrouched.Num();
    ASSERT_TRUE(Abilities->TryActivateAbility(Handle));
    EXPECT_EQ(Movement->OnCrouched.Num(), Before + 1);
    Movement->Crouch();
    ASSERT_TRUE(Npc->bIsCrouched);
    EXPECT_FALSE(Sprint->IsActive());
    EXPECT_EQ(Count<USprintTestJustEndedEffect>(), 1);
    EXPECT_EQ(Movement->OnCrouched.Num(), Before);

    Movement->UnCrouch();
    ASSERT_TRUE(Abilities->TryActivateAbility(Handle));
    // No crouch event takes part in this end, so the unbinding has to sit in the path shared by
    // all ends and not in the crouch handler.
    Sprint->K2_EndAbility();
    EXPECT_EQ(Movement->OnCrouched.Num(), Before) << "an end by other means unbinds too";
}
} // namespace
