#pragma once
// The chapels of a world: roadside shrines from which the player fast travels, waits, upgrades the character or
// reaches the storage. The service runs the chapel scene (fade out, the shrine's own camera and the chapel widget,
// fade in; a choice fades out, closes and reports it) and keeps every chapel's state and one global switch, saved
// with the game. The chapel widget, the quest conditions on its panels and the time-of-day actors reach it through
// this class; its one implementation is the world module's. Game thread only.
#include "Core/Delegate.h"
#include "Core/Guid.h"
#include "Core/ScriptDelegate.h"
#include "Framework/Subsystems.h"
#include "Object/ObjectMacros.h"
#include "Tags/GameplayTagContainer.h"

class AActor;

// Whether the shrines may be used at all (Disabled turns every use into a toast).
QS_ENUM(EChapelState, uint8, Enabled = 0, Disabled = 1)

// What the player chose in a chapel's dialogue.
QS_ENUM(EChapelDialogueResult, uint8, None = 0, FastTravel = 1, SkillUpgrade = 2, Storage = 3, TimeSkip = 4)

// The saved state of one chapel: what it offers and whether the player has used it.
struct FChapelState
{
    QS_STRUCT(FChapelState)

    // The open-world journal's id of the shrine actor's path.
    FGuid ChapelID;
    bool bFastTravelAvailable = true;
    bool bWaitAvailable = true;
    bool bCharacterUpgradeAvailable = true;
    bool bWasInteractedAtLeastOnce = false;
    bool operator==(const FChapelState&) const = default;
};

class UChapelSystemInterface : public UWorldSubsystem
{
    QS_CLASS(UChapelSystemInterface, UWorldSubsystem)
public:
    // Whether the chapel of that id allows fast travel now (true for a chapel nothing has touched).
    virtual bool IsFastTravelAvailableForChapelById(const FGuid& ChapelId) const = 0;

    // Starts the chapel scene with a copy of the chapel's state; nothing while a scene runs, without a front end,
    // during a time change or while a video plays. ChapelActor (may be null) gives the view.
    virtual void TriggerChapelDialogue(const FChapelState& InState, AActor* ChapelActor) = 0;
    // The widget reports the chosen option: its tutorial fact, then (with a front end) fade out, close, report.
    virtual void HandleChapelChoice(EChapelDialogueResult Choice) = 0;
    // The choice's required facts hold and the chapel in use offers it.
    virtual bool IsChoiceEnabled(EChapelDialogueResult Choice) const = 0;
    // The active panel is exactly that tag.
    virtual bool IsPanelActive(const FGameplayTag& ChapelPanelTag) const = 0;
    virtual void NotifyPanelActiveChanged(const FGameplayTag& ChapelPanelTag, bool bActive) = 0;
    // The chapel widget has faded in.
    virtual bool IsUIShown() const = 0;
    // The chapel's entry, or the default state (zero id, everything available, never used) for one without.
    virtual FChapelState GetChapelStateByID(const FGuid& Id) const = 0;
    // The entry of the journal's id for the path; the default state without a journal.
    virtual FChapelState GetChapelStateByObjectPath(const FString& InObjectPathName) const = 0;
    virtual bool WasChapelInteracted(const FGuid& Id) const = 0;
    // Follows the game clock while on: each move forward of at least a time segment reports OnChapelDayTimeChanged.
    virtual void WatchForTimeChanges(bool bEnable) = 0;

    // The chapel's entry, made with the defaults when it has none.
    virtual void SetChapelFastTravelAvailable(const FGuid& Id, bool bAvailable) = 0;
    virtual void MarkChapelInteracted(const FGuid& Id) = 0;
    virtual EChapelState GetGlobalChapelState() const = 0;
    virtual void SetGlobalChapelState(EChapelState State) = 0;

    // The chapel widget has faded in; the screen went black on entering; the scene closed with the player's choice.
    TScriptMulticastDelegate<void()> OnChapelWidgetShownDelegate;
    TScriptMulticastDelegate<void()> OnChapelFadeOutDelegate;
    TScriptMulticastDelegate<void(EChapelDialogueResult Result)> OnChapelDialogueResult;
    // A chapel panel became active or inactive.
    TMulticastDelegate<void(const FGameplayTag& PanelTag, bool bActive)> OnChapelPanelActiveChanged;
    // A chapel's time skip moved the day on, with the number of time segments it moved.
    TMulticastDelegate<void(int32 TimeSegments)> OnChapelDayTimeChanged;
};
