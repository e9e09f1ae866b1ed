/*
 * Stands in for the game's services in tests: calls are written to DoubleCalls as text, and
 * queries are answered from maps and flags that tests fill. Quest and start pins also keep state,
 * with QuestPins holding locations and PinIndexes the numbers used in the log, both keyed by id.
 * InstallGameFrameworkDoubles chooses which doubles go in and empties the log, so calls made
 * before it are lost to the test.
 */
#include "GameFrameworkDoubles.h"
#include "Regions/RegionTypes.h"
#include "Quest.h"
#include "Subsystems/CharacterDevelopmentSubsystem.h"
#include "Core/StringUtils.h"
#include "Object/ClassRegistration.h"
#include "Settings/VantrelSystemSettings.h"

#include <algorithm>
#include <cmath>

QS_IMPLEMENT_CLASS(UTestTimeSystem, "QSTestDoubles", [](auto& C) { C.TestDouble(); })
QS_IMPLEMENT_CLASS(UTestRealTimeSystem, "QSTestDoubles", [](auto& C) { C.TestDouble(); })
QS_IMPLEMENT_CLASS(UTestMappins, "QSTestDoubles", [](auto& C) { C.TestDouble(); })
QS_IMPLEMENT_CLASS(UTestQuestJournal, "QSTestDoubles", [](auto& C) { C.TestDouble(); })
QS_IMPLEMENT_CLASS(UTestFastTravelSystem, "QSTestDoubles", [](auto& C) { C.TestDouble(); })
QS_IMPLEMENT_CLASS(UTestNotifications, "QSTestDoubles", [](auto& C) { C.TestDouble(); })
QS_IMPLEMENT_CLASS(UTestCombat, "QSTestDoubles", [](auto& C) { C.TestDouble(); })
QS_IMPLEMENT_CLASS(UTestRespawns, "QSTestDoubles", [](auto& C) { C.TestDouble(); })

void UTestTimeSystem::ProgressTime(EQuestTimeProgressionType Type)
{
    DoubleCalls().push_back("Time.ProgressTime " + StaticEnum<EQuestTimeProgressionType>()->GetNameStringByValue(int64(Type)));
}

bool UTestTimeSystem::AddTimeSegments(float Segments)
{
    DoubleCalls().push_back(QS::Printf("Time.AddTimeSegments %g", Segments));
    // Reports success although no clock moves here.
    return true;
}

FString UTestMappins::PinName(FMappinInstanceId Id) const
{
    // Pins added with an index are logged by it, which reads better than an id made from a guid.
    // Others, such as player pins, fall back to the raw id.
    const auto Found = PinIndexes.find(Id.Value);
    return Found != PinIndexes.end() ? QS::Printf("%d", Found->second) : QS::Printf("%llu", (unsigned long long)Id.Value);
}

FMappinInstanceId UTestMappins::AddPlayerMappin(const FVector& Location, const FRotator& Rotation)
{
    DoubleCalls().push_back(QS::Printf("Mappins.AddPlayer %g %g %g %g", Location.X, Location.Y, Location.Z, Rotation.Yaw));
    // Player pins go into neither map, so moving one logs nothing.
    return FMappinInstanceId{++LastId};
}

bool UTestMappins::RemoveMappin(FMappinInstanceId Id)
{
    // The line is built before the index is erased; afterwards PinName would give the raw id. A
    // pin with index 3 logs "Mappins.Remove 3".
    DoubleCalls().push_back("Mappins.Remove " + PinName(Id));
    PinIndexes.erase(Id.Value);
    // True only if the id was in QuestPins, though the request is logged either way.
    return QuestPins.erase(Id.Value) != 0;
}

