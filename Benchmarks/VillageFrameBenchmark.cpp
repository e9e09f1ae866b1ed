// The whole game's frame in a community village of N members with their real AI: the community volume's rows (the
// demo's villager, its AI definition and its trees, perception) on a map this benchmark writes, at N = 10 and 100
// with every member at a post of its own (a work place or a two-post watch route, and a spawn point each), and at
// N = 100 crowded: every worker among work places 120 units apart, every watcher on one route, ten members to a spawn
// point. An empty village (the volume with no rows) is the frame's base, so a member's cost is the frame's time above
// it divided by N. After a warm-up (the members spawn and walk to their posts), the frames are timed; the heap
// allocations per frame in the steady state are counted on every thread.
//
// --frames=N and --warmup=N shorten a run.
#include "AllocationCounter.h"
#include "BenchGameFrame.h"
#include "BenchProject.h"
#include "BenchmarkRatio.h"
#include "Core/Tasks.h"
#include "AI/AIController.h"
#include "Framework/Character.h"
#include "Framework/Engine.h"
#include "Framework/World.h"

#include <benchmark/benchmark.h>
#include <nlohmann/json.hpp>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <map>
#include <string>
#include <vector>

namespace
{
namespace fs = std::filesystem;

int32 GFrames = 300;
int32 GWarmUp = 900;

struct FVillageCase
{
    const char* Name;
    int32 Members;
    bool bCrowded;
};
constexpr FVillageCase Cases[] = {{"Empty", 0, false}, {"Members10", 10, false}, {"Members100", 100, false}, {"Members100Crowded", 100, true}};
constexpr double Spacing = 400.0;
constexpr int32 Columns = 10;
constexpr int32 MembersPerCrowdedSpawn = 10;

std::string VillageTag(const char* Kind, int32 Index) { return std::string("Bench.Village.") + Kind + std::to_string(Index); }

// A persistent id of its own for every object of the village.
std::string VillageGuid(int32 Serial)
{
    char Text[33];
    std::snprintf(Text, sizeof(Text), "0000BE0C%08X%016X", unsigned(Serial), 0x11u);
    return Text;
}

nlohmann::json VillageObject(const char* Class, const std::string& Name, double X, double Y, const std::string& Tag, int32 Serial, const char* Slot,
                             const nlohmann::json& SlotProperties)
{
    nlohmann::json Components = {{"Persistency", {{"Class", "/Script/Persistency.PersistencyComponent"}}}};
    if (Slot)
        Components[Slot] = SlotProperties;
    return {{"Class", Class},
            {"Name", Name},
            {"Location", {X, Y, 0.0}},
            {"Properties", {{"CommunityTags", {Tag}}, {"PersistentActorGuid", VillageGuid(Serial)}}},
            {"Components", Components}};
}

nlohmann::json VillageRow(const std::string& Name, bool bWorker, const std::string& PostTag, const std::string& SpawnTag)
{
    const nlohmann::json Life = {{{"Hour", "Hour_0"}, {"EndHour", "Hour_0"}, {"WorkCategories", {{{"Category", bWorker ? "Smithing" : "Standing"}, {"Weight", 1.0}}}}}};
    return {{"RowName", Name},
            {"PawnDefinition", "/Game/Characters/BP_DemoVillagerDefinition.BP_DemoVillagerDefinition_C"},
            {"NPCRole", "Scene_PartialSave"},
            {"AIDefinition", "/Game/AI/BP_DemoVillager_AIDef.BP_DemoVillager_AIDef_C"},
            {"SpawnPlace", "SpawnPoint"},
            {"SpawnpointTag", SpawnTag},
            {"Phases",
             {{{"PhaseName", bWorker ? "Work" : "Watch"},
               {"CommunityObjectTag", PostTag},
               {"CommunityObjectType", bWorker ? "ActionPoint" : "WayPoint"},
               {"CommunityObjectSelectionPolicy", bWorker ? "NearestUnused" : "Route"},
               {"Quantity", 1},
               {"LifeCycle", Life}}}}};
}

// The bundled configuration and content, the village's tags, and one map and community table per case.
struct FVillageProject
{
    QSBenchmark::FTempDir Temp{"village-frame"};
    bool bReady = false;

    FVillageProject()
    {
        const fs::path Source(FPaths::SourceRoot());
        std::error_code Ec;
        if (!Temp.IsValid())
            return;
        fs::copy(Source / "Config", Temp.Dir / "Config", fs::copy_options::recursive, Ec);
        fs::copy(Source / "Content", Temp.Dir / "Content", fs::copy_options::recursive, Ec);
        if (Ec)
        {
            std::fprintf(stderr, "cannot copy the project to %s\n", Temp.Dir.c_str());
            return;
        }
        std::ofstream Tags(Temp.Dir / "Config/DefaultGameplayTags.ini", std::ios::app);
        Tags << "\n";
        for (int32 Index = 0; Index < 100; ++Index)
            for (const char* Kind : {"Work", "Patrol", "Spawn"})
                Tags << "+GameplayTagList=(Tag=\"" << VillageTag(Kind, Index) << "\",DevComment=\"The village benchmark's\")\n";
        for (const FVillageCase& Case : Cases)
            WriteVillage(Case);
        bReady = true;
    }

