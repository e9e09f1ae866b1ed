/*
 * Logs what happens to a world's map points, its fast travel and the hub's map screen. Journal and
 * fast travel report through delegates that Watch binds, while the map screen is polled by a core
 * ticker, which compares it with the state printed last and logs the differences. The globals
 * remember the journal, the fast-travel system and the ticker already followed, so a repeated
 * Watch on the same world binds nothing twice, and a new world's objects are picked up by calling
 * it again.
 */
#include "MapLog.h"
#include "FastTravelSystem.h"
#include "MappinSystemBlueprintLibrary.h"
#include "MappinSystemInterface.h"
#include "OpenWorld/OpenWorldJournalInterface.h"
#include "OpenWorldContent.h"
#include "UISystem/HUBManagerSubystem.h"
#include "UISystem/Map/MapWidget.h"
#include "UISystem/Widgets/HubPageHolder.h"
#include "Core/Log.h"
#include "Framework/CapsuleComponent.h"
#include "Framework/Character.h"
#include "Framework/Engine.h"
#include "Framework/GameInstance.h"
#include "Framework/PlayerController.h"
#include "Framework/Ticker.h"
#include "Framework/World.h"
#include "Tags/GameplayTagsManager.h"

QS_DECLARE_LOG_CATEGORY(LogQuillstoneMap);
QS_DEFINE_LOG_CATEGORY(LogQuillstoneMap, Log);

