/*
 * Checks that the project's world settings actor starts and stops the game services in a fixed
 * order, and tests its quest override, time dilation and world border definitions. Doubles derived
 * from the service interfaces append a line to one shared log when play begins or ends, and the
 * tests compare that log with the expected sequence. The fixture installs the doubles and a
 * subsystem filter before the engine loads the map, because loading already runs the begin
 * sequence. Tests that look at later events clear the log first.
 */
#include "Core/Paths.h"
#include "EngineTestFixture.h"
#include "AudioMusicSubsystem.h"
#include "GameSystem/WorldStateSystemInterface.h"
#include "Interfaces/ServiceInterfaces.h"
#include "PopulationDoubles.h"
#include "QuestBlockSystemInterface.h"
#include "QuestSystemDouble.h"
#include "QuestSystemInterface.h"
#include "SaveSystemDouble.h"
#include "TimeSystem/GameTimeSystemInterface.h"
#include "TimeSystem/RealTimeSystemInterface.h"
#include "TimeSystem/TimeSystemInterface.h"
#include "World/QuillstoneWorldSettings.h"
#include "World/WorldBorderVolume.h"
#include "Content/AssetRegistry.h"
#include "Framework/World.h"
#include "Object/ClassRegistration.h"

#include <algorithm>

namespace
{
// What the services and actors of the map did, in order.
std::vector<FString>& OrderLog()
{
    // One log for the whole process, created on first use. It outlives each engine, so SetUp must
    // empty it before the next map loads.
    static std::vector<FString> Log;
    return Log;
}

// The double classes that may be created at the moment. While the list is empty every double here
// refuses creation, so their registration alone does not put them into the worlds of other tests.
std::vector<const UClass*>& InstalledDoubles()
{
    static std::vector<const UClass*> Classes;
    return Classes;
}

// Creation rule for doubles that derive straight from a service interface. The match is on the
// exact class, so a class derived from an installed double is not let in through its parent. The
// parent's own condition must hold as well.
#define QS_ORDER_DOUBLE()                                                                                              \
    bool ShouldCreateSubsystem(UObject* Outer) const override                                                          \
    {                                                                                                                  \
        const auto& Installed = InstalledDoubles();                                                                    \
        return std::find(Installed.begin(), Installed.end(), GetClass()) != Installed.end() && Super::ShouldCreateSubsystem(Outer); \
    }

// The only double with two begin stages. The post stage lets the log show that the time service is
// called again after the other services have begun.
class UOrderTime : public UTimeSystemInterface
{
    QS_CLASS(UOrderTime, UTimeSystemInterface)
    QS_ORDER_DOUBLE()
public:
    void OnBeginPlay() override { OrderLog().push_back("time begin"); }
    void OnPostBeginPlay() override { OrderLog().push_back("time post begin"); }
    void OnEndPlay() override { OrderLog().push_back("time end"); }
};

class UOrderRealTime : public URealTimeSystemInterface
{
    QS_CLASS(UOrderRealTime, URealTimeSystemInterface)
    QS_ORDER_DOUBLE()
public:
    void OnBeginPlay() override { OrderLog().push_back("real time begin"); }
    void OnEndPlay() override { OrderLog().push_back("real time end"); }
    // The timer queries and registrations do nothing: callbacks are dropped and never run, so this
    // double adds only its begin and end lines to the log.
    float GetElapsedTime() const override { return 0.0f; }
    float GetRemainingTime(uint64) const override { return 0.0f; }
    bool HasRegisterElapsedTimeCallback(uint64) const override { return false; }
    void RegisterElapsedTimeCallback(uint64, float, FElapsedTimeCallback) override {}
    void RegisterElapsedTimeCallbackOnLoad(uint64, FElapsedTimeCallback, FElapsedTimeCallback) override {}
    void UnregisterElapsedTimeCallback(uint64) override {}
};

class UOrderGameTime : public UGameTimeSystemInterface
{
    QS_CLASS(UOrderGameTime, UGameTimeSystemInterface)
    QS_ORDER_DOUBLE()
public:
    void OnBeginPlay() override { OrderLog().push_back("game time begin"); }
    void OnEndPlay() override { OrderLog().push_back("game time end"); }
    // As with real time, callbacks are dropped; only begin and end play matter here.
    int64 GetRemainingTime(uint64) const override { return 0; }
    bool HasRegisterElapsedTimeCallback(uint64) const override { return false; }
    void RegisterElapsedTimeCallback(uint64, int64, FElapsedTimeCallback) override {}
    void RegisterElapsedTimeCallbackOnLoad(uint64, FElapsedTimeCallback, FElapsedTimeCallback) override {}
    void UnregisterElapsedTimeCallback(uint64) override {}
};

// The quest runtime's double, watched only for the order of its begin and end play.
class UOrderQuests : public UTestQuestSystem
{
    QS_CLASS(UOrderQuests, UTestQuestSystem)
public:
    // Written out instead of using the macro because the last call goes to UQuestSystemInterface
    // and not to the direct parent, which passes over any creation rule of UTestQuestSystem.
    bool ShouldCreateSubsystem(UObject* Outer) const override
    {
        const auto& Installed = InstalledDoubles();
        return std::find(Installed.begin(), Installed.end(), GetClass()) != Installed.end() && UQuestSystemInterface::ShouldCreateSubsystem(Outer);
    }
    void OnBeginPlay(TSubclassOf<UQuestSketch> Sketch) override
    {
        // Logs which sketch the quests were started with. A null sketch is a valid input and
        // appears as "none"; USketchB appears as "SketchB", without the class prefix.
        OrderLog().push_back("quests begin " + (Sketch ? Sketch.Get()->GetName() : FString("none")));
    }
    void OnEndPlay() override { OrderLog().push_back("quests end"); }
};

class UOrderJournal : public UQuestJournalInterface
{
    QS_CLASS(UOrderJournal, UQuestJournalInterface)
    QS_ORDER_DOUBLE()
public:
    void OnBeginPlay() override { OrderLog().push_back("journal begin"); }
    void OnEndPlay() override { OrderLog().push_back("journal end"); }
    // The journal knows no quests, so every lookup gives null.
    UQuest* GetQuestByGuid(const FGuid&) const override { return nullptr; }
};

class UOrderWorldState : public UWorldStateSystemInterface
{
    QS_CLASS(UOrderWorldState, UWorldStateSystemInterface)
    QS_ORDER_DOUBLE()
public:
    void OnBeginPlay() override { OrderLog().push_back("world state begin"); }
    void OnEndPlay() override { OrderLog().push_back("world state end"); }
};

class UOrderQuestBlocks : public UQuestBlockSystemInterface
{
    QS_CLASS(UOrderQuestBlocks, UQuestBlockSystemInterface)
    QS_ORDER_DOUBLE()
public:
    void OnBeginPlay() override { OrderLog().push_back("quest blocks begin"); }
    void OnEndPlay() override { OrderLog().push_back("quest blocks end"); }
    // Nothing is ever blocked, so a waiter has nothing to wait for and the registrations can be
    // ignored.
    bool CanProceed(FQuestBlockCheckKind) const override { return true; }
    void RegisterWaiter(uint64, FQuestBlockCheckKind, TDelegate<void()>) override {}
    void UnregisterWaiter(uint64) override {}
};

// The area manager's double, watched only for the order of its begin and end play.
class UOrderAreaManager : public UTestPopulationAreaManager
{
    QS_CLASS(UOrderAreaManager, UTestPopulationAreaManager)
public:
    // Calls the interface's rule and passes over UTestPopulationAreaManager, as UOrderQuests does
    // with its own parent.
    bool ShouldCreateSubsystem(UObject* Outer) const override
    {
        const auto& Installed = InstalledDoubles();
        return std::find(Installed.begin(), Installed.end(), GetClass()) != Installed.end() && UPopulationAreaManagerInterface::ShouldCreateSubsystem(Outer);
    }
    void OnBeginPlay() override { OrderLog().push_back("area manager begin"); }
    void OnEndPlay() override { OrderLog().push_back("area manager end"); }
};

// The save system's double, watched for the music service joining and leaving the game (its savable).
class UOrderSaveSystem : public UTestSaveSystem
{
    QS_CLASS(UOrderSaveSystem, UTestSaveSystem)
public:
    // The same rule again, with USaveSystemInterface asked in place of the direct parent.
    bool ShouldCreateSubsystem(UObject* Outer) const override
    {
        const auto& Installed = InstalledDoubles();
        return std::find(Installed.begin(), Installed.end(), GetClass()) != Installed.end() && USaveSystemInterface::ShouldCreateSubsystem(Outer);
    }
    // The music service is not replaced by a double, so its start is seen from outside, when it
    // registers as a savable. Other savables are passed on to the parent but not logged; otherwise
    // they would add lines to the expected sequences.
    void RegisterSavable(ISaveGameInterface* Savable) override
    {
        Super::RegisterSavable(Savable);
        if (Cast<UAudioMusicSubsystem>(Savable->_getUObject()))
        {
            OrderLog().push_back("music begin");
        }
    }
    void UnregisterSavable(ISaveGameInterface* Savable) override
    {
        Super::UnregisterSavable(Savable);
        // Unlike registration, this accepts a null savable, which is passed to the parent and not
        // logged.
        if (Savable && Cast<UAudioMusicSubsystem>(Savable->_getUObject()))
        {
            OrderLog().push_back("music end");
        }
    }
};

// Marks the moment when actors begin play. No test here spawns one, so its line in the log comes
// from an actor placed in the loaded map.
class AOrderRecordingActor : public AActor
{
    QS_CLASS(AOrderRecordingActor, AActor)
public:
    void BeginPlay() override
    {
        Super::BeginPlay();
        OrderLog().push_back("actor begin");
    }
};

// Two empty sketch classes that differ only in identity, so a test can tell the map's own quest
// from the override.
class USketchA : public UQuestSketch
{
    QS_CLASS(USketchA, UQuestSketch)
};

class USketchB : public UQuestSketch
{
    QS_CLASS(USketchB, UQuestSketch)
};

class WorldSettingsTest : public FEngineTest
{
protected:
    FString GetMapUrl() const override { return "/Game/Maps/GameMap"; }
    void SetUp() override
    {
        // Everything up to the log's clearing must come before FEngineTest::SetUp(), which creates
        // the subsystems and loads the map. A double installed later would miss the begin calls,
        // and a log cleared later would lose them.
        InstalledDoubles() = {UOrderTime::StaticClass(),     UOrderRealTime::StaticClass(),   UOrderGameTime::StaticClass(),
                              UOrderQuests::StaticClass(),   UOrderWorldState::StaticClass(), UOrderQuestBlocks::StaticClass(),
                              UOrderSaveSystem::StaticClass(), UOrderAreaManager::StaticClass(), UOrderJournal::StaticClass()};
        // The interfaces whose other implementations must stay out. Each has one double in the
        // list above; a new double needs an entry in both lists.
        const std::vector<const UClass*> Replaced = {UTimeSystemInterface::StaticClass(),       URealTimeSystemInterface::StaticClass(),
                                                     UGameTimeSystemInterface::StaticClass(),   UQuestSystemInterface::StaticClass(),
                                                     UWorldStateSystemInterface::StaticClass(), UQuestBlockSystemInterface::StaticClass(),
                                                     USaveSystemInterface::StaticClass(),       UPopulationAreaManagerInterface::StaticClass(),
                                                     UQuestJournalInterface::StaticClass()};
        // An installed double passes at once; any other class passes only if it derives from none
        // of the replaced interfaces. So UOrderQuests is created, while UTestQuestSystem, which is
        // not installed but derives from UQuestSystemInterface, is not. Replaced is captured by
        // value because the filter stays in use after this function returns.
        FSubsystemCollectionBase::SetCreationFilter([Replaced](const UClass* Class) {
            const auto& Installed = InstalledDoubles();
            return std::find(Installed.begin(), Installed.end(), Class) != Installed.end() ||
                   std::none_of(Replaced.begin(), Replaced.end(), [Class](const UClass* Base) { return Class->IsChildOf(Base); });
        });
        FAssetRegistry::Get().SetContentRoot(FPaths::SourceRoot() + "/Source/Quillstone/Tests/Content");
        OrderLog().clear();
        FEngineTest::SetUp();
    }
    void TearDown() override
    {
        // The engine goes down first, while the filter, content root and list of doubles are still
        // as it was started with. These are global, so they must be reset afterwards or they would
        // carry over into other tests.
        FEngineTest::TearDown();
        FAssetRegistry::Get().ClearContentRoot();
        FSubsystemCollectionBase::SetCreationFilter(nullptr);
        InstalledDoubles().clear();
    }
    // Null when the map's world settings are of another class, as the cast then fails.
    AQuillstoneWorldSettings* Settings() const { return Cast<AQuillstoneWorldSettings>(World()->GetWorldSettings()); }
};
} // namespace

