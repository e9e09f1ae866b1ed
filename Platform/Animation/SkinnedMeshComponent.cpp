/*
 * Keeps a skinned mesh's pose in two parallel arrays, bone space and component space, and serves
 * bone and socket queries from the second. A pose tick, started by the movement or by the
 * component's own tick, advances the animation and then either refreshes the bones or only
 * finishes the tick. A refresh evaluates local transforms, rebuilds component space and pushes the
 * result down the chain of followers, which copy bones by name. Whatever writes the bone-space
 * array must call UpdateComponentSpace afterwards, or the queries answer the old pose. Detail
 * levels, sections and hidden bones are only recorded here.
 */
#include "Animation/SkinnedMeshComponent.h"
#include "Animation/SkeletalMesh.h"
#include "Animation/Skeleton.h"
#include "Framework/Actor.h"
#include "Framework/World.h"
#include "Object/ClassRegistration.h"

#include <algorithm>
#include <limits>
#include <utility>

QS_IMPLEMENT_CLASS(USkinnedMeshComponent, "Engine", [](auto& C) {
    QS_PROPERTY(C, SkinnedAsset);
    QS_PROPERTY(C, VisibilityBasedAnimTickOption);
    QS_PROPERTY(C, bNoSkeletonUpdate);
    QS_PROPERTY(C, bUseBoundsFromLeaderPoseComponent);
    QS_PROPERTY(C, bComponentUseFixedSkelBounds);
    QS_PROPERTY(C, bPropagateCurvesToFollowers);
})

namespace
{
// The transform relative to Parent (Parent * Result == Transform).
FTransform RelativeTo(const FTransform& Transform, const FTransform& Parent)
{
    FTransform Relative;
    // Normalized so that rounding in the product does not leave a quaternion that is no longer of
    // unit length.
    Relative.Rotation = (Parent.Rotation.Inverse() * Transform.Rotation).GetNormalized();
    Relative.Translation = Parent.InverseTransformPosition(Transform.Translation);
    const FVector& PS = Parent.Scale3D;
    // Scale is divided per axis: 6 under a parent of 2 gives 3. A parent axis of 0 gives 0 instead
    // of a division by zero.
    Relative.Scale3D = FVector(PS.X ? Transform.Scale3D.X / PS.X : 0, PS.Y ? Transform.Scale3D.Y / PS.Y : 0, PS.Z ? Transform.Scale3D.Z / PS.Z : 0);
    return Relative;
}
} // namespace

USkinnedMeshComponent::USkinnedMeshComponent()
{
    PrimaryComponentTick.bCanEverTick = true;
    PrimaryComponentTick.TickGroup = ETickingGroup::TG_PostPhysics;
}

USkeleton* USkinnedMeshComponent::GetSkeleton() const { return SkinnedAsset ? SkinnedAsset->GetSkeleton() : nullptr; }

void USkinnedMeshComponent::SetSkinnedAsset(USkeletalMesh* NewMesh, bool bReinitPose)
{
    // The old skeleton and a copy of the old pose are taken first, since the next two steps
    // replace the asset and overwrite the pose.
    const USkeleton* OldSkeleton = GetSkeleton();
    const std::vector<FTransform> OldLocal = BoneSpaceTransforms;
    SkinnedAsset = NewMesh;
    ResetToRefPose();
    if (!bReinitPose && OldSkeleton)
    {
        // The bones of the same names keep the pose they had.
        for (int32 Index = 0; Index < GetNumBones(); ++Index)
        {
            const int32 Old = OldSkeleton->GetBoneIndex(GetBoneName(Index));
            // The size check covers an old skeleton that has more bones than the old pose held.
            if (Old != INDEX_NONE && Old < int32(OldLocal.size()))
            {
                BoneSpaceTransforms[Index] = OldLocal[Old];
            }
        }
        // ResetToRefPose derived component space from the reference pose, so it has to be derived
        // again from the restored bones.
        UpdateComponentSpace();
    }
}

