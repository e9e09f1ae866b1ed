/*
 * Script-facing helpers that read or change the mappin service by pin identifier, and give a
 * neutral answer or do nothing when the service is null. Plain pin data is read straight from the
 * record found through the interface, while states and content records come from the open world
 * journal of the same game instance. Rules on colour, compass, zoom and elevation need the
 * concrete service, so those calls first cast the interface and fall back when that yields none.
 * Nothing is stored between calls except in the iterator class at the end, which keeps its own
 * copy of a target's identifiers.
 */
#include "MappinSystemBlueprintLibrary.h"
#include "MappinSystemImpl.h"
#include "OpenWorld/OpenWorldJournalInterface.h"
#include "OpenWorldContent.h"
#include "VantrelMapSettings.h"
#include "Framework/GameInstance.h"
#include "UI/SlateColor.h"
#include "Object/ClassRegistration.h"

#include <unordered_set>

QS_IMPLEMENT_CLASS(UMappinInstanceIterator, "VantrelMap")

namespace
{
// The pointer is borrowed from the service: read it at once and don't keep it, since removing the
// pin can free the record.
const FMappinInstance* FindLibraryPin(const UMappinSystemInterface* MappinSystem, FMappinInstanceId Id)
{
    return MappinSystem ? MappinSystem->FindMappinInstance(Id) : nullptr;
}

// The filter rules are the service's own.
const UMappinSystemImpl* LibraryService(const UMappinSystemInterface* MappinSystem) { return Cast<UMappinSystemImpl>(MappinSystem); }

// Reached through the service's own game instance, so a null service, a missing game instance and
// a missing subsystem all come out as null, and callers need a single test.
const UOpenWorldJournalInterface* LibraryJournal(const UMappinSystemInterface* MappinSystem)
{
    const UGameInstance* GameInstance = MappinSystem ? MappinSystem->GetGameInstance() : nullptr;
    return GameInstance ? GameInstance->GetSubsystem<UOpenWorldJournalInterface>() : nullptr;
}
} // namespace

void UMappinSystemBlueprintLibrary::DebugTeleportPlayer(UMappinSystemInterface*, const FVector2D&, EMappinFunctionReturnType& ReturnType)
{
    ReturnType = EMappinFunctionReturnType::NotHandled;
}

void UMappinSystemBlueprintLibrary::DebugUnlockAllFastTravelDestinations(UOpenWorldJournalInterface* OpenWorldJournal)
{
    if (OpenWorldJournal)
    {
        OpenWorldJournal->DebugUnlockAllFastTravelDestinations();
    }
}

UOpenWorldMappinAdditionalInfo* UMappinSystemBlueprintLibrary::FindMappinAdditionalInfo(const FOpenWorldContentMappin& Mappin, const UClass* AdditionalInfoClass)
{
    // IsChildOf also accepts the base class itself. A class outside this family could match no
    // entry, so it is refused before the walk.
    if (!AdditionalInfoClass || !AdditionalInfoClass->IsChildOf(UOpenWorldMappinAdditionalInfo::StaticClass()))
    {
        return nullptr;
    }
    for (UOpenWorldMappinAdditionalInfo* Info : Mappin.AdditionalInfos)
    {
        // The class has to match exactly: asking for a base class does not find an entry of a
        // derived one. With several entries of the same class, the first in the record's order is
        // returned.
        if (Info && Info->GetClass() == AdditionalInfoClass)
        {
            return Info;
        }
    }
    return nullptr;
}

FLinearColor UMappinSystemBlueprintLibrary::GetMappinColor(const UMappinSystemInterface* MappinSystem, EMappinType Type, EMappinState State)
{
    const UMappinSystemImpl* Service = LibraryService(MappinSystem);
    // White leaves a tinted icon unchanged, so it serves as the neutral colour when there is no
    // concrete service to ask.
    return Service ? Service->GetMappinColor(Type, State) : FLinearColor::White();
}

