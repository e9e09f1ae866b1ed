/*
 * Runs a sprint as an ability: it pushes a movement profile and optionally applies a stamina cost
 * effect, and holds both until something stops the sprint. Activation collects the forbidden tags,
 * checks CanSprint, commits, and then subscribes to the events that can stop it: empty stamina,
 * the sprint input tag going away on players, a hit or a crouch. EndAbility takes these pieces
 * down again through the handles stored at activation, then applies a follow-up effect. Prompts
 * are chosen by tag queries and shown on the player's HUD.
 */
#include "Abilities/SprintAbility.h"
#include "CharacterBaseAttributeSet.h"
#include "Characters/Player/PlayerConfigSettings.h"
#include "Characters/Player/PlayerInputConfig.h"
#include "Characters/QuillstoneCharacterMovement.h"
#include "Characters/QuillstonePlayerCharacter.h"
#include "Components/CombatComponentBase.h"
#include "GameFramework/QuillstoneGameModeBase.h"
#include "GameFramework/QuillstonePlayerControllerBase.h"
#include "Interfaces/PlayerCharacterInterfaces.h"
#include "UI/QuillstoneHUDBase.h"
#include "VantrelAbilityTags.h"
#include "VantrelCharacterTags.h"
#include "VantrelPlayerTags.h"
#include "Abilities/AbilitySystemComponent.h"
#include "Abilities/AbilityTask_WaitAttributeChangeThreshold.h"
#include "Abilities/AbilityTask_WaitGameplayTag.h"
#include "Abilities/GameplayEffect.h"
#include "Framework/World.h"
#include "Object/ClassRegistration.h"

QS_IMPLEMENT_STRUCT(FQSPromptQuery, "Quillstone", [](auto& S) {
    QS_PROPERTY(S, DisplayText);
    QS_PROPERTY(S, Query);
})
QS_IMPLEMENT_CLASS(USprintAbility, "Quillstone", [](auto& C) {
    QS_PROPERTY(C, SprintProfile);
    QS_PROPERTY(C, AdditionalForbiddenTags);
    QS_PROPERTY(C, bApplySprintCostEffect);
    QS_PROPERTY(C, PromptsArray);
    QS_PROPERTY(C, ActivationBlockedAllTags);
    QS_PROPERTY(C, ActivationBlockedQuery);
})

namespace
{
// Does nothing when the character has no ability system or the effect class is unset. OutHandle is
// then left as it was, so callers have to test the handle before they use it.
void ApplyOwnEffect(AQuillstoneCharacterBase* Character, TSubclassOf<UGameplayEffect> Effect, FActiveGameplayEffectHandle* OutHandle = nullptr)
{
    UAbilitySystemComponent* Abilities = Character ? Character->GetAbilitySystemComponent() : nullptr;
    const auto* Definition = Effect ? Cast<UGameplayEffect>(Effect->GetDefaultObject()) : nullptr;
    if (Abilities && Definition)
    {
        const FActiveGameplayEffectHandle Handle = Abilities->ApplyGameplayEffectSpecToSelf(FGameplayEffectSpec(Definition, Abilities->MakeEffectContext(), 1.0f));
        if (OutHandle)
        {
            *OutHandle = Handle;
        }
    }
}
} // namespace

USprintAbility::USprintAbility()
{
    AbilityTags.AddTag(TAG_Abilities_Sprint);
    ActivationRequiredTags.AddTag(TAG_Player_Input_MoveFast);
    AbilityTriggers.push_back(FAbilityTriggerData{TAG_Abilities_Sprint, EGameplayAbilityTriggerSource::GameplayEvent});
}

// Reads InstigatorCharacter and ForbiddenTags, so ActivateAbility has to fill both before calling
// it. Only player characters need the sprint input tag here; for others that test is skipped.
bool USprintAbility::CanSprint() const
{
    const AQuillstoneCharacterBase* Character = InstigatorCharacter.Get();
    const UAbilitySystemComponent* Abilities = Character ? Character->GetAbilitySystemComponent() : nullptr;
    if (!GetSprintProfile() || !Character || Character->bIsCrouched || !Abilities)
    {
        return false;
    }
    if (Cast<AQuillstonePlayerCharacter>(Character) && !Abilities->HasMatchingGameplayTag(TAG_Player_Input_MoveFast))
    {
        return false;
    }
    if (Abilities->HasAnyMatchingGameplayTags(ForbiddenTags))
    {
        return false;
    }
    // Blocks only when the character has all of these tags at once, whereas a single one from
    // ForbiddenTags is enough. The empty check is needed because an empty list counts as fully
    // matched and would refuse every sprint.
    if (!ActivationBlockedAllTags.IsEmpty() && Abilities->HasAllMatchingGameplayTags(ActivationBlockedAllTags))
    {
        return false;
    }
    if (!ActivationBlockedQuery.IsEmpty() && Abilities->MatchesGameplayTagQuery(ActivationBlockedQuery))
    {
        return false;
    }
    return Abilities->GetNumericAttribute(UCharacterBaseAttributeSet::GetStaminaAttribute()) > 0.0f;
}

