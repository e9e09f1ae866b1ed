#pragma once
// Links an actor to the quest system: quests address the actor by its identity tags.
#include "Framework/ActorComponent.h"
#include "Tags/GameplayTagContainer.h"

class UQuestComponent : public UActorComponent
{
    QS_CLASS(UQuestComponent, UActorComponent)
public:
    // The actor's identity tags for quests ("Character.Main.Bram" on the player); empty by default.
    FGameplayTagContainer IDTags;
};
