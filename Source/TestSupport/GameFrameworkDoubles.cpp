#include "GameFrameworkDoubles.h"
#include "Regions/RegionTypes.h"
#include "Quest.h"
#include "QuestStartSpotRegistry.h"
#include "Subsystems/CharacterDevelopmentSubsystem.h"
#include "Core/StringUtils.h"
#include "Object/ClassRegistration.h"
#include "Settings/VantrelSystemSettings.h"

#include <algorithm>
#include <cmath>

QS_IMPLEMENT_CLASS(UTestTimeSystem, "QSTestDoubles", [](auto& C) { C.TestDouble(); })
QS_IMPLEMENT_CLASS(UTestRealTimeSystem, "QSTestDoubles", [](auto& C) { C.TestDouble(); })
QS_IMPLEMENT_CLASS(UTestMappins, "QSTestDoubles", [](auto& C) { C.TestDouble(); })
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
    return true;
}

int32 UTestMappins::CreatePlayerMappin(const FVector& Location, const FRotator& Rotation)
{
    DoubleCalls().push_back(QS::Printf("Mappins.CreatePlayer %g %g %g %g", Location.X, Location.Y, Location.Z, Rotation.Yaw));
    return ++LastHandle;
}

void UTestMappins::RemoveMappin(int64 Handle)
{
    QuestPins.erase(Handle);
    DoubleCalls().push_back(QS::Printf("Mappins.Remove %lld", (long long)Handle));
}

void UTestMappins::AddOrMoveMappin(uint32 Key, const FVector& Location)
{
    DoubleCalls().push_back(QS::Printf("Mappins.AddOrMove %u %g %g %g", Key, Location.X, Location.Y, Location.Z));
}

int64 UTestMappins::CreateQuestMappin(uint8 Kind, const FGuid& QuestId, int32 KindIndex, const FVector& Location, uint8 DayPhase, bool,
                                      bool bDisableGuidance)
{
    if (bRefuseQuestPins)
    {
        return 0;
    }
    DoubleCalls().push_back(QS::Printf("Mappins.CreateQuest %d %d %g %g %g %d %d", Kind, KindIndex, Location.X, Location.Y, Location.Z, DayPhase,
                                       bDisableGuidance ? 1 : 0));
    const int64 Handle = FQuestStartSpotRegistry::MakeStartSpotHandle(QuestId, KindIndex);
    QuestPins[Handle] = Location;
    return Handle;
}

void UTestMappins::MoveQuestMappin(int64 Handle, const FVector& Location)
{
    if (QuestPins.count(Handle))
    {
        QuestPins[Handle] = Location;
    }
}

std::optional<FVector> UTestMappins::FindStoredStartLocation(const FGuid& QuestId) const
{
    const auto Found = StoredStartLocations.find(QuestId);
    return Found == StoredStartLocations.end() ? std::nullopt : std::optional<FVector>(Found->second);
}

uint8 UTestMappins::GetMapContentRegistryEntry(FName Reference) const
{
    const auto Found = ReferenceKinds.find(Reference);
    return Found == ReferenceKinds.end() ? 0 : Found->second;
}

void UTestMappins::RegisterStartSpotInOpenWorldJournal(const FGuid&, uint8 Kind, const FVector& Location)
{
    DoubleCalls().push_back(QS::Printf("Mappins.StartSpot %d %g %g %g", Kind, Location.X, Location.Y, Location.Z));
}

void UTestMappins::AddOrMoveStubMappin(uint32 Key, uint32 StubId) { DoubleCalls().push_back(QS::Printf("Mappins.FollowStub %u %u", Key, StubId)); }

void UTestMappins::AddCityAreaBounds(const FVector& Origin, const FVector& Extent, double Radius)
{
    DoubleCalls().push_back(QS::Printf("Mappins.CityBounds %g %g %g %g %g %g %g", Origin.X, Origin.Y, Origin.Z, Extent.X, Extent.Y, Extent.Z, Radius));
}

void UTestMappins::AddStubMappin(uint64 MappinId, uint32 StubId, const FText& DisplayName, const FVector& Location)
{
    StubPins[MappinId] = StubId;
    DoubleCalls().push_back(QS::Printf("Mappins.AddStub %u %s %g %g %g", StubId, DisplayName.ToString().c_str(), Location.X, Location.Y, Location.Z));
}

