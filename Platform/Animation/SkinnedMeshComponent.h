#pragma once
// A mesh component skinned to a skeleton: it keeps the pose's bones (local and component space), answers bones
// and sockets in every space, follows a leader's pose, and decides by its visibility option what its pose tick does.
// No pose is drawn.
//
// Its own pose tick runs once per frame in TG_PostPhysics, after the owner's movement tick; while the movement drives
// the pose (TickPoseForMovement) the mesh skips its own tick that frame. A follower never ticks its own pose: its
// leader refreshes it, right after itself.
#include "Framework/MeshComponent.h"
#include "Object/WeakObjectPtr.h"

#include <array>
#include <map>

class USkeletalMesh;
class USkeleton;

// What ticks while the mesh is not rendered (the values content compares).
QS_ENUM(EVisibilityBasedAnimTickOption, uint8,
        AlwaysTickPoseAndRefreshBones, // everything, always
        AlwaysTickPose, // the pose ticks always; bones refresh only while rendered
        OnlyTickMontagesAndRefreshBonesWhenPlayingMontages, // not rendered: montages only, bones while one plays
        OnlyTickMontagesWhenNotRendered, // not rendered: montages only, no bones
        OnlyTickPoseWhenRendered) // not rendered: nothing

class USkinnedMeshComponent : public UMeshComponent
{
    QS_CLASS(USkinnedMeshComponent, UMeshComponent)
public:
    USkinnedMeshComponent();

    // --- the asset ---
    USkeletalMesh* GetSkinnedAsset() const { return SkinnedAsset; }
    USkeletalMesh* GetSkeletalMeshAsset() const { return SkinnedAsset; }
    USkeleton* GetSkeleton() const;
    // Takes the mesh; with bReinitPose the pose restarts from the reference pose (and an animated mesh makes its anim
    // instance again), without it the bones of the same names keep their pose.
    virtual void SetSkinnedAsset(USkeletalMesh* NewMesh, bool bReinitPose = true);
    void SetSkeletalMesh(USkeletalMesh* NewMesh, bool bReinitPose = true) { SetSkinnedAsset(NewMesh, bReinitPose); }

    // --- bones ---
    int32 GetNumBones() const;
    int32 GetBoneIndex(FName BoneName) const;
    FName GetBoneName(int32 BoneIndex) const;
    FName GetParentBone(FName BoneName) const;
    // The current pose (refreshed after each evaluation) and the reference pose, in component space.
    const std::vector<FTransform>& GetComponentSpaceTransforms() const { return ComponentSpaceTransforms; }
    const std::vector<FTransform>& GetBoneSpaceTransforms() const { return BoneSpaceTransforms; }
    FTransform GetRefPoseComponentSpaceTransform(int32 BoneIndex) const;
    // In world space; the component's own transform for an unknown index.
    FTransform GetBoneTransform(int32 BoneIndex) const;
    // A bone or socket by name in the space; an unknown name answers the component's own transform in that space.
    FTransform GetBoneTransform(FName BoneName, ERelativeTransformSpace Space) const { return GetSocketTransform(BoneName, Space); }
    FVector GetBoneLocation(FName BoneName, ERelativeTransformSpace Space = ERelativeTransformSpace::RTS_World) const;
    // The bone nearest the point (world space) whose distance is at least... any; with bRequirePhysicsAsset only
    // bones with a physics body count. NAME_None when no bone qualifies; OutBoneLocation gets its world location.
    FName FindClosestBone(const FVector& TestLocation, FVector* OutBoneLocation = nullptr, bool bRequirePhysicsAsset = false) const;

    // --- sockets (a mesh socket, else a bone of that name) ---
    FTransform GetSocketTransform(FName SocketName) const override { return GetSocketTransform(SocketName, ERelativeTransformSpace::RTS_World); }
    FTransform GetSocketTransform(FName SocketName, ERelativeTransformSpace Space) const;
    FVector GetSocketLocation(FName SocketName) const { return GetSocketTransform(SocketName).GetLocation(); }
    FRotator GetSocketRotation(FName SocketName) const { return GetSocketTransform(SocketName).Rotator(); }
    FQuat GetSocketQuaternion(FName SocketName) const { return GetSocketTransform(SocketName).GetRotation(); }
    bool DoesSocketExist(FName SocketName) const override;
    // Sockets and bones move with the pose; NAME_None is the component itself unless a bone or socket bears it.
    bool IsSocketTransformLive(FName SocketName) const override { return !SocketName.IsNone() || DoesSocketExist(SocketName); }

