// The game, headless: Quillstone [MapPath][?Option=Value...] [-frames=N] [-savedir=DIR] [-ExecCmds="cmd;cmd"]
//                                [-loadslot=NAME] [-saveslot=NAME] [-skiptime=HOURS [-skipat=SECONDS]] [-input=FILE] [switches]
//
// With no map it loads the configured default map, runs N frames (default 300) at a fixed 1/60 s and exits 0.
// -loadslot loads a save slot at start and -saveslot saves into one after the frames (SaveSlots.h); either runs
// extra frames until it is done. The game clock is printed as it moves; -skiptime moves it (GameClock.h).
// -input feeds scripted input actions to the player (ScriptedInputRun.h).
// -roadpath=X1,Y1,Z1,X2,Y2,Z2 prints the road path search between two locations after the frames (RoadPathLog.h).
// -dumpwidgets prints what the viewport shows at the end of the run, one line per widget (UI/WidgetDump.h).
// -endstate prints what the player keeps after the frames: the save lock, level, attributes and facts (EndStateLog.h).
// A map that cannot be loaded, or a numeric switch whose value is not a number of its type, ends with the error and
// exit status 1. -help prints the switches (Usage.h); an unknown switch is named in a warning and the run goes on.
#include "Audio/AudioCacheSubsystem.h"
#include "Settings/CombatConfig.h"
#include "Subsystems/CombatSubsystem.h"
#include "Appearance/AppearanceBase.h"
#include "Appearance/AppearanceComponent.h"
#include "Appearance/AppearanceSubsystem.h"
#include "AI/DemoWalkerController.h"
#include "Characters/DummyAppearanceNPC.h"
#include "Characters/EmptyQuestPawn.h"
#include "Characters/FlyingNonInteractablePawn.h"
#include "InventoryComponent.h"
#include "InventorySubsystem.h"
#include "FlowAsset.h"
#include "FlowSubsystem.h"
#include "OstraSpatialSubsystem.h"
#include "OstraSpatialSystemConfig.h"
#include "Characters/QuillstoneCommonCharacterBase.h"
#include "Characters/QuillstonePlayerCharacter.h"
#include "Camera/OstraCameraComponent.h"
#include "Camera/OstraCameraMode.h"
#include "Audio/AkSoundEngine.h"
#include "Core/CommandLine.h"
#include "DemoAgents.h"
#include "DialogueLog.h"
#include "EndStateLog.h"
#include "Core/ConsoleManager.h"
#include "Core/Log.h"
#include "Core/Paths.h"
#include "Core/StringUtils.h"
#include "Framework/Engine.h"
#include "Framework/EngineLoop.h"
#include "Framework/GameInstance.h"
#include "Framework/GameModeBase.h"
#include "Framework/GameStateBase.h"
#include "Framework/PlayerState.h"
#include "Framework/GameViewportClient.h"
#include "Framework/Canvas.h"
#include "Framework/HUD.h"
#include "Framework/LocalPlayer.h"
#include "Framework/Pawn.h"
#include "Framework/PlayerController.h"
#include "Framework/NiagaraComponent.h"
#include "Framework/World.h"
#include "Framework/WorldPartitionStreaming.h"
#include "UI/WidgetDump.h"
#include "UISystem/UIConsoleVariables.h"
#include "NavigationConfigSubsystem.h"
#include "UISystem/Audio/VantrelUIAudio.h"
#include "Navigation/NavigationSystem.h"
#include "ActorIdSystemInterface.h"
#include "ActorStub.h"
#include "ActorStubPS.h"
#include "ActorStubSystemInterface.h"
#include "PopulationSystemInterface.h"
#include "CombatLog.h"
#include "FocusLog.h"
#include "FogLog.h"
#include "FrontEndLog.h"
#include "HudLog.h"
#include "InteractionLog.h"
#include "InvestigationLog.h"
#include "NavigationTestLog.h"
#include "RoadPathLog.h"
#include "LogicTreeLog.h"
#include "MappinSystemInterface.h"
#include "QuestLog.h"
#include "GameClock.h"
#include "PlayerStatPresentationSystem.h"
#include "SaveSlots.h"
#include "InputLog.h"
#include "LoadingLog.h"
#include "MapLog.h"
#include "NotificationLog.h"
#include "DialogLog.h"
#include "KeyBindingLog.h"
#include "SettingsLog.h"
#include "DoorLog.h"
#include "TransportLog.h"
#include "Usage.h"
#include "PerceptionLog.h"
#include "FoliageLog.h"
#include "PickupLog.h"
#include "PoliceLog.h"
#include "CommunityLog.h"
#include "PopulationAreaLog.h"
#include "CrowdLog.h"
#include "ScriptedInputRun.h"
#include "SkinnedDecalSampler.h"
#include "Tags/GameplayTagsManager.h"
#include "Framework/Subsystems.h"
#include "Object/Object.h"