    void WriteVillage(const FVillageCase& Case) const
    {
        const std::string Name = std::string("Village") + Case.Name;
        nlohmann::json Rows = nlohmann::json::array();
        nlohmann::json Actors = nlohmann::json::array();
        const double Centre = Spacing * (Columns - 1) / 2.0;
        Actors.push_back({{"Class", "PlayerStart"}, {"Name", "PlayerStart"}, {"Location", {Centre, -600.0, 100.0}}, {"Rotation", {0, 0, 0}}});
        Actors.push_back({{"Class", "StaticMeshActor"},
                          {"Name", "Floor"},
                          {"Location", {Centre, Centre, -40.15}},
                          {"Scale", {60.0, 60.0, 1.0}},
                          {"Components", {{"StaticMeshComponent", {{"StaticMesh", "/Game/Geo/SM_DemoBlock"}}}}}});
        Actors.push_back({{"Class", "/Script/Population.CommunityVolume"},
                          {"Name", "Village"},
                          {"Location", {Centre, Centre, 0.0}},
                          {"Properties",
                           {{"Definition", "/Game/Data/DT_" + Name},
                            {"InitialActivators", {{{"Class", "/Script/Population.Community_AllEntries_FirstPhase_Activator"}}}}}}});
        int32 Serial = 1;
        const nlohmann::json WorkSlot = {{"Class", "/Script/Population.ActionSlotComponent"}, {"WorkCategory", "Smithing"}, {"AnimMontage", "/Game/Animation/AM_DemoSmithing"}};
        const nlohmann::json PostSlot = {{"Class", "/Script/Population.WaypointSlotComponent"}};
        for (int32 Member = 0; Member < Case.Members; ++Member)
        {
            const bool bWorker = Member % 2 == 0;
            const double X = Spacing * (Member % Columns), Y = Spacing * (Member / Columns);
            // Crowded: the workers' places close together, one route for every watcher, ten to a spawn point.
            const int32 Post = Case.bCrowded ? 0 : Member;
            const int32 Spawn = Case.bCrowded ? Member / MembersPerCrowdedSpawn : Member;
            const std::string PostTag = VillageTag(bWorker ? "Work" : "Patrol", Post);
            const std::string SpawnTag = VillageTag("Spawn", Spawn);
            Rows.push_back(VillageRow("Member" + std::to_string(Member), bWorker, PostTag, SpawnTag));
            if (!Case.bCrowded || Member % MembersPerCrowdedSpawn == 0)
                Actors.push_back(VillageObject("/Script/Population.SpawnPoint", "Spawn" + std::to_string(Member), X, Y + 150.0, SpawnTag, Serial++, nullptr, {}));
            if (bWorker)
            {
                const double PlaceX = Case.bCrowded ? Centre + 120.0 * (Member / 2 % 7) : X;
                const double PlaceY = Case.bCrowded ? Centre + 120.0 * (Member / 14) : Y;
                Actors.push_back(VillageObject("/Script/Population.ActionPoint", "Work" + std::to_string(Member), PlaceX, PlaceY, PostTag, Serial++, "Anvil", WorkSlot));
            }
            else if (!Case.bCrowded || Member == 1)
            {
                for (const double Side : {-150.0, 150.0})
                    Actors.push_back(VillageObject("/Script/Population.WayPoint", "Post" + std::to_string(Member) + (Side < 0 ? "West" : "East"),
                                                   Case.bCrowded ? Centre + Side : X + Side, Case.bCrowded ? Centre - 300.0 : Y, PostTag, Serial++, "Post", PostSlot));
            }
        }
        const nlohmann::json Table = {{"Class", "DataTable"}, {"RowStruct", "CommunityRow"}, {"Rows", Rows}};
        Temp.WriteFile("Content/Data/DT_" + Name + ".json") << Table.dump(1);
        const nlohmann::json Map = {{"WorldSettings", {{"Class", "/Script/Quillstone.QuillstoneWorldSettings"}, {"TimeDilation", 1.0}, {"DefaultGameMode", "/Game/Blueprints/BP_GameMode.BP_GameMode_C"}}},
                                    {"Actors", Actors}};
        Temp.WriteFile("Content/Maps/" + Name + ".json") << Map.dump(1);
    }
};

FVillageProject& Project()
{
    static FVillageProject Instance;
    return Instance;
}

// The game on the village's project.
struct FGame : QSBenchmark::FGameFrame
{
    FGame() : FGameFrame(Project().Temp.Dir, Project().bReady) {}

