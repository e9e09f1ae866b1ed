#pragma once
// What a dialogue does to a participant once it has ended (move it to its action point, ...): instanced structures
// of the kinds below, given by the subsystem per playback mode and by each participant entry.
#include "Object/InstancedStruct.h"

class UCinematicDialogue;
class UWorld;
struct FDialogueSequenceActor;

// Where an action is prepared and performed: the participant's entry (with its selector), its dialogue (the outer of
// objects the action makes) and world.
struct FPostDialogueActionContext
{
    const FDialogueSequenceActor* Participant = nullptr;
    UCinematicDialogue* Dialogue = nullptr;
    UWorld* World = nullptr;
};

struct FPostDialogueAction
{
    QS_STRUCT(FPostDialogueAction)
    virtual ~FPostDialogueAction() = default;
    // Runs on the run's own instance before a copy of it is performed: what it finds here reaches the performance.
    virtual void PrepareAction(const FPostDialogueActionContext& Context) {}
    virtual void PerformAction(const FPostDialogueActionContext& Context) = 0;
    // Seconds the dialogue's end fade-in waits for this action; the largest of all participants' actions counts.
    virtual float GetRequiredDelay() const { return 0.0f; }
};

// Kinds of the game's actions: one a participant may be given, one a participant may refuse by naming its type.
struct FOptionalPostDialogueAction : FPostDialogueAction
{
    QS_DERIVED_STRUCT(FOptionalPostDialogueAction, FPostDialogueAction)
};

struct FExcludablePostDialogueAction : FPostDialogueAction
{
    QS_DERIVED_STRUCT(FExcludablePostDialogueAction, FPostDialogueAction)
};