#include <algorithm>
#include <cstdio>
#include <vector>

QS_DECLARE_LOG_CATEGORY(LogQuillstoneProgram);
QS_DEFINE_LOG_CATEGORY(LogQuillstoneProgram, Log);

namespace
{
// A content class is shown with the native class it derives from.
FString ClassName(const UObject* Object)
{
    if (!Object)
    {
        return "none";
    }
    const UClass* Class = Object->GetClass();
    const UClass* Native = Class;
    while (Native && !Native->HasAnyClassFlags(EClassFlags::Native))
    {
        Native = Native->GetSuperClass();
    }
    return Native && Native != Class ? Class->GetName() + " (" + Native->GetName() + ")" : Class->GetName();
}

// The first word that is not a switch is the map URL.
FString FindMapUrl(const FString& CommandLine)
{
    for (const FString& Word : FParse::Tokens(CommandLine))
    {
        if (!Word.empty() && Word[0] != '-')
        {
            return Word;
        }
    }
    return FString();
}

// One line per stack, then the equipped slots of the active loadout and the coins.
void PrintPlayerInventory(UWorld* World, const char* Prefix)
{
    UGameInstance* GameInstance = World ? World->GetGameInstance() : nullptr;
    UInventorySubsystem* Inventories = GameInstance ? GameInstance->GetSubsystem<UInventorySubsystem>() : nullptr;
    APlayerController* Controller = World ? World->GetFirstPlayerController() : nullptr;
    if (const UInventoryComponent* Inventory = Inventories ? UInventorySubsystem::GetPlayerInventoryComponent(Controller) : nullptr)
    {
        for (const FString& Line : Inventories->DescribeInventory(*Inventory))
        {
            QS_LOG(LogQuillstoneProgram, Display, "%s: %s", Prefix, Line.c_str());
        }
    }
}

void ReportPlayerSetUp(UWorld* World)
{
    UGameInstance* GameInstance = World ? World->GetGameInstance() : nullptr;
    if (const auto* Stats = GameInstance ? GameInstance->GetSubsystem<UPlayerStatPresentationSystem>() : nullptr)
    {
        for (const FGameplayTag& Tag : Stats->GetTopLevelStats())
        {
            QS_LOG(LogQuillstoneProgram, Display, "Character screen: %s %s", Stats->GetStatName(Tag).ToString().c_str(),
                   Stats->GetStatAsLocalizedText(Tag, World).ToString().c_str());
        }
    }
    PrintPlayerInventory(World, "Player inventory after start-up");
}

void WatchPlayerSetUp(UWorld* World)
{
    APlayerController* Controller = World ? World->GetFirstPlayerController() : nullptr;
    auto* Player = Cast<AQuillstonePlayerCharacter>(Controller ? Controller->GetPawn() : nullptr);
    if (!Player)
    {
        return;
    }
    if (Player->HasRunSetup())
    {
        ReportPlayerSetUp(World);
        return;
    }
    TWeakObjectPtr<UWorld> WeakWorld(World);
    Player->GetEvents().OnPlayerSetupFinished.AddLambda([WeakWorld] { ReportPlayerSetUp(WeakWorld.Get()); });
}

void RunExecCmds(const FString& CommandLine)
{
    FString Commands;
    if (!FParse::Value(CommandLine, "ExecCmds=", Commands))
    {
        return;
    }
    for (const FString& Command : QS::Split(Commands, ";", true))
    {
        const FString Line = QS::Trim(Command);
        if (!Line.empty())
        {
            QS_LOG(LogQuillstoneProgram, Display, "Exec: %s", Line.c_str());
            FConsoleManager::Get().ProcessLine(Line, EConsoleSetBy::Commandline);
        }
    }
}
// Every layer of the world's spatial index in configuration order: its tag, kind, elements and load.
// The flow subsystem's root instances and the templates that still have instances.
void ReportFlows(const UGameInstance* GameInstance)
{
    const UFlowSubsystem* Flows = GameInstance ? GameInstance->GetSubsystem<UFlowSubsystem>() : nullptr;
    if (!Flows)
    {
        return;
    }
    const std::vector<FString> Roots = Flows->DescribeRootInstances();
    QS_LOG(LogQuillstoneProgram, Display, "Flow root instances: %zu", Roots.size());
    for (const FString& Line : Roots)
    {
        QS_LOG(LogQuillstoneProgram, Display, "Flow root instance: %s", Line.c_str());
    }
    FString Templates;
    for (const UFlowAsset* Template : Flows->GetInstancedTemplates())
    {
        Templates += (Templates.empty() ? "" : ", ") + Template->GetPathName();
    }
    QS_LOG(LogQuillstoneProgram, Display, "Flow instanced templates: %s", Templates.empty() ? "none" : Templates.c_str());
}

void ReportSpatialLayers(UWorld* World)
{
    const UOstraSpatialSubsystem* Spatial = World ? World->GetSubsystem<UOstraSpatialSubsystem>() : nullptr;
    if (!Spatial)
    {
        return;
    }
    for (const UOstraSpatialLayer* Layer : Spatial->GetLayers())
    {
        QS_LOG(LogQuillstoneProgram, Display, "Spatial layer: %s (%s), %d proxy and %d standalone elements, %d queries in the last second",
               Layer->LayerDef ? Layer->LayerDef->Tag.ToString().c_str() : "None", Layer->GetDebugName().c_str(), Layer->NumProxyElements,
               Layer->NumStandaloneElements, Layer->NumQueriesLastSecond);
    }
}

// What the population holds after the frames: its statistics by name, and the player's stub.
void ReportPopulation(UWorld* World)
{
    auto* Population = World ? World->GetSubsystem<UPopulationSystemInterface>() : nullptr;
    if (Population)
    {
        FPopulationStats Stats;
        Population->GetStats(Stats);
        QS_LOG(LogQuillstoneProgram, Display,
               "Population: NumRegisteredStubs %d, NumStubsInRange %d, NumStubsVisible %d, NumStubsForcedVis %d, NumSpawnedPawns %d, "
               "NumSkippablePawns %d, NumTickingStubs %d, NumReadyToSpawn %d, NumBestMovementQualityPawns %d",
               Stats.NumRegisteredStubs, Stats.NumStubsInRange, Stats.NumStubsVisible, Stats.NumStubsForcedVis, Stats.NumSpawnedPawns,
               Stats.NumSkippablePawns, Stats.NumTickingStubs, Stats.NumReadyToSpawn, Stats.NumBestMovementQualityPawns);
    }
    if (const auto* Ids = World ? World->GetSubsystem<UActorIdSystemInterface>() : nullptr)
    {
        const FActorIdCounters Counters = Ids->GetCounters();
        QS_LOG(LogQuillstoneProgram, Display, "Actor ids: EvenCounter %d, OddCounter %d", Counters.EvenCounter, Counters.OddCounter);
    }
    const auto* Stubs = World ? World->GetSubsystem<UActorStubSystemInterface>() : nullptr;
    if (const UActorStub* Player = Stubs ? Stubs->GetPlayerStub() : nullptr)
    {
        const FActorStubPS* Record = Player->PersistentRecord;
        const FString Location = !Record ? FString("no record")
                                 : Record->HasLocation()
                                     ? QS::Printf("location %.1f %.1f %.1f", Record->Location.X, Record->Location.Y, Record->Location.Z)
                                     : FString("no location");
        QS_LOG(LogQuillstoneProgram, Display, "Player's stub: %u (%s), record: %s, yaw %.1f, flags %u", Player->GetStubId(),
               Player->GetClass()->GetName().c_str(), Location.c_str(), Record ? Record->Yaw : 0.0f, unsigned(Record ? Record->Flags.GetBits() : 0));
    }
    else if (Stubs)
    {
        QS_LOG(LogQuillstoneProgram, Display, "Player's stub: none (no concrete stub class configured)");
    }
}

// The demo walkers' moves: what the request answered, the points of the path followed and how the move finished.
void ReportDemoWalkers(UWorld* World)
{
    if (!World)
    {
        return;
    }
    World->ForEachActor(ADemoWalkerController::StaticClass(), [](AActor* Actor) {
        const auto* Controller = static_cast<const ADemoWalkerController*>(Actor);
        const APawn* Walker = Controller->GetPawn();
        const FString Completion = Controller->bWalkFinished
                                       ? "finished " + StaticEnum<EPathFollowingResult>()->GetNameStringByValue(int64(Controller->WalkResult))
                                       : FString("still moving");
        QS_LOG(LogQuillstoneProgram, Display, "Walker move: %s, request %s, %d path points, %s", Walker ? Walker->GetName().c_str() : "none",
               StaticEnum<EPathFollowingRequestResult>()->GetNameStringByValue(int64(Controller->WalkRequest.Code)).c_str(),
               Controller->WalkPathPoints, Completion.c_str());
    });
}

// Where the player's camera ended, and the debug display of the last frame while a category is shown.
void ReportCamera(UGameInstance* GameInstance)
{
    APlayerController* PC = GameInstance ? GameInstance->GetFirstLocalPlayerController() : nullptr;
    if (const UOstraCameraComponent* Camera = UOstraCameraComponent::FindOstraCameraComponent(PC ? PC->GetPawn() : nullptr))
    {
        const FVector Location = Camera->GetComponentLocation();
        const FRotator Rotation = Camera->GetComponentRotation();
        const UOstraCameraMode* Top = Camera->GetTopMode();
        QS_LOG(LogQuillstoneProgram, Display, "Camera at X=%.1f Y=%.1f Z=%.1f, rotation P=%.1f Y=%.1f R=%.1f, top mode %s", Location.X, Location.Y,
               Location.Z, Rotation.Pitch + 0.0, Rotation.Yaw + 0.0, Rotation.Roll + 0.0, Top ? ClassName(Top).c_str() : "none");
    }
    const AHUD* HUD = PC ? PC->GetHUD() : nullptr;
    if (const UCanvas* Canvas = HUD && !HUD->GetDebugDisplay().empty() ? HUD->GetDebugCanvas() : nullptr)
    {
        for (const FDisplayDebugManager::FLine& Line : Canvas->DisplayDebugManager.GetLines())
        {
            QS_LOG(LogQuillstoneProgram, Display, "Debug: %s", Line.Text.c_str());
        }
    }
}

// The viewport's widget dump, a log line each.
void PrintViewportWidgets(const UGameViewportClient& Viewport)
{
    const FString Dump = FWidgetDump::DumpViewport(Viewport);
    for (size_t Start = 0; Start < Dump.size();)
    {
        const size_t End = Dump.find('\n', Start);
        QS_LOG(LogQuillstoneProgram, Display, "Widgets: %s", Dump.substr(Start, End - Start).c_str());
        Start = End == FString::npos ? Dump.size() : End + 1;
    }
}

// The UI's own state beside the widgets: its console variables in registration order, the navigation config in
// force and the sound table's rows indexed per page.
void PrintUIState(const UGameInstance* GameInstance)
{
    for (const IConsoleVariable* Variable : VantrelUIConsoleVariables::All())
    {
        QS_LOG(LogQuillstoneProgram, Display, "UI console variable: %s = %s", Variable->GetName().c_str(), Variable->GetString().c_str());
    }
    const UNavigationConfigSubsystem* Navigation = GameInstance ? GameInstance->GetSubsystem<UNavigationConfigSubsystem>() : nullptr;
    const UNavigationConfigSubsystem::FEntry* Active = Navigation ? Navigation->GetActiveEntry() : nullptr;
    if (Active)
    {
        QS_LOG(LogQuillstoneProgram, Display, "UI navigation config: pushed, priority %s",
               StaticEnum<ENavigationConfigPriority>()->GetNameStringByValue(int64(Active->Priority)).c_str());
    }
    else
    {
        QS_LOG(LogQuillstoneProgram, Display, "UI navigation config: the engine's (none pushed)");
    }
    const UVantrelUIAudio* Sounds = GameInstance ? GameInstance->GetSubsystem<UVantrelUIAudio>() : nullptr;
    for (int32 Page = 0; Sounds && Page < NumUIAudioPages; ++Page)
    {
        if (const int32 Rows = Sounds->GetNumIndexedRows(EUIAudioCategory(Page)))
        {
            QS_LOG(LogQuillstoneProgram, Display, "UI sound rows: %s %d", StaticEnum<EUIAudioCategory>()->GetNameStringByValue(Page).c_str(), Rows);
        }
    }
}

// The numeric switches are checked where they enter: one that is not a number of its type ends the run before
// anything starts, naming the switch, the value and the reason.
bool CheckNumberSwitches(const FString& CommandLine)
{
    for (const char* Switch : {"frames=", "skiptime=", "skipat="})
    {
        int32 Value = 0;
        FString Reason;
        if (FParse::WholeNumber(CommandLine, Switch, Value, Reason) == FParse::ENumberSwitch::Refused)
        {
            FString Text;
            FParse::Value(CommandLine, Switch, Text);
            QS_LOG(LogQuillstoneProgram, Error, "Command line refused: -%s%s: %s", Switch, Text.c_str(), Reason.c_str());
            return false;
        }
    }
    return true;
}
} // namespace