void USprintAbility::ActivateAbility(FGameplayAbilitySpecHandle Handle, const FGameplayAbilityActorInfo* ActorInfo, const FGameplayEventData* TriggerEventData)
{
    AQuillstoneCharacterBase* Character = Cast<AQuillstoneCharacterBase>(ActorInfo ? ActorInfo->AvatarActor.Get() : nullptr);
    InstigatorCharacter = Character;
    const auto* CombatGetter = Cast<ICombatComponentGetterInterface>(Character);
    CombatComponent = CombatGetter ? CombatGetter->GetCombatComponent() : nullptr;
    ProfileHandle = -1;
    if (Character)
    {
        // Merged from the character's sprint and run blockers and this ability's own list.
        // EndAbility empties the container, so one character's tags do not carry over to the next
        // activation.
        ForbiddenTags.AppendTags(Character->SprintBlockingTags);
        ForbiddenTags.AppendTags(Character->RunBlockingTags);
        ForbiddenTags.AppendTags(AdditionalForbiddenTags);
    }
    if (!CanSprint())
    {
        UAbilitySystemComponent* Abilities = Character ? Character->GetAbilitySystemComponent() : nullptr;
        UWorld* World = Character ? Character->GetWorld() : nullptr;
        auto* GameMode = World ? World->GetAuthGameMode<AQuillstoneGameModeBase>() : nullptr;
        // Tells the game mode about a refused sprint while encumbered, even if another check
        // caused the refusal. The authoritative game mode exists only on the server, so clients
        // broadcast nothing.
        if (Abilities && GameMode && Abilities->HasMatchingGameplayTag(TAG_Character_Debuff_Encumbered))
        {
            GameMode->TriedSprintWhileOverEncumberedDelegate.Broadcast();
        }
        K2_EndAbility();
        return;
    }
    if (!CommitAbility(Handle, ActorInfo))
    {
        K2_EndAbility();
        return;
    }
    // Watches for stamina falling to 0 or below, the opposite of the condition CanSprint ends on.
    // From here on Character is known to be non-null, because CanSprint has passed.
    StaminaTask = UAbilityTask_WaitAttributeChangeThreshold::WaitForAttributeChangeWithComparisonThreshold(
        this, UCharacterBaseAttributeSet::GetStaminaAttribute(), EWaitAttributeChangeComparison::LessThanOrEqualTo, 0.0f, true);
    StaminaTask->OnChange.AddUObject(this, &USprintAbility::OnStaminaChanged);
    StaminaTask->ReadyForActivation();
    if (Cast<AQuillstonePlayerCharacter>(Character))
    {
        // Releasing the sprint input removes this tag, which ends the ability. Only players get
        // this task, matching the player-only test in CanSprint.
        TagRemovedTask = UAbilityTask_WaitGameplayTagRemoved::WaitGameplayTagRemove(this, TAG_Player_Input_MoveFast, nullptr, false);
        TagRemovedTask->Removed.AddUObject(this, &USprintAbility::K2_EndAbility);
        TagRemovedTask->ReadyForActivation();
    }
    if (UCombatComponentBase* Combat = CombatComponent.Get())
    {
        HitHandle = Combat->Events.OnHitReceived.AddUObject(this, &USprintAbility::OnHitReceived);
    }
    if (UQuillstoneCharacterMovement* Movement = Character->GetOstraCharacterMovement())
    {
        CrouchHandle = Movement->OnCrouched.AddUObject(this, &USprintAbility::OnCrouch);
    }
    if (bApplySprintCostEffect)
    {
        ApplyOwnEffect(Character, GetDefault<UPlayerConfigSettings>()->SprintCostEffect, &SprintCostEffectHandle);
    }
    // The returned handle is what EndAbility pops, so that it removes this profile and not one
    // pushed by something else. The value -1 stands for no profile.
    ProfileHandle = Character->PushMovementProfile(GetSprintProfile());
    Super::ActivateAbility(Handle, ActorInfo, TriggerEventData);
}

