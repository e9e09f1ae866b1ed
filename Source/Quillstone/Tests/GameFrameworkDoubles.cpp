/*
 * Stands in for the game's services in tests: most of the methods here do no game work but append
 * a line of text to one shared list, which a test then compares with the lines it expects. The
 * wording and number formats of these lines are therefore part of what the tests rely on.
 * InstallGameFrameworkDoubles puts the doubles in place of the real classes, except those the
 * caller wants to keep, and empties the list. The facts and save doubles also answer questions,
 * from values that a test sets on them.
 */
#include "GameFrameworkDoubles.h"
#include "Quest.h"
#include "SaveGameInterface.h"
#include "Subsystems/CharacterDevelopmentSubsystem.h"
#include "Core/StringUtils.h"
#include "Object/ClassRegistration.h"

#include <algorithm>

// One list shared by all doubles, created on first use. It is returned by reference so that a test
// can clear it just before the step it wants to observe.
std::vector<FString>& DoubleCalls()
{
    static std::vector<FString> Calls;
    return Calls;
}

QS_IMPLEMENT_CLASS(UTestFacts, "QuillstoneTests")
QS_IMPLEMENT_CLASS(UTestQuestSystem, "QuillstoneTests", [](auto& C) { C.TestDouble(); })
QS_IMPLEMENT_CLASS(UTestTimeSystem, "QuillstoneTests", [](auto& C) { C.TestDouble(); })
QS_IMPLEMENT_CLASS(UTestMappins, "QuillstoneTests", [](auto& C) { C.TestDouble(); })
QS_IMPLEMENT_CLASS(UTestNotifications, "QuillstoneTests", [](auto& C) { C.TestDouble(); })
QS_IMPLEMENT_CLASS(UTestCombat, "QuillstoneTests", [](auto& C) { C.TestDouble(); })
QS_IMPLEMENT_CLASS(UTestCommunity, "QuillstoneTests", [](auto& C) { C.TestDouble(); })
QS_IMPLEMENT_CLASS(UTestRespawns, "QuillstoneTests", [](auto& C) { C.TestDouble(); })
QS_IMPLEMENT_CLASS(UTestPopulation, "QuillstoneTests", [](auto& C) { C.TestDouble(); })
QS_IMPLEMENT_CLASS(UTestSaveSystemForStarts, "QuillstoneTests", [](auto& C) { C.TestDouble(); })

int32 UTestFacts::FactGetInt(const FGameplayTag& Fact) const
{
    // A missing fact reads as 0, the same as a fact stored with 0; FactDoesExist is what tells the
    // two apart.
    auto It = Facts.find(Fact.GetTagName());
    return It == Facts.end() ? 0 : It->second;
}

bool UTestFacts::FactDoesExist(const FGameplayTag& Fact) const { return Facts.count(Fact.GetTagName()) > 0; }

void UTestQuestSystem::Initialize(FSubsystemCollectionBase& Collection)
{
    // The journal and the facts exist only from here on, with this subsystem as their outer.
    Journal = NewObject<UJournal>(this);
    Facts = NewObject<UTestFacts>(this);
}

void UTestTimeSystem::ProgressTime(EQuestTimeProgressionType Type)
{
    DoubleCalls().push_back("Time.ProgressTime " + StaticEnum<EQuestTimeProgressionType>()->GetNameStringByValue(int64(Type)));
}

bool UTestTimeSystem::AddTimeSegments(float Segments)
{
    // %g drops trailing zeros: 2.0 is recorded as "2" and 1.5 as "1.5".
    DoubleCalls().push_back(QS::Printf("Time.AddTimeSegments %g", Segments));
    return true;
}

// A null quest is recorded as "none", so a refresh without a quest can be tested too.
void UTestMappins::RefreshQuestMappins(UQuest* Quest) { DoubleCalls().push_back("Mappins.Refresh " + (Quest ? Quest->GetName() : FString("none"))); }

void UTestNotifications::PushNotificationBlocker(FName Blocker) { DoubleCalls().push_back("Notifications.Push " + Blocker.ToString()); }
void UTestNotifications::PopNotificationBlocker(FName Blocker) { DoubleCalls().push_back("Notifications.Pop " + Blocker.ToString()); }
void UTestNotifications::PushTimePassedNotification() { DoubleCalls().push_back("Notifications.TimePassed"); }

