#pragma once
// A quest-type interactable that highlights a separate target actor (and, when asked, the actors attached to it).
// A target that is not loaded is polled every 0.25 s until it has begun play, and again after it streams out, so
// that its highlight returns with it. Game thread only.
#include "Core/Text.h"
#include "Framework/Actor.h"
#include "Framework/TimerManager.h"
#include "Object/SoftObjectPtr.h"

class UInteractableComponent;
class UQuestComponent;

class AQuestInteractionActor : public AActor
{
    QS_CLASS(AQuestInteractionActor, AActor)
public:
    static constexpr float TargetPollInterval = 0.25f;

    AQuestInteractionActor();

    // The root, of the quest type.
    UInteractableComponent* InteractableComponent = nullptr;
    UQuestComponent* QuestComponent = nullptr;
    // The actor whose meshes light up.
    TSoftObjectPtr<AActor> TargetHighlightActor;
    bool bHighlightAttachedToTarget = false;
    bool bHasCustomInteractionPrompt = false;
    FText CustomInteractionPrompt;
    bool IsWaitingForTarget() const { return bWaitingForTarget; }

    void BeginPlay() override;
    void EndPlay(EEndPlayReason Reason) override;

protected:
    void OnTargetHighlightEndPlay(AActor* Actor, EEndPlayReason Reason);

private:
    void AddTarget(AActor& Target);
    void StartTargetPoll();
    void PollTarget();

    bool bWaitingForTarget = false;
    FTimerHandle TargetPollTimer;
    TWeakObjectPtr<AActor> BoundTarget;
    FDelegateHandle TargetEndPlayHandle;
};
