#pragma once
// Takes health from every living character of a reference (the vampire player loses blood, its vampire health): a flat
// amount or a percentage of the maximum or of the current value. Leaves through "Out" first.
#include "Actors/ActorReference.h"
#include "QuestNode.h"

QS_ENUM(EDamageCharacterMode, uint8, FlatValue = 0, PercentOfMaxHealth = 1, PercentOfCurrentHealth = 2)

class UQuestNodeDamageCharacter : public UQuestNodeActionBase
{
    QS_CLASS(UQuestNodeDamageCharacter, UQuestNodeActionBase)
public:
    void Activate(FQuestRunContext& Context, FGraphInstance* GraphInstance, FQuestNodeActivation& Activation) override;

    // The health a hit of Amount leaves from Current (Maximum: the attribute's maximum): at least exactly 1 with
    // bDoNotKill, else whatever the subtraction gives (the attribute clamps it).
    static float HealthAfterDamage(EDamageCharacterMode Mode, float Amount, float Current, float Maximum, bool bDoNotKill);

    FActorReference Reference;
    EDamageCharacterMode Mode = EDamageCharacterMode::FlatValue;
    // The damage never kills: the character keeps 1 health.
    bool bDoNotKill = false;
    // Health points, or percent for the percentage modes.
    float DamageAmount = 0.0f;
};