    // --- ticking ---
    EVisibilityBasedAnimTickOption VisibilityBasedAnimTickOption = EVisibilityBasedAnimTickOption::AlwaysTickPose;
    // The mesh keeps its last pose: nothing ticks or refreshes (a settled ragdoll).
    bool bNoSkeletonUpdate = false;
    // Whether the pose ticks this frame (rendered, or an option that ticks unrendered).
    virtual bool ShouldTickPose() const;
    // Whether only the montages advance (the option's unrendered case).
    bool ShouldOnlyTickMontages() const;
    // Whether the bones are refreshed after the pose tick.
    virtual bool ShouldUpdateBoneTransforms() const;
    // Advances the animation by the delta (neutral here: nothing animates an unanimated skin).
    virtual void TickPose(float DeltaTime, bool bNeedsValidRootMotion) {}
    // Evaluates the pose and refreshes the component-space bones, then the followers'.
    virtual void RefreshBoneTransforms();
    // The next pose tick runs and refreshes the bones even while the mesh is not rendered, once (a pawn about to be
    // revealed must not show a stale pose in its first rendered frame).
    void RequestAnimationRefresh() { bAnimationRefreshRequested = true; }
    bool IsAnimationRefreshRequested() const { return bAnimationRefreshRequested; }
    // How many pose ticks ran (tests and the budget read it).
    int32 GetPoseTickCount() const { return PoseTicks; }
    int32 GetBoneRefreshCount() const { return BoneRefreshes; }

    // --- leader pose ---
    // Follows the leader's pose by bone name (null stops following); a leader that leads back to this mesh is refused.
    void SetLeaderPoseComponent(USkinnedMeshComponent* NewLeader);
    USkinnedMeshComponent* GetLeaderPoseComponent() const { return LeaderPoseComponent.Get(); }
    // A follower takes its leader's current pose now (and hands it on to its own followers); nothing without a
    // leader.
    void UpdateFollowerPose() { CopyPoseFromLeader(); }
    std::vector<USkinnedMeshComponent*> GetFollowerPoseComponents() const;
    // Followers also take the leader's curves (into their anim instance).
    bool bPropagateCurvesToFollowers = false;

    // --- bounds (recorded: nothing is culled) ---
    // A follower's bounds are its leader's.
    bool bUseBoundsFromLeaderPoseComponent = false;
    // The bounds come from the asset's fixed bounds instead of the pose.
    bool bComponentUseFixedSkelBounds = false;
    // The skinned vertices are sent to the renderer again (recorded: how often).
    void MarkRenderDynamicDataDirty() { ++RenderDynamicDataDirtyCount; }
    int32 RenderDynamicDataDirtyCount = 0;

    // --- levels of detail and sections (recorded) ---
    // The levels of the asset (1 without one).
    int32 GetNumLODs() const;
    // The lowest level of detail drawn, when bOverrideMinLod; clamped to the asset's levels.
    void OverrideMinLOD(int32 InMinLOD);
    bool bOverrideMinLod = false;
    int32 MinLodModel = 0;
    // The level-of-detail synchronisation: a forced level (-1 or below clears it) is stored as level + 1 clamped to
    // 0 .. the number of levels, 0 meaning not forced.
    void SetForceStreamedLOD(int32 ForcedLOD) { ForcedStreamedLOD = ClampForcedLOD(ForcedLOD); }
    void SetForceRenderedLOD(int32 ForcedLOD) { ForcedRenderedLOD = ClampForcedLOD(ForcedLOD); }
    void SetForcedLOD(int32 ForcedLODPlusOne) { ForcedRenderedLOD = ClampForcedLOD(ForcedLODPlusOne - 1); }
    int32 GetForcedStreamedLOD() const { return ForcedStreamedLOD; }
    int32 GetForcedRenderedLOD() const { return ForcedRenderedLOD; }
    // Shows or hides a section of a material at a level of detail.
    void ShowMaterialSection(int32 MaterialID, int32 SectionIndex, bool bShow, int32 LODIndex);
    bool IsMaterialSectionShown(int32 MaterialID, int32 SectionIndex, int32 LODIndex) const;
    // Hides a bone (and what hangs below it); with bTerminatePhysics its physics body goes too. Each name once.
    struct FHiddenBone
    {
        FName BoneName;
        bool bPhysicsTerminated = false;
    };
    void HideBoneByName(FName BoneName, bool bTerminatePhysics);
    bool IsBoneHiddenByName(FName BoneName) const;
    const std::vector<FHiddenBone>& GetHiddenBones() const { return HiddenBones; }

