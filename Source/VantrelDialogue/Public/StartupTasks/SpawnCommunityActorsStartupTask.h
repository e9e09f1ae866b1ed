#pragma once
// Holds a dialogue's participants for it: those that stand in the world already get their stubs marked as held by
// a dialogue and their movement stopped; those whose selector names a stub to spawn are brought in by the
// community at the player (else the population's spot, else the stage) and stopped once there. The task finishes
// when every cinematic character among the participants has a mesh with an animation instance, polled every
// 0.3 s, 30 s at most. At the dialogue's end the bound speakers move again and lose the mark, and the spawned
// actors go back to the population: the activated entries are deactivated (bFullRelease, set by the starter) or
// sent back to their routine with a teleport.
#include "Cinematic/StartupTasks/DialogueStartupTaskBase.h"

#include <memory>
#include <span>

class FSpawnAndWaitUtility;

class USpawnCommunityActorsStartupTask : public UDialogueStartupTaskBase
{
    QS_CLASS(USpawnCommunityActorsStartupTask, UDialogueStartupTaskBase)
public:
    USpawnCommunityActorsStartupTask();
    ~USpawnCommunityActorsStartupTask() override;

    // The keep-spawned flag of a stub whose actor a dialogue holds.
    static constexpr uint8 StubStateFlag_HeldByDialogue = 4;
    // Whether the spawned actors are released fully at the end (the starter decides; world interactions do).
    bool bFullRelease = false;

    void StartTask(FOnStartupTaskFinished OnFinished) override;
    void CancelTask() override;
    void OnDialogueEnded() override;
    // The community's request of this start; null before the start and after the end.
    FSpawnAndWaitUtility* GetSpawnRequest() const { return SpawnRequest.get(); }

private:
    // The population's actors of the stubs stop moving.
    void StopMovement(std::span<const uint32> StubIds) const;
    void CheckReadiness();
    bool AreParticipantsReady() const;
    FTransform GetSpawnTransform(uint32 FirstStubToSpawn) const;

    std::unique_ptr<FSpawnAndWaitUtility> SpawnRequest;
    FTimerHandle ReadinessTimer;
};
