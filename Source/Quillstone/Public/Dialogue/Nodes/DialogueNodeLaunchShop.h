#pragma once
// Opens the shop of a dialogue participant through the HUD and stays active until the player leaves that shop.
// The screen is covered in black meanwhile, and popups may show. The merchant is the participant of MerchantTag,
// or, with bUseSavedChoiceData, the one a delayed shop choice left earlier in the dialogue (taken once). The dialogue's
// node-change notice is raised as the shop opens and again as it closes.
// Every misconfiguration is reported and the node finishes, so the dialogue never stalls.
#include "Cinematic/Nodes/DialogueNodeBase.h"
#include "Core/Delegate.h"
#include "Object/WeakObjectPtr.h"
#include "Tags/GameplayTagContainer.h"

class AQuillstoneHUDBase;
class UInventoryComponent;

class UDialogueNodeLaunchShop : public UDialogueNodeBase
{
    QS_CLASS(UDialogueNodeLaunchShop, UDialogueNodeBase)
public:
    bool bUseSavedChoiceData = false;
    FGameplayTag MerchantTag;

    void ExecuteInput(const FName& PinName) override;
    void Cleanup() override;

    TWeakObjectPtr<UInventoryComponent> BoundMerchantInventory;
    TWeakObjectPtr<AQuillstoneHUDBase> BoundHUD;

private:
    // The HUD's shop-left notification: only the bound merchant's shop ends the node.
    void OnShopClosed(UInventoryComponent* MerchantInventory);
    void Unbind();

    FDelegateHandle ShopClosedHandle;
};
