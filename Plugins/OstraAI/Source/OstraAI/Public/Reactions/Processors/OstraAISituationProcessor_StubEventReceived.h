#pragma once
// Reacts to one AI event: the event's recipient reacts, or, with an instigator tag, every registered agent within
// activation distance of a recipient that carries the tag reacts to it, nearest first. With bPostboneInCutscenes,
// matching events that arrive during a cinematic dialogue are held and replayed 1.0 s after it finished, unless it
// finished keeping its state (then the hold goes on until a dialogue finishes without). Game thread only.
#include "OstraAIEvent.h"
#include "Reactions/OstraAISituationProcessor.h"
#include "Core/Delegate.h"
#include "Framework/TimerManager.h"

#include <vector>

class UCinematicDialogue;
class UCinematicSubsystem;

class UOstraAISituationProcessor_StubEventReceived : public UOstraAISituationProcessor
{
    QS_CLASS(UOstraAISituationProcessor_StubEventReceived, UOstraAISituationProcessor)
public:
    // Binds the dialogue handlers to the world's cinematic subsystem (once; nothing without one).
    void Initialize() override;
    void Deinitialize() override;
    void OnEvent(const FOstraAIEvent& Event) override;

    // The AI event reacted to (exact match).
    FGameplayTag EventTag;
    // When set, the event's recipient must carry it (or a tag below it) and is the instigator of the reaction.
    FGameplayTag Instigator;
    bool bPostboneInCutscenes = false;

    // A cinematic dialogue runs.
    bool bInCutscene = false;
    const std::vector<FOstraAIEvent>& GetPostponedEvents() const { return PostponedEvents; }

    // The cinematic subsystem's dialogue events.
    void OnCutsceneStart();
    void OnCutsceneEnd(UCinematicDialogue* Dialogue, bool bKeepDialogueState);

private:
    void ReplayPostponedEvents();

    // In arrival order.
    std::vector<FOstraAIEvent> PostponedEvents;
    FTimerHandle ReplayTimer;
    TWeakObjectPtr<UCinematicSubsystem> Cinematics;
    FDelegateHandle DialogueStartedHandle;
    FDelegateHandle DialogueFinishedHandle;
};