// Without a skeleton both pose arrays end up empty, and GetNumBones then answers 0.
void USkinnedMeshComponent::ResetToRefPose()
{
    const USkeleton* Skeleton = GetSkeleton();
    BoneSpaceTransforms.clear();
    if (Skeleton)
    {
        for (const FBoneNode& Bone : Skeleton->Bones)
        {
            BoneSpaceTransforms.push_back(Bone.RefTransform);
        }
    }
    UpdateComponentSpace();
}

// One forward pass is enough because a parent's component-space transform is computed before its
// children's. The local transform stands on the left of the product, the parent's on the right;
// swapping them would change the result.
void USkinnedMeshComponent::UpdateComponentSpace()
{
    const USkeleton* Skeleton = GetSkeleton();
    ComponentSpaceTransforms.resize(BoneSpaceTransforms.size());
    for (size_t Index = 0; Index < BoneSpaceTransforms.size(); ++Index)
    {
        const int32 Parent = Skeleton ? Skeleton->GetParentIndex(int32(Index)) : INDEX_NONE;
        ComponentSpaceTransforms[Index] = Parent >= 0 ? BoneSpaceTransforms[Index] * ComponentSpaceTransforms[Parent] : BoneSpaceTransforms[Index];
    }
}

// Counts the bones of the current pose, not of the skeleton. The two can differ until the next
// refresh, which is why an index found through the skeleton is still compared with this before it
// is used on the pose.
int32 USkinnedMeshComponent::GetNumBones() const { return int32(ComponentSpaceTransforms.size()); }

int32 USkinnedMeshComponent::GetBoneIndex(FName BoneName) const
{
    const USkeleton* Skeleton = GetSkeleton();
    return Skeleton ? Skeleton->GetBoneIndex(BoneName) : INDEX_NONE;
}

FName USkinnedMeshComponent::GetBoneName(int32 BoneIndex) const
{
    const USkeleton* Skeleton = GetSkeleton();
    return Skeleton ? Skeleton->GetBoneName(BoneIndex) : NAME_None;
}

FName USkinnedMeshComponent::GetParentBone(FName BoneName) const
{
    const USkeleton* Skeleton = GetSkeleton();
    // An unknown name needs no check of its own: INDEX_NONE passes through GetParentIndex
    // unchanged and GetBoneName turns it into NAME_None. The root takes the same path.
    return Skeleton ? Skeleton->GetBoneName(Skeleton->GetParentIndex(Skeleton->GetBoneIndex(BoneName))) : NAME_None;
}

FTransform USkinnedMeshComponent::GetRefPoseComponentSpaceTransform(int32 BoneIndex) const
{
    const USkeleton* Skeleton = GetSkeleton();
    if (!Skeleton || BoneIndex < 0 || BoneIndex >= Skeleton->GetNumBones())
    {
        return FTransform();
    }
    // Builds the whole reference pose to return one entry, so a caller that needs many bones
    // should fetch the skeleton's array once instead.
    return Skeleton->GetRefComponentSpaceTransforms()[BoneIndex];
}

FTransform USkinnedMeshComponent::GetBoneTransform(int32 BoneIndex) const
{
    if (BoneIndex < 0 || BoneIndex >= GetNumBones())
    {
        return GetComponentTransform();
    }
    // For an unrotated, unscaled component at (100, 0, 0), a bone at (0, 0, 90) in component space
    // answers (100, 0, 90).
    return ComponentSpaceTransforms[BoneIndex] * GetComponentTransform();
}

FVector USkinnedMeshComponent::GetBoneLocation(FName BoneName, ERelativeTransformSpace Space) const { return GetSocketTransform(BoneName, Space).GetLocation(); }

