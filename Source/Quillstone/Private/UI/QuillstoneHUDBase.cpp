/*
 * Passes quest sequence events from the quest helper on to the HUD's own handlers. The HUD
 * subscribes in BeginPlay and unsubscribes in EndPlay, and both look the helper up through the
 * game instance. The two private handlers simply forward to OnQuestSequencePlayed and
 * OnQuestSequenceStopped, which hold the actual reaction. Leaving a shop is announced separately,
 * through a broadcast.
 */
#include "UI/QuillstoneHUDBase.h"
#include "QuestHelperInterface.h"
#include "Framework/GameInstance.h"
#include "Input/InputAction.h"
#include "Object/ClassRegistration.h"

QS_IMPLEMENT_STRUCT(FActionPrompt, "Quillstone", [](auto& S) {
    QS_PROPERTY(S, Action);
    QS_PROPERTY(S, DirectionMask);
})
QS_IMPLEMENT_CLASS(AQuillstoneHUDBase, "Quillstone")

void AQuillstoneHUDBase::NotifyShopLeft(UInventoryComponent* MerchantInventory) { OnShopLeftNative.Broadcast(MerchantInventory); }

void AQuillstoneHUDBase::BeginPlay()
{
    AHUD::BeginPlay();
    UGameInstance* GameInstance = GetGameInstance();
    auto* QuestHelper = GameInstance ? GameInstance->GetSubsystem<UQuestHelperInterface>() : nullptr;
    // With no game instance or quest helper the HUD still starts, but hears of no sequences.
    if (IsValid(QuestHelper))
    {
        QuestHelper->OnQuestSequencePlayed.AddUObject(this, &AQuillstoneHUDBase::HandleQuestSequencePlayed);
        QuestHelper->OnQuestSequenceStopped.AddUObject(this, &AQuillstoneHUDBase::HandleQuestSequenceStopped);
    }
}

void AQuillstoneHUDBase::EndPlay(EEndPlayReason Reason)
{
    AHUD::EndPlay(Reason);
    UGameInstance* GameInstance = GetGameInstance();
    // The helper belongs to the game instance and can outlive this HUD, so the bindings are
    // removed here. It is looked up again because no pointer was kept, and may be gone by now.
    if (auto* QuestHelper = GameInstance ? GameInstance->GetSubsystem<UQuestHelperInterface>() : nullptr)
    {
        // Removes by object, so no delegate handles have to be stored in BeginPlay.
        QuestHelper->OnQuestSequencePlayed.RemoveAll(this);
        QuestHelper->OnQuestSequenceStopped.RemoveAll(this);
    }
}

void AQuillstoneHUDBase::HandleQuestSequencePlayed(UEventLevelSequencePlayer* SequencePlayer, bool bInCinematicMode)
{
    OnQuestSequencePlayed(SequencePlayer, bInCinematicMode);
}

void AQuillstoneHUDBase::HandleQuestSequenceStopped(UEventLevelSequencePlayer* SequencePlayer, bool bInCinematicMode)
{
    OnQuestSequenceStopped(SequencePlayer, bInCinematicMode);
}