FSlateColor UMappinSystemBlueprintLibrary::GetMappinColorForState(const FMappinConfigRow& MappinConfig, EMappinState State)
{
    return UMappinSystemImpl::GetMappinColorForState(MappinConfig, State);
}

float UMappinSystemBlueprintLibrary::GetMappinCompassVisibilityMaxDistance(const UMappinSystemInterface* MappinSystem, FMappinInstanceId Id)
{
    const UMappinSystemImpl* Service = LibraryService(MappinSystem);
    // Zero without the service means nothing is in range. The service itself answers FLT_MAX for a
    // kind without a limit, so the two cases stay apart.
    return Service ? Service->GetMappinCompassVisibilityMaxDistance(Id) : 0.0f;
}

bool UMappinSystemBlueprintLibrary::GetMappinFastTravelDestination(const UMappinSystemInterface* MappinSystem, FMappinInstanceId Id, FVector& Location,
                                                                  FRotator& Rotation)
{
    // Both outputs are written on this path too, so a caller that ignores the result reads zeros
    // and not leftovers of its own.
    if (!MappinSystem)
    {
        Location = FVector::ZeroVector();
        Rotation = FRotator::ZeroRotator();
        return false;
    }
    return MappinSystem->GetMappinFastTravelDestination(Id, Location, Rotation);
}

// The group follows from the kind alone. The service is not looked at, so a null one works and the
// variant below gives the same answer.
EMappinGroupType UMappinSystemBlueprintLibrary::GetMappinGroupType(const UMappinSystemInterface*, EMappinType Type) { return GetMappinTypeGroup(Type); }

EMappinGroupType UMappinSystemBlueprintLibrary::GetMappinGroupType_NoSystem(EMappinType Type) { return GetMappinTypeGroup(Type); }

const UMappinAreaType* UMappinSystemBlueprintLibrary::GetMappinInstanceArea(const UMappinSystemInterface* MappinSystem, FMappinInstanceId Id)
{
    const FMappinInstance* Pin = FindLibraryPin(MappinSystem, Id);
    return Pin ? Pin->GetArea() : nullptr;
}

EMappinDayPhaseType UMappinSystemBlueprintLibrary::GetMappinInstanceDayPhase(const UMappinSystemInterface* MappinSystem, FMappinInstanceId Id)
{
    const FMappinInstance* Pin = FindLibraryPin(MappinSystem, Id);
    return Pin ? Pin->GetDayPhase() : EMappinDayPhaseType::None;
}

FText UMappinSystemBlueprintLibrary::GetMappinInstanceDescription(const UMappinSystemInterface* MappinSystem, FMappinInstanceId Id)
{
    const FMappinInstance* Pin = FindLibraryPin(MappinSystem, Id);
    if (!Pin)
    {
        return FText();
    }
    // An undiscovered pin must not give its name away, so settings texts stand in, with one of
    // their own for fast travel points. The state comes from GetMappinInstanceState below, which
    // answers None without a journal; the real name is returned then.
    if (GetMappinInstanceState(MappinSystem, Id) == EMappinState::Unknown)
    {
        const UVantrelMapSettings* Settings = UVantrelMapSettings::GetVantrelMapSettings();
        return Pin->Type == EMappinType::FastTravel ? Settings->UnknownFastTravelMappinName : Settings->UnknownMappinText;
    }
    return Pin->Name;
}

EMappinElevationType UMappinSystemBlueprintLibrary::GetMappinInstanceElevationType(const UMappinSystemInterface* MappinSystem, FMappinInstanceId Id)
{
    const UMappinSystemImpl* Service = LibraryService(MappinSystem);
    return Service ? Service->GetMappinInstanceElevationType(Id) : EMappinElevationType::None;
}

// An invalid identifier still yields its number here, whereas the service's listing prints "none"
// for it.
FString UMappinSystemBlueprintLibrary::GetMappinInstanceIdString(FMappinInstanceId Id) { return std::to_string(Id.Value); }

