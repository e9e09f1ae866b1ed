#pragma once
// The native base of the game's HUD. It draws nothing: the HUD's script subclass implements the events
// below, which gameplay code raises on the player controller's HUD after checking that it is one of these.
// For its lifetime the HUD relays the quest helper's sequence events to script, and it tells a dialogue's
// shop node when the trading screen was closed.
#include "Core/Text.h"
#include "Framework/HUD.h"

class UEventLevelSequencePlayer;
class UInputAction;
class UInventoryComponent;

QS_ENUM(EQsCrosshairTextStyle, uint8, CommonWhite, CommonRed)

// An input prompt: the action whose key is shown and which of its directions.
struct FActionPrompt
{
    QS_STRUCT(FActionPrompt)
    const UInputAction* Action = nullptr;
    // The directions of an axis action the prompt shows (0: none); the prompt widgets give the bits their meaning.
    int32 DirectionMask = 0;
};

class AQuillstoneHUDBase : public AHUD
{
    QS_CLASS(AQuillstoneHUDBase, AHUD)
public:
    // --- script events (the HUD's script subclass implements them) ---
    // Opens the trading screen with the merchant's inventory (the name is spelt so in scripts).
    virtual void LaunchShop(UInventoryComponent* MerchantInvntory) {}
    virtual void SetCrosshairTextEnabled(bool bEnabled, const FText& Text, EQsCrosshairTextStyle Style) {}
    virtual void SetInputPromptEnabled(bool bEnabled, const FActionPrompt& Action, const FText& PromptText, const FActionPrompt& SecondAction,
                                       const FText& SecondPromptText)
    {
    }

    // The script calls this when the trading screen that LaunchShop opened is closed.
    void NotifyShopLeft(UInventoryComponent* MerchantInventory);
    // Bound by the dialogue's shop node; its bindings live as long as the HUD.
    TMulticastDelegate<void(UInventoryComponent*)> OnShopLeftNative;

protected:
    // Script events raised from the quest helper's sequence events.
    virtual void OnQuestSequencePlayed(UEventLevelSequencePlayer* SequencePlayer, bool bInCinematicMode) {}
    virtual void OnQuestSequenceStopped(UEventLevelSequencePlayer* SequencePlayer, bool bInCinematicMode) {}

    void BeginPlay() override;
    void EndPlay(EEndPlayReason Reason) override;

private:
    void HandleQuestSequencePlayed(UEventLevelSequencePlayer* SequencePlayer, bool bInCinematicMode);
    void HandleQuestSequenceStopped(UEventLevelSequencePlayer* SequencePlayer, bool bInCinematicMode);
};