void USprintAbility::OnStaminaChanged(bool MatchesComparison, float NewValue)
{
    // Tests the value again, so a match reported with stamina still above 0 does not stop the
    // sprint. Written as a negation, the test also ends it if the value is not a number.
    if (MatchesComparison && !(NewValue > 0.0f))
    {
        K2_EndAbility();
    }
}

void USprintAbility::EndAbility(bool bWasCancelled)
{
    // Several triggers can ask for the end of the same sprint. Only the first gets through; a
    // second pass would apply SprintJustEndedEffect again.
    if (!IsActive())
    {
        return;
    }
    AQuillstoneCharacterBase* Character = InstigatorCharacter.Get();
    if (Character)
    {
        if (bApplySprintCostEffect && SprintCostEffectHandle.IsValid())
        {
            if (UAbilitySystemComponent* Abilities = Character->GetAbilitySystemComponent())
            {
                // -1 removes all stacks of the cost effect, so no stamina drain outlives the
                // sprint.
                Abilities->RemoveActiveGameplayEffect(SprintCostEffectHandle, -1);
            }
        }
        SprintCostEffectHandle.Invalidate();
        Character->PopMovementProfile(ProfileHandle);
        ProfileHandle = -1;
        if (UQuillstoneCharacterMovement* Movement = CrouchHandle.IsValid() ? Character->GetOstraCharacterMovement() : nullptr)
        {
            Movement->OnCrouched.Remove(CrouchHandle);
        }
        CrouchHandle.Reset();
        // Either task can be null: the tag task is created for players only. A task that has
        // already ended is skipped.
        for (UAbilityTask* Task : {static_cast<UAbilityTask*>(StaminaTask), static_cast<UAbilityTask*>(TagRemovedTask)})
        {
            if (Task && Task->IsActive())
            {
                Task->EndTask();
            }
        }
        if (UCombatComponentBase* Combat = CombatComponent.Get())
        {
            Combat->Events.OnHitReceived.Remove(HitHandle);
        }
        HitHandle.Reset();
        ShowPrompt(false);
    }
    ForbiddenTags = FGameplayTagContainer();
    if (Character)
    {
        // No handle is kept, so nothing here removes this effect again; how long it lasts is up to
        // its own definition.
        ApplyOwnEffect(Character, GetDefault<UPlayerConfigSettings>()->SprintJustEndedEffect);
    }
    Super::EndAbility(bWasCancelled);
}

void USprintAbility::ShowPrompt(bool bShow)
{
    AQuillstoneCharacterBase* Character = InstigatorCharacter.Get();
    auto* Controller = Character ? Cast<AQuillstonePlayerControllerBase>(Character->GetController()) : nullptr;
    auto* HUD = Controller ? Cast<AQuillstoneHUDBase>(Controller->GetHUD()) : nullptr;
    // With no prompts configured the HUD is left untouched, even on hide, so a prompt set by
    // something else stays. A non-null HUD also proves that Character is non-null for the lines
    // below.
    if (PromptsArray.empty() || !HUD)
    {
        return;
    }
    const UAbilitySystemComponent* Abilities = Character->GetAbilitySystemComponent();
    if (bShow)
    {
        for (const FQSPromptQuery& Prompt : PromptsArray)
        {
            // The first matching entry wins, and an empty query matches at once. An entry without
            // a query therefore belongs last, as the default; entries after it are not reached. If
            // nothing matches, the code falls through and switches the prompt off.
            if (Prompt.Query.IsEmpty() || (Abilities && Abilities->MatchesGameplayTagQuery(Prompt.Query)))
            {
                const UPlayerInputConfig* Input = Controller->PlayerInputConfig;
                HUD->SetInputPromptEnabled(true, FActionPrompt{Input ? Input->SprintInputAction : nullptr, 0}, Prompt.DisplayText, FActionPrompt{}, FText());
                return;
            }
        }
    }
    HUD->SetInputPromptEnabled(false, FActionPrompt{}, FText(), FActionPrompt{}, FText());
}
