#pragma once
// The world's chapel service: runs the chapel scene and keeps every chapel's state and the global switch (saved).
//
// The scene:
//   idle (bCanTriggerChapel) --TriggerChapelDialogue--> fading out (0.125 s, held)
//     --FadedOut--> widget pushed onto "UI.Layer.GameMenu" --pushed--> view on the shrine, cinematic mode, HUD preset,
//     fading in (0.5 s) --FadedIn--> shown (bUIShown)
//     --HandleChapelChoice--> fading out (0.125 s, held) --FadedOut--> CloseChapel, then OnChapelDialogueResult --> idle
//   The time system's phase transition and the front end's video queue close the scene from any running phase.
// No operation reports errors: a missing service makes the step do nothing. Game thread only.
#include "Chapels/ChapelRecord.h"
#include "GameSystem/ChapelSystemInterface.h"
#include "SaveGameInterface.h"
#include "UISystem/HUD/HUDManagerSubsystem.h"
#include "UISystem/Widgets/FadeOverlay.h"
#include "Object/WeakObjectPtr.h"

#include <map>

class UCommonActivatableWidget;
class UUIFrontend;

class UChapelSystem : public UChapelSystemInterface, public ISaveGameInterface
{
    QS_CLASS(UChapelSystem, UChapelSystemInterface)
public:
    // Made for game worlds only (not where the system world settings say it is no game world).
    bool ShouldCreateSubsystem(UObject* Outer) const override;
    // Registers as a savable and loads the UI settings' chapel HUD preset.
    void Initialize(FSubsystemCollectionBase& Collection) override;
    void Deinitialize() override;

    bool IsFastTravelAvailableForChapelById(const FGuid& ChapelId) const override;
    void TriggerChapelDialogue(const FChapelState& InState, AActor* InChapelActor) override;
    void HandleChapelChoice(EChapelDialogueResult Choice) override;
    bool IsChoiceEnabled(EChapelDialogueResult Choice) const override;
    bool IsPanelActive(const FGameplayTag& ChapelPanelTag) const override { return ActivePanelTag == ChapelPanelTag; }
    void NotifyPanelActiveChanged(const FGameplayTag& ChapelPanelTag, bool bActive) override;
    bool IsUIShown() const override { return bUIShown; }
    FChapelState GetChapelStateByID(const FGuid& Id) const override;
    FChapelState GetChapelStateByObjectPath(const FString& InObjectPathName) const override;
    bool WasChapelInteracted(const FGuid& Id) const override;
    void WatchForTimeChanges(bool bEnable) override;
    void SetChapelFastTravelAvailable(const FGuid& Id, bool bAvailable) override;
    void MarkChapelInteracted(const FGuid& Id) override;
    EChapelState GetGlobalChapelState() const override { return Record.GlobalChapelState; }
    void SetGlobalChapelState(EChapelState State) override { Record.GlobalChapelState = State; }

    // Ends the running scene (any phase): every binding of the scene let go, the HUD preset popped, the view back on
    // the pawn out of cinematic mode, a fade back in (0.5 s), the widget deactivated, the combat block removed.
    void CloseChapel();

    // The fade handlers of the scene: entering (acts on FadedOut), the widget shown (on FadedIn), leaving after a
    // choice (on FadedOut).
    void OnShowUiFadeStateChanged(EFadeState PreviousFadeState, EFadeState NextFadeState);
    void OnUiShown(EFadeState PreviousFadeState, EFadeState NextFadeState);
    void OnHideUiFadeStateChanged(EFadeState PreviousFadeState, EFadeState NextFadeState);

    // Every chapel's state in creation order, and the global switch (inspection and tests).
    const std::vector<FChapelState>& GetChapelStates() const { return Record.ChapelStates; }
    bool CanTriggerChapel() const { return bCanTriggerChapel; }
    EChapelDialogueResult GetPendingChoice() const { return PendingChoice; }

    UObject* _getUObject() const override { return const_cast<UChapelSystem*>(this); }
    ESaveVersion GetFirstSaveVersion() const override { return ESaveVersion::SavingChapelStates; }
    bool Save(SaveArchiveBase& Archive) override;
    // Replaces every chapel and the global state with the save's; a damaged record changes nothing.
    bool Load(SaveArchiveBase& Archive) override;

private:
    FChapelState& FindOrAddEntry(const FGuid& Id);
    void RebuildIndex();
    void HandleGameTimeChanged(int64 OldTime, int64 NewTime);
    // Binds the overlay's fade-state event to the handler (replacing this system's earlier binding).
    void BindFadeState(void (UChapelSystem::*Handler)(EFadeState, EFadeState));
    void UnbindFadeState();
    void OnChapelWidgetPushed();

    // The chapels in creation order and the global switch, as saved.
    FChapelSaveRecord Record;
    std::map<FGuid, int32> ChapelIndexById;

    FGameplayTag ActivePanelTag;
    EChapelDialogueResult PendingChoice = EChapelDialogueResult::None;
    // A copy of the state of the chapel in use.
    FChapelState CurrentChapelState;
    bool bCanTriggerChapel = true;
    bool bUIShown = false;

    TWeakObjectPtr<AActor> ChapelActor;
    TWeakObjectPtr<UCommonActivatableWidget> ActiveShrineWidget;
    UHUDVisibilityPreset* ChapelHudPreset = nullptr;
    FHUDPresetHandle HudPresetHandle;

    // What the running scene is bound to, so that CloseChapel lets go of the very objects it bound.
    TWeakObjectPtr<UFadeOverlay> BoundOverlay;
    FDelegateHandle FadeStateHandle;
    TWeakObjectPtr<UUIFrontend> BoundFrontend;
    FDelegateHandle VideoQueueHandle;
    FDelegateHandle PhaseTransitionHandle;
    FDelegateHandle GameTimeHandle;
};
