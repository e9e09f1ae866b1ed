#pragma once
// Puts focus detectors in and out of focus against the focus-mode sphere of player 0's pawn (IFocusModeInterface),
// and keeps each detector's proxy element in the layer "OstraSpatialSystem.Layers.FocusDetectors".
//
// Every tick: the sphere is read from the pawn (kept when there is none); every entry is tested (squared distance from
// the source to its focus bounds within the range squared) and enters or leaves focus; then at most 10 dirty entries,
// nearest to the source first, refresh their focus bounds, counting only those whose owner moved 10 cm or more. A
// moving detector is dirty again 0.1 s after its refresh; a still one is refreshed once after registration.
// Ending focus mode sets the range to 0 and lets every detector leave at once, unless its bounds hold the source.
//
// The tables are reserved for 2048 entries; released indices are reused last in, first out. A destroyed component is
// found through its weak pointer and its entry goes invalid; the index is released only by UnregisterDetector.
// Game thread only; nothing is logged.
#include "Core/Box.h"
#include "Core/Delegate.h"
#include "Framework/Subsystems.h"
#include "Object/WeakObjectPtr.h"

#include <utility>
#include <vector>

class APawn;
class UFocusDetectorComponent;
struct FOstraSpatialElement;

// The fields that every tick reads come first, within 64 bytes; the rest is read only on a refresh or a flip.
struct FFocusDetectorEntry
{
    // What the focus-mode sphere is tested against; invalid (the zero box) until the first refresh of a mover.
    FBox FocusBounds;
    float RefreshCooldown = 0.0f;
    // CanEverMove at registration.
    bool bCanMove = false;
    bool bValid = false;
    // The detector's focus as the system last set it (only the system flips it), so that a tick touches a component
    // only to flip it.
    bool bInFocus = false;
    // Waiting in the dirty list.
    bool bDirty = false;
    TWeakObjectPtr<UFocusDetectorComponent> Detector;
    // Owned by the spatial subsystem; null once released or when there was no layer.
    FOstraSpatialElement* Element = nullptr;
    // The binding on the component's transform-updated event that moves its element.
    FDelegateHandle TransformHandle;
    // The owner's root location at the last refresh (zero vector at registration).
    FVector LastOwnerLocation;
    // The centre of the spatial element, kept by the transform binding: the dirty key's location.
    FVector KeyLocation;
};

class UFocusDetectorSystem : public UTickableWorldSubsystem
{
    QS_CLASS(UFocusDetectorSystem, UTickableWorldSubsystem)
public:
    static constexpr int32 ReservedEntries = 2048;
    static constexpr int32 MaxRefreshesPerFrame = 10;
    static constexpr float RefreshInterval = 0.1f;
    // Squared centimetres an owner must have moved for a refresh to count.
    static constexpr double MinRefreshMoveSquared = 100.0;

    bool ShouldCreateSubsystem(UObject* Outer) const override;
    void Initialize(FSubsystemCollectionBase& Collection) override;
    void Deinitialize() override;
    void Tick(float DeltaTime) override;

    void RegisterDetector(UFocusDetectorComponent& Component);
    void UnregisterDetector(UFocusDetectorComponent& Component);
    // The source's report: only a change does anything; the end of focus mode lets detectors leave at once.
    void OnFocusModeChanged(bool bActive);

    // "ov.debug.DrawFocusDetectorInfo" (0 none, 1 the activator's scores, 2 and up the detectors, 5 also the view
    // cone) and "ov.debug.FocusDetectorInfoMaxRange": what the focus chain draws for debugging, and how far out.
    static int32 GetDebugInfoLevel();
    static double GetDebugInfoMaxRange();

    // Inspection.
    const std::vector<FFocusDetectorEntry>& GetEntries() const { return Entries; }
    const std::vector<int32>& GetFreeIndices() const { return FreeIndices; }
    const std::vector<int32>& GetDirtyIndices() const { return DirtyIndices; }
    const FVector& GetFocusSourceLocation() const { return FocusSourceLocation; }
    double GetFocusRange() const { return FocusRange; }
    int32 GetUpdatesThisFrame() const { return UpdatesThisFrame; }
    bool IsFocusModeActive() const { return bFocusModeActive; }

private:
    void OnSaveSystemReady();
    // Counts the movers' cooldowns down, marks them dirty, and flips the entries whose focus changed.
    void UpdateEntries(float DeltaSeconds, double RangeSquared);
    // Kept out of the per-entry loop: most ticks flip no entry.
    [[gnu::noinline]] void FlipFocus(FFocusDetectorEntry& Entry, bool bInRange);
    // The squared distance from the source to the entry's component, none for an index that is out of range, invalid
    // or whose component is gone.
    bool DirtyKey(int32 Index, double& OutKey) const;
    void DrawDebug() const;

    std::vector<FFocusDetectorEntry> Entries;
    std::vector<int32> FreeIndices;
    std::vector<int32> DirtyIndices;
    // The tick's working heap of (squared distance, index) of the dirty entries.
    std::vector<std::pair<double, int32>> DirtyQueue;
    FVector FocusSourceLocation;
    double FocusRange = 0.0;
    int32 UpdatesThisFrame = 0;
    bool bFocusModeActive = false;
    FDelegateHandle SaveSystemReadyHandle;
    // The pawn whose focus-mode event the system follows, and its binding.
    TWeakObjectPtr<APawn> FocusSourcePawn;
    FDelegateHandle FocusModeHandle;
};
