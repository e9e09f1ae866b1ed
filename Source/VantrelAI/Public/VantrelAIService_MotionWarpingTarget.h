#pragma once
// Keeps the warp targets of an NPC's motion-warping component on its combat target, so that its attack, finisher and
// camera animations bend towards the target. While a logic node decorated to disable attack motion warping runs, the
// attack targets hold still. Game thread only.
#include "OstraAIService.h"
#include "Core/Math.h"
#include "Core/Name.h"

struct FVantrelAIService_MotionWarpingTarget : public FOstraAIService
{
    QS_DERIVED_STRUCT(FVantrelAIService_MotionWarpingTarget, FOstraAIService)
    FVantrelAIService_MotionWarpingTarget();

    void OnInitialize() override;
    void OnTick(float DeltaSeconds) override;

    // The warp target names the NPC's montages read.
    static const FName WarpTargetAttack;
    static const FName WarpTargetAttackLimited;
    static const FName WarpTargetFinisher;
    static const FName WarpTargetCamera04;
    // The target's and the NPC's mesh socket the camera of a finisher follows.
    static const FName CameraSocket;

    TWeakObjectPtr<UOstraAIStub> Stub;
    // The NPC mesh's world location when no warp was active last; the limited attack target counts from here.
    FVector WarpStartLocation;
    // How many decorated nodes run now; the attack targets update only at 0.
    int32 SuspensionCount = 0;
};