void UTestCommunity::SetInitialHour(uint8 Hour) { DoubleCalls().push_back(QS::Printf("Community.SetInitialHour %d", Hour)); }

void UTestCommunity::SetCurrentHour(uint8 Hour, bool bVisible)
{
    DoubleCalls().push_back(QS::Printf("Community.SetCurrentHour %d %s", Hour, bVisible ? "visible" : "hidden"));
}

void UTestCommunity::NotifyDayPhaseChanged(bool bVisible)
{
    DoubleCalls().push_back(QS::Printf("Community.DayPhaseChanged %s", bVisible ? "visible" : "hidden"));
}

void UTestRespawns::AddElapsedHours(int64 Hours, bool bDayChanged, bool bVisible)
{
    // Five hours across midnight give "Respawns.AddElapsedHours 5 day changed", and without a new
    // day the line ends after the number. The cast makes the argument match %lld whichever type
    // int64 stands for.
    DoubleCalls().push_back(QS::Printf("Respawns.AddElapsedHours %lld%s", (long long)Hours, bDayChanged ? " day changed" : ""));
}

bool UTestSaveSystemForStarts::GetLoadedPlayerTransform(FVector& OutLocation, FRotator& OutRotation) const
{
    // While no save is being loaded both outputs keep what the caller put in them, so only a true
    // result makes them usable.
    if (!bLoading)
    {
        return false;
    }
    OutLocation = Location;
    OutRotation = Rotation;
    return true;
}

void UTestSaveSystemForStarts::UnregisterSavable(ISaveGameInterface* Savable)
{
    // Records the class name of the object behind the interface, so that a test can tell who
    // unregistered.
    DoubleCalls().push_back("Save.Unregister " + (Savable ? Savable->_getUObject()->GetClass()->GetName() : FString("none")));
}

bool UTestSaveSystemForStarts::UnbindOnGameLoaded(FDelegateHandle Handle)
{
    // Nothing is looked up or unbound: whether the handle is valid decides both the line and the
    // result.
    DoubleCalls().push_back(Handle.IsValid() ? "Save.UnbindOnGameLoaded" : "Save.UnbindOnGameLoaded none");
    return Handle.IsValid();
}

// KeepReal names the classes that should stay real. Call it before the engine fixture starts, as
// the fixtures using it do, and pair it with FServiceDoubles::Uninstall in TearDown.
void InstallGameFrameworkDoubles(std::vector<const UClass*> KeepReal)
{
    std::vector<const UClass*> Doubles = {UTestQuestSystem::StaticClass(), UTestTimeSystem::StaticClass(),   UTestMappins::StaticClass(),
                                          UTestNotifications::StaticClass(), UTestCombat::StaticClass(),    UTestCommunity::StaticClass(),
                                          UTestRespawns::StaticClass(),    UTestPopulation::StaticClass(), UTestSaveSystemForStarts::StaticClass()};
    // One entry longer than the doubles: UCharacterDevelopmentSubsystem is listed with no double
    // of its own.
    std::vector<const UClass*> Replaced = {UQuestSystemInterface::StaticClass(),  UTimeSystemInterface::StaticClass(),
                                           UMappinSystemInterface::StaticClass(), UNotificationSubsystem::StaticClass(),
                                           UCombatSubsystem::StaticClass(),       UCommunitySystemInterface::StaticClass(),
                                           UCommunityRespawnServiceInterface::StaticClass(), UPopulationSystemInterface::StaticClass(),
                                           USaveSystemInterface::StaticClass(),   UCharacterDevelopmentSubsystem::StaticClass()};
    // IsChildOf is also true for the class itself, so one base class in KeepReal takes out that
    // class and whatever derives from it, in both lists. An empty KeepReal matches nothing and
    // leaves both lists whole.
    auto Kept = [&](const UClass* Class) {
        return std::any_of(KeepReal.begin(), KeepReal.end(), [Class](const UClass* Base) { return Class->IsChildOf(Base); });
    };
    std::erase_if(Doubles, Kept);
    std::erase_if(Replaced, Kept);
    FServiceDoubles::Install(Doubles, Replaced);
    // Each install starts with an empty record, so that lines left by an earlier test cannot show
    // up in this one.
    DoubleCalls().clear();
}