    bool Load(const FVillageCase& Case) { return FGameFrame::Load(std::string("/Game/Maps/Village") + Case.Name, "village"); }
};

FGame* GGame = nullptr;
FGame& Game()
{
    if (!GGame)
        GGame = new FGame();
    return *GGame;
}

// Every repetition's mean frame, by case, for the per-member figures printed last.
std::map<int32, std::vector<double>> GFrameMicros;

void BM_Village(benchmark::State& State)
{
    const int32 CaseIndex = int32(State.range(0));
    const FVillageCase& Case = Cases[CaseIndex];
    FGame& G = Game();
    if (!G.bStarted || !G.Load(Case))
    {
        State.SkipWithError("the game did not start");
        return;
    }
    for (int32 Frame = 0; Frame < GWarmUp; ++Frame)
        G.Loop.Tick();
    const QSAllocationCounter::FScope Scope;
    const auto Start = std::chrono::steady_clock::now();
    for (auto _ : State)
        G.Loop.Tick();
    const double Micros = std::chrono::duration<double, std::micro>(std::chrono::steady_clock::now() - Start).count() / double(State.iterations());
    GFrameMicros[CaseIndex].push_back(Micros);
    State.counters["allocations_per_frame"] = benchmark::Counter(double(Scope.AllThreads()) / double(State.iterations()));
    State.counters["members"] = benchmark::Counter(double(Case.Members));
    // Who is there to be timed: the village's pawns, and how many of them an AI controller drives.
    int32 Pawns = 0, Driven = 0;
    G.Loop.GetEngine()->GetGameWorld()->ForEachActor(ACharacter::StaticClass(), [&](AActor* Actor) {
        ++Pawns;
        Driven += Cast<AAIController>(static_cast<ACharacter*>(Actor)->GetController()) != nullptr;
    });
    State.counters["characters"] = benchmark::Counter(double(Pawns));
    State.counters["ai_driven"] = benchmark::Counter(double(Driven));
    State.SetLabel(Case.Name);
}

// A member's share of the frame: its case's frame above the empty village's, by repetition (paired in order).
void PrintPerMember()
{
    const std::vector<double>& Empty = GFrameMicros[0];
    std::map<int32, double> PerMemberMedians;
    for (int32 CaseIndex = 1; CaseIndex < int32(std::size(Cases)); ++CaseIndex)
    {
        const std::vector<double>& Frames = GFrameMicros[CaseIndex];
        std::vector<double> PerMember;
        for (size_t Rep = 0; Rep < std::min(Frames.size(), Empty.size()); ++Rep)
            PerMember.push_back((Frames[Rep] - Empty[Rep]) / double(Cases[CaseIndex].Members));
        if (PerMember.empty())
            continue;
        const auto [Least, Most] = std::minmax_element(PerMember.begin(), PerMember.end());
        const double Middle = QSBenchmark::Median(PerMember);
        std::printf("%s: %.2f us a member a frame (median of %zu; %.2f-%.2f), frame %.1f us, the empty village's %.1f us", Cases[CaseIndex].Name, Middle,
                    PerMember.size(), *Least, *Most, QSBenchmark::Median(Frames), QSBenchmark::Median(Empty));
        if (!Cases[CaseIndex].bCrowded)
            std::printf("; target at most 12 us: %s", Middle <= 12.0 ? "met" : "MISSED");
        std::printf("\n");
        PerMemberMedians[CaseIndex] = Middle;
    }
    if (PerMemberMedians.count(2) && PerMemberMedians.count(3) && PerMemberMedians[2] > 0.0)
    {
        const double Ratio = PerMemberMedians[3] / PerMemberMedians[2];
        std::printf("a member's share, 100 crowded vs uncrowded: %.3fx (target at most 1.50x: %s)\n", Ratio, Ratio <= 1.5 ? "met" : "MISSED");
    }
}

} // namespace

int main(int Argc, char** Argv)
{
    QSBenchmark::ReadFrameArguments(Argc, Argv, GFrames, GWarmUp);
    benchmark::internal::Benchmark* Village = benchmark::RegisterBenchmark("BM_Village", BM_Village);
    for (int32 CaseIndex = 0; CaseIndex < int32(std::size(Cases)); ++CaseIndex)
        Village->Arg(CaseIndex);
    Village->Iterations(GFrames)->Unit(benchmark::kMillisecond)->UseRealTime();
    const auto NameOf = [](int32 CaseIndex) { return "BM_Village/" + std::to_string(CaseIndex) + "/iterations:" + std::to_string(GFrames) + "/real_time"; };
    const std::string Crowded = NameOf(3), Uncrowded = NameOf(2);
    std::printf("workers: %d; warm-up %d frames (%.1f s of game time), then %d frames measured\n", int(FTasks::NumWorkers()), GWarmUp, double(GWarmUp) / 60.0,
                GFrames);
    const int Result = QSBenchmark::RunWithRatios(Argc, Argv, {{"whole frame, 100 members crowded vs uncrowded", Crowded.c_str(), Uncrowded.c_str()}}, 3);
    PrintPerMember();
    if (GGame && GGame->bStarted)
        GGame->Loop.Exit();
    return Result;
}