FMappinInstanceId UTestMappins::AddMappin(EMappinType Type, const FGuid& Guid, int32 Index, const FVector& Location, EMappinDayPhaseType DayPhase, bool,
                                          bool bUseOwnLocation)
{
    // A refusal returns an empty id and leaves neither a log line nor a stored pin.
    if (bRefuseQuestPins)
    {
        return {};
    }
    DoubleCalls().push_back(QS::Printf("Mappins.AddStart %d %d %g %g %g %d %d", int(Type), Index, Location.X, Location.Y, Location.Z, int(DayPhase),
                                       bUseOwnLocation ? 1 : 0));
    const FMappinInstanceId Id = FMappinInstanceId::Make(Guid, Index);
    // Assigning by key means that a second add with the same id overwrites the location instead of
    // keeping two pins.
    QuestPins[Id.Value] = Location;
    PinIndexes[Id.Value] = Index;
    return Id;
}

FMappinInstanceId UTestMappins::AddQuestMappin(EMappinType Type, bool, const FGuid& Guid, int32 Index, const FVector& Location, const FText& Name,
                                               const UMappinAreaType*, const FGuid&, const FGuid&, EMappinDayPhaseType, bool, bool)
{
    if (bRefuseQuestPins)
    {
        return {};
    }
    DoubleCalls().push_back(
        QS::Printf("Mappins.AddQuest %d %d %s %g %g %g", int(Type), Index, Name.ToString().c_str(), Location.X, Location.Y, Location.Z));
    // Stored just as AddMappin does it, so removing and moving treat both kinds alike.
    const FMappinInstanceId Id = FMappinInstanceId::Make(Guid, Index);
    QuestPins[Id.Value] = Location;
    PinIndexes[Id.Value] = Index;
    return Id;
}

void UTestMappins::SetMappinInstanceLocation(FMappinInstanceId Id, const FVector& Location)
{
    const auto Found = QuestPins.find(Id.Value);
    // Unknown ids and unchanged locations log nothing, so a caller that repeats the same position
    // leaves a single line for the actual move.
    if (Found != QuestPins.end() && Found->second != Location)
    {
        Found->second = Location;
        DoubleCalls().push_back(QS::Printf("Mappins.Move %s %g %g %g", PinName(Id).c_str(), Location.X, Location.Y, Location.Z));
    }
}

const FQuestStartMappinCacheRow* UTestMappins::FindQuestStartMappinCacheRow(const FGuid& QuestId) const
{
    const auto Found = StartRows.find(QuestId);
    // Points at the row inside StartRows, not at a copy, so it is valid only while that row stays
    // there.
    return Found == StartRows.end() ? nullptr : &Found->second;
}

EMappinType UTestMappins::GetMapContentRegistryEntry(FName Reference) const
{
    const auto Found = ReferenceKinds.find(Reference);
    return Found == ReferenceKinds.end() ? EMappinType::None : Found->second;
}

void UTestMappins::AddCityAreaBounds(const FVector& Origin, const FVector& Extent, double Radius)
{
    DoubleCalls().push_back(QS::Printf("Mappins.CityBounds %g %g %g %g %g %g %g", Origin.X, Origin.Y, Origin.Z, Extent.X, Extent.Y, Extent.Z, Radius));
}

void UTestMappins::OnQuestObjectiveUpdated(UQuest* Quest)
{
    DoubleCalls().push_back("Mappins.ObjectiveUpdated " + (Quest ? Quest->GetName() : FString("none")));
}

void UTestMappins::OnQuestEnded(UQuest* Quest) { DoubleCalls().push_back("Mappins.QuestEnded " + (Quest ? Quest->GetName() : FString("none"))); }

void UTestNotifications::PushNotificationBlocker(FName Blocker) { DoubleCalls().push_back("Notifications.Push " + Blocker.ToString()); }
void UTestNotifications::PopNotificationBlocker(FName Blocker) { DoubleCalls().push_back("Notifications.Pop " + Blocker.ToString()); }
void UTestNotifications::PushNotification(UNotificationInfo* Info)
{
    // A null Info is stored too and logged as "none", so readers of Pushed must allow for it.
    Pushed.push_back(Info);
    DoubleCalls().push_back("Notifications.Notification " + (Info ? StaticEnum<ENotificationType>()->GetNameStringByValue(int64(Info->GetType())) : FString("none")));
}

