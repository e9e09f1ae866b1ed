#pragma once
// A demo participant selector: the player's pawn for the player's identity, otherwise the first cinematic character
// of the game world whose quest component carries the identity tag.
#include "Cinematic/BaseActorSelector.h"
#include "Tags/GameplayTagContainer.h"

class UDemoIdentityTagSelector : public UBaseActorSelector
{
    QS_CLASS(UDemoIdentityTagSelector, UBaseActorSelector)
public:
    FGameplayTag IdentityTag;

    UObject* GetSelectedObject() const override;
};