FVector UMappinSystemBlueprintLibrary::GetMappinInstanceLocation(const UMappinSystemInterface* MappinSystem, FMappinInstanceId Id)
{
    const FMappinInstance* Pin = FindLibraryPin(MappinSystem, Id);
    // This is the pin's own location, not the display location a path search may have set. A
    // missing pin answers the zero vector, which a pin at the world origin would answer as well.
    return Pin ? Pin->Location : FVector::ZeroVector();
}

float UMappinSystemBlueprintLibrary::GetMappinInstanceRotation(const UMappinSystemInterface* MappinSystem, FMappinInstanceId Id)
{
    const FMappinInstance* Pin = FindLibraryPin(MappinSystem, Id);
    return Pin ? Pin->GetRotation() : 0.0f;
}

EMappinState UMappinSystemBlueprintLibrary::GetMappinInstanceState(const UMappinSystemInterface* MappinSystem, FMappinInstanceId Id)
{
    const FMappinInstance* Pin = FindLibraryPin(MappinSystem, Id);
    const UOpenWorldJournalInterface* Journal = LibraryJournal(MappinSystem);
    // The journal is asked by the pin's guid and not by its identifier, so pins that share a guid
    // and differ in index share one state here. Without a journal the answer is None, while the
    // service's method of the same name answers Regular.
    return Pin && Journal ? Journal->GetMappinInstanceState(Pin->Guid) : EMappinState::None;
}

EMappinType UMappinSystemBlueprintLibrary::GetMappinInstanceType(const UMappinSystemInterface* MappinSystem, FMappinInstanceId Id)
{
    const FMappinInstance* Pin = FindLibraryPin(MappinSystem, Id);
    return Pin ? Pin->Type : EMappinType::None;
}

TSoftObjectPtr<UPaperSprite> UMappinSystemBlueprintLibrary::GetMappinTextureForState(const FMappinConfigRow& MappinConfig, EMappinState State)
{
    return UMappinSystemImpl::GetMappinTextureForState(MappinConfig, State);
}

void UMappinSystemBlueprintLibrary::GetMappinVisibilityZoomMinMax(const UMappinSystemInterface* MappinSystem, EMappinType Type, float& Min, float& Max)
{
    // Set before the service is asked, so the outputs hold the full zoom range even without one.
    // The service gives the same 0 to 1 for a kind that has no configuration row.
    Min = 0.0f;
    Max = 1.0f;
    if (const UMappinSystemImpl* Service = LibraryService(MappinSystem))
    {
        Service->GetMappinVisibilityZoomMinMax(Type, Min, Max);
    }
}

std::vector<FMappinInstanceId> UMappinSystemBlueprintLibrary::GetMappinsForObjective(const UMappinSystemInterface* MappinSystem, const UQuest* Quest,
                                                                                      const FGuid& ObjectiveID)
{
    std::vector<FMappinInstanceId> Ids;
    if (MappinSystem)
    {
        // Two references of one objective can lead to the same pin. The set spots repeats while
        // the vector keeps the visiting order: pins visited as 7, 3, 7 come out as 7, 3.
        std::unordered_set<FMappinInstanceId> Seen;
        MappinSystem->ForEachMappinOfObjective(Quest, ObjectiveID, [&](FMappinInstanceId Id) {
            if (Seen.insert(Id).second)
            {
                Ids.push_back(Id);
            }
        });
    }
    return Ids;
}

FOpenWorldContentMappin UMappinSystemBlueprintLibrary::GetOpenWorldContentMappin(const UMappinSystemInterface* MappinSystem, FMappinInstanceId Id)
{
    const FMappinInstance* Pin = FindLibraryPin(MappinSystem, Id);
    const UOpenWorldJournalInterface* Journal = LibraryJournal(MappinSystem);
    // Pins of other kinds are ruled out by their kind before the journal is searched. The record
    // is returned by value, so the caller's copy does not follow later changes in the journal.
    const FOpenWorldContentMappin* Record =
        Pin && Journal && Pin->GetKind() == EMappinInstanceKind::OpenWorld ? Journal->FindMappinRecord(Pin->Guid) : nullptr;
    return Record ? *Record : FOpenWorldContentMappin();
}