QS_IMPLEMENT_CLASS(UOrderTime, "QuillstoneTests", [](auto& C) { C.TestDouble(); })
QS_IMPLEMENT_CLASS(UOrderRealTime, "QuillstoneTests", [](auto& C) { C.TestDouble(); })
QS_IMPLEMENT_CLASS(UOrderGameTime, "QuillstoneTests", [](auto& C) { C.TestDouble(); })
QS_IMPLEMENT_CLASS(UOrderQuests, "QuillstoneTests", [](auto& C) { C.TestDouble(); })
QS_IMPLEMENT_CLASS(UOrderJournal, "QuillstoneTests", [](auto& C) { C.TestDouble(); })
QS_IMPLEMENT_CLASS(UOrderWorldState, "QuillstoneTests", [](auto& C) { C.TestDouble(); })
QS_IMPLEMENT_CLASS(UOrderQuestBlocks, "QuillstoneTests", [](auto& C) { C.TestDouble(); })
QS_IMPLEMENT_CLASS(UOrderSaveSystem, "QuillstoneTests", [](auto& C) { C.TestDouble(); })
QS_IMPLEMENT_CLASS(UOrderAreaManager, "QuillstoneTests", [](auto& C) { C.TestDouble(); })
QS_IMPLEMENT_CLASS(AOrderRecordingActor, "QuillstoneTests")
QS_IMPLEMENT_CLASS(USketchA, "QuillstoneTests")
QS_IMPLEMENT_CLASS(USketchB, "QuillstoneTests")

