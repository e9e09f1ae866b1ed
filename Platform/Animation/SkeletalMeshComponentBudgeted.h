#pragma once
// A skeletal mesh whose pose-tick rate the animation budget allocator sets: the more significant meshes tick
// every frame, the less significant ones every few frames (with the time of the frames they skipped).
#include "Animation/SkeletalMeshComponent.h"

class USkeletalMeshComponentBudgeted : public USkeletalMeshComponent
{
    QS_CLASS(USkeletalMeshComponentBudgeted, USkeletalMeshComponent)
public:
    // Registers with its world's allocator when it begins play (and leaves it when it ends play).
    bool bAutoRegisterWithBudgetAllocator = true;
    // The allocator asks OnCalculateSignificance every frame; without it the significance set here is kept.
    bool bAutoCalculateSignificance = false;
    // Not rendered: the lowest rate, whatever its significance.
    bool bShouldUseActorRenderedFlag = false;

    // The one significance function of the process (the game binds it); higher is more significant.
    static TDelegate<float(const USkeletalMeshComponentBudgeted*)>& OnCalculateSignificance();

    void SetComponentSignificance(float InSignificance) { Significance = InSignificance; }
    float GetSignificance() const { return Significance; }
    // Frames between pose ticks, as the allocator set it (1: every frame).
    int32 GetTickRate() const { return TickRate; }
    void SetTickRate(int32 InTickRate) { TickRate = InTickRate < 1 ? 1 : InTickRate; }

    void TickComponent(float DeltaTime, ELevelTick TickType) override;

protected:
    void BeginPlay() override;
    void EndPlay(EEndPlayReason Reason) override;

private:
    friend class FAnimationBudgetAllocator;
    float Significance = 0.0f;
    int32 TickRate = 1;
    int32 FramesSkipped = 0;
    float SkippedTime = 0.0f;
};