bool UMappinSystemBlueprintLibrary::GetQuestInfo(const UMappinSystemInterface* MappinSystem, FMappinInstanceId Id, FGuid& OutQuestID, FGuid& OutObjectiveID)
{
    const FMappinInstance* Pin = FindLibraryPin(MappinSystem, Id);
    // Without such a pin the outputs keep the caller's values, whereas a pin of another kind
    // clears them below. Both cases return false, so the result has to be tested before the guids
    // are used.
    if (!Pin)
    {
        return false;
    }
    // The static cast is unchecked and valid only because the kind is tested first. A new record
    // type must not report the Quest kind unless it derives from this one.
    const auto* Quest = Pin->GetKind() == EMappinInstanceKind::Quest ? static_cast<const FQuestMappinInstance*>(Pin) : nullptr;
    OutQuestID = Quest ? Quest->GetQuestGuid() : FGuid();
    OutObjectiveID = Quest ? Quest->GetObjectiveGuid() : FGuid();
    return Quest != nullptr;
}

FMappinInstanceId UMappinSystemBlueprintLibrary::GetTrackedMappin(const UMappinSystemInterface* MappinSystem)
{
    return MappinSystem ? MappinSystem->GetTrackedMappin() : FMappinInstanceId();
}

bool UMappinSystemBlueprintLibrary::IsAreaMappinInstance(const UMappinSystemInterface* MappinSystem, FMappinInstanceId Id)
{
    return MappinSystem && MappinSystem->IsAreaMappinInstance(Id);
}

bool UMappinSystemBlueprintLibrary::IsMappinInstanceEnabled(const UMappinSystemInterface* MappinSystem, FMappinInstanceId Id)
{
    const FMappinInstance* Pin = FindLibraryPin(MappinSystem, Id);
    // A pin that does not exist counts as enabled; false needs a live pin with its flag off.
    return !Pin || Pin->bEnabled;
}

bool UMappinSystemBlueprintLibrary::IsMappinInstancePositionClampedInCompass(const UMappinSystemInterface* MappinSystem, FMappinInstanceId Id)
{
    const UMappinSystemImpl* Service = LibraryService(MappinSystem);
    return Service && Service->IsMappinInstancePositionClampedInCompass(Id);
}

bool UMappinSystemBlueprintLibrary::IsMappinInstanceVisibleInCompass(const UMappinSystemInterface* MappinSystem, FMappinInstanceId Id)
{
    const UMappinSystemImpl* Service = LibraryService(MappinSystem);
    return Service && Service->IsMappinInstanceVisibleInCompass(Id);
}

bool UMappinSystemBlueprintLibrary::IsMappinPositionClampedInCompass(const UMappinSystemInterface* MappinSystem, EMappinType Type)
{
    const UMappinSystemImpl* Service = LibraryService(MappinSystem);
    return Service && Service->IsMappinPositionClampedInCompass(Type);
}

bool UMappinSystemBlueprintLibrary::IsMappinVisibleInCompass(const UMappinSystemInterface* MappinSystem, EMappinType Type)
{
    const UMappinSystemImpl* Service = LibraryService(MappinSystem);
    return Service && Service->IsMappinVisibleInCompass(Type);
}

bool UMappinSystemBlueprintLibrary::IsMappinVisibleInMap(const UMappinSystemInterface* MappinSystem, EMappinType Type)
{
    const UMappinSystemImpl* Service = LibraryService(MappinSystem);
    return Service && Service->IsMappinVisibleInMap(Type);
}

bool UMappinSystemBlueprintLibrary::IsMappinVisibleForDifficultySettings(const FMappinConfigRow& MappinConfig, EMappinState State)
{
    return UMappinSystemImpl::IsMappinVisibleForDifficultySettings(MappinConfig, State);
}