TEST_F(WorldSettingsTest, BeginPlayStartsTheServicesInOrderBeforeAnyActor)
{
    ASSERT_NE(Settings(), nullptr);
    // "quests begin none" shows that this map names no sketch and no override is set. The second
    // time stage comes after the quest blocks, and the actor comes last, so an actor can rely on
    // all of these services in its own BeginPlay.
    EXPECT_EQ(OrderLog(), (std::vector<FString>{"time begin", "real time begin", "game time begin", "journal begin", "quests begin none",
                                                "world state begin", "area manager begin", "quest blocks begin", "time post begin", "music begin",
                                                "actor begin"}));
    EXPECT_TRUE(World()->bIsCameraMoveableWhenPaused);
}

TEST_F(WorldSettingsTest, EndPlayStopsTheServicesInOrderAndForgetsTheOverride)
{
    Settings()->SetQuestOverride(USketchA::StaticClass());
    // Drops the lines from loading the map and setting the override, so that only the end sequence
    // is compared.
    OrderLog().clear();
    AQuillstoneWorldSettings* Ended = Settings();
    Settings()->EndPlay(EEndPlayReason::LevelTransition);
    // The order is the reverse of the start, with one exception: music begins last among the
    // services and also ends last, after time.
    EXPECT_EQ(OrderLog(),
              (std::vector<FString>{"quest blocks end", "area manager end", "world state end", "quests end", "journal end", "game time end",
                                    "real time end", "time end", "music end"}));
    EXPECT_EQ(Ended->OverrideQuestClass.Get(), nullptr);
}

