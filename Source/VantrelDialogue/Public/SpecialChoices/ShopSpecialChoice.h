#pragma once
// The NPC's shop: announced with the NPC's inventory, or, delayed, left for a later shop node of the dialogue.
#include "SpecialChoices/NPCInteractionSpecialChoice.h"

class UShopSpecialChoice : public UNPCInteractionSpecialChoice
{
    QS_CLASS(UShopSpecialChoice, UNPCInteractionSpecialChoice)
public:
    bool bDelayOpenShop = false;
    // Nothing is announced without an NPC.
    void OnSpecialChoiceSelected(UObject* WorldContextObject, bool bForced) override;
};