namespace
{
// Weak, so that this log does not keep a journal or fast-travel system alive; once one is
// destroyed the pointer reads null and its successor gets bound.
TWeakObjectPtr<UOpenWorldJournalInterface> GWatchedMapJournal;
TWeakObjectPtr<UFastTravelSystem> GWatchedFastTravel;
// Valid once the ticker is added; Watch tests it so that later calls do not start a second poll.
FTSTicker::FDelegateHandle GMapScreenWatch;

// What the map screen showed last: whether it was open, its pin count and the pin under the cursor.
struct FWatchedMapScreen
{
    TWeakObjectPtr<UMapWidget> Screen;
    size_t Pins = 0;
    FMappinInstanceId Selected;
};
FWatchedMapScreen GWatchedMapScreen;

// Gives the type's enumerator name, then the pin's name after a space. Without a name the space is
// dropped too; without a mappin system the type is None.
FString DescribeMapPin(const UMappinSystemInterface* Mappins, FMappinInstanceId Id)
{
    const FText Name = UMappinSystemBlueprintLibrary::GetMappinInstanceDescription(Mappins, Id);
    const EMappinType Type = Mappins ? Mappins->GetMappinInstanceType(Id) : EMappinType::None;
    return StaticEnum<EMappinType>()->GetNameStringByValue(int64(Type)) + (Name.IsEmpty() ? FString() : " " + Name.ToString());
}

// The hub's map page while the hub shows it.
UMapWidget* FindShownMapScreen(const UWorld& World)
{
    const UGameInstance* GameInstance = World.GetGameInstance();
    const auto* Hub = GameInstance ? GameInstance->GetSubsystem<UHUBManagerSubystem>() : nullptr;
    // The false asks for an empty tag rather than an error when the tag is not registered.
    const FGameplayTag MapTab = UGameplayTagsManager::Get().RequestGameplayTag(FName("UI.Menu.HUB.Map"), false);
    if (!Hub || Hub->GetHubState() != EHubState::Shown || !Hub->IsTabActive(MapTab))
    {
        return nullptr;
    }
    const UHubPageHolder* Page = Hub->GetSpawnedTabWidget(MapTab);
    auto* Screen = Page ? Cast<UMapWidget>(Page->GetTargetWidget()) : nullptr;
    // The page's widget may exist without being activated; it then counts as not shown.
    return Screen && Screen->IsActivated() ? Screen : nullptr;
}

// Runs on each tick and prints differences alone. The order matters: a change of screen resets the
// record first, so that the pin and cursor checks below compare against a blank state.
void WatchMapScreen(const UWorld& World)
{
    UMapWidget* Screen = FindShownMapScreen(World);
    FWatchedMapScreen& Watched = GWatchedMapScreen;
    if (Screen != Watched.Screen.Get())
    {
        // Closing is announced for a screen whose last known pin count was above zero, so one that
        // opened and closed without pins leaves no line.
        if (Watched.Pins > 0)
        {
            QS_LOG(LogQuillstoneMap, Display, "Map screen: closed");
        }
        // Zero pins and an invalid id make the new screen's first pins and first selected pin
        // count as changes.
        Watched = FWatchedMapScreen{Screen, 0, {}};
    }
    if (!Screen)
    {
        return;
    }
    const UGameInstance* GameInstance = World.GetGameInstance();
    const UMappinSystemInterface* Mappins = GameInstance ? GameInstance->GetSubsystem<UMappinSystemInterface>() : nullptr;
    // Compares counts, not the pins themselves: going from 12 to 15 prints a line, while swapping
    // one pin for another at 15 does not.
    if (Screen->UsedMappins.size() != Watched.Pins)
    {
        Watched.Pins = Screen->UsedMappins.size();
        QS_LOG(LogQuillstoneMap, Display, "Map screen: %zu pins shown at zoom %.2f", Watched.Pins, Screen->GetCurrentZoom());
    }
    const UMapMappin* Selected = Screen->GetSelectedMappin();
    // No selection becomes the default id, so leaving a pin is a change like reaching one and
    // prints "cursor on no pin" once.
    const FMappinInstanceId SelectedId = Selected ? Selected->GetMappinId() : FMappinInstanceId();
    if (SelectedId != Watched.Selected)
    {
        Watched.Selected = SelectedId;
        const FVector2D Cursor = Screen->GetGamepadCursorMapPosition();
        if (SelectedId.IsValid())
        {
            QS_LOG(LogQuillstoneMap, Display, "Map screen: cursor on %s (cursor at %.0f, %.0f)", DescribeMapPin(Mappins, SelectedId).c_str(), Cursor.X, Cursor.Y);
        }
        else
        {
            QS_LOG(LogQuillstoneMap, Display, "Map screen: cursor on no pin");
        }
    }
}

void WatchFastTravel(UWorld* World)
{
    UFastTravelSystem* FastTravel = World ? World->GetSubsystem<UFastTravelSystem>() : nullptr;
    // Repeated calls for the same system stop here; binding again would print each phase twice.
    if (!FastTravel || GWatchedFastTravel.Get() == FastTravel)
    {
        return;
    }
    GWatchedFastTravel = FastTravel;
    // Bound weakly to the system itself, so the raw pointer in the capture is used only while that
    // system lives.
    FastTravel->OnPhaseChanged.AddWeakLambda(FastTravel, [FastTravel](EFastTravelPhase Phase) {
        // The first phase begins as the request is accepted.
        if (Phase == EFastTravelPhase::WaitingForOldAreaUnload)
        {
            const FVector& To = FastTravel->GetDestinationLocation();
            QS_LOG(LogQuillstoneMap, Display, "Fast travel: accepted to X=%.1f Y=%.1f Z=%.1f", To.X, To.Y, To.Z);
        }
        QS_LOG(LogQuillstoneMap, Display, "Fast travel: phase %s", StaticEnum<EFastTravelPhase>()->GetNameStringByValue(int64(Phase)).c_str());
    });
    FastTravel->OnFastTravelledDelegate.AddWeakLambda(FastTravel, [FastTravel] {
        const UWorld* TravelWorld = FastTravel->GetWorld();
        const APlayerController* Controller = TravelWorld ? TravelWorld->GetFirstPlayerController() : nullptr;
        const auto* Character = Controller ? Cast<ACharacter>(Controller->GetPawn()) : nullptr;
        if (!Character)
        {
            return;
        }
        const FVector At = Character->GetActorLocation();
        FString Floor = "no floor";
        if (const std::optional<FVector>& FloorPoint = FastTravel->GetArrivalFloorPoint(); FloorPoint && Character->GetCapsuleComponent())
        {
            // The actor's location is the capsule's centre, so half its height is taken off to get
            // the feet: a centre at Z=190 with a half height of 88 puts them at 102, which over a
            // floor at 100 prints "floor +2.00".
            const double Bottom = At.Z - Character->GetCapsuleComponent()->GetScaledCapsuleHalfHeight();
            Floor = QS::Printf("floor +%.2f", Bottom - FloorPoint->Z);
        }
        QS_LOG(LogQuillstoneMap, Display, "Fast travel: done at X=%.1f Y=%.1f Z=%.1f (%s)", At.X, At.Y, At.Z, Floor.c_str());
    });
}

void LogMapPointState(const UOpenWorldJournalInterface& Journal, const FGuid& Guid, EMappinState State)
{
    // Authored points only: the quest starts' pins are the quest log's.
    const FOpenWorldContentMappin* Record = Journal.FindMappinRecord(Guid);
    // A point without a record is dropped here as well, so a state change for an unknown Guid
    // prints nothing.
    if (!Record || GetMappinTypeGroup(MappinTypeFromName(Record->MappinType.ToString())) == EMappinGroupType::QuestStart)
    {
        return;
    }
    const FString Name = Record->Name.empty() ? Guid.ToString() : Record->Name;
    // Worded by the new state alone; the state before it is not known here.
    if (State == EMappinState::Regular)
    {
        QS_LOG(LogQuillstoneMap, Display, "Map: discovered %s", Name.c_str());
    }
    else if (State == EMappinState::Completed)
    {
        QS_LOG(LogQuillstoneMap, Display, "Map: completed %s", Name.c_str());
    }
    else
    {
        QS_LOG(LogQuillstoneMap, Display, "Map: %s %s", Name.c_str(), StaticEnum<EMappinState>()->GetNameStringByValue(int64(State)).c_str());
    }
}
} // namespace

void QuillstoneMapLog::Watch(UWorld* World)
{
    // Comes before the journal's early return below, so a world without a journal, or with one
    // already followed, still gets its fast travel bound.
    WatchFastTravel(World);
    if (!GMapScreenWatch.IsValid())
    {
        // The lambda captures no world and asks the engine for the game world on each tick, so one
        // ticker serves across map loads.
        GMapScreenWatch = FTSTicker::GetCoreTicker().AddTicker(FTickerDelegate::CreateLambda([](float) {
            if (const UWorld* Watched = GEngine ? GEngine->GetGameWorld() : nullptr)
            {
                WatchMapScreen(*Watched);
            }
            // Returning true keeps the ticker running; false would remove it after one call.
            return true;
        }));
    }
    UGameInstance* GameInstance = World ? World->GetGameInstance() : nullptr;
    UOpenWorldJournalInterface* Journal = GameInstance ? GameInstance->GetSubsystem<UOpenWorldJournalInterface>() : nullptr;
    if (!Journal || GWatchedMapJournal.Get() == Journal)
    {
        return;
    }
    GWatchedMapJournal = Journal;
    Journal->OnMappinStateChangedDelegate.AddWeakLambda(Journal, [Journal](const FGuid& Guid, EMappinState State) { LogMapPointState(*Journal, Guid, State); });
}
