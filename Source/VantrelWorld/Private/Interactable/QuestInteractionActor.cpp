/*
 * Makes a quest interactable highlight another actor in the world and optionally show its own
 * prompt text. BeginPlay either adds the target at once or, when the reference names an actor that
 * is not there yet, starts a repeating timer that looks for it. AddTarget then listens for the
 * target's end of play, which can start the search again, so the actor moves between waiting and
 * bound. EndPlay undoes the timer, the target binding and the prompt.
 */
#include "Interactable/QuestInteractionActor.h"
#include "Core/Log.h"
#include "Focusable/InteractableComponent.h"
#include "Framework/World.h"
#include "Object/ClassRegistration.h"
#include "QuestComponent.h"

#include <algorithm>

QS_IMPLEMENT_CLASS(AQuestInteractionActor, "VantrelWorld", [](auto& C) {
    QS_PROPERTY(C, InteractableComponent);
    QS_PROPERTY(C, QuestComponent);
    QS_PROPERTY(C, TargetHighlightActor);
    QS_PROPERTY(C, bHighlightAttachedToTarget);
    QS_PROPERTY(C, bHasCustomInteractionPrompt);
    QS_PROPERTY(C, CustomInteractionPrompt);
})

AQuestInteractionActor::AQuestInteractionActor()
{
    InteractableComponent = CreateDefaultSubobject<UInteractableComponent>("InteractableComponent");
    InteractableComponent->InteractableType = EInteractableType::Quest;
    SetRootComponent(InteractableComponent);
    QuestComponent = CreateDefaultSubobject<UQuestComponent>("Quest");
}

void AQuestInteractionActor::AddTarget(AActor& Target)
{
    std::vector<AActor*>& Extra = InteractableComponent->ExtraActorsToHighlight;
    Extra.push_back(&Target);
    if (bHighlightAttachedToTarget)
    {
        // The array is handed on with the target already in it, so the attached actors join the
        // same highlight list.
        Target.GetAttachedActors(Extra, false, true);
    }
    // A target that streams out is waited for again.
    BoundTarget = &Target;
    TargetEndPlayHandle = Target.OnEndPlay.AddUObject(this, &ThisClass::OnTargetHighlightEndPlay);
}

void AQuestInteractionActor::BeginPlay()
{
    // Before the base, so that the interactable gathers its targets with the target among them.
    if (AActor* Target = TargetHighlightActor.Get(); IsValid(Target))
    {
        AddTarget(*Target);
    }
    else if (!TargetHighlightActor.IsNull())
    {
        // The reference is set but resolves to no valid actor yet, so this is a wait and not a
        // setup mistake.
        StartTargetPoll();
    }
    else
    {
        const FText Diagnostic = FText::AsLocalizable("VantrelInteractables", "NoHighlightTarget", "Quest interactable has no target highlight actor set");
        QS_LOG(LogCore, Warning, "%s: %s", GetName().c_str(), Diagnostic.ToString().c_str());
    }
    if (bHasCustomInteractionPrompt && !CustomInteractionPrompt.IsEmpty())
    {
        // The text is read when the prompt is asked for, so a later change to
        // CustomInteractionPrompt shows without binding again.
        InteractableComponent->PromptOverride = TDelegate<bool(FText&)>::CreateWeakLambda(this, [this](FText& Out) {
            Out = CustomInteractionPrompt;
            return true;
        });
    }
    Super::BeginPlay();
}

void AQuestInteractionActor::StartTargetPoll()
{
    bWaitingForTarget = true;
    if (UWorld* World = GetWorld())
    {
        World->GetTimerManager().SetTimer(TargetPollTimer, this, &ThisClass::PollTarget, TargetPollInterval, true);
    }
}

void AQuestInteractionActor::PollTarget()
{
    AActor* Target = TargetHighlightActor.Get();
    // Being found is not enough: a target that has not begun play is left for the next tick of the
    // timer.
    if (!IsValid(Target) || !Target->HasActorBegunPlay())
    {
        return;
    }
    bWaitingForTarget = false;
    AddTarget(*Target);
    // The base BeginPlay has already run by now, so the late target needs its own gather and
    // refresh.
    InteractableComponent->GatherHighlightTargets();
    InteractableComponent->RefreshHighlight(true);
    GetWorld()->GetTimerManager().ClearTimer(TargetPollTimer);
}

void AQuestInteractionActor::OnTargetHighlightEndPlay(AActor* Actor, EEndPlayReason Reason)
{
    if (Actor)
    {
        Actor->OnEndPlay.Remove(TargetEndPlayHandle);
    }
    TargetEndPlayHandle.Reset();
    BoundTarget.Reset();
    std::erase(InteractableComponent->ExtraActorsToHighlight, Actor);
    // Only a target removed from the world is searched for again; any other reason ends the wait
    // for good.
    if (Reason == EEndPlayReason::RemovedFromWorld)
    {
        StartTargetPoll();
    }
}

void AQuestInteractionActor::EndPlay(EEndPlayReason Reason)
{
    if (UWorld* World = GetWorld())
    {
        World->GetTimerManager().ClearTimer(TargetPollTimer);
    }
    if (AActor* Target = BoundTarget.Get())
    {
        Target->OnEndPlay.Remove(TargetEndPlayHandle);
    }
    TargetEndPlayHandle.Reset();
    // An override bound by another object is left in place.
    if (InteractableComponent && InteractableComponent->PromptOverride.IsBoundToObject(this))
    {
        InteractableComponent->PromptOverride.Unbind();
    }
    Super::EndPlay(Reason);
}