TEST_F(WorldSettingsTest, AStreamedSubLevelsSettingsStopNoService)
{
    auto* SubLevel = NewObject<ULevel>(World(), ULevel::StaticClass(), FName("SubLevel"));
    // The settings actor must belong to a level of this world that is not its main one.
    // OverrideLevel places the spawned actor there.
    SubLevel->OwningWorld = World();
    FActorSpawnParameters Params;
    Params.OverrideLevel = SubLevel;
    auto* SubSettings = Cast<AQuillstoneWorldSettings>(World()->SpawnActor(AQuillstoneWorldSettings::StaticClass(), FTransform(), Params));
    ASSERT_NE(SubSettings, nullptr);
    OrderLog().clear();
    SubSettings->EndPlay(EEndPlayReason::RemovedFromWorld);
    // Unloading a sub-level must leave the services running for the rest of the world, so its
    // settings may not log a single end line.
    EXPECT_TRUE(OrderLog().empty());
}

TEST_F(WorldSettingsTest, TheQuestSketchIsTheOverrideUntilTheMapEnds)
{
    // Quest is the map's own choice and is used as long as there is no override.
    Settings()->Quest = USketchA::StaticClass();
    EXPECT_EQ(Settings()->GetQuestSketch().Get(), USketchA::StaticClass());
    Settings()->SetQuestOverride(USketchB::StaticClass());
    EXPECT_EQ(Settings()->GetQuestSketch().Get(), USketchB::StaticClass());
    OrderLog().clear();
    // Setting the same sketch twice restarts the quests both times: an equal class is not treated
    // as nothing to do. Each call ends the running quests before it begins the new ones.
    Settings()->SetQuest(USketchB::StaticClass());
    Settings()->SetQuest(USketchB::StaticClass());
    EXPECT_EQ(OrderLog(), (std::vector<FString>{"quests end", "quests begin SketchB", "quests end", "quests begin SketchB"}));
    // SetQuest leaves the map's own Quest untouched, which is why GetQuestSketch() can return to
    // USketchA once EndPlay has cleared the override.
    EXPECT_EQ(Settings()->Quest.Get(), USketchA::StaticClass());
    Settings()->EndPlay(EEndPlayReason::LevelTransition);
    EXPECT_EQ(Settings()->GetQuestSketch().Get(), USketchA::StaticClass());
}