// Converts a component-space transform to the requested space. ParentBone matters only for
// RTS_ParentBoneSpace, where an index outside the pose leaves the transform in component space.
// RTS_Actor goes through world space, and without an owner the world transform is the answer.
FTransform USkinnedMeshComponent::InSpace(const FTransform& ComponentSpace, int32 ParentBone, ERelativeTransformSpace Space) const
{
    switch (Space)
    {
    case ERelativeTransformSpace::RTS_World:
        return ComponentSpace * GetComponentTransform();
    case ERelativeTransformSpace::RTS_Actor:
    {
        const AActor* Owner = GetOwner();
        const FTransform World = ComponentSpace * GetComponentTransform();
        return Owner ? RelativeTo(World, Owner->GetActorTransform()) : World;
    }
    case ERelativeTransformSpace::RTS_Component:
        return ComponentSpace;
    case ERelativeTransformSpace::RTS_ParentBoneSpace:
        return ParentBone >= 0 && ParentBone < GetNumBones() ? RelativeTo(ComponentSpace, ComponentSpaceTransforms[ParentBone]) : ComponentSpace;
    }
    return ComponentSpace;
}

FTransform USkinnedMeshComponent::GetSocketTransform(FName SocketName, ERelativeTransformSpace Space) const
{
    // A socket takes precedence over a bone of the same name. If the socket's bone is not in the
    // pose, the search goes on to the bones.
    if (const FMeshSocket* Socket = SkinnedAsset ? SkinnedAsset->FindSocket(SocketName) : nullptr)
    {
        const int32 Bone = GetBoneIndex(Socket->BoneName);
        if (Bone != INDEX_NONE && Bone < GetNumBones())
        {
            // A socket's parent is the bone it sits on, so in parent bone space it answers its
            // offset from that bone. A bone, below, is measured from its own parent.
            return InSpace(Socket->GetLocalTransform() * ComponentSpaceTransforms[Bone], Bone, Space);
        }
    }
    const int32 Bone = GetBoneIndex(SocketName);
    if (Bone != INDEX_NONE && Bone < GetNumBones())
    {
        // GetSkeleton cannot be null here, because GetBoneIndex answers INDEX_NONE without one.
        return InSpace(ComponentSpaceTransforms[Bone], GetSkeleton()->GetParentIndex(Bone), Space);
    }
    // Unknown: the component itself, in the space asked for.
    return InSpace(FTransform(), INDEX_NONE, Space);
}

bool USkinnedMeshComponent::DoesSocketExist(FName SocketName) const
{
    return (SkinnedAsset && SkinnedAsset->FindSocket(SocketName)) || GetBoneIndex(SocketName) != INDEX_NONE;
}

// Scans the bones of the current pose in world space. OutBoneLocation is written each time a
// nearer bone turns up, so it ends with the location of the returned bone and stays untouched when
// no bone qualifies.
FName USkinnedMeshComponent::FindClosestBone(const FVector& TestLocation, FVector* OutBoneLocation, bool bRequirePhysicsAsset) const
{
    FName Best;
    double BestDistance = std::numeric_limits<double>::infinity();
    for (int32 Index = 0; Index < GetNumBones(); ++Index)
    {
        const FName Name = GetBoneName(Index);
        if (bRequirePhysicsAsset && !(SkinnedAsset && SkinnedAsset->HasPhysicsBody(Name)))
        {
            continue;
        }
        const FVector Location = GetBoneTransform(Index).GetLocation();
        const FVector D = Location - TestLocation;
        // Squared distance orders the bones as the true distance would, without a square root:
        // offsets of 3 and 4 compare as 25, not 5.
        const double Distance = D.X * D.X + D.Y * D.Y + D.Z * D.Z;
        // The strict comparison lets the lower bone index win a tie.
        if (Distance < BestDistance)
        {
            BestDistance = Distance;
            Best = Name;
            if (OutBoneLocation)
            {
                *OutBoneLocation = Location;
            }
        }
    }
    return Best;
}

// --- ticking ------------------------------------------------------------------------------------------------------

bool USkinnedMeshComponent::ShouldTickPose() const
{
    if (bNoSkeletonUpdate)
    {
        return false;
    }
    // Only OnlyTickPoseWhenRendered stops the pose tick of an unrendered mesh. The montage options
    // still tick, and ShouldOnlyTickMontages tells the animation to do less.
    return VisibilityBasedAnimTickOption != EVisibilityBasedAnimTickOption::OnlyTickPoseWhenRendered || WasRecentlyRendered();
}

