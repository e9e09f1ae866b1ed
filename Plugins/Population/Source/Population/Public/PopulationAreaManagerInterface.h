#pragma once
// The game's register of the population areas whose level is streamed in, and the relay of every area's start and
// stop to whoever listens (quest conditions, the resolution of area references). The game's area feeds it from its
// begin and end play and its start and stop; the world settings start and stop it with the map. Game thread only.
#include "Core/Delegate.h"
#include "Core/CoreTypes.h"
#include "Framework/Subsystems.h"

#include <functional>

class AActor;
class APopulationArea;
class UGameInstance;
enum class ECombinedPopulationAreaConditionType : uint8;

// Told of one area starting or stopping.
using FPopulationAreaDelegate = TDelegate<void(APopulationArea*)>;
// Called with each streamed-in area; false ends the walk.
using FPopulationAreaVisitor = std::function<bool(APopulationArea*)>;

class UPopulationAreaManagerInterface : public UGameInstanceSubsystem
{
    QS_CLASS(UPopulationAreaManagerInterface, UGameInstanceSubsystem)
public:
    // The map began play / ends play: at the end every area is forgotten (the listeners stay).
    virtual void OnBeginPlay() = 0;
    virtual void OnEndPlay() = 0;
    // Keeps the listener until unregistered; an unset handle when the delegate is unbound.
    virtual FDelegateHandle RegisterPopulationAreaStartCallback(FPopulationAreaDelegate Callback) = 0;
    virtual FDelegateHandle RegisterPopulationAreaStopCallback(FPopulationAreaDelegate Callback) = 0;
    // Whether the handle's listener was there and is gone now; false for an unset handle.
    virtual bool UnregisterPopulationAreaStartCallback(FDelegateHandle Handle) = 0;
    virtual bool UnregisterPopulationAreaStopCallback(FDelegateHandle Handle) = 0;
    // The area's level streamed in / out: the area is listed once however often it is reported; null is ignored.
    virtual void OnPopulationAreaBeginPlay(APopulationArea* Area) = 0;
    virtual void OnPopulationAreaEndPlay(APopulationArea* Area) = 0;
    // Tells the listeners, the most recently registered first.
    virtual void OnPopulationAreaStart(APopulationArea* Area) = 0;
    virtual void OnPopulationAreaStop(APopulationArea* Area) = 0;
    // The player came to be inside an area's outer box, or is counted out of it once its leave delay passed: kept
    // until unregistered, by kind (PlayerInsideOrEnters, PlayerOutsideOrExits; Unknown or an unbound delegate gives
    // an unset handle). Told the most recently registered first.
    virtual FDelegateHandle RegisterPlayerAreaCallback(ECombinedPopulationAreaConditionType Kind, FPopulationAreaDelegate Callback) = 0;
    virtual bool UnregisterPlayerAreaCallback(ECombinedPopulationAreaConditionType Kind, FDelegateHandle Handle) = 0;
    virtual void OnPlayerAreaChanged(APopulationArea* Area, ECombinedPopulationAreaConditionType Kind) = 0;
    // Calls the visitor with every listed area that still exists, in the order they were listed, until it answers
    // false. Areas destroyed without end play are skipped.
    virtual void ForEachStreamedInPopulationArea(const FPopulationAreaVisitor& Visitor) const = 0;
};

// The game instance's area manager; null without a game instance or a manager, and callers then skip their notice.
UPopulationAreaManagerInterface* GetPopulationAreaManager(const UGameInstance* GameInstance);
// The same through the actor's world's game instance.
UPopulationAreaManagerInterface* GetPopulationAreaManager(const AActor* Actor);

// The streamed-in area whose object path equals Path, ignoring the case of ASCII letters (two empty paths are
// equal); null when none is streamed in. Each area keeps its path once asked (CachedAreaPath).
APopulationArea* FindStreamedInAreaByPath(const UPopulationAreaManagerInterface& Manager, const FString& Path);
