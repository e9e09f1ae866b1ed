#pragma once
// The game's dialogue hub of the world: the special dialogue choices announce their selection through it (screens and
// the player character listen), it keeps what a choice leaves for a later node, it holds day-phase changes back while
// a dialogue runs, and it drives the vampire-hunger build-up of dialogues that lead to a vampire-urge choice.
//
// The build-up, from a playback's start to the dialogue's end:
//   idle --first reachable response node--> started (active only at High hunger: sounds and game parameter)
//   started --each reachable response node--> remaining time shortened, the node's player drives the intensity
//   any --urge choice node--> intensity 1 --urge taken: stop and drain sounds / other line: reset--> idle
//   any --dialogue finished--> idle (override cleared)
// Game thread only.
#include "Core/Guid.h"
#include "Core/ScriptDelegate.h"
#include "Framework/Subsystems.h"
#include "Object/SoftObjectPtr.h"
#include "Object/WeakObjectPtr.h"
#include "Tags/GameplayTagContainer.h"
#include "TimeSystem/DayPhaseChangeBlockerInterface.h"
#include "TimeSystem/TimeSystemTypes.h"

#include <map>
#include <optional>

class AActor;
class UAkAudioEvent;
class UAkRtpc;
class UCinematicDialogue;
class UCinematicNode;
class UCinematicSubsystem;
class UCurveFloat;
class UInventoryComponent;
class ULevelSequencePlayer;
class UProgressTimeSpecialChoiceBase;
class UVampireHungerSubsystem;
class UWaitForLoadingScreenStartupTask;

// What an item payment took from the player: item handle to quantity.
struct FItemPaymentSpecialChoicePayload
{
    QS_STRUCT(FItemPaymentSpecialChoicePayload)
    std::map<int32, int32> RemovedItems;
};

// The merchant whose shop a later shop node opens.
struct FOpenShopDialogueChoiceData
{
    QS_STRUCT(FOpenShopDialogueChoiceData)
    FGameplayTag MerchantTag;
};

class UVantrelDialogueSubsystem : public UWorldSubsystem, public IDayPhaseChangeBlockerInterface
{
    QS_CLASS(UVantrelDialogueSubsystem, UWorldSubsystem)
public:
    // Binds to the cinematic subsystem, registers the loading-screen wait for every playback mode and blocks the
    // time system's day-phase changes while a dialogue runs; Deinitialize undoes each.
    void Initialize(FSubsystemCollectionBase& Collection) override;
    void Deinitialize() override;
    // While the cinematic subsystem has an active dialogue, or runs a CinematicGameplay dialogue.
    bool IsBlockingDayPhaseChange() const override;

    // --- the special choices' announcements ---
    TScriptMulticastDelegate<void()> OnExitSpecialChoiceSelected;
    // The NPC may be null (no such participant).
    TScriptMulticastDelegate<void(AActor* NPC)> OnHealerSpecialChoiceSelected;
    TScriptMulticastDelegate<void(AActor* NPC)> OnTeacherSpecialChoiceSelected;
    TScriptMulticastDelegate<void(AActor* NPC)> OnFistfightSpecialChoiceSelected;
    TScriptMulticastDelegate<void(AActor* NPC)> OnSwordfightSpecialChoiceSelected;
    // A vampire-urge choice was taken: forced on the player (true) or chosen.
    TScriptMulticastDelegate<void(bool bForced)> OnLastVampireUrgeForced;
    TScriptMulticastDelegate<void(const FQuestTimeProgressionTypeDefinition& Time)> OnProgressTimeRelativeSpecialChoiceSelected;
    TScriptMulticastDelegate<void(int32 Hours, int32 Minutes)> OnProgressTimeAbsoluteSpecialChoiceSelected;
    TScriptMulticastDelegate<void(const FSoftObjectPath& ReadableObject)> OnReadSpecialChoiceSelected;
    TScriptMulticastDelegate<void()> OnVampireUrgeSpecialChoiceSelected;
    TScriptMulticastDelegate<void(AActor* NPC)> OnDrinkBloodSpecialChoiceSelected;
    // The merchant's inventory (null when it has none).
    TScriptMulticastDelegate<void(UInventoryComponent* InventoryComponent)> OnShopSpecialChoiceSelected;
    TScriptMulticastDelegate<void(UInventoryComponent* InventoryComponent)> OnUpgradeSpecialChoiceSelected;
    TScriptMulticastDelegate<void(const FItemPaymentSpecialChoicePayload& Payload)> OnItemPaymentSpecialChoiceSelected;

