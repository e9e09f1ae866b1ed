#pragma once
// Decides which pieces of the in-game HUD show. Gameplay code never shows or hides a HUD piece itself: it pushes a
// visibility preset and pops it later by the handle the push answered; only the top valid preset counts (presets do
// not combine). The player's "hide the HUD" option applies on top and keeps only the configured whitelist. Also keeps
// two HUD states in facts, so they travel with the save: the clock's display option and whether focus abilities may
// be entered. Created with every game world; nothing of the stack, the elements or the hide flag is saved.
// Game thread only.
#include "OstraSettingsTypes.h"
#include "Core/Delegate.h"
#include "Core/Name.h"
#include "Core/ScriptDelegate.h"
#include "Framework/Subsystems.h"
#include "Object/WeakObjectPtr.h"
#include "Tags/GameplayTagContainer.h"

#include <cmath>
#include <vector>

class AActor;
class UHUDVisibilityPreset;
class UNamedToggleableContainer;
class UWidget;

// How the clock shows (the byte stored in "Gamestate.Time.TimeDisplay").
QS_ENUM(ETimeDisplayOption, uint8, None = 0, TimeOnly = 1, Full = 255)

// A pushed preset; 0 is none. Ids come from one process-wide counter, so handles of different worlds never collide.
struct FHUDPresetHandle
{
    int32 Value = 0;
    bool IsValid() const { return Value != 0; }
    bool operator==(const FHUDPresetHandle&) const = default;
};

// One pushed preset; a preset whose asset is gone, or a null push, is skipped when visibility is applied.
struct FHUDPresetStackEntry
{
    TWeakObjectPtr<UHUDVisibilityPreset> Preset;
    int32 Handle = 0;
};

class UHUDManagerSubsystem : public UWorldSubsystem
{
    QS_CLASS(UHUDManagerSubsystem, UWorldSubsystem)
public:
    void Initialize(FSubsystemCollectionBase& Collection) override;
    void Deinitialize() override;

    // Puts a preset on top of the stack under a fresh handle and applies visibility. A null preset pushes nothing and
    // answers the empty handle.
    virtual FHUDPresetHandle PushHUDPreset(UHUDVisibilityPreset* InPreset);
    // Removes every entry of the handle wherever it stands (the others keep their order), applies visibility, and
    // answers whether any was removed; the empty or a spent handle removes nothing. Callers reset their own handle.
    virtual bool PopHUDPreset(const FHUDPresetHandle& Handle);

    // The game HUD widget (replaces the one before) and its element containers (by the name of their tag, replacing
    // one of the same name). Neither applies visibility: the HUD asks for that when it is constructed.
    void RegisterHUDWidget(UWidget* InWidget);
    void RegisterHUDElement(UNamedToggleableContainer* Element);
    UWidget* GetActiveGameHUDWidget() const { return HUDWidget.Get(); }

    // The player's option: hidden keeps only the whitelisted elements; the HUD widget itself stays up.
    void SetHUDVisible(bool bHudVisible);
    bool IsHUDVisible() const { return !bPlayerHiddenHud; }

    // Applies the top valid preset and the player's option to every registered element and the HUD widget. Only the
    // containers whose state changes are told. Allocates nothing.
    void RefreshHUDVisibility();

    // Fact-backed states. Setters do nothing without a facts database (no event); getters then answer available and
    // Full.
    void SetAreFocusAbilitiesAvailable(bool bInAvailable);
    bool GetAreFocusAbilitiesAvailable() const;
    void SetTimeDisplayOption(ETimeDisplayOption InNewDisplayOption);
    ETimeDisplayOption GetTimeDisplayOption() const;

    // Whether a focus-ability health bar may show over BarOwner: false for none or an actor that is no focus-ability
    // target, else the target's own answer.
    bool CanDisplayFocusAbilityHpBar(const AActor* BarOwner) const;

    TScriptMulticastDelegate<void()> OnTimeDisplayOptionChanged;
    TScriptMulticastDelegate<void(bool bAvailable)> OnFocusAbilitiesAvailableChanged;
    // Raised right after the script event, for native listeners.
    TMulticastDelegate<void(bool bAvailable)> OnFocusAbilitiesAvailableChangedNative;

    // Whether a stored "hide the HUD" value shows the HUD: 0 (magnitude not above 1e-8) hides it; a value that is not
    // finite cannot mean hidden.
    static bool CountsAsVisible(float StoredValue) { return !std::isfinite(StoredValue) || std::fabs(StoredValue) > 1e-8f; }

    // The process-wide id counter's step: the next id after Counter, never 0 (a wrap skips it).
    static int32 AdvancePresetCounter(uint32& Counter);

    // The stack, bottom first, for tests and debug views.
    const std::vector<FHUDPresetStackEntry>& GetPresetStack() const { return PresetStack; }

protected:
    // Declared; the option lives in the facts database.
    ETimeDisplayOption TimeSystemDisplayOption = ETimeDisplayOption::Full;

private:
    struct FNamedElement
    {
        FName Name;
        // The tag of the name, resolved once at registration (invalid when none is registered).
        FGameplayTag Tag;
        TWeakObjectPtr<UNamedToggleableContainer> Container;
    };
    class UFactsDB* GetFacts() const;
    void OnUserSettingChanged(EOstraSetting Setting, float Value, EOstraSettingChangeMode Mode);
    void ReadPlayerHideOption();

    TWeakObjectPtr<UWidget> HUDWidget;
    std::vector<FNamedElement> NamedHUDElements;
    bool bPlayerHiddenHud = false;
    FScopedDelegateBinding SettingChangedHandle;
    std::vector<FHUDPresetStackEntry> PresetStack;
};
