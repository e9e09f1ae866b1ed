/*
 * Decides whether a pin appears on the world map and passes the screen's other pin queries on to
 * the mappin system. ShouldShowOnWorldMap reads a pin's state and type once, then runs the filter,
 * completed, region and fast travel rules in turn, and one refusal hides the pin. Much of the data
 * exists only on UMappinSystemImpl, so these functions cast the interface first and fall back to a
 * neutral answer when the cast fails. The zoom is held by the mappin system, not here.
 */
#include "MapScreen/MapScreenPins.h"
#include "GameSystem/ChapelSystemInterface.h"
#include "MappinFilter.h"
#include "MappinSystemImpl.h"
#include "Regions/RegionsSubsystem.h"
#include "VantrelMapSettings.h"
#include "Framework/Engine.h"
#include "Framework/World.h"

namespace
{
const UMappinSystemImpl* MapScreenImpl(const UMappinSystemInterface* Mappins) { return Cast<UMappinSystemImpl>(Mappins); }
UMappinSystemImpl* MapScreenImpl(UMappinSystemInterface* Mappins) { return Cast<UMappinSystemImpl>(Mappins); }

// Relies on the declaration order of EMappinType: every value from MainQuest to
// NanoPOIQuestAtNight counts as a quest, so a type inserted between them becomes one too.
bool IsMapScreenQuestKind(EMappinType Type) { return uint8(Type) >= uint8(EMappinType::MainQuest) && uint8(Type) <= uint8(EMappinType::NanoPOIQuestAtNight); }

// A pin with its own completed picture escapes both the zoom limit and the hiding of completed
// pins below.
bool HasOwnCompletedImage(const UMappinSystemImpl& Mappins, FMappinInstanceId Id)
{
    return Mappins.GetMappinImage(Id, EMappinState::Completed) != nullptr;
}
} // namespace

float MapScreenPins::GetCurrentZoom(const UMappinSystemInterface* Mappins)
{
    const UMappinSystemImpl* Impl = MapScreenImpl(Mappins);
    return Impl ? Impl->GetCurrentZoom() : 0.0f;
}

void MapScreenPins::SetCurrentZoom(UMappinSystemInterface* Mappins, float Zoom)
{
    if (UMappinSystemImpl* Impl = MapScreenImpl(Mappins))
    {
        Impl->SetCurrentZoom(Zoom);
    }
}

// Maps MinVirtualZoom to 0 and MaxZoom to 1: with limits 2 and 10, a zoom of 4 gives 0.25. The
// result is not clamped, so a zoom outside the limits falls outside 0 to 1. Equal limits give 0
// rather than a division by zero.
float MapScreenPins::GetNormalisedZoom(const UMappinSystemInterface* Mappins)
{
    const UVantrelMapSettings* Settings = UVantrelMapSettings::GetVantrelMapSettings();
    const float Span = Settings->MaxZoom - Settings->MinVirtualZoom;
    return Span != 0.0f ? (GetCurrentZoom(Mappins) - Settings->MinVirtualZoom) / Span : 0.0f;
}

bool MapScreenPins::PassesFilterRule(const UMappinSystemInterface* Mappins, FMappinInstanceId Id, EMappinType Type, EMappinState State, bool bFastTravelMode)
{
    const UMappinSystemImpl* Impl = MapScreenImpl(Mappins);
    // Two cases share this exit: a failed cast refuses the pin, while a tracked pin passes with no
    // look at difficulty, filter or zoom.
    if (!Impl || Impl->IsTrackedMappin(Id))
    {
        return Impl != nullptr;
    }
    const FMappinConfigRow* Row = Impl->FindMappinConfig(Type);
    // A type without a config row has nothing to be judged by, so it passes.
    if (!Row)
    {
        return true;
    }
    // Comes before the filter, so the fast travel exception below cannot bring back a pin that the
    // difficulty settings hide.
    if (!UMappinSystemImpl::IsMappinVisibleForDifficultySettings(*Row, State))
    {
        return false;
    }
    const UMappinFilter* Filter = Impl->GetCurrentFilter();
    const bool bFiltered = Filter ? Filter->IsMappinVisible(Impl, Type, State) : true;
    // In fast travel mode the player must be able to pick a destination, so a filter cannot hide
    // FastTravel pins there. Other types still obey it.
    if (!bFiltered && !(Type == EMappinType::FastTravel && bFastTravelMode))
    {
        return false;
    }
    // Completed pins without their own picture appear only from CompletedMappinMinZoom upwards,
    // which is compared with the normalised zoom, not the raw one. FastTravel pins are exempt.
    return State != EMappinState::Completed || HasOwnCompletedImage(*Impl, Id) ||
           GetNormalisedZoom(Mappins) >= UVantrelMapSettings::GetVantrelMapSettings()->CompletedMappinMinZoom || Type == EMappinType::FastTravel;
}