bool USkinnedMeshComponent::ShouldOnlyTickMontages() const
{
    return (VisibilityBasedAnimTickOption == EVisibilityBasedAnimTickOption::OnlyTickMontagesAndRefreshBonesWhenPlayingMontages ||
            VisibilityBasedAnimTickOption == EVisibilityBasedAnimTickOption::OnlyTickMontagesWhenNotRendered) &&
           !WasRecentlyRendered();
}

bool USkinnedMeshComponent::ShouldUpdateBoneTransforms() const
{
    if (bNoSkeletonUpdate)
    {
        return false;
    }
    // With AlwaysTickPose an unrendered mesh passes ShouldTickPose but fails here, so RunPoseTick
    // advances time and leaves the bones as they were.
    return VisibilityBasedAnimTickOption == EVisibilityBasedAnimTickOption::AlwaysTickPoseAndRefreshBones || WasRecentlyRendered();
}

void USkinnedMeshComponent::RefreshBoneTransforms()
{
    // Returning here also leaves the followers alone, since they are refreshed from the end of
    // this method.
    if (bNoSkeletonUpdate)
    {
        return;
    }
    ++BoneRefreshes;
    // Evaluated into the spare pose, which then swaps with the current one: both keep their storage.
    std::vector<FTransform>& Local = SparePose;
    // clear keeps the capacity, so refreshes with a steady bone count soon stop allocating.
    Local.clear();
    if (const USkeleton* Skeleton = GetSkeleton())
    {
        for (const FBoneNode& Bone : Skeleton->Bones)
        {
            Local.push_back(Bone.RefTransform);
        }
    }
    EvaluateLocalPose(Local);
    // Local is a reference to SparePose, so this exchanges the two members' storage without
    // copying a transform.
    std::swap(BoneSpaceTransforms, Local);
    // At this point the bone-space pose is new but component space is still that of the previous
    // refresh. An override that asks for a bone or socket transform gets the previous pose.
    OnPoseEvaluated();
    UpdateComponentSpace();
    // Last, because followers read this component's finished bone-space pose.
    CopyPoseToFollowers();
}

// Copies local transforms by bone name and rebuilds component space through this mesh's own
// hierarchy, so the two skeletons may order their bones differently.
void USkinnedMeshComponent::CopyPoseFromLeader()
{
    const USkinnedMeshComponent* Leader = LeaderPoseComponent.Get();
    if (!Leader || bNoSkeletonUpdate)
    {
        return;
    }
    ++BoneRefreshes;
    const USkeleton* Skeleton = GetSkeleton();
    const USkeleton* LeaderSkeleton = Leader->GetSkeleton();
    const size_t NumBones = Skeleton ? Skeleton->Bones.size() : 0;
    // The bone counts are part of the key so that bones added to or removed from the same skeleton
    // object also rebuild the map.
    const size_t NumLeaderBones = LeaderSkeleton ? LeaderSkeleton->Bones.size() : 0;
    // Which of the leader's bones each of ours copies, by name: found again only when either skeleton changes.
    if (Skeleton != LeaderBoneMapKey.Skeleton.Get() || LeaderSkeleton != LeaderBoneMapKey.LeaderSkeleton.Get() ||
        NumBones != LeaderBoneMapKey.NumBones || NumLeaderBones != LeaderBoneMapKey.NumLeaderBones)
    {
        LeaderBoneMapKey = {const_cast<USkeleton*>(Skeleton), const_cast<USkeleton*>(LeaderSkeleton), NumBones, NumLeaderBones};
        LeaderBoneMap.resize(NumBones);
        for (size_t Index = 0; Index < NumBones; ++Index)
        {
            // If our bone 2 is "head" and the leader has "head" at 5, entry 2 holds 5. The name
            // search is linear per bone, hence the cached map.
            LeaderBoneMap[Index] = LeaderSkeleton ? LeaderSkeleton->GetBoneIndex(Skeleton->Bones[Index].Name) : INDEX_NONE;
        }
    }
    // Bones the leader lacks keep the reference pose.
    BoneSpaceTransforms.resize(NumBones);
    for (size_t Index = 0; Index < NumBones; ++Index)
    {
        const int32 LeaderBone = LeaderBoneMap[Index];
        // The size check is needed because the map is built from the leader's skeleton, while the
        // leader's pose may hold fewer bones.
        BoneSpaceTransforms[Index] = LeaderBone != INDEX_NONE && size_t(LeaderBone) < Leader->BoneSpaceTransforms.size()
                                         ? Leader->BoneSpaceTransforms[size_t(LeaderBone)]
                                         : Skeleton->Bones[Index].RefTransform;
    }
    UpdateComponentSpace();
    // The leader's flag decides, not the follower's own.
    if (Leader->bPropagateCurvesToFollowers)
    {
        if (const std::map<FName, float>* Curves = Leader->GetCurvesForFollowers())
        {
            ReceiveLeaderCurves(*Curves);
        }
    }
    // Passes the pose on to followers of this follower. The recursion ends because
    // SetLeaderPoseComponent refuses loops.
    CopyPoseToFollowers();
}

