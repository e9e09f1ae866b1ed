#pragma once
// Keeps the playing ids of the running audio notify states, so that the end finds what the begin started, and turns
// the slow-motion service's notify slow-downs into sounds on the global audio component. Game worlds only; game
// thread.
#include "Core/Delegate.h"
#include "Framework/Subsystems.h"
#include "Object/WeakObjectPtr.h"
#include "Tags/GameplayTagContainer.h"

#include <vector>

class UAnimSequenceBase;
class USkeletalMeshComponent;

class UAudioAnimationNotifyHelperSubsystem : public UWorldSubsystem
{
    QS_CLASS(UAudioAnimationNotifyHelperSubsystem, UWorldSubsystem)
public:
    static UAudioAnimationNotifyHelperSubsystem* Get(const UObject* WorldContext);
    void OnWorldBeginPlay(UWorld& InWorld) override;
    void Deinitialize() override;

    // Replaces the record of that state.
    void AddNotifyStateRecord(const UAnimSequenceBase* Animation, int32 NotifyIndex, const USkeletalMeshComponent* Mesh, int32 PlayingID,
                              int32 ExtraIndex = 0);
    void RemoveNotifyStateRecord(const UAnimSequenceBase* Animation, int32 NotifyIndex, const USkeletalMeshComponent* Mesh, int32 ExtraIndex = 0);
    // The playing id of the running state; 0 when none runs.
    int32 FindNotifyStatePlayingID(const UAnimSequenceBase* Animation, int32 NotifyIndex, const USkeletalMeshComponent* Mesh,
                                   int32 ExtraIndex = 0) const;
    int32 GetNumNotifyStateRecords() const { return int32(Records.size()); }

    // "Combat.Animation.SlowMotionLastEnemy" and "Combat.Animation.SlowMotionType.Dodge" post their enable events;
    // another tag posts nothing.
    void OnSlowdownAddedSourceAnimNotify(FGameplayTag AdditionalData);
    // Posts the disable event, whatever the tag was.
    void OnSlowdownRemovedSourceAnimNotify();

private:
    struct FRecord
    {
        TWeakObjectPtr<UAnimSequenceBase> Animation;
        int32 NotifyIndex = 0;
        TWeakObjectPtr<USkeletalMeshComponent> Mesh;
        int32 ExtraIndex = 0;
        int32 PlayingID = 0;
    };
    FRecord* Find(const UAnimSequenceBase* Animation, int32 NotifyIndex, const USkeletalMeshComponent* Mesh, int32 ExtraIndex);
    std::vector<FRecord> Records;
    FDelegateHandle SlowdownAddedHandle;
    FDelegateHandle SlowdownRemovedHandle;
};