bool MapScreenPins::PassesCompletedRule(const UMappinSystemInterface* Mappins, FMappinInstanceId Id, EMappinType Type, EMappinState State)
{
    const UMappinSystemImpl* Impl = MapScreenImpl(Mappins);
    // Tracking is asked again because the early pass in PassesFilterRule covers that rule alone. A
    // failed cast passes here, but ShouldShowOnWorldMap has already refused it in the filter rule.
    return State != EMappinState::Completed || Type == EMappinType::FastTravel || !Impl || !Impl->ShouldHideCompletedMappins() ||
           HasOwnCompletedImage(*Impl, Id) || Impl->IsTrackedMappin(Id);
}

bool MapScreenPins::PassesDiscoveredRegionRule(const UMappinSystemInterface* Mappins, FMappinInstanceId Id, const UObject* WorldContext)
{
    const FMappinInstance* Instance = Mappins ? Mappins->FindMappinInstance(Id) : nullptr;
    if (!Instance)
    {
        return false;
    }
    // These types show wherever they are, even in regions the player has not visited. Any type not
    // listed falls through to the quest test and then to the region test.
    switch (Instance->Type)
    {
    case EMappinType::Player:
    case EMappinType::User:
    case EMappinType::FastTravel:
    case EMappinType::NanoPoiDestroyedShrine:
    case EMappinType::NanoPoiTower:
    case EMappinType::NanoPoiTransport:
        return true;
    default:
        break;
    }
    if (IsMapScreenQuestKind(Instance->Type))
    {
        return true;
    }
    const URegionsSubsystem* Regions = URegionsSubsystem::GetFromWorldContext(WorldContext);
    // Uses the location the pin is drawn for, which for a quest pin may differ from its own.
    // Without a regions subsystem the pin stays hidden.
    return Regions && Regions->HasVisitedRegion(Regions->GetRegionIndexForPosition(Instance->GetWorldLocation()));
}

bool MapScreenPins::PassesFastTravelRule(const UMappinSystemInterface* Mappins, FMappinInstanceId Id, bool bFastTravelMode, const UObject* WorldContext)
{
    // Outside fast travel mode the rule does not apply, so not even a missing instance is refused
    // here.
    if (!bFastTravelMode)
    {
        return true;
    }
    const FMappinInstance* Instance = Mappins ? Mappins->FindMappinInstance(Id) : nullptr;
    if (!Instance)
    {
        return false;
    }
    // Only FastTravel pins depend on a chapel; the others stay visible in this mode.
    if (Instance->Type != EMappinType::FastTravel)
    {
        return true;
    }
    const UWorld* World = UEngine::GetWorldFromContextObject(WorldContext, EGetWorldErrorMode::ReturnNull);
    const UChapelSystemInterface* Chapels = World ? World->GetSubsystem<UChapelSystemInterface>() : nullptr;
    // The pin's Guid doubles as the chapel's identifier. With no world or no chapel system, no
    // destination is offered.
    return Chapels && Chapels->IsFastTravelAvailableForChapelById(Instance->Guid);
}