void USkinnedMeshComponent::RunPoseTick(float DeltaTime, bool bNeedsValidRootMotion)
{
    // The request is consumed even when bNoSkeletonUpdate is set, so it is dropped rather than
    // kept until updates resume.
    const bool bRefreshRequested = std::exchange(bAnimationRefreshRequested, false) && !bNoSkeletonUpdate;
    // A request overrides both visibility decisions, here and at the refresh below.
    if (!bRefreshRequested && !ShouldTickPose())
    {
        return;
    }
    ++PoseTicks;
    TickPose(DeltaTime, bNeedsValidRootMotion);
    if (bRefreshRequested || ShouldUpdateBoneTransforms())
    {
        RefreshBoneTransforms();
    }
    else
    {
        FinishPoseTickWithoutRefresh();
    }
}

bool USkinnedMeshComponent::WasPoseTickedByMovementThisFrame() const
{
    const UWorld* World = GetWorld();
    // MovementTickFrame starts at the largest uint64, so before the first movement tick it does
    // not match a normal frame counter.
    return World && MovementTickFrame == World->GetFrameCounter();
}

void USkinnedMeshComponent::TickPoseForMovement(float DeltaTime)
{
    if (LeaderPoseComponent.IsValid())
    {
        return;
    }
    if (const UWorld* World = GetWorld())
    {
        // Recorded before the pose tick, and even if that tick decides to do nothing, so
        // TickComponent does not try again in the same frame.
        MovementTickFrame = World->GetFrameCounter();
    }
    RunPoseTick(DeltaTime, true);
}

void USkinnedMeshComponent::TickComponent(float DeltaTime, ELevelTick TickType)
{
    Super::TickComponent(DeltaTime, TickType);
    // The base class tick above runs in either case; only the pose tick is skipped.
    if (WasPoseTickedByMovementThisFrame() || LeaderPoseComponent.IsValid())
    {
        return;
    }
    RunPoseTick(DeltaTime, false);
}

// --- leader pose --------------------------------------------------------------------------------------------------

void USkinnedMeshComponent::SetLeaderPoseComponent(USkinnedMeshComponent* NewLeader)
{
    // Walks up from the new leader. If B follows A and A is asked to follow B, the walk goes from
    // B to A and meets this. A mesh given itself is caught at the first step, and a refusal keeps
    // the current leader.
    for (const USkinnedMeshComponent* Up = NewLeader; Up; Up = Up->LeaderPoseComponent.Get())
    {
        if (Up == this)
        {
            QS_LOG(LogCore, Warning, "%s: %s would lead itself; the leader is not set", __func__, GetPathName().c_str());
            return;
        }
    }
    if (USkinnedMeshComponent* Old = LeaderPoseComponent.Get())
    {
        // Removing this first also keeps the list free of duplicates when the same leader is set
        // again. Expired entries are dropped in the same pass.
        std::erase_if(Old->Followers, [this](const TWeakObjectPtr<USkinnedMeshComponent>& F) { return F.Get() == this || !F.IsValid(); });
    }
    // Must be set before CopyPoseFromLeader, which reads it. Clearing the leader leaves the last
    // copied pose in place until this mesh's own tick refreshes it.
    LeaderPoseComponent = NewLeader;
    if (NewLeader)
    {
        NewLeader->Followers.push_back(this);
        CopyPoseFromLeader();
    }
}

