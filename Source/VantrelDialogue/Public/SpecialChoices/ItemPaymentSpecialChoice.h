#pragma once
// Paying the NPC items: shown only while the player holds them all; taken from the player and given to the NPC.
#include "InventoryTypes.h"
#include "SpecialChoices/NPCPaymentSpecialChoice.h"

#include <map>

class UItemBaseDataAsset;

class UItemPaymentSpecialChoice : public UNPCPaymentSpecialChoice
{
    QS_CLASS(UItemPaymentSpecialChoice, UNPCPaymentSpecialChoice)
public:
    // Item to quantity (0 or less: shown in no text).
    std::map<UItemBaseDataAsset*, int32> Items;

    // Resolves the items to handles (New Game+ replacements in a New Game+ run) for the availability.
    void PrepareForPresentation(UObject* WorldContextObject) override;
    // Unlocked when the player's inventory holds every prepared item in full, else Hidden.
    EChoiceAvailability GetAvailability(UObject* WorldContextObject) const override;
    // The items leave the player as a whole or not at all; the NPC (when it has an inventory) receives only what
    // was taken, and the payment is announced only when it was.
    void OnSpecialChoiceSelected(UObject* WorldContextObject, bool bForced) override;
    // The row's default text with the item list ("name" or "name [quantity]", joined by ", ") as argument 0; after
    // a line's own text in parentheses.
    FText GetText(const FText& InText) const override;

    // Filled by PrepareForPresentation.
    std::map<FItemHandle, int32> ResolvedItems;
};
