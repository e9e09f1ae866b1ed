/*
 * Dialogue graph node that opens a merchant's shop and holds the graph until that shop is closed.
 * ExecuteInput resolves the merchant, its inventory and the HUD, subscribes to the HUD's shop-left
 * event and launches the shop; OnShopClosed then fires the output. When any of these is missing,
 * the node logs an error and fires the output at once. Unbind drops the subscription and is shared
 * by relaunch, normal close and Cleanup.
 */
#include "Dialogue/Nodes/DialogueNodeLaunchShop.h"
#include "Dialogue/QuillstoneDialogueSubsystem.h"
#include "DialogueParticipantLookup.h"
#include "Framework/Actor.h"
#include "Framework/PlayerController.h"
#include "Framework/World.h"
#include "InventoryComponent.h"
#include "Object/ClassRegistration.h"
#include "UI/QuillstoneHUDBase.h"
#include "UISystem/Widgets/FadeOverlay.h"
#include "UISystem/Widgets/UIFrontend.h"
#include "VantrelDialogueSubsystem.h"

QS_IMPLEMENT_CLASS(UDialogueNodeLaunchShop, "Quillstone", [](auto& C) {
    QS_PROPERTY(C, bUseSavedChoiceData);
    QS_PROPERTY(C, MerchantTag);
})

void UDialogueNodeLaunchShop::ExecuteInput(const FName& PinName)
{
    UDialogueNodeBase::ExecuteInput(PinName);
    UWorld* World = GetWorld();
    APlayerController* Controller = World ? World->GetFirstPlayerController() : nullptr;
    if (!Controller)
    {
        LogError("Player controller is missing");
        TriggerFirstOutput(true);
        return;
    }
    UQuillstoneDialogueSubsystem::SetPopupsShown(*this, true);
    FGameplayTag Tag = MerchantTag;
    if (bUseSavedChoiceData)
    {
        UVantrelDialogueSubsystem* Hub = World->GetSubsystem<UVantrelDialogueSubsystem>();
        // The saved choice replaces MerchantTag altogether. If nothing is pending, the tag becomes
        // empty instead of falling back to the node's own.
        Tag = Hub && Hub->PendingShopChoiceData ? Hub->PendingShopChoiceData->MerchantTag : FGameplayTag();
        if (Hub)
        {
            // The choice is used up here, so a later shop node cannot pick up the same merchant by
            // accident. Tag already holds its own copy.
            Hub->PendingShopChoiceData.reset();
        }
    }
    AActor* Merchant = DialogueParticipants::FindActorByIdentity(GetDialogue(), Tag);
    if (!Merchant)
    {
        LogError("Merchant NPC not found");
        TriggerFirstOutput(true);
        return;
    }
    UInventoryComponent* Inventory = Merchant->FindComponentByClass<UInventoryComponent>();
    if (!Inventory)
    {
        LogError("Target NPC has no inventory");
        TriggerFirstOutput(true);
        return;
    }
    auto* HUD = Cast<AQuillstoneHUDBase>(Controller->GetHUD());
    if (!HUD)
    {
        LogError("No proper HUD class found");
        TriggerFirstOutput(true);
        return;
    }
    // Running the node again while a shop is still bound would otherwise leave two subscriptions,
    // with a handle to only the newer one.
    Unbind();
    ShopClosedHandle = HUD->OnShopLeftNative.AddUObject(this, &UDialogueNodeLaunchShop::OnShopClosed);
    BoundHUD = HUD;
    // The handler and both bound references must be in place before LaunchShop at the end, because
    // OnShopClosed ignores any inventory that differs from this one.
    BoundMerchantInventory = Inventory;
    UUIFrontend* Frontend = UUIFrontend::GetFrontend(this);
    if (UFadeOverlay* Overlay = Frontend ? Frontend->FadeOverlay : nullptr)
    {
        Overlay->SetManualFade(1.0f, FLinearColor(0.0f, 0.0f, 0.0f));
    }
    NotifyNodeChanged();
    HUD->LaunchShop(Inventory);
}

void UDialogueNodeLaunchShop::OnShopClosed(UInventoryComponent* MerchantInventory)
{
    // The null test matters by itself: once the bound inventory is destroyed, its weak reference
    // also yields null and would equal a null argument.
    if (!MerchantInventory || MerchantInventory != BoundMerchantInventory.Get())
    {
        return;
    }
    UQuillstoneDialogueSubsystem::SetPopupsShown(*this, false);
    NotifyNodeChanged();
    // Comes after the inventory comparison, which needs the bound reference, and before the output
    // fires, so the node no longer listens when the graph moves on.
    Unbind();
    TriggerFirstOutput(true);
}

void UDialogueNodeLaunchShop::Unbind()
{
    // The HUD may be gone before the node is, in which case only the local state is reset. Calling
    // this with nothing bound is harmless.
    if (AQuillstoneHUDBase* HUD = BoundHUD.Get(); HUD && ShopClosedHandle.IsValid())
    {
        HUD->OnShopLeftNative.Remove(ShopClosedHandle);
    }
    ShopClosedHandle.Reset();
    BoundHUD.Reset();
    BoundMerchantInventory.Reset();
}

void UDialogueNodeLaunchShop::Cleanup()
{
    Unbind();
    UDialogueNodeBase::Cleanup();
}
