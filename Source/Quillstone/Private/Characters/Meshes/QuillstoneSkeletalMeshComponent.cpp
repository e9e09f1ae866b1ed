/*
 * Forces a leader mesh to pose at the start even when the base class would skip it, as long as the
 * console variable is above 0.
 */
#include "Characters/Meshes/QuillstoneSkeletalMeshComponent.h"
#include "Characters/Meshes/QuillstoneLeaderMeshComponent.h"
#include "QuillstoneConsoleVariables.h"
#include "Object/ClassRegistration.h"

QS_IMPLEMENT_CLASS(UQuillstoneSkeletalMeshComponent, "Quillstone", [](auto& C) { C.Config("Engine"); })
QS_IMPLEMENT_CLASS(UQuillstoneLeaderMeshComponent, "Quillstone", [](auto& C) {
    QS_PROPERTY(C, bInitialTickPose);
    QS_PROPERTY(C, bWasInitialTickPose);
})

bool UQuillstoneLeaderMeshComponent::IsInitialTickForced() const { return bInitialTickPose && QuillstoneCVars::InitialTickPose > 0; }

void UQuillstoneLeaderMeshComponent::TickPose(float DeltaTime, bool bNeedsValidRootMotion)
{
    Super::TickPose(DeltaTime, bNeedsValidRootMotion);
    // Must be read before the flag is cleared. The copy keeps ShouldTickPose true for one more
    // TickPose, whereas forced bone updates end with the first.
    bWasInitialTickPose = IsInitialTickForced();
    bInitialTickPose = false;
}

bool UQuillstoneLeaderMeshComponent::ShouldTickPose() const
{
    return IsInitialTickForced() || bWasInitialTickPose || Super::ShouldTickPose();
}

bool UQuillstoneLeaderMeshComponent::ShouldUpdateBoneTransforms() const
{
    return IsInitialTickForced() || Super::ShouldUpdateBoneTransforms();
}
