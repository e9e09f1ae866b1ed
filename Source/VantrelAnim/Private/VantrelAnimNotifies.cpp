/*
 * Lets animations change their owner's visibility and collision with pawns, and leave decals on
 * its skin. The states act through the owner's combat component, switching on in NotifyBegin and
 * off in NotifyEnd; the single notifies act once, on the mesh or through the decal sampler. Where
 * the mesh, its owner or the needed component is absent, a notify does nothing, so the same
 * animation can play on actors without them.
 */
#include "VantrelAnimNotifies.h"
#include "Animation/SkeletalMeshComponent.h"
#include "Components/CombatComponentBase.h"
#include "Core/Random.h"
#include "Framework/Actor.h"
#include "Object/ClassRegistration.h"
#include "SkinnedDecalSampler.h"
#include "VantrelAnimBlueprintFunctionLibrary.h"

#include <algorithm>
#include <cmath>

QS_IMPLEMENT_CLASS(UAnimNotifyState_Invisibility, "VantrelAnim", [](auto& C) { QS_PROPERTY(C, bPassThrowPawns); })
QS_IMPLEMENT_CLASS(UAnimNotifyState_PassThrowPawns, "VantrelAnim")
QS_IMPLEMENT_CLASS(UAnimNotify_SetSkeletalMeshVisibility, "VantrelAnim", [](auto& C) { QS_PROPERTY(C, bNewVisibility); })
QS_IMPLEMENT_CLASS(UAnimNotify_SkinnedDecal, "VantrelAnim", [](auto& C) {
    QS_PROPERTY(C, BoneName);
    QS_PROPERTY(C, RelativeLocation);
    QS_PROPERTY(C, DecalSize);
    QS_PROPERTY(C, MinDecalIndex);
    QS_PROPERTY(C, MaxDecalIndex);
    QS_PROPERTY(C, bNeverFadeAway);
    QS_PROPERTY(C, bIsBloodAndShouldBeCensoredInSomeRegions);
})

namespace
{
// Looked up anew for each notify, so nothing is held between begin and end; null when there is no
// mesh, owner or component.
UCombatComponentBase* FindCombatComponent(const USkeletalMeshComponent* MeshComp)
{
    const AActor* Owner = MeshComp ? MeshComp->GetOwner() : nullptr;
    return Owner ? Owner->FindComponentByClass<UCombatComponentBase>() : nullptr;
}
} // namespace

void UAnimNotifyState_Invisibility::NotifyBegin(USkeletalMeshComponent* MeshComp, UAnimSequenceBase*, float, const FAnimNotifyEventReference&)
{
    if (UCombatComponentBase* Combat = FindCombatComponent(MeshComp); IsValid(Combat))
    {
        Combat->SetCharacterInvisibility(true, bPassThrowPawns);
    }
}

void UAnimNotifyState_Invisibility::NotifyEnd(USkeletalMeshComponent* MeshComp, UAnimSequenceBase*, const FAnimNotifyEventReference&)
{
    if (UCombatComponentBase* Combat = FindCombatComponent(MeshComp); IsValid(Combat))
    {
        // Passes the same bPassThrowPawns as NotifyBegin, so that the end undoes what the begin
        // asked for.
        Combat->SetCharacterInvisibility(false, bPassThrowPawns);
    }
}

void UAnimNotifyState_PassThrowPawns::NotifyBegin(USkeletalMeshComponent* MeshComp, UAnimSequenceBase*, float, const FAnimNotifyEventReference&)
{
    if (UCombatComponentBase* Combat = FindCombatComponent(MeshComp); IsValid(Combat))
    {
        Combat->SetPassThroughPawns(true);
    }
}

void UAnimNotifyState_PassThrowPawns::NotifyEnd(USkeletalMeshComponent* MeshComp, UAnimSequenceBase*, const FAnimNotifyEventReference&)
{
    if (UCombatComponentBase* Combat = FindCombatComponent(MeshComp); IsValid(Combat))
    {
        Combat->SetPassThroughPawns(false);
    }
}

void UAnimNotify_SetSkeletalMeshVisibility::Notify(USkeletalMeshComponent* MeshComp, UAnimSequenceBase* Animation,
                                                   const FAnimNotifyEventReference& EventReference)
{
    if (!MeshComp || !MeshComp->GetOwner())
    {
        return;
    }
    MeshComp->SetVisibility(bNewVisibility, true);
    UAnimNotify::Notify(MeshComp, Animation, EventReference);
}

void UAnimNotify_SkinnedDecal::Notify(USkeletalMeshComponent* MeshComp, UAnimSequenceBase*, const FAnimNotifyEventReference&)
{
    const AActor* Owner = MeshComp ? MeshComp->GetOwner() : nullptr;
    if (!Owner)
    {
        return;
    }
    // The region matters only to decals flagged as blood; others, such as dirt, are placed
    // everywhere.
    if (bIsBloodAndShouldBeCensoredInSomeRegions && !UVantrelAnimBlueprintFunctionLibrary::ShouldBloodBeVisibleInCurrentSKURegion())
    {
        return;
    }
    USkinnedDecalSampler* Sampler = Owner->FindComponentByClass<USkinnedDecalSampler>();
    if (!Sampler)
    {
        return;
    }
    const FTransform Bone = MeshComp->GetSocketTransform(BoneName, ERelativeTransformSpace::RTS_World);
    // The offset turns with the bone but is not scaled by it. With the bone at (100, 0, 50) turned
    // 90 degrees in yaw, a RelativeLocation of (10, 0, 0) becomes (0, 10, 0), and the decal lands
    // at (100, 10, 50).
    const FVector Offset = Bone.GetRotation().RotateVector(RelativeLocation);
    const FVector Location = Bone.GetTranslation() + Offset;
    // Pitch and yaw of the offset, no roll (the identity for none).
    const FQuat Rotation = Offset.Rotation().Quaternion();
    int32 Pick = 0;
    const int32 Range = MaxDecalIndex - MinDecalIndex;
    if (Range >= 0)
    {
        const float Roll = float(FMath::Rand() & 32767) / 32767.0f;
        // Picks evenly from both ends inclusive. For indices 3 to 5, Range is 2: a roll of 0.5
        // gives floor(1.5) = 1, index 4. A roll of exactly 1 would give 3, index 6, so it is held
        // to Range. With the maximum below the minimum no roll is made and MinDecalIndex is used.
        Pick = std::min(int32(std::floor(Roll * float(Range + 1))), Range);
    }
    Sampler->SpawnDecal(Location, Rotation, BoneName, DecalSize, MinDecalIndex + Pick, -1, bNeverFadeAway);
}