void UTestMappins::MoveStubMappin(uint64 MappinId, const FVector& Location)
{
    const auto Found = StubPins.find(MappinId);
    DoubleCalls().push_back(QS::Printf("Mappins.MoveStub %u %g %g %g", Found != StubPins.end() ? Found->second : 0u, Location.X, Location.Y, Location.Z));
}

void UTestMappins::RemoveStubMappin(uint64 MappinId)
{
    const auto Found = StubPins.find(MappinId);
    DoubleCalls().push_back(QS::Printf("Mappins.RemoveStub %u", Found != StubPins.end() ? Found->second : 0u));
    if (Found != StubPins.end())
    {
        StubPins.erase(Found);
    }
}

void UTestMappins::RefreshQuestMappins(UQuest* Quest) { DoubleCalls().push_back("Mappins.Refresh " + (Quest ? Quest->GetName() : FString("none"))); }

void UTestNotifications::PushNotificationBlocker(FName Blocker) { DoubleCalls().push_back("Notifications.Push " + Blocker.ToString()); }
void UTestNotifications::PopNotificationBlocker(FName Blocker) { DoubleCalls().push_back("Notifications.Pop " + Blocker.ToString()); }
void UTestNotifications::PushTimePassedNotification() { DoubleCalls().push_back("Notifications.TimePassed"); }

void UTestRespawns::AdvanceTime(int64 Hours, bool bDayChanged)
{
    DoubleCalls().push_back(QS::Printf("Respawns.AdvanceTime %lld%s", (long long)Hours, bDayChanged ? " day changed" : ""));
}

void InstallGameFrameworkDoubles(std::vector<const UClass*> KeepReal, std::vector<const UClass*> ExtraDoubles, std::vector<const UClass*> ExtraReplaced)
{
    std::vector<const UClass*> Doubles = {UTestQuestSystem::StaticClass(), UTestTimeSystem::StaticClass(),   UTestMappins::StaticClass(),
                                          UTestNotifications::StaticClass(), UTestCombat::StaticClass(),    UTestCommunity::StaticClass(),
                                          UTestRespawns::StaticClass(),    UTestPopulation::StaticClass(), UTestSaveSystem::StaticClass()};
    std::vector<const UClass*> Replaced = {UQuestSystemInterface::StaticClass(),  UTimeSystemInterface::StaticClass(),
                                           UMappinSystemInterface::StaticClass(), UNotificationSubsystem::StaticClass(),
                                           UCombatSubsystem::StaticClass(),       UCommunitySystemInterface::StaticClass(),
                                           UCommunityRespawnServiceInterface::StaticClass(), UPopulationSystemInterface::StaticClass(),
                                           USaveSystemInterface::StaticClass(),   UCharacterDevelopmentSubsystem::StaticClass()};
    auto Kept = [&](const UClass* Class) {
        return std::any_of(KeepReal.begin(), KeepReal.end(), [Class](const UClass* Base) { return Class->IsChildOf(Base); });
    };
    std::erase_if(Doubles, Kept);
    std::erase_if(Replaced, Kept);
    Doubles.insert(Doubles.end(), ExtraDoubles.begin(), ExtraDoubles.end());
    Replaced.insert(Replaced.end(), ExtraReplaced.begin(), ExtraReplaced.end());
    FServiceDoubles::Install(Doubles, Replaced);
    DoubleCalls().clear();
}

void UTestNotifications::PushRegionEnteredNotification(const FRegionData& Region, bool bIsNewlyDiscovered)
{
    DoubleCalls().push_back("Notifications.PushRegionEntered " + Region.RegionTag.ToString() + (bIsNewlyDiscovered ? " new" : " known"));
}

FSegmentedDayTime UTestTimeSystem::ConvertDayTimeToSegmentedTime(FDayTime InTime) const
{
    const UVantrelSystemSettings* Settings = GetDefault<UVantrelSystemSettings>();
    const double Hours = double(InTime.Hour) + double(InTime.Minute) / 60.0 + double(InTime.Second) / 3600.0;
    const double SinceDayStart = std::fmod(Hours - double(Settings->DaytimeStartHour) + 24.0, 24.0);
    FSegmentedDayTime Segmented;
    Segmented.bIsDay = SinceDayStart < 12.0;
    Segmented.Value = float(std::fmod(SinceDayStart, 12.0) * double(Settings->TimeSegmentsPer12H) / 12.0);
    return Segmented;
}