TEST_F(WorldSettingsTest, TheGameTimeDilationIsClampedAndMultipliesTheEngines)
{
    AQuillstoneWorldSettings* S = Settings();
    EXPECT_EQ(S->MinGlobalTimeDilation, 0.0f);
    // The setter returns the value it really applied, so a caller can see the clamping: -1 gives
    // 0, and 5 above the maximum gives the maximum.
    EXPECT_EQ(S->SetGameTimeDilation(-1.0f), 0.0f);
    EXPECT_EQ(S->SetGameTimeDilation(S->MaxGlobalTimeDilation + 5.0f), S->MaxGlobalTimeDilation);
    S->SetGameTimeDilation(0.5f);
    EXPECT_FLOAT_EQ(S->GetEffectiveTimeDilation(), 0.5f);
    S->TimeDilation = 2.0f;
    S->CinematicTimeDilation = 0.5f;
    // The three factors multiply: 0.5 * 2.0 * 0.5 = 0.5. The world must report the same product as
    // its settings.
    EXPECT_FLOAT_EQ(S->GetEffectiveTimeDilation(), 0.5f);
    EXPECT_FLOAT_EQ(World()->GetEffectiveTimeDilation(), 0.5f);
    EXPECT_TRUE(S->bIsGameWorld);
    EXPECT_FALSE(S->bAllowAutomaticSavegames);
    EXPECT_TRUE(S->bAllowRunningQuestSketchOverride);
    FVector2D TopLeft(1, 2), BottomRight(3, 4);
    // Without overridden bounds the call returns false and leaves the output arguments alone, so
    // TopLeft.X is still 1.
    EXPECT_FALSE(AQuillstoneWorldSettings::GetOverridenMapBounds(World(), TopLeft, BottomRight));
    EXPECT_EQ(TopLeft.X, 1.0);
    EXPECT_EQ(S->MapOverrideTopLeft.X, -1000.0);
}

TEST_F(WorldSettingsTest, WorldBorderOptionsListTheDefinitionsAfterTheDefault)
{
    auto* Volume = World()->SpawnActor<AWorldBorderVolume>();
    // The default option is offered even when the settings define no border.
    EXPECT_EQ(Volume->GetOptions(), std::vector<FName>{FName("<default>")});
    FWorldBorderDef North;
    North.Name = FName("North");
    FWorldBorderDef Sea;
    Sea.Name = FName("Sea");
    // The name North is used twice on purpose. The options keep both entries in the order of
    // definition, while the lookup returns the first match, at index 0, and null for an unknown
    // name.
    Settings()->WorldBorderDefinitions = {North, Sea, North};
    EXPECT_EQ(Volume->GetOptions(), (std::vector<FName>{FName("<default>"), FName("North"), FName("Sea"), FName("North")}));
    EXPECT_EQ(Settings()->FindWorldBorderDefinition(FName("North")), &Settings()->WorldBorderDefinitions[0]);
    EXPECT_EQ(Settings()->FindWorldBorderDefinition(FName("East")), nullptr);
}

namespace
{
// Same doubles and filter, but a map whose world settings are not the project's class. An empty
// log then shows that it is those settings, and not the engine, that start the services.
class PlainWorldSettingsTest : public WorldSettingsTest
{
protected:
    FString GetMapUrl() const override { return "/Game/Maps/Empty"; }
};
} // namespace

TEST_F(PlainWorldSettingsTest, AMapWithOtherWorldSettingsStartsAndStopsNothing)
{
    EXPECT_TRUE(OrderLog().empty());
    // Reloading ends one map and begins another, so the second check covers the stopping side as
    // well as a fresh start.
    ReloadMap();
    EXPECT_TRUE(OrderLog().empty());
}
