/*
 * Lets a quest wait on the player's focus mode, as a state (IsActive, IsNotActive) read from the
 * character at evaluation, or as a change (Enter, Exit) remembered in bLatched. BeginEvaluation
 * binds the started or the ended event to suit the kind; its handler latches a change and wakes
 * the owner. EndEvaluation clears the latch and the binding.
 */
#include "Quest/Conditions/QuestConditionFocusModeType.h"

#include "Characters/QuillstonePlayerCharacter.h"
#include "Framework/GameplayStatics.h"
#include "Framework/World.h"
#include "Object/ClassRegistration.h"
#include "Quest/Conditions/QuestConditionCheck.h"

QS_IMPLEMENT_CLASS(UQuestConditionFocusModeType, "Quillstone", [](auto& C) { QS_PROPERTY(C, ConditionType); })

namespace
{
AQuillstonePlayerCharacter* PlayerCharacterOf(UWorld* World) { return World ? Cast<AQuillstonePlayerCharacter>(UGameplayStatics::GetPlayerPawn(World, 0)) : nullptr; }
} // namespace

bool UQuestConditionFocusModeType::EvaluateCondition() const
{
    if (!IsStateKind())
    {
        // Unknown stays false even if ForceEvaluatingConditionToTrue has set the latch.
        return ConditionType != EFocusModeConditionType::Unknown && bLatched;
    }
    const AQuillstonePlayerCharacter* Player = PlayerCharacterOf(QuestConditionWorld(*this));
    const bool bActive = Player && Player->IsInFocusMode();
    // A missing player counts as not in focus mode, so IsNotActive holds without one.
    return ConditionType == EFocusModeConditionType::IsActive ? bActive : !bActive;
}

void UQuestConditionFocusModeType::ForceEvaluatingConditionToTrue()
{
    if (!IsStateKind())
    {
        bLatched = true;
    }
}

void UQuestConditionFocusModeType::ForceEvaluatingConditionToFalse()
{
    if (!IsStateKind())
    {
        bLatched = false;
    }
}

void UQuestConditionFocusModeType::BeginEvaluation(FQuestRunContext& Context, UQuestGraphInstance*)
{
    AQuillstonePlayerCharacter* Player = PlayerCharacterOf(Context.World ? Context.World : QuestConditionWorld(*this));
    // A second call while bound must not add a binding, since its handle would replace the one
    // Unbind needs.
    if (!Player || BoundPlayer.IsValid())
    {
        return;
    }
    BoundPlayer = Player;
    using enum EFocusModeConditionType;
    if (ConditionType == IsActive || ConditionType == Enter)
    {
        EnteredHandle = Player->GetEvents().OnFocusModeStarted.AddUObject(this, &ThisClass::OnFocusModeEntered);
    }
    if (ConditionType == IsNotActive || ConditionType == Exit)
    {
        ExitedHandle = Player->GetEvents().OnFocusModeEnded.AddUObject(this, &ThisClass::OnFocusModeExited);
    }
}

void UQuestConditionFocusModeType::EndEvaluation(FQuestRunContext&)
{
    // A latch left set would satisfy the next wait without a new change.
    bLatched = false;
    Unbind();
}

void UQuestConditionFocusModeType::Unbind()
{
    if (AQuillstonePlayerCharacter* Player = BoundPlayer.Get())
    {
        // At most one of the two handles was set by BeginEvaluation; removing both spares a look
        // at ConditionType.
        Player->GetEvents().OnFocusModeStarted.Remove(EnteredHandle);
        Player->GetEvents().OnFocusModeEnded.Remove(ExitedHandle);
    }
    BoundPlayer.Reset();
    EnteredHandle.Reset();
    ExitedHandle.Reset();
}

void UQuestConditionFocusModeType::OnFocusModeEntered()
{
    if (ConditionType == EFocusModeConditionType::Enter)
    {
        // Latched before the wake below, so an evaluation made during the wake already sees it.
        // IsActive needs only the wake, as it reads the character.
        bLatched = true;
    }
    if (ConditionType == EFocusModeConditionType::IsActive || ConditionType == EFocusModeConditionType::Enter)
    {
        WakeConditionOwner(*this);
    }
}

void UQuestConditionFocusModeType::OnFocusModeExited()
{
    if (ConditionType == EFocusModeConditionType::Exit)
    {
        bLatched = true;
    }
    if (ConditionType == EFocusModeConditionType::IsNotActive || ConditionType == EFocusModeConditionType::Exit)
    {
        WakeConditionOwner(*this);
    }
}
