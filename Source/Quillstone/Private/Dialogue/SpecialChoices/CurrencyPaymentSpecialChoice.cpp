/*
 * Charges the player coins when a dialogue choice is picked and passes them on to the choice's
 * NPC. The price is read from a data table row on every call, so the lock state, the label and the
 * charge follow the same row. Selection attempts the removal itself and does not rely on an
 * earlier availability check.
 */
#include "Dialogue/SpecialChoices/CurrencyPaymentSpecialChoice.h"
#include "Content/DataTable.h"
#include "Framework/Actor.h"
#include "InventoryComponent.h"
#include "InventorySubsystem.h"
#include "Object/ClassRegistration.h"
#include "SpecialChoices/PlayerInventoryItems.h"
#include "UISystem/Notifications/NotificationSystemLibrary.h"
#include "VantrelInventorySettings.h"

QS_IMPLEMENT_STRUCT(FQuestCurrencyTransactionRowHandle, "Quillstone")
QS_IMPLEMENT_CLASS(UCurrencyPaymentSpecialChoice, "Quillstone", [](auto& C) { QS_PROPERTY(C, CurrencyTransaction); })

int32 UCurrencyPaymentSpecialChoice::GetAmount() const
{
    if (CurrencyTransaction.IsNull())
    {
        return 0;
    }
    const UDataTable* Table = GetDefault<UVantrelInventorySettings>()->QuestCurrencyTransactionsTable.LoadSynchronous();
    // A missing table or row gives the same 0 as an unset handle, and selection then takes
    // nothing.
    const auto* Row = Table ? Table->FindRow<FQuestCurrencyTransactionRow>(CurrencyTransaction.RowName, "CurrencyPaymentSpecialChoice", false) : nullptr;
    return Row ? Row->Amount : 0;
}

EChoiceAvailability UCurrencyPaymentSpecialChoice::GetAvailability(UObject* WorldContextObject) const
{
    const UInventoryComponent* Inventory = PlayerInventoryItems::Find(WorldContextObject);
    return Inventory && Inventory->HasEnoughCurrency(ECurrencyType::Coin, GetAmount()) ? EChoiceAvailability::Unlocked : EChoiceAvailability::Locked;
}

void UCurrencyPaymentSpecialChoice::OnSpecialChoiceSelected(UObject* WorldContextObject, bool bForced)
{
    const int32 Amount = GetAmount();
    int32 Taken = 0;
    if (UInventoryComponent* Inventory = PlayerInventoryItems::Find(WorldContextObject))
    {
        if (Amount > 0 && Inventory->RemoveCurrencies({{ECurrencyType::Coin, Amount}}) == EInventoryResult::Success)
        {
            Taken = Amount;
            UNotificationSystemLibrary::PushCurrencyNotification(WorldContextObject, ECurrencyType::Coin, Taken, true);
        }
    }
    // Taken is still 0 unless the removal succeeded, so the NPC is credited only with coins the
    // player really lost: at a price of 50, a failed removal leaves Taken at 0 and NPC null.
    const AActor* NPC = Taken > 0 ? FindChoiceNPC(WorldContextObject) : nullptr;
    if (UInventoryComponent* NPCInventory = NPC ? NPC->FindComponentByClass<UInventoryComponent>() : nullptr)
    {
        NPCInventory->AddCurrency(ECurrencyType::Coin, Taken);
    }
}

FText UCurrencyPaymentSpecialChoice::GetText(const FText& InText) const
{
    const FText Amount = FText::AsNumber(GetAmount());
    if (InText.IsEmpty())
    {
        // The base text serves as the pattern here, with the amount as argument 0.
        return FText::Format(USpecialDialogueChoice::GetText(InText), Amount);
    }
    // "Pay" with a price of 50 becomes "Pay (50)".
    return FText::Format(FText::AsLocalizable("CurrencyPaymentSpecialChoiceFormat", "CurrencyPaymentSpecialChoice", "{0} ({1})"), InText, Amount);
}