    // --- what a choice leaves for a later node of the same dialogue ---
    // A delayed time progression; dropped when the dialogue finishes.
    TWeakObjectPtr<UProgressTimeSpecialChoiceBase> DelayedProgressTimeSpecialChoice;
    // A delayed shop's merchant, taken by the shop node.
    std::optional<FOpenShopDialogueChoiceData> PendingShopChoiceData;
    // Whether the last vampire-urge choice was forced on the player (false before any).
    bool bLastVampireUrgeForced = false;
    bool WasLastVampireUrgeForced() const { return bLastVampireUrgeForced; }

    // --- the hunger build-up (zero outside a dialogue with an urge choice) ---
    bool bHungerBuildupStarted = false;
    // Seconds from the first reachable response node to the urge choice, and the shortest remaining time seen since.
    float HungerBuildupDuration = 0.0f;
    float HungerTimeToUrgeChoice = 0.0f;
    // 0 to 1; never falls while the build-up runs.
    float HungerIntensity = 0.0f;
    // The build-up plays its sounds and game parameter (the player's hunger was High when it started).
    bool bHungerFearActive = false;

    TWeakObjectPtr<UCinematicSubsystem> CachedCinematicSubsystem;
    TWeakObjectPtr<UVampireHungerSubsystem> CachedVampireHungerSubsystem;
    // Loaded when a dialogue with an urge choice begins, dropped when it finishes.
    UAkRtpc* CachedVampireHungerFearIntensityRtpc = nullptr;
    UAkAudioEvent* CachedVampireHungerFearIntensityBuildupEvent = nullptr;
    UAkAudioEvent* CachedVampireHungerFearIntensityBuildupStopEvent = nullptr;
    UAkAudioEvent* CachedVampireHungerDrainNPCEvent = nullptr;
    UCurveFloat* CachedVampireHungerEffectIntensityCurve = nullptr;

    // The cinematic subsystem's notifications.
    void OnDialogueStarted();
    void OnDialoguePlaybackStarted(UCinematicDialogue* Dialogue, bool bWasStateKept);
    void OnDialogueFinished(UCinematicDialogue* Dialogue, bool bKeepDialogueState);
    // Bound only while a dialogue with an urge choice plays.
    void OnNodePlaybackStarted(UCinematicNode* Node);
    void OnChoiceSelected(const FGuid& ChoiceGuid, int32 ChoiceIndex, bool bWasForced);

private:
    UVampireHungerSubsystem* GetHunger() const;
    bool IsPlayerVampire() const;
    // The intensity, through the curve, becomes the hunger effects' blend; the game parameter follows while active.
    void ApplyHungerIntensity();
    void ResetHungerBuildup();
    // Lets go of the dialogue's node notification and of the players driving the intensity.
    void UnbindBuildup();
    void OnBuildupProgress(const ULevelSequencePlayer& Player);

    FScopedDelegateBinding DialogueStartedHandle;
    FDelegateHandle NodePlaybackHandle;
    FScopedDelegateBinding ChoiceSelectedHandle;
    FScopedDelegateBinding FinishedHandle;
    TWeakObjectPtr<UCinematicDialogue> HungerDialogue;
    std::vector<std::pair<TWeakObjectPtr<ULevelSequencePlayer>, FDelegateHandle>> ProgressBindings;
    UWaitForLoadingScreenStartupTask* LoadingScreenTask = nullptr;
    bool bBlockingDayPhase = false;
};