void UTestRespawns::AdvanceTime(int64 Hours, bool bDayChanged)
{
    DoubleCalls().push_back(QS::Printf("Respawns.AdvanceTime %lld%s", (long long)Hours, bDayChanged ? " day changed" : ""));
}

void InstallGameFrameworkDoubles(std::vector<const UClass*> KeepReal, std::vector<const UClass*> ExtraDoubles, std::vector<const UClass*> ExtraReplaced)
{
    std::vector<const UClass*> Doubles = {UTestQuestSystem::StaticClass(), UTestTimeSystem::StaticClass(),   UTestMappins::StaticClass(),
                                          UTestNotifications::StaticClass(), UTestCombat::StaticClass(),    UTestCommunity::StaticClass(),
                                          UTestRespawns::StaticClass(),    UTestPopulation::StaticClass(), UTestSaveSystem::StaticClass()};
    // The lists are not paired by position. UCharacterDevelopmentSubsystem has no counterpart in
    // Doubles, so a test that needs one passes it in ExtraDoubles.
    std::vector<const UClass*> Replaced = {UQuestSystemInterface::StaticClass(),  UTimeSystemInterface::StaticClass(),
                                           UMappinSystemInterface::StaticClass(), UNotificationSubsystem::StaticClass(),
                                           UCombatSubsystem::StaticClass(),       UCommunitySystemInterface::StaticClass(),
                                           UCommunityRespawnServiceInterface::StaticClass(), UPopulationSystemInterface::StaticClass(),
                                           USaveSystemInterface::StaticClass(),   UCharacterDevelopmentSubsystem::StaticClass()};
    // A class is kept if it is, or derives from, an entry of KeepReal. Naming UCombatSubsystem
    // therefore drops it from Replaced and drops any double derived from it from Doubles.
    auto Kept = [&](const UClass* Class) {
        return std::any_of(KeepReal.begin(), KeepReal.end(), [Class](const UClass* Base) { return Class->IsChildOf(Base); });
    };
    std::erase_if(Doubles, Kept);
    std::erase_if(Replaced, Kept);
    // Extras are added after the filter, so KeepReal cannot remove them.
    Doubles.insert(Doubles.end(), ExtraDoubles.begin(), ExtraDoubles.end());
    Replaced.insert(Replaced.end(), ExtraReplaced.begin(), ExtraReplaced.end());
    FServiceDoubles::Install(Doubles, Replaced);
    DoubleCalls().clear();
}

FSegmentedDayTime UTestTimeSystem::ConvertDayTimeToSegmentedTime(FDayTime InTime) const
{
    const UVantrelSystemSettings* Settings = GetDefault<UVantrelSystemSettings>();
    const double Hours = double(InTime.Hour) + double(InTime.Minute) / 60.0 + double(InTime.Second) / 3600.0;
    // Adding 24 keeps the dividend from going negative, since fmod keeps its sign. With a start
    // hour of 6, 03:00 gives 21 hours since day start, not -3.
    const double SinceDayStart = std::fmod(Hours - double(Settings->DaytimeStartHour) + 24.0, 24.0);
    FSegmentedDayTime Segmented;
    // Day is the first 12 hours after the start hour; exactly 12 already counts as night.
    Segmented.bIsDay = SinceDayStart < 12.0;
    // Segments restart at each half and keep their fraction. With a start hour of 6 and 4 segments
    // per half, 21:00 is 15 hours in, so 3 into the night: 3 * 4 / 12 = 1.
    Segmented.Value = float(std::fmod(SinceDayStart, 12.0) * double(Settings->TimeSegmentsPer12H) / 12.0);
    return Segmented;
}
