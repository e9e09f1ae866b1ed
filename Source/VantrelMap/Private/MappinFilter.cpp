/*
 * Decides whether a filter lets a pin type in a given state show on the map. The custom filter
 * follows the player's switches held by the mappin system, while the dynamic one compares the
 * current zoom with a range. Both find the system through the world context and let the pin
 * through when there is no system or no config row.
 */
#include "MappinFilter.h"
#include "Framework/WorldContextSubsystem.h"
#include "MappinSystemImpl.h"
#include "VantrelMapSettings.h"
#include "Framework/GameInstance.h"
#include "Framework/World.h"
#include "Object/ClassRegistration.h"

QS_IMPLEMENT_CLASS(UMappinFilter, "VantrelMap")
QS_IMPLEMENT_CLASS(UCustomMappinFilter, "VantrelMap")
QS_IMPLEMENT_CLASS(UDynamicMappinFilter, "VantrelMap")

namespace
{
const UMappinSystemImpl* FindFilteringMappins(const UObject* WorldContext)
{
    return Cast<UMappinSystemImpl>(GetSubsystem<UMappinSystemInterface>(WorldContext));
}
} // namespace

bool UCustomMappinFilter::IsMappinVisible(const UObject* WorldContext, EMappinType Type, EMappinState State) const
{
    const UMappinSystemImpl* Mappins = FindFilteringMappins(WorldContext);
    const FMappinConfigRow* Row = Mappins ? Mappins->FindMappinConfig(Type) : nullptr;
    if (!Row)
    {
        return true;
    }
    // An unknown pin without an icon of its own looks like every other such pin, so one shared
    // switch governs them and the type's own switch is not consulted.
    if (State == EMappinState::Unknown && !Row->HasStateIcon(EMappinState::Unknown))
    {
        return !Mappins->IsMappinStateFilteredInCustomFilter(EMappinState::Unknown);
    }
    return !Mappins->IsMappinFilteredInCustomFilter(Type);
}

bool UDynamicMappinFilter::IsMappinVisible(const UObject* WorldContext, EMappinType Type, EMappinState State) const
{
    const UMappinSystemImpl* Mappins = FindFilteringMappins(WorldContext);
    const FMappinConfigRow* Row = Mappins ? Mappins->FindMappinConfig(Type) : nullptr;
    if (!Row)
    {
        return true;
    }
    const UVantrelMapSettings* Settings = UVantrelMapSettings::GetVantrelMapSettings();
    const bool bUnknownLook = State == EMappinState::Unknown && !Row->HasStateIcon(EMappinState::Unknown);
    // Pins with the shared unknown look take one common range from the settings, so their zoom
    // range does not give away the type.
    const float Min = bUnknownLook ? Settings->UnknownMappinMinZoom : Row->MapVisibilityMinZoom;
    const float Max = bUnknownLook ? Settings->UnknownMappinMaxZoom : Row->MapVisibilityMaxZoom;
    const float Span = Settings->MaxZoom - Settings->MinVirtualZoom;
    if (Span == 0.0f)
    {
        // One zoom only: in range exactly at it.
        return Mappins->GetCurrentZoom() == Settings->MaxZoom;
    }
    // The ranges are on this normalised scale: with limits 1 and 5, a zoom of 4 is 0.75, which a
    // range of 0.5 to 0.75 still admits because both ends count.
    const float Zoom = (Mappins->GetCurrentZoom() - Settings->MinVirtualZoom) / Span;
    return Min <= Zoom && Zoom <= Max;
}