int main(int Argc, char** Argv)
{
    const FString CommandLine = FCommandLine::FromArguments(Argc, Argv);
    if (QuillstoneUsage::WantsHelp(CommandLine))
    {
        QuillstoneUsage::PrintUsage();
        return 0;
    }
    // The registry as static initialisation left it, before any configuration or command sets a value.
    if (QuillstoneUsage::WantsConsoleListing(CommandLine))
    {
        QuillstoneUsage::PrintConsoleListing();
        return 0;
    }
    if (!CheckNumberSwitches(CommandLine))
    {
        return 1;
    }
    FString SaveDir;
    if (FParse::Value(CommandLine, "savedir=", SaveDir) && !SaveDir.empty())
    {
        FPaths::SetProjectSavedDir(SaveDir);
    }
    int32 Frames = 300;
    if (FParse::Value(CommandLine, "frames=", Frames) && Frames < 0)
    {
        Frames = 0;
    }
    QS_LOG(LogQuillstoneProgram, Display, "Quillstone starting (project %s, saved %s)", FPaths::ProjectDir().c_str(), FPaths::ProjectSavedDir().c_str());
    QuillstoneUsage::WarnUnknownSwitches(Argc, Argv);

    QuillstoneLogicTreeLog::Watch();
    FEngineLoop Loop;
    // The game's tasks never wait for a later frame, and the demo runs are compared line by line with their logs.
    Loop.bFramesWaitForTasks = true;
    // Every post, change of a global state and switch the game makes, as it makes it.
    if (FAkAudioDevice* Sound = FAkAudioDevice::Get())
    {
        Sound->SetLogSinkEnabled(true);
    }
    FString Error;
    UGameplayTagsManager::Get().AddTagsFromConfig();
    if (!Loop.Init(CommandLine, Error))
    {
        QS_LOG(LogQuillstoneProgram, Error, "Start-up failed: %s", Error.c_str());
        return 1;
    }
    // The animations' worker hooks run inline for the same reason: the random idle draws from the process's shared
    // generator, and on a worker its draws would interleave with the game thread's as the machine's load decides.
    if (IConsoleVariable* ParallelAnimUpdate = FConsoleManager::Get().FindVariable("a.ParallelAnimUpdate"))
    {
        ParallelAnimUpdate->Set("0", EConsoleSetBy::Code);
    }
    UEngine* Engine = Loop.GetEngine();
    UGameInstance* GameInstance = Engine->GameInstance;
    QS_LOG(LogQuillstoneProgram, Display, "Game instance: %s", ClassName(GameInstance).c_str());
    QS_LOG(LogQuillstoneProgram, Display, "Local player: %s", ClassName(GameInstance->GetFirstGamePlayer()).c_str());
    QS_LOG(LogQuillstoneProgram, Display, "Viewport client: %s", ClassName(Engine->GameViewport).c_str());
    // The loading ranges World Partition streams with once configuration is read (its defaults and overrides).
    FString LoadingRanges;
    for (const auto& [Partition, Range] : FWorldPartitionStreaming::ListLoadingRanges())
    {
        LoadingRanges += QS::Printf("%s%s=%d", LoadingRanges.empty() ? "" : ";", Partition.ToString().c_str(), Range);
    }
    QS_LOG(LogQuillstoneProgram, Display, "World Partition loading ranges: %s", LoadingRanges.empty() ? "none" : LoadingRanges.c_str());
    QuillstoneSettingsLog::Watch(Engine);
    QuillstoneInputLog::Watch(GameInstance);
    for (USubsystem* Service : GameInstance->GetSubsystemCollection()->GetSubsystems())
    {
        QS_LOG(LogQuillstoneProgram, Display, "Game-instance service started: %s", ClassName(Service).c_str());
    }
    // The first player's services, by class name (the player owns each of them).
    std::vector<FString> PlayerServices;
    ForEachObjectOfClass(ULocalPlayerSubsystem::StaticClass(), [&PlayerServices, Player = GameInstance->GetFirstGamePlayer()](UObject* Service) {
        if (Player && Service->GetOuter() == Player && !Service->IsTemplate())
        {
            PlayerServices.push_back(ClassName(Service));
        }
    });
    std::sort(PlayerServices.begin(), PlayerServices.end());
    for (const FString& Service : PlayerServices)
    {
        QS_LOG(LogQuillstoneProgram, Display, "Local-player service started: %s", Service.c_str());
    }

    QuillstoneLoadingLog::StartGame(GameInstance);
    QuillstoneHudLog::WatchGame(GameInstance);
    const FString MapUrl = FindMapUrl(CommandLine);
    if (!Loop.LoadMap(MapUrl, Error))
    {
        QS_LOG(LogQuillstoneProgram, Error, "Failed to load map %s: %s", MapUrl.empty() ? Engine->GetDefaultMap().c_str() : MapUrl.c_str(),
               Error.c_str());
        Loop.Exit();
        return 1;
    }
    UWorld* World = Engine->GetGameWorld();
    APlayerController* Controller = World->GetFirstPlayerController();
    QS_LOG(LogQuillstoneProgram, Display, "Map: %s", World->GetURL().ToString().c_str());
    for (USubsystem* Service : World->GetSubsystemCollection()->GetSubsystems())
    {
        QS_LOG(LogQuillstoneProgram, Display, "World service started: %s", ClassName(Service).c_str());
    }
    if (const UCombatSubsystem* Combat = World->GetSubsystem<UCombatSubsystem>())
    {
        const UCombatConfig* CombatConfig = Combat->GetCombatConfig();
        QS_LOG(LogQuillstoneProgram, Display, "Combat: configuration %s, difficulty configuration %s, action difficulty %s, RPG difficulty %s",
               CombatConfig ? CombatConfig->GetPathName().c_str() : "none",
               Combat->DifficultyConfig ? Combat->DifficultyConfig->GetPathName().c_str() : "none",
               StaticEnum<EOstraGameDifficulty>()->GetNameStringByValue(int64(Combat->ActionDifficultyLevel)).c_str(),
               StaticEnum<EOstraGameDifficulty>()->GetNameStringByValue(int64(Combat->RPGDifficultyLevel)).c_str());
    }
    QS_LOG(LogQuillstoneProgram, Display, "Game mode: %s", ClassName(World->GetAuthGameMode()).c_str());
    QS_LOG(LogQuillstoneProgram, Display, "Game state: %s", ClassName(World->GetGameState()).c_str());
    QS_LOG(LogQuillstoneProgram, Display, "Player controller: %s", ClassName(Controller).c_str());
    QS_LOG(LogQuillstoneProgram, Display, "Player state: %s", ClassName(Controller ? Controller->PlayerState : nullptr).c_str());
    QS_LOG(LogQuillstoneProgram, Display, "Pawn: %s", ClassName(Controller ? Controller->GetPawn() : nullptr).c_str());
    QS_LOG(LogQuillstoneProgram, Display, "HUD: %s", ClassName(Controller ? Controller->GetHUD() : nullptr).c_str());
    // The map's own characters, beside the player's pawn.
    World->ForEachActor(AQuillstoneCommonCharacterBase::StaticClass(), [Controller](AActor* Actor) {
        if (!Controller || Actor != Controller->GetPawn())
        {
            QS_LOG(LogQuillstoneProgram, Display, "Character: %s (%s)", Actor->GetName().c_str(), ClassName(Actor).c_str());
        }
    });
    // The light pawns of quests and dialogue scenes.
    for (const UClass* Light : {AEmptyQuestPawn::StaticClass(), AFlyingNonInteractablePawn::StaticClass(), ADummyAppearanceNPC::StaticClass()})
    {
        World->ForEachActor(Light, [](AActor* Actor) {
            QS_LOG(LogQuillstoneProgram, Display, "Light pawn: %s (%s)", Actor->GetName().c_str(), ClassName(Actor).c_str());
        });
    }

    // The map's navigation mesh, built tiled (or taken from its kept tiles) at load, once it is ready.
    if (const UNavigationSystemV1* Navigation = UNavigationSystemV1::GetCurrent(World))
    {
        if (const ARecastNavMesh* NavMesh = Navigation->GetReadyNavData())
        {
            QS_LOG(LogQuillstoneProgram, Display, "Navigation mesh: %d tiles, %d polygons", NavMesh->GetNavMeshTilesCount(), NavMesh->GetNumPolys());
        }
        else
        {
            QS_LOG(LogQuillstoneProgram, Display, "Navigation mesh: none (the map has no walkable geometry)");
        }
    }

    QuillstoneDemoAgents::PrintControllers(World);
    Engine->OnPostLoadMap.AddLambda(&QuillstoneDemoAgents::PrintControllers);
    // The end of the start-up every run shares (services, framework classes, the map's characters): the demo logs
    // compare what comes before this line in the default run only, and in the other runs the lines that differ.
    QS_LOG(LogQuillstoneProgram, Display, "Start-up done");

    // Once the player is set up (the save system is ready, or a loaded game's world has begun): the character
    // screen's statistics of the pawn and its inventory after the start-up fill.
    WatchPlayerSetUp(World);
    Engine->OnPostLoadMap.AddLambda(&WatchPlayerSetUp);
    QuillstoneCombatLog::Watch(World);
    Engine->OnPostLoadMap.AddLambda(&QuillstoneCombatLog::Watch);
    QuillstoneFocusLog::Watch(World);
    Engine->OnPostLoadMap.AddLambda(&QuillstoneFocusLog::Watch);
    QuillstoneInteractionLog::Watch(World);
    Engine->OnPostLoadMap.AddLambda(&QuillstoneInteractionLog::Watch);
    QuillstoneInvestigationLog::Watch(World);
    Engine->OnPostLoadMap.AddLambda(&QuillstoneInvestigationLog::Watch);
    QuillstoneDoorLog::Watch(World);
    Engine->OnPostLoadMap.AddLambda(&QuillstoneDoorLog::Watch);
    QuillstoneTransportLog::Watch(World);
    Engine->OnPostLoadMap.AddLambda(&QuillstoneTransportLog::Watch);
    QuillstoneMapLog::Watch(World);
    Engine->OnPostLoadMap.AddLambda(&QuillstoneMapLog::Watch);
    QuillstonePickupLog::Watch(World);
    Engine->OnPostLoadMap.AddLambda(&QuillstonePickupLog::Watch);
    QuillstonePoliceLog::Watch(World);
    Engine->OnPostLoadMap.AddLambda(&QuillstonePoliceLog::Watch);
    QuillstoneCommunityLog::Watch(World);
    Engine->OnPostLoadMap.AddLambda(&QuillstoneCommunityLog::Watch);
    QuillstonePopulationAreaLog::Watch(World);
    Engine->OnPostLoadMap.AddLambda(&QuillstonePopulationAreaLog::Watch);
    QuillstoneCrowdLog::Watch(World);
    Engine->OnPostLoadMap.AddLambda(&QuillstoneCrowdLog::Watch);
    QuillstoneQuestLog::Watch(World);
    Engine->OnPostLoadMap.AddLambda(&QuillstoneQuestLog::Watch);
    QuillstoneDialogueLog::Watch(World);
    Engine->OnPostLoadMap.AddLambda(&QuillstoneDialogueLog::Watch);
    QuillstonePerceptionLog::Watch(World);
    Engine->OnPostLoadMap.AddLambda(&QuillstonePerceptionLog::Watch);
    QuillstoneNavigationTestLog::Watch(World);
    Engine->OnPostLoadMap.AddLambda(&QuillstoneNavigationTestLog::Watch);
    QuillstoneFrontEndLog::Watch(World);
    Engine->OnPostLoadMap.AddLambda(&QuillstoneFrontEndLog::Watch);
    QuillstoneHudLog::Watch(World);
    Engine->OnPostLoadMap.AddLambda(&QuillstoneHudLog::Watch);
    QuillstoneNotificationLog::Watch(World);
    Engine->OnPostLoadMap.AddLambda(&QuillstoneNotificationLog::Watch);
    QuillstoneDialogLog::Watch(World);
    Engine->OnPostLoadMap.AddLambda(&QuillstoneDialogLog::Watch);
    QuillstoneKeyBindingLog::Watch(World);
    Engine->OnPostLoadMap.AddLambda(&QuillstoneKeyBindingLog::Watch);

    QuillstoneFogLog::Watch(Engine);
    QuillstoneScriptedInput::Watch(Loop);
    RunExecCmds(CommandLine);
    QuillstoneGameClock::Start(CommandLine, Engine);
    QuillstoneSaveSlots::StartLoad(CommandLine, Loop);
    if (!QuillstoneScriptedInput::Start(CommandLine, Loop))
    {
        Loop.Exit();
        return 1;
    }
    Loop.TickFrames(Frames);
    QuillstoneScriptedInput::Report(Loop);
    ReportCamera(GameInstance);
    // The player's inventory after the frames: one line per stack, the equipped slots and the coins.
    PrintPlayerInventory(Engine->GetGameWorld(), "Player inventory");
    QuillstoneFoliageLog::Report(Engine->GetGameWorld());
    // The decal slots stamped on each character's skin.
    if (UWorld* DecalWorld = Engine->GetGameWorld())
    {
        DecalWorld->ForEachActor(AActor::StaticClass(), [](AActor* Actor) {
            const USkinnedDecalSampler* Sampler = Actor->FindComponentByClass<USkinnedDecalSampler>();
            const FSkinnedDecalSamplerState State = Sampler ? Sampler->GetSamplerState() : FSkinnedDecalSamplerState();
            if (State.Decals.empty())
            {
                return;
            }
            FString Slots;
            for (const auto& Entry : State.Decals)
            {
                Slots += QS::Printf("%s%d", Slots.empty() ? "" : ", ", Entry.first);
            }
            QS_LOG(LogQuillstoneProgram, Display, "Skinned decals: %s, slots %s", Actor->GetName().c_str(), Slots.c_str());
        });
    }
    // Every visual effect the run spawned, in order: the system, the actor it was attached to and the point.
    for (const FNiagaraSpawnRecord* Spawn : UNiagaraFunctionLibrary::GetSpawnRecords(Engine->GetGameWorld()))
    {
        const USceneComponent* Parent = Spawn->AttachParent.Get();
        const AActor* Owner = Parent ? Parent->GetOwner() : nullptr;
        QS_LOG(LogQuillstoneProgram, Display, "Effect spawned: %s on %s at %s", Spawn->System ? Spawn->System->GetName().c_str() : "none",
               Owner ? Owner->GetName().c_str() : "the world", Spawn->bAttached ? Spawn->AttachPointName.ToString().c_str() : "a location");
    }
    // Every dressed character: its appearance and the garment row shown in each of the five slots.
    UWorld* DressedWorld = Engine->GetGameWorld();
    if (const UAppearanceSubsystem* Appearances = DressedWorld ? GameInstance->GetSubsystem<UAppearanceSubsystem>() : nullptr)
    {
        DressedWorld->ForEachActor(AActor::StaticClass(), [Appearances](AActor* Actor) {
            const UAppearanceComponent* Appearance = Actor->FindComponentByClass<UAppearanceComponent>();
            if (!Appearance || !Appearance->GetCurrentAppearance())
            {
                return;
            }
            FString Slots;
            for (EAppearanceSlot Slot : AppearanceSlotOrder)
            {
                const auto It = Appearance->GetGarmentRows().find(Slot);
                const FName Row = Appearances->FindAppearanceUnitRowName(It != Appearance->GetGarmentRows().end() ? It->second : nullptr);
                Slots += QS::Printf("%s%s %s", Slots.empty() ? "" : ", ", StaticEnum<EAppearanceSlot>()->GetNameStringByValue(int64(Slot)).c_str(),
                                    Row.IsNone() ? "none" : Row.ToString().c_str());
            }
            QS_LOG(LogQuillstoneProgram, Display, "Dressed: %s in %s: %s", Actor->GetName().c_str(), Appearance->GetCurrentAppearance()->GetName().c_str(),
                   Slots.c_str());
        });
    }
    ReportSpatialLayers(Engine->GetGameWorld());
    ReportPopulation(Engine->GetGameWorld());
    QuillstoneDemoAgents::PrintDebugInfo(Engine->GetGameWorld());
    ReportDemoWalkers(Engine->GetGameWorld());
    QuillstoneNavigationTestLog::Report(Engine->GetGameWorld());
    ReportFlows(GameInstance);
    QuillstoneQuestLog::Report(GameInstance);
    if (const UMappinSystemInterface* Mappins = GameInstance->GetSubsystem<UMappinSystemInterface>())
    {
        for (const FString& Line : Mappins->DescribeMappins())
        {
            QS_LOG(LogQuillstoneProgram, Display, "%s", Line.c_str());
        }
    }
    QuillstoneGameClock::Report(Engine->GetGameWorld());
    QuillstoneEndStateLog::Report(CommandLine, Engine);
    QuillstoneScriptedInput::Stop();
    // Before the save's own frames: how many it takes depends on its file work and thumbnail, which take real time.
    World = Engine->GetGameWorld();
    QS_LOG(LogQuillstoneProgram, Display, "Ran %d frames: game time %.3f s, real time %.3f s", int32(Loop.GetFrameCount()),
           World ? World->GetTimeSeconds() : 0.0, World ? World->GetRealTimeSeconds() : 0.0);
    QuillstoneRoadPathLog::Run(CommandLine, World);
    QuillstoneSaveSlots::Finish(CommandLine, Loop);
    if (const FAkAudioDevice* Sound = FAkAudioDevice::Get())
    {
        QS_LOG(LogQuillstoneProgram, Display, "Sound engine: %d game objects, %zu events posted, %d playing", Sound->GetNumRegisteredGameObjects(),
               Sound->GetPosts().size(), Sound->GetNumPlaying());
    }
    // Only the open world's map has an audio cache.
    if (const UAudioCacheSubsystem* Cache = UAudioCacheSubsystem::Get(Engine->GetGameWorld()))
    {
        QS_LOG(LogQuillstoneProgram, Display, "Audio cache: %s, %d events, %d RTPCs, %d switches", Cache->IsCacheReady() ? "ready" : "not ready",
               Cache->GetNumLoadedEvents(), Cache->GetNumLoadedRtpcs(), Cache->GetNumLoadedSwitches());
    }
    if (FParse::Param(CommandLine, "dumpwidgets") && Engine->GameViewport)
    {
        PrintViewportWidgets(*Engine->GameViewport);
        QuillstoneFrontEndLog::Report(Engine->GameInstance);
        QuillstoneHudLog::Report();
        QuillstoneHudLog::ReportCombatHud();
        PrintUIState(Engine->GameInstance);
    }
    Loop.Exit();
    QuillstoneLoadingLog::Report();
    QS_LOG(LogQuillstoneProgram, Display, "Quillstone exited");
    return 0;
}
