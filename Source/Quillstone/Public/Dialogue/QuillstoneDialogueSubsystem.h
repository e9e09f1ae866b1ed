#pragma once
// Connects the world's dialogues to the game's screens and systems: the screen fades through the front end's overlay,
// popups, cinematic setting and material-parameter overrides while a cinematic plays, and pausing dialogues with the
// game and during videos, and the layer-blending wait of Cinematic and Cutscene dialogues. Game thread only.
#include "Framework/Subsystems.h"
#include "Object/SoftObjectPtr.h"
#include "Object/WeakObjectPtr.h"
#include "UISystem/Widgets/FadeOverlay.h"

#include <map>
#include <memory>

class AActor;
class UActorStateAppearance;
class UAppearanceBase;
class UCinematicDialogue;
class UCinematicSubsystem;
class UCombatSubsystem;
class UOstraAISubsystem;
struct FOstraAIEvent;
struct FOstraAITagListenerHandle;
class UMaterialParameterCollection;
class UUIFrontend;
class UWaitForLayerBlendingStartupTask;

class UQuillstoneDialogueSubsystem : public UWorldSubsystem
{
    QS_CLASS(UQuillstoneDialogueSubsystem, UWorldSubsystem)
public:
    UQuillstoneDialogueSubsystem();
    ~UQuillstoneDialogueSubsystem() override;
    void Initialize(FSubsystemCollectionBase& Collection) override;
    // Installs the fade hooks, then binds the game mode's pause and the front end's video queue.
    void OnWorldBeginPlay(UWorld& InWorld) override;
    void Deinitialize() override;

    UCinematicSubsystem* CinematicSubsystem = nullptr;

    // A cinematic's playback began: cinematic overrides on, popups held back, each configured material parameter set
    // (its value before remembered). Finished: everything given back.
    void CinematicModeStarted(UCinematicDialogue* InDialogue, bool bWasStateKept);
    void CinematicModeFinished(UCinematicDialogue* InDialogue, bool bKeepDialogueState);

    // Fade hooks of the cinematic subsystem. Without an overlay (or when no fade starts) the completion is reported
    // at once; a duration of zero or below covers or clears the screen at once.
    void FadeOut(float Duration);
    void FadeIn(float Duration);
    void StopFade();

    // Combat started: while the player's agent fights, the player's interruptible gameplay dialogues up to priority
    // 3 stop; the AI's combat-start event stops those of the character it concerns, except in-combat voice sets.
    void OnCombatStarted();
    void OnAICombatStarted(const FOstraAIEvent& Event);

    // Puts the appearance on the character through a new appearance state: on its actor stub first, then on the
    // character. Nothing for a character without a stub (or without a character or an appearance).
    void ChangeAppearanceForCinematicCharacter(AActor* Character, UAppearanceBase* Appearance, bool bCleanGarmentSlotsBeforeApplying);
    // The state on the character's stub, then on the character; false (nothing applied) without a stub.
    static bool ApplyAppearanceState(AActor& Character, UActorStateAppearance& State);
    // Lets the player's UI manager show popup widgets, or hides them (nothing without the manager).
    static void SetPopupsShown(const UObject& WorldContext, bool bShow);

private:
    UFadeOverlay* GetFadeOverlay() const;
    void BindFadeOverlay();
    void OnFadeStateChanged(EFadeState Previous, EFadeState Next);
    void StartScreenFade(bool bFadeOut, float Duration);

    std::map<TSoftObjectPtr<UMaterialParameterCollection>, float> SavedMaterialParameterValues;
    TWeakObjectPtr<UFadeOverlay> BoundOverlay;
    FDelegateHandle FadeOverlayHandle;
    FDelegateHandle FinishedHandle;
    FDelegateHandle PauseHandle;
    TWeakObjectPtr<UObject> BoundGameMode;
    TWeakObjectPtr<UUIFrontend> BoundFrontend;
    FDelegateHandle VideoStartedHandle;
    FDelegateHandle VideoFinishedHandle;
    UWaitForLayerBlendingStartupTask* LayerBlendingTask = nullptr;
    TWeakObjectPtr<UCombatSubsystem> BoundCombat;
    TWeakObjectPtr<UOstraAISubsystem> BoundAI;
    std::unique_ptr<FOstraAITagListenerHandle> AIListener;
};