    // --- morph targets (recorded: no vertex moves) ---
    // The weight of the named morph target until set again; 0 for one never set.
    void SetMorphTarget(FName MorphTargetName, float Value)
    {
        MorphTargets[MorphTargetName] = Value;
        ++MorphTargetSets;
    }
    float GetMorphTarget(FName MorphTargetName) const
    {
        const auto Found = MorphTargets.find(MorphTargetName);
        return Found != MorphTargets.end() ? Found->second : 0.0f;
    }
    // How many weights were set, each set counted (tests tell a set 0 from none).
    int32 GetMorphTargetSetCount() const { return MorphTargetSets; }

    // --- the movement seam ---
    void TickPoseForMovement(float DeltaTime) override;

    void TickComponent(float DeltaTime, ELevelTick TickType) override;

protected:
    // The whole pose tick: TickPose, then the bones (or the events alone when they do not refresh).
    void RunPoseTick(float DeltaTime, bool bNeedsValidRootMotion);
    // Called by RunPoseTick when the bones do not refresh: what must still happen (the anim events).
    virtual void FinishPoseTickWithoutRefresh() {}
    // The local pose the evaluation starts from (the reference pose) and fills in.
    virtual void EvaluateLocalPose(std::vector<FTransform>& InOutLocalPose) {}
    // After the bones are evaluated and before the component-space refresh (the anim events of the tick).
    virtual void OnPoseEvaluated() {}
    // The leader's curves arrive here when it propagates them.
    virtual void ReceiveLeaderCurves(const std::map<FName, float>& LeaderCurves) {}
    virtual const std::map<FName, float>* GetCurvesForFollowers() const { return nullptr; }
    void ResetToRefPose();
    bool WasPoseTickedByMovementThisFrame() const;

    USkeletalMesh* SkinnedAsset = nullptr;

private:
    int32 ClampForcedLOD(int32 ForcedLOD) const;
    void UpdateComponentSpace();
    void CopyPoseFromLeader();
    void CopyPoseToFollowers();
    FTransform InSpace(const FTransform& ComponentSpace, int32 ParentBone, ERelativeTransformSpace Space) const;

    std::vector<FTransform> BoneSpaceTransforms;
    // The storage of the next refresh's pose.
    std::vector<FTransform> SparePose;
    std::vector<FTransform> ComponentSpaceTransforms;
    TWeakObjectPtr<USkinnedMeshComponent> LeaderPoseComponent;
    std::vector<TWeakObjectPtr<USkinnedMeshComponent>> Followers;
    // For each of our bones, the leader's bone of its name (INDEX_NONE: none), for the skeletons of the key.
    struct FLeaderBoneMapKey
    {
        TWeakObjectPtr<USkeleton> Skeleton;
        TWeakObjectPtr<USkeleton> LeaderSkeleton;
        size_t NumBones = 0;
        size_t NumLeaderBones = 0;
    };
    FLeaderBoneMapKey LeaderBoneMapKey;
    std::vector<int32> LeaderBoneMap;
    uint64 MovementTickFrame = ~uint64(0);
    int32 PoseTicks = 0;
    int32 BoneRefreshes = 0;
    bool bAnimationRefreshRequested = false;
    int32 ForcedStreamedLOD = 0;
    int32 ForcedRenderedLOD = 0;
    // (material, section, level) of each hidden section.
    std::vector<std::array<int32, 3>> HiddenSections;
    std::vector<FHiddenBone> HiddenBones;
    std::map<FName, float> MorphTargets;
    int32 MorphTargetSets = 0;
};