bool MapScreenPins::ShouldShowOnWorldMap(const UMappinSystemInterface* Mappins, FMappinInstanceId Id, bool bFastTravelMode, const UObject* WorldContext)
{
    if (!Mappins)
    {
        return false;
    }
    const EMappinState State = Mappins->GetMappinInstanceState(Id);
    const EMappinType Type = Mappins->GetMappinInstanceType(Id);
    // Evaluation stops at the first refusal, so the state checks spare hidden and locked pins the
    // look-ups that follow.
    return State != EMappinState::Invisible && State != EMappinState::Locked && PassesFilterRule(Mappins, Id, Type, State, bFastTravelMode) &&
           PassesCompletedRule(Mappins, Id, Type, State) && PassesDiscoveredRegionRule(Mappins, Id, WorldContext) &&
           PassesFastTravelRule(Mappins, Id, bFastTravelMode, WorldContext);
}

// New types animate by default; one that should appear at once must be added to this list.
// StoryQuest is the only quest type named here, and NanoPoiTransport animates although the region
// rule exempts it.
bool MapScreenPins::IsAnimatedWhenFirstSeen(EMappinType Type)
{
    switch (Type)
    {
    case EMappinType::StoryQuest:
    case EMappinType::Player:
    case EMappinType::User:
    case EMappinType::FastTravel:
    case EMappinType::NanoPoiDestroyedShrine:
    case EMappinType::NanoPoiTower:
        return false;
    default:
        return true;
    }
}

bool MapScreenPins::IsPreviouslySeen(const UMappinSystemInterface* Mappins, FMappinInstanceId Id)
{
    // A failed cast reads as not seen, and MarkPreviouslySeen then records nothing, so such a pin
    // stays unseen.
    const UMappinSystemImpl* Impl = MapScreenImpl(Mappins);
    return Impl && Impl->IsMappinPreviouslySeen(Id);
}

void MapScreenPins::MarkPreviouslySeen(UMappinSystemInterface* Mappins, FMappinInstanceId Id)
{
    if (UMappinSystemImpl* Impl = MapScreenImpl(Mappins))
    {
        Impl->AddPreviouslySeenMappin(Id);
    }
}

// Null can mean a failed cast as well as a pin without a picture for this state, so callers must
// handle it. The same holds for the icon getters and GetMappinQuest below.
const UPaperSprite* MapScreenPins::GetMappinImage(const UMappinSystemInterface* Mappins, FMappinInstanceId Id, EMappinState State)
{
    const UMappinSystemImpl* Impl = MapScreenImpl(Mappins);
    return Impl ? Impl->GetMappinImage(Id, State) : nullptr;
}

const UPaperSprite* MapScreenPins::GetMissingMappinIcon(const UMappinSystemInterface* Mappins)
{
    const UMappinSystemImpl* Impl = MapScreenImpl(Mappins);
    return Impl ? Impl->GetMissingMappinIcon() : nullptr;
}

const UPaperSprite* MapScreenPins::GetCompletedMappinIcon(const UMappinSystemInterface* Mappins)
{
    const UMappinSystemImpl* Impl = MapScreenImpl(Mappins);
    return Impl ? Impl->GetCompletedMappinIcon() : nullptr;
}

const UPaperSprite* MapScreenPins::GetElevationTypeIcon(const UMappinSystemInterface* Mappins, EMappinElevationType Type)
{
    const UMappinSystemImpl* Impl = MapScreenImpl(Mappins);
    return Impl ? Impl->GetElevationTypeIcon(Type) : nullptr;
}

const UPaperSprite* MapScreenPins::GetDayPhaseIcon(const UMappinSystemInterface* Mappins, EMappinDayPhaseType Type)
{
    const UMappinSystemImpl* Impl = MapScreenImpl(Mappins);
    return Impl ? Impl->GetDayPhaseIcon(Type) : nullptr;
}

UQuest* MapScreenPins::GetMappinQuest(const UMappinSystemInterface* Mappins, FMappinInstanceId Id)
{
    const UMappinSystemImpl* Impl = MapScreenImpl(Mappins);
    return Impl ? Impl->GetMappinQuest(Id) : nullptr;
}

bool MapScreenPins::IsCourtMappin(const UMappinSystemInterface* Mappins, FMappinInstanceId Id)
{
    const UMappinSystemImpl* Impl = MapScreenImpl(Mappins);
    return Impl && Impl->IsCourtMappin(Id);
}
