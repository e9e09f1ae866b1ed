#pragma once
// A point a dialogue sequence places for its characters to look at: the look-at track picks it by the identity
// tags of its quest component, for the head or the eyes (Type), and only for the character tagged OwnerTag when
// that is set.
#include "Framework/Actor.h"
#include "Settings/CinematicSettings.h"
#include "Tags/GameplayTagContainer.h"

class UQuestComponent;
class UStaticMeshComponent;

class ACinematicLookAtActor : public AActor
{
    QS_CLASS(ACinematicLookAtActor, AActor)
public:
    ACinematicLookAtActor();

    // Shows the point in editors; nothing in the game.
    UStaticMeshComponent* StaticMeshComponent = nullptr;
    ELookAtActorType Type = ELookAtActorType::Head;
    // The one character it is for; none: for anyone looking at its tag.
    FGameplayTag OwnerTag;
    // Its identity tags name it as a look-at target.
    UQuestComponent* QuestComponent = nullptr;
};