void USkinnedMeshComponent::CopyPoseToFollowers()
{
    // In place, every frame: no list of the followers is made.
    for (size_t Index = 0; Index < Followers.size(); ++Index)
    {
        // Entries are weak, so a destroyed follower reads as null, and the check of its leader
        // skips one that no longer follows this mesh.
        if (USkinnedMeshComponent* Alive = Followers[Index].Get(); Alive && Alive->LeaderPoseComponent.Get() == this)
        {
            Alive->CopyPoseFromLeader();
        }
    }
}

std::vector<USkinnedMeshComponent*> USkinnedMeshComponent::GetFollowerPoseComponents() const
{
    std::vector<USkinnedMeshComponent*> Out;
    for (const TWeakObjectPtr<USkinnedMeshComponent>& Follower : Followers)
    {
        if (USkinnedMeshComponent* Alive = Follower.Get(); Alive && Alive->LeaderPoseComponent.Get() == this)
        {
            Out.push_back(Alive);
        }
    }
    return Out;
}

int32 USkinnedMeshComponent::GetNumLODs() const { return SkinnedAsset ? SkinnedAsset->GetLODNum() : 1; }

void USkinnedMeshComponent::OverrideMinLOD(int32 InMinLOD)
{
    bOverrideMinLod = true;
    // With 3 levels, 7 becomes 2 and -1 becomes 0. std::clamp requires the upper bound not to be
    // below the lower, so this relies on at least one level.
    MinLodModel = std::clamp(InMinLOD, 0, GetNumLODs() - 1);
}

// With 3 levels, forcing level 0 stores 1, level 2 stores 3, level 7 also stores 3, and -1 stores
// 0.
int32 USkinnedMeshComponent::ClampForcedLOD(int32 ForcedLOD) const { return std::clamp(ForcedLOD + 1, 0, GetNumLODs()); }

void USkinnedMeshComponent::ShowMaterialSection(int32 MaterialID, int32 SectionIndex, bool bShow, int32 LODIndex)
{
    // The level is part of the key, so a section hidden at level 0 remains shown at level 1. Only
    // hidden sections are stored, each once; showing one that is not hidden changes nothing.
    const std::array<int32, 3> Key{MaterialID, SectionIndex, LODIndex};
    const auto It = std::find(HiddenSections.begin(), HiddenSections.end(), Key);
    if (bShow && It != HiddenSections.end())
    {
        HiddenSections.erase(It);
    }
    else if (!bShow && It == HiddenSections.end())
    {
        HiddenSections.push_back(Key);
    }
}

bool USkinnedMeshComponent::IsMaterialSectionShown(int32 MaterialID, int32 SectionIndex, int32 LODIndex) const
{
    return std::find(HiddenSections.begin(), HiddenSections.end(), std::array<int32, 3>{MaterialID, SectionIndex, LODIndex}) == HiddenSections.end();
}

void USkinnedMeshComponent::HideBoneByName(FName BoneName, bool bTerminatePhysics)
{
    // The first call wins: hiding the same bone again with another bTerminatePhysics leaves the
    // stored flag as it was. The name is not checked against the skeleton.
    if (BoneName.IsNone() || IsBoneHiddenByName(BoneName))
    {
        return;
    }
    HiddenBones.push_back({BoneName, bTerminatePhysics});
}

bool USkinnedMeshComponent::IsBoneHiddenByName(FName BoneName) const
{
    // Compares names only, so a child of a hidden bone answers false unless it was hidden itself.
    return std::any_of(HiddenBones.begin(), HiddenBones.end(), [BoneName](const FHiddenBone& Bone) { return Bone.BoneName == BoneName; });
}
