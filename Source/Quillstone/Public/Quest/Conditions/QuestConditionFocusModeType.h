#pragma once
// Waits on the player's focus mode: whether it runs (IsActive, IsNotActive: computed), or for it to be entered or
// left (Enter, Exit: latched on the condition, final, and true from then on until the wait ends, even after the
// mode changes back). Without a controller; nothing is watched when the first player's pawn is not the player
// character as the wait starts. Game thread only.
#include "Conditions/QuestConditionType.h"
#include "Core/Delegate.h"
#include "Object/WeakObjectPtr.h"

class AQuillstonePlayerCharacter;

QS_ENUM(EFocusModeConditionType, uint8, Unknown = 0, IsActive = 1, IsNotActive = 2, Enter = 3, Exit = 4)

class UQuestConditionFocusModeType : public UQuestConditionType
{
    QS_CLASS(UQuestConditionFocusModeType, UQuestConditionType)
public:
    bool IsFinal() const override { return !IsStateKind(); }
    bool EvaluateCondition() const override;
    // The latched kinds only.
    void ForceEvaluatingConditionToTrue() override;
    void ForceEvaluatingConditionToFalse() override;
    // Binds the entered notification (IsActive, Enter) or the exited one (IsNotActive, Exit), once.
    void BeginEvaluation(FQuestRunContext& Context, UQuestGraphInstance* GraphInstance) override;
    // Clears the latch and unbinds.
    void EndEvaluation(FQuestRunContext& Context) override;
    void OnFocusModeEntered();
    void OnFocusModeExited();

    EFocusModeConditionType ConditionType = EFocusModeConditionType::IsActive;

private:
    bool IsStateKind() const { return ConditionType == EFocusModeConditionType::IsActive || ConditionType == EFocusModeConditionType::IsNotActive; }
    void Unbind();

    bool bLatched = false;
    TWeakObjectPtr<AQuillstonePlayerCharacter> BoundPlayer;
    FDelegateHandle EnteredHandle;
    FDelegateHandle ExitedHandle;
};
