#pragma once
// The interiors the player stands in, newest first, and the settings of the topmost one, which its listeners (the
// player's traversal, the camera, the sky) follow. Interior volumes report the player's entries and exits; at
// nightfall the subsystem puts the player out of an interior that does not let the player stay.
//
//   not ready (at start, and when a new map is about to load) --a load finished--> ready
//
// A finished load forgets every interior (the volumes' ready handlers enter the player again into those it stands
// in). Game thread only.
#include "Core/Delegate.h"
#include "Framework/Subsystems.h"
#include "Interiors/InteriorTypes.h"

#include <map>
#include <vector>

class UPrimitiveComponent;
enum class EDayPhase : uint8;

class UInteriorSubsystem : public UGameInstanceSubsystem
{
    QS_CLASS(UInteriorSubsystem, UGameInstanceSubsystem)
public:
    void Initialize(FSubsystemCollectionBase& Collection) override;
    void Deinitialize() override;

    // A copy of the topmost interior's data; the no-interior record (bIsValid false) outside every interior.
    FInteriorVolumeData GetTopmostInteriorData() const;
    bool IsReady() const { return bReady; }
    // Whether the topmost interior is valid, i.e. the player stands in an interior.
    bool IsInInterior() const { return GetTopmostInteriorData().bIsValid; }
    // Puts the player's pawn on the floor under the topmost interior's kick-out target (at the target when there is
    // no floor within 1000), turned as the target is; nothing without a target or a pawn.
    void KickPlayerOutOfInterior();

    // --- the volumes' reports ---
    // The player entered the interior of Brush: it becomes topmost (moved to the front when already listed).
    void EnterInterior(UPrimitiveComponent& Brush, const FInteriorVolumeData& Data);
    // The player left it; the new topmost is announced.
    void LeaveInterior(const UPrimitiveComponent& Brush);
    // Its volume ends play: forgotten, announced only when it was topmost.
    void RemoveInterior(const UPrimitiveComponent& Brush);

    // --- handlers of the services it follows ---
    void OnGameLoaded();
    void OnPreLoadMap();
    void OnDayPhaseChanged(EDayPhase Phase);

    // The topmost data after every change.
    TMulticastDelegate<void(const FInteriorVolumeData&)> OnInteriorChangedDelegate;
    TMulticastDelegate<void()> OnInteriorSubsystemReady;
    TMulticastDelegate<void(const FInteriorVolumeData&)> OnTopmostInteriorChanged;

    // The brushes of the interiors the player stands in, newest first, and their data.
    std::vector<TWeakObjectPtr<UPrimitiveComponent>> OverlappedInteriors;
    std::map<const UPrimitiveComponent*, FInteriorVolumeData> InteriorData;

private:
    void BroadcastTopmost();
    bool Forget(const UPrimitiveComponent& Brush);

    bool bReady = false;
    FDelegateHandle DayPhaseHandle;
    FDelegateHandle GameLoadedHandle;
    FDelegateHandle PreLoadMapHandle;
};
