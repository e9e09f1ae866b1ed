#pragma once
// The action slot of a speaking with the dead: the montages the player casts with and the body starts with. Data
// only; the community's slot does the rest.
#include "Actors/ActionSlotComponent.h"
#include "Object/SoftObjectPtr.h"

class UAnimMontage;

class UNecrospeakActionSlot : public UActionSlotComponent
{
    QS_CLASS(UNecrospeakActionSlot, UActionSlotComponent)
public:
    TSoftObjectPtr<UAnimMontage> NecrospeakPlayerCastMontage;
    TSoftObjectPtr<UAnimMontage> NecrospeakStartMontage;
};
