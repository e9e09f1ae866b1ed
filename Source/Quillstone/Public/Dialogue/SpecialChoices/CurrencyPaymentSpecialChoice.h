#pragma once
// Paying the NPC coins, as much as a row of the quest currency transactions table gives: locked while the player
// cannot afford it.
#include "OstraTableRowHandle.h"
#include "SpecialChoices/NPCPaymentSpecialChoice.h"

// A row of the inventory settings' quest currency transactions table.
struct FQuestCurrencyTransactionRowHandle : FOstraTableRowHandle
{
    QS_DERIVED_STRUCT(FQuestCurrencyTransactionRowHandle, FOstraTableRowHandle)
};

class UCurrencyPaymentSpecialChoice : public UNPCPaymentSpecialChoice
{
    QS_CLASS(UCurrencyPaymentSpecialChoice, UNPCPaymentSpecialChoice)
public:
    FQuestCurrencyTransactionRowHandle CurrencyTransaction;

    // The row's Amount; 0 for an unset or missing row (or a table that does not load).
    int32 GetAmount() const;
    // Unlocked while the player's inventory holds at least the amount in coins.
    EChoiceAvailability GetAvailability(UObject* WorldContextObject) const override;
    // Takes the coins from the player; the NPC (with an inventory) receives only what was taken, and the
    // notification shows only that.
    void OnSpecialChoiceSelected(UObject* WorldContextObject, bool bForced) override;
    // The row's text with the amount, or "{0} ({1})" of the line's text and the amount.
    FText GetText(const FText& InText) const override;
};
