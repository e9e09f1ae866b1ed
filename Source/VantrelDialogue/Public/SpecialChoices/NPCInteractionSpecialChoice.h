#pragma once
// A special choice that deals with one participant of the active dialogue, named by its identity tag.
#include "Cinematic/Nodes/SpecialDialogueChoice.h"
#include "Tags/GameplayTagContainer.h"

class AActor;

class UNPCInteractionSpecialChoice : public USpecialDialogueChoice
{
    QS_CLASS(UNPCInteractionSpecialChoice, USpecialDialogueChoice)
public:
    FGameplayTag NPCTag;

    // The actor of the active dialogue's participant of NPCTag; null without an active dialogue, such a participant
    // or a live actor.
    AActor* FindChoiceNPC(UObject* WorldContextObject) const;
};
