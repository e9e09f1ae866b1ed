#pragma once
// A primitive component drawn from a mesh. Nothing is drawn; it keeps when it was last rendered, which decides
// what its animation ticks, and it is the seam through which the character movement drives a skinned mesh's pose
// and takes its root motion without knowing the animation layer.
#include "Framework/PrimitiveComponent.h"

#include <algorithm>

class UMaterialInstanceDynamic;
class UMaterialInterface;

// The space a bone's or socket's transform is answered in.
QS_ENUM(ERelativeTransformSpace, uint8, RTS_World, RTS_Actor, RTS_Component, RTS_ParentBoneSpace)

class UMeshComponent : public UPrimitiveComponent
{
    QS_CLASS(UMeshComponent, UPrimitiveComponent)
public:
    // --- rendering record ---
    // World seconds of the last render, overall and on screen. A primitive never marked counts as rendered, so the
    // headless game animates everything; tests and the view stand-ins set the time (or mark it not rendered).
    void SetLastRenderTime(float Time)
    {
        LastRenderTime = Time;
        LastRenderTimeOnScreen = Time;
        bRenderTimeKnown = true;
    }
    void MarkNotRendered() { SetLastRenderTime(-1000.0f); }
    // The whole record, so that a view which stood in for the renderer can put back what it found.
    struct FRenderRecord
    {
        float LastRenderTime = -1000.0f;
        float LastRenderTimeOnScreen = -1000.0f;
        bool bKnown = false;
    };
    FRenderRecord GetRenderRecord() const { return {LastRenderTime, LastRenderTimeOnScreen, bRenderTimeKnown}; }
    void RestoreRenderRecord(const FRenderRecord& Record)
    {
        LastRenderTime = Record.LastRenderTime;
        LastRenderTimeOnScreen = Record.LastRenderTimeOnScreen;
        bRenderTimeKnown = Record.bKnown;
    }
    // Rendered within the tolerance (seconds of world time) before now.
    bool WasRecentlyRendered(float Tolerance = 0.2f) const;
    float LastRenderTime = -1000.0f;
    float LastRenderTimeOnScreen = -1000.0f;

    // A material drawn over the whole mesh on top of its own (none: no overlay).
    void SetOverlayMaterial(UMaterialInterface* Material) { OverlayMaterial = Material; }
    UMaterialInterface* GetOverlayMaterial() const { return OverlayMaterial; }
    UMaterialInterface* OverlayMaterial = nullptr;
    // The material an element is drawn with: the override set on the component, else the mesh's own (none where
    // neither has one).
    UMaterialInterface* GetMaterial(int32 ElementIndex) const;
    // The number of material slots (elements): the mesh's, or more where overrides were set past them.
    int32 GetNumMaterials() const { return std::max(int32(OverrideMaterials.size()), GetNumMeshMaterials()); }
    void SetMaterial(int32 ElementIndex, UMaterialInterface* Material);
    // The element's dynamic instance, made from its material on first use and drawn from then on; null for an
    // element without a material.
    UMaterialInstanceDynamic* CreateDynamicMaterialInstance(int32 ElementIndex);
    std::vector<UMaterialInterface*> OverrideMaterials;
    void EmptyOverrideMaterials() { OverrideMaterials.clear(); }

    // --- the movement seam (neutral here: no root motion, nothing to tick) ---
    // Whether a montage with root motion plays now, so that the movement tick drives the pose (TickPoseForMovement)
    // and consumes its root motion (ConsumeRootMotion) in the same step.
    virtual bool IsPlayingRootMotion() const { return false; }
    // Ticks the pose for exactly this delta (the whole pose tick, bones refreshed); the mesh then skips its own pose
    // tick in this frame. Call it before the move, once per movement step.
    virtual void TickPoseForMovement(float DeltaTime) {}
    // The root motion of the last pose tick, blend-weighted, scaled by an owner character's translation scale and then
    // warped, and clears it (identity after). World space: add the translation to the owner's location (a delta in
    // world units over that tick, to be turned into velocity over the step), and turn the owner by the rotation
    // (NewQuat = Rotation * OldQuat).
    virtual FTransform ConsumeRootMotion() { return FTransform(); }

protected:
    // The mesh asset's own materials by slot; a mesh type whose assets carry none keeps these.
    virtual int32 GetNumMeshMaterials() const { return 0; }
    virtual UMaterialInterface* GetMeshMaterial(int32 ElementIndex) const { return nullptr; }

private:
    bool bRenderTimeKnown = false;
};
