#pragma once
// The quest node that plays a cutscene: "Play" starts its controller and leaves through "Out" while the node waits;
// "Completed" fires when the sequence has stopped. Saving is locked while it waits, so that no save holds a
// half-played sequence. The node answers the community service with the community its controller generated for
// the sequence's spawned characters.
#include "CommunitySystemInterface.h"
#include "Core/Guid.h"
#include "Core/Math.h"
#include "Framework/TimerManager.h"
#include "Object/SoftObjectPtr.h"
#include "Object/WeakObjectPtr.h"
#include "QuestNode.h"
#include "Tags/NativeGameplayTags.h"
#include "VantrelBlueprintFunctionLibrary.h"

#include <map>
#include <memory>

class ALevelSequenceActor;
class APlayerCameraManager;
class ASpawnPoint;
class FCommunityTableSource;
class UCommunityBaseActivator;
class UDataTable;
class UEventLevelSequencePlayer;
class ULevelSequence;
class UQuestNodePlayLevelSequence_Controller;
enum class ECameraFadeState : uint8;
enum class ESpawnEventType : uint8;

// The spawn point a cutscene's generated community appears at.
QS_DECLARE_NATIVE_TAG(TAG_Internal_CutsceneSpawnPoint);

class UQuestNodePlayLevelSequence : public UQuestNodeWaitingBase, public ICommunityResolveContext
{
    QS_CLASS(UQuestNodePlayLevelSequence, UQuestNodeWaitingBase)
public:
    static constexpr int32 WakeSequenceStopped = -1;

    UQuestNodePlayLevelSequence();
    // "Play" starts the controller once; "Stop" stops a loaded sequence (the stop completes the node) and does
    // nothing before one is loaded.
    void Activate(FQuestRunContext& Context, FGraphInstance* GraphInstance, FQuestNodeActivation& Activation) override;
    // -1: "Completed".
    void OnWakeUp(FQuestRunContext& Context, FGraphInstance* GraphInstance, FQuestNodeActivation& Activation) override;
    UClass* GetControllerClass() const override;
    bool LocksSaving() const override { return true; }
    // Starts loading the sequence ahead of the play; nothing without one.
    void PreloadAssets() override;
    void ReleasePreloadedAssets() override;

    // --- the community the running controller generated (none without one) ---
    const UObject* GetCommunityDefinition() const override;
    const FActorStubFilter* GetStubFilter() const override { return &EveryStub; }
    UCommunitySystemInterface* GetCommunitySystem() const override;
    UObject* GetResolveOwner() const override { return const_cast<UQuestNodePlayLevelSequence*>(this); }

    bool bPerformFadeOutOnStart = false;
    float StartFadeOutTime = 1.0f;
    bool bPerformFadeInOnStart = false;
    float StartFadeInTime = 1.0f;
    // The screen is black when the sequence ends.
    bool bPerformFadeOutOnEnd = false;
    float EndFadeOutTime = 1.0f;
    bool bPerformFadeInOnEnd = false;
    float EndFadeInTime = 1.0f;
    bool ToggleCinematicMode = false;
    // Cinematic-mode options.
    bool bHidePlayer = false;
    bool bTurnOffPlayerCollisions = true;
    bool bLockCamera = true;
    bool bAutoBindActorsByTag = true;
    // After the sequence the bound actors stand where AnimatedTransformsByGuid says.
    bool bKeepActorTransforms = false;
    TSoftObjectPtr<ULevelSequence> Sequence;
    // 0 plays at 1.
    float PlayRate = 1.0f;
    // The final transform of every animated binding, stored with the quest asset.
    std::map<FGuid, FTransform> AnimatedTransformsByGuid;

private:
    UQuestNodePlayLevelSequence_Controller* FindController() const;
    FActorStubFilter EveryStub;
};

// Plays the node's sequence:
//
//   Start -> [fading out] + [community pending] -> playing -> stopped (wakes the node at -1)
//
// Playback begins once the start fade reached black and every actor of the generated community exists, in
// whichever order those come.
class UQuestNodePlayLevelSequence_Controller : public UQuestNodeController
{
    QS_CLASS(UQuestNodePlayLevelSequence_Controller, UQuestNodeController)
public:
    UQuestNodePlayLevelSequence_Controller();
    ~UQuestNodePlayLevelSequence_Controller() override;

    void Start(FQuestRunContext& Context) override;
    // Lets go of the player, the fade, the timer, the community and the bindings; the node is not woken.
    void Stop(FQuestRunContext& Context) override;

    // Only the fade from fading to faded counts: it lets the playback begin unless the community is pending.
    void OnCameraFadeStateChange(ECameraFadeState OldState, ECameraFadeState NewState);
    // The player stopped (at its end or told to): the end fades, cinematic mode left, the community released, the
    // bound actors moved to their kept transforms, then the node is woken.
    void OnSequenceStop();
    void PerformFadeOutOnEnd();
    // The node's "Stop": stops a loaded sequence's player.
    void StopSequence();

    ULevelSequence* LoadedSequence = nullptr;
    UEventLevelSequencePlayer* SequencePlayer = nullptr;
    UDataTable* GeneratedCommunity = nullptr;
    UCommunityBaseActivator* CommunityActivator = nullptr;
    TWeakObjectPtr<ALevelSequenceActor> StoredLevelSequenceActor;
    FQSActorsBindingData BindingData;
    // Where the generated community spawns; the player's transform when the sequence names none.
    FTransform SpawnTransform;
    bool bSpawnTransformSet = false;
    TWeakObjectPtr<ASpawnPoint> SpawnPoint;
    bool bFading = false;
    bool bCommunityPending = false;
    // Display frames of the playback range.
    int32 SequenceLength = 0;
    // 0: none.
    uint32 CommunityId = 0;
    TWeakObjectPtr<UCommunitySystemInterface> CommunitySystem;
    FTimerHandle EndFadeTimer;
    bool bPlaybackStarted = false;
    int32 PlaybackMarker = -1;

    static inline const FName RunCommunityRequester{"UQuestNodePlayLevelSequence_Controller::RunCommunity"};

private:
    const UQuestNodePlayLevelSequence* GetSequenceNode() const;
    UWorld* ControllerWorld() const;
    APlayerCameraManager* FindCameraManager() const;
    void Play();
    void RunCommunity();
    void OnSpawnEvent(ESpawnEventType Type, uint32 StubId);
    // Whether every stub of the community has its actor; binds them when so.
    bool BindCommunityActorsWhenAllExist();
    void StopCommunity();
    void UnbindFromFade();
    void UnbindFromPlayer();
    void SetPlayerCinematicMode(bool bEnter);

    std::unique_ptr<FCommunityTableSource> CommunitySource;
    TWeakObjectPtr<APlayerCameraManager> BoundCamera;
    FDelegateHandle FadeHandle;
    FDelegateHandle StopHandle;
    FDelegateHandle SpawnHandle;
    // The pawn whose collision cinematic mode turned off.
    TWeakObjectPtr<AActor> PawnWithoutCollision;
    bool bInCinematicMode = false;
    bool bStopped = false;
};