bool UMappinSystemBlueprintLibrary::IsMappinTrackable(const UMappinSystemInterface* MappinSystem, FMappinInstanceId Id)
{
    const FMappinInstance* Pin = FindLibraryPin(MappinSystem, Id);
    // Kind alone decides, through two enumerator ranges, so moving a kind into or out of a range
    // changes whether it can be tracked. Neither the pin's state nor its enabled flag plays a
    // part.
    return Pin && (IsMappinTypeWithin(Pin->Type, EMappinType::QuestStartFirst, EMappinType::QuestStartLast) ||
                   IsMappinTypeWithin(Pin->Type, EMappinType::OpenWorldFirst, EMappinType::OpenWorldLast));
}

bool UMappinSystemBlueprintLibrary::IsPlayerInsideAreaMappinInstance(const UMappinSystemInterface* MappinSystem, FMappinInstanceId Id)
{
    const FMappinInstance* Pin = FindLibraryPin(MappinSystem, Id);
    return Pin && Pin->IsPlayerInsideArea();
}

bool UMappinSystemBlueprintLibrary::IsSetUserMappin(const UMappinSystemInterface* MappinSystem) { return MappinSystem && MappinSystem->IsSetUserMappin(); }

bool UMappinSystemBlueprintLibrary::IsTimeSensitiveMappinInstance(const UMappinSystemInterface* MappinSystem, FMappinInstanceId Id)
{
    const FMappinInstance* Pin = FindLibraryPin(MappinSystem, Id);
    return Pin && Pin->IsTimeSensitive();
}

bool UMappinSystemBlueprintLibrary::IsTrackedMappin(const UMappinSystemInterface* MappinSystem, FMappinInstanceId Id)
{
    return MappinSystem && MappinSystem->IsTrackedMappin(Id);
}

void UMappinSystemBlueprintLibrary::OnPreOpenWorldMap(UMappinSystemInterface* MappinSystem)
{
    if (MappinSystem)
    {
        // The tick moves the player's pin as well. Asking here gives the opening map the pawn's
        // place at this moment and not that of the last tick.
        MappinSystem->UpdatePlayerMappin();
    }
}

void UMappinSystemBlueprintLibrary::SetTrackedMappin(UMappinSystemInterface* MappinSystem, FMappinInstanceId Id)
{
    if (MappinSystem)
    {
        MappinSystem->SetTrackedMappin(Id);
    }
}

void UMappinSystemBlueprintLibrary::SetUserMappin(UMappinSystemInterface* MappinSystem, const FVector& Location)
{
    if (MappinSystem)
    {
        MappinSystem->SetUserMappin(Location);
    }
}

void UMappinSystemBlueprintLibrary::ToggleMappinTracked(UMappinSystemInterface* MappinSystem, FMappinInstanceId Id)
{
    if (!MappinSystem)
    {
        return;
    }
    // One pin is tracked at a time. With A tracked, toggling B replaces A directly, and no
    // untracked event is sent for A; toggling B once more leaves nothing tracked.
    if (MappinSystem->GetTrackedMappin() == Id)
    {
        MappinSystem->UntrackMappin();
    }
    else
    {
        MappinSystem->SetTrackedMappin(Id);
    }
}

void UMappinSystemBlueprintLibrary::UnsetUserMappin(UMappinSystemInterface* MappinSystem)
{
    if (MappinSystem)
    {
        MappinSystem->UnsetUserMappin();
    }
}

void UMappinInstanceIterator::Initialize(const UMappinSystemInterface* MappinSystem, EMappinTarget MappinTarget)
{
    // Count is not a target, so anything from it upwards is refused. A refused call leaves Ids as
    // it was.
    if (MappinSystem && uint8(MappinTarget) < uint8(EMappinTarget::Count))
    {
        const FMappinIdSet& Set = MappinSystem->GetMappinInstancesForTarget(MappinTarget);
        // Copied because UpdateTargetSets inserts into and erases from the live set, which could
        // invalidate iterators held across ticks. A pin listed here may therefore be gone by the
        // time it is visited.
        Ids.assign(Set.begin(), Set.end());
    }
}
