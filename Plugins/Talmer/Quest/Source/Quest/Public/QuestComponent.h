#pragma once
// Links an actor to the quest system: quests address the actor by its identity tags. From its begin play to its
// end play it is listed by the actor observer of the world's quest system, when the game instance has one.
#include "Framework/ActorComponent.h"
#include "Tags/GameplayTagContainer.h"

class UQuestActorObserver;

class UQuestComponent : public UActorComponent
{
    QS_CLASS(UQuestComponent, UActorComponent)
public:
    void BeginPlay() override;
    void EndPlay(EEndPlayReason Reason) override;

    // The actor's identity tags for quests ("Character.Main.Bram" on the player); empty by default. Read when
    // play begins and ends.
    FGameplayTagContainer IDTags;

private:
    UQuestActorObserver* FindActorObserver() const;
};
