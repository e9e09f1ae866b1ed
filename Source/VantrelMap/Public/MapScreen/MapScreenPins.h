#pragma once
// What the world map screen asks of the pin service beyond its interface: the map's zoom, the four rules that decide
// whether a pin shows on the map, the previously seen set of the first-sight animation and the icons of the pin
// widgets. Each answers its empty value without the service. Game thread only.
#include "MappinInstance.h"
#include "MappinTypes.h"

class UMappinSystemInterface;
class UObject;
class UPaperSprite;
class UQuest;

namespace MapScreenPins
{
// The map's current zoom (0 without the service); a new one is held to the settings' limits.
float GetCurrentZoom(const UMappinSystemInterface* Mappins);
void SetCurrentZoom(UMappinSystemInterface* Mappins, float Zoom);
// The zoom from MinVirtualZoom (0) to MaxZoom (1); 0 when the two settings are equal.
float GetNormalisedZoom(const UMappinSystemInterface* Mappins);

// The filters: a tracked pin passes; a kind without a row passes; otherwise the difficulty settings and then the
// current filter decide (a fast-travel pin also passes in fast-travel mode), and a completed pin needs an icon of its
// own for it, the zoom at or above CompletedMappinMinZoom, or to be a fast-travel pin.
bool PassesFilterRule(const UMappinSystemInterface* Mappins, FMappinInstanceId Id, EMappinType Type, EMappinState State, bool bFastTravelMode);
// A completed pin is hidden while the player hides completed pins, unless it is a fast-travel pin, has its own
// completed icon or is tracked.
bool PassesCompletedRule(const UMappinSystemInterface* Mappins, FMappinInstanceId Id, EMappinType Type, EMappinState State);
// Quest pins, the player, the marker, fast-travel points, destroyed shrines, towers and transports show anywhere;
// any other pin only in a region the player has visited. A missing pin fails.
bool PassesDiscoveredRegionRule(const UMappinSystemInterface* Mappins, FMappinInstanceId Id, const UObject* WorldContext);
// In fast-travel mode a fast-travel pin shows exactly when its chapel can be travelled to; a missing pin fails.
bool PassesFastTravelRule(const UMappinSystemInterface* Mappins, FMappinInstanceId Id, bool bFastTravelMode, const UObject* WorldContext);
// All four rules, and a state neither Invisible nor Locked.
bool ShouldShowOnWorldMap(const UMappinSystemInterface* Mappins, FMappinInstanceId Id, bool bFastTravelMode, const UObject* WorldContext);

// Whether a new pin of the kind plays the first-sight animation (story quests, the player, the marker, fast-travel
// points, destroyed shrines and towers do not).
bool IsAnimatedWhenFirstSeen(EMappinType Type);
bool IsPreviouslySeen(const UMappinSystemInterface* Mappins, FMappinInstanceId Id);
void MarkPreviouslySeen(UMappinSystemInterface* Mappins, FMappinInstanceId Id);

// The kind's icon for the state (the unknown icon for an Unknown pin without one); null for none.
const UPaperSprite* GetMappinImage(const UMappinSystemInterface* Mappins, FMappinInstanceId Id, EMappinState State);
const UPaperSprite* GetMissingMappinIcon(const UMappinSystemInterface* Mappins);
const UPaperSprite* GetCompletedMappinIcon(const UMappinSystemInterface* Mappins);
const UPaperSprite* GetElevationTypeIcon(const UMappinSystemInterface* Mappins, EMappinElevationType Type);
const UPaperSprite* GetDayPhaseIcon(const UMappinSystemInterface* Mappins, EMappinDayPhaseType Type);
// The quest of a quest pin, and whether it belongs to a court entry.
UQuest* GetMappinQuest(const UMappinSystemInterface* Mappins, FMappinInstanceId Id);
bool IsCourtMappin(const UMappinSystemInterface* Mappins, FMappinInstanceId Id);
} // namespace MapScreenPins
