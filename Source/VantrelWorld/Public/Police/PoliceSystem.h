#pragma once
// The police of a game world: the registry of stealable volumes and the refresh of a stealable object's volume
// affection, the extra police squads, sending police away (also when a quest interaction starts), whether jail is on,
// the caught dialogue and putting a caught player in the nearest pillory with the release after it. Game thread only.
#include "Framework/Subsystems.h"
#include "Core/Math.h"
#include "Framework/TimerManager.h"
#include "Object/SoftObjectPtr.h"
#include "Object/WeakObjectPtr.h"
#include "Tags/GameplayTagContainer.h"
#include "OstraAITagListenerHandle.h"

#include <map>
#include <memory>
#include <vector>

class AActor;
class AStealableVolume;
class UCinematicDialogue;
class UDataTable;
class UPoliceSquadCommunityEntryProvider;
struct FEnvQueryResult;
struct FStealableVolumeAffection;
struct FStreamableHandle;

QS_ENUM(EPilloryTeleportResult, uint8, Invalid = 0, Failure = 1, Teleported = 2, NoPilloryInRange = 3)

class UPoliceSystem : public UWorldSubsystem
{
    QS_CLASS(UPoliceSystem, UWorldSubsystem)
public:
    // The last initialised system; null when it is gone.
    static UPoliceSystem* GetInstance() { return Instance.Get(); }

    bool ShouldCreateSubsystem(UObject* Outer) const override;
    void Initialize(FSubsystemCollectionBase& Collection) override;
    void Deinitialize() override;

    // Volumes register while they play; a volume registered twice is kept once.
    void RegisterStealableVolume(AStealableVolume* Volume);
    void UnregisterStealableVolume(AStealableVolume* Volume);
    const std::vector<TWeakObjectPtr<AStealableVolume>>& GetStealableVolumes() const { return StealableVolumes; }

    // Sends extra police when nobody near answered a crime: the squads spawned before go, then the squad of the
    // player's region (else the first region's; none without regions) becomes a community whose stubs spawn at the
    // places the spawn query finds around the player, one random place each while more than one is left, and carry
    // "OstraAI.Def.IsPolice".
    virtual void SpawnPoliceSquad();
    // Removes every squad's community (and the stubs it made) and its provider from the community system.
    void DespawnPoliceSquads();
    // By squad table; a provider's community id is 0 once removed.
    const std::map<UDataTable*, UPoliceSquadCommunityEntryProvider*>& GetRegisteredPoliceSquads() const { return RegisteredPoliceSquads; }

    // Recounts the active volumes holding the location when a second of world time has passed since the last count.
    void UpdateStealableVolumeAffection(FStealableVolumeAffection& Affection, const FVector& Location) const;

    // Ends every chase of the player and has every police agent walk away and despawn. Nothing without the AI's
    // reactions.
    void SendPoliceAway();
    // Jail is on unless the fact "System.Player.Police.JailEnabled" holds another value than 1.
    bool IsJailEnabled() const;
    // Fast travels the player to the nearest pillory whose pin the journal shows, within MaxPilloryTeleportDistance;
    // the police are sent away when none is in range or the travel fails. After a travel the chase stops, the squads
    // go and, on the next tick, the player is released (the region's imprisoned dialogue, then the release montage).
    EPilloryTeleportResult TryTeleportToNearestPillory();

    // Guards caught the player: unless a caught dialogue loads or plays, or the cinematics play a dialogue, the
    // caught dialogue loads and starts with the catcher. Its exit decides: "Punishment" the pillory, "Combat" the NPCs
    // near the player turn on it, "Peaceful" the police go; any end, with or without an exit, lets the police catch
    // the player again.
    virtual void TriggerCaughtDialogue(AActor* Catcher);
    bool IsCaughtDialogueLoadingOrActive() const { return CaughtDialogueLoad != nullptr || ActiveChaseDialogueInstance.IsValid(); }
    UCinematicDialogue* GetActiveChaseDialogueInstance() const { return ActiveChaseDialogueInstance.Get(); }
    // The dialogue a player released from the pillory plays before the release montage; none when it has ended.
    UCinematicDialogue* GetImprisonedDialogueInstance() const { return ImprisonedDialogueInstance.Get(); }

    // The region tag the police of the player's place come from: the regions' answer at the player agent's location
    // (Region.None without the regions or the agent).
    FGameplayTag FindPlayerRegion() const;

private:
    void OnQuestInteractionStarted();
    void SpawnSquadAt(UPoliceSquadCommunityEntryProvider& Provider, const FEnvQueryResult& Places);
    void StartCaughtDialogue(const TSoftObjectPtr<UCinematicDialogue>& Dialogue);
    // Ended: the instance, or null when it went before its end was told (a late end, after the cinematics' end fade).
    void OnCaughtDialogueEnded(UCinematicDialogue* Dialogue);
    void StopChase();
    void ReleaseFromPillory();
    void PlayReleaseMontage();

    static TWeakObjectPtr<UPoliceSystem> Instance;
    std::vector<TWeakObjectPtr<AStealableVolume>> StealableVolumes;
    std::map<UDataTable*, UPoliceSquadCommunityEntryProvider*> RegisteredPoliceSquads;
    FOstraAITagListenerHandle QuestInteractionListener;
    FTimerHandle ReleaseTimer;
    std::shared_ptr<FStreamableHandle> CaughtDialogueLoad;
    TWeakObjectPtr<UCinematicDialogue> ActiveChaseDialogueInstance;
    FDelegateHandle ChaseDialogueEndHandle;
    // The caught dialogue's exit, kept as the cinematics finish it: the instance goes with that frame, and its end
    // can be told later.
    bool bCaughtDialogueHasExit = false;
    FName CaughtDialogueExit;
    FDelegateHandle CaughtDialogueFinishedHandle;
    TWeakObjectPtr<AActor> Catcher;
    std::shared_ptr<FStreamableHandle> ImprisonedDialogueLoad;
    std::shared_ptr<FStreamableHandle> ReleaseMontageLoad;
    TWeakObjectPtr<UCinematicDialogue> ImprisonedDialogueInstance;
    FDelegateHandle ImprisonedDialogueEndHandle;
};
