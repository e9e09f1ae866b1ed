// The combat services of a fight: 100 NPCs of the combat demo's kind, each with its combat and combat-pose services
// started in its service tree, ticked for 600 frames of 1/60 s, every NPC's attack-range window opening every 40
// frames and closing 20 frames later (the range check runs while it is open, against a target in reach), delivered
// as AI events through the agent. The baseline calls the same service bodies from a plain loop per NPC: no tree, no
// interval accumulation, no event subscription. The measured one counts its allocations per frame after its first
// run of 600 frames, which must be none. Release build (the README's build/bench): build/bench/Benchmarks/NPCCombatServices prints the ratio
// last.
#include "BenchEngine.h"
#include "BenchFighters.h"
#include "BenchmarkRatio.h"
#include "Animation/AnimNotify_CombatNotifyState.h"
#include "OstraAIDef.h"
#include "OstraAIEvent.h"
#include "OstraAITags.h"
#include "VantrelAIBoard.h"
#include "VantrelAIConfig.h"
#include "VantrelAIService_Combat.h"
#include "VantrelAICoreTags.h"
#include "VantrelAITags.h"
#include "Animation/AnimInstance.h"
#include "Animation/SkeletalMesh.h"
#include "Animation/SkeletalMeshComponent.h"
#include "Animation/Skeleton.h"
#include "Core/ConsoleManager.h"
#include "Framework/Character.h"
#include "Framework/Engine.h"
#include "Framework/World.h"

#include <benchmark/benchmark.h>

#include <vector>

namespace
{
constexpr int32 NPCs = 100;
constexpr int32 Frames = 600;
constexpr float FrameSeconds = 1.0f / 60.0f;
constexpr int32 WindowPeriod = 40;
constexpr int32 WindowLength = 20;

FOstraAIEvent RangeWindow(bool bBegin)
{
    FCombatNotifyData Data;
    Data.NotifyType = ECombatNotifyType::CheckAttackRange;
    Data.AdditionalAttackRangeOffset = 50.0f;
    FOstraAIEvent Event;
    Event.EventTag = bBegin ? TAG_OstraAI_AnimNotify_Combat_Begin.GetTag() : TAG_OstraAI_AnimNotify_Combat_End.GetTag();
    Event.Payload = FInstancedStruct::Make(Data);
    return Event;
}

// The window event of the frame, or null.
const FOstraAIEvent* WindowOfFrame(int32 Frame, const FOstraAIEvent& Begin, const FOstraAIEvent& End)
{
    const int32 Phase = Frame % WindowPeriod;
    return Phase == 0 ? &Begin : Phase == WindowLength ? &End : nullptr;
}

// The fight: each NPC's target stands 150 cm in front of it, within its attack range of 200.
struct FFight
{
    FFight()
    {
        UWorld* World = QSBenchmark::Engine().Loop.GetEngine()->GetGameWorld();
        Definition = NewObject<UOstraAIDef>(World);
        Definition->Config = UVantrelAIConfig::StaticClass();
        Skeleton = NewObject<USkeleton>(World);
        Skeleton->Bones = {FBoneNode{FName("root"), INDEX_NONE, FTransform()}, FBoneNode{FName("foot_l"), 0, FTransform(FVector(0, -10, 0))},
                           FBoneNode{FName("foot_r"), 0, FTransform(FVector(0, 10, 0))}, FBoneNode{FName("pelvis"), 0, FTransform(FVector(0, 0, 90))}};
        for (int32 Index = 0; Index < NPCs; ++Index)
        {
            const double Row = double(Index) * 300.0;
            UBenchFighterStub* Target = Agent(World, uint32(1000 + Index), FVector(0.0, Row, 0.0));
            UBenchFighterStub* Npc = Agent(World, uint32(100 + Index), FVector(150.0, Row, 0.0));
            UOstraAIBoard* Board = Npc->GetAIBoard();
            Board->Target = Target;
            Board->Combat.AttackRange.LowerBound = FFloatRangeBound::Inclusive(0.0f);
            Board->Combat.AttackRange.UpperBound = FFloatRangeBound::Inclusive(200.0f);
            Npcs.push_back(Npc);
        }
    }
    UBenchFighterStub* Agent(UWorld* World, uint32 Id, const FVector& Location)
    {
        auto* Mesh = NewObject<USkeletalMesh>(World);
        Mesh->Skeleton = Skeleton;
        return QSBenchmark::SpawnFighter(World, Id, FTransform(FRotator(0.0, 180.0, 0.0), Location), Mesh, Definition);
    }
    UOstraAIDef* Definition = nullptr;
    USkeleton* Skeleton = nullptr;
    std::vector<UBenchFighterStub*> Npcs;
};

// The two services as the demo enemy's service tree holds them: under a root, started with it, the combat service
// hearing the combat windows.
FInstancedStruct ServiceTreeDefinition()
{
    FVantrelAIService_Combat Combat;
    Combat.Tag = TAG_OstraAI_Service_Combat;
    Combat.ServiceType = FVantrelAIService_Combat::StaticStruct();
    Combat.bAutoStart = true;
    Combat.SubscribedEvents.AddTag(TAG_OstraAI_AnimNotify_Combat_Begin);
    Combat.SubscribedEvents.AddTag(TAG_OstraAI_AnimNotify_Combat_End);
    FVantrelAIService_CombatPose Pose;
    Pose.ServiceType = FVantrelAIService_CombatPose::StaticStruct();
    Pose.bAutoStart = true;
    FOstraAIService Root;
    Root.ServiceType = FOstraAIService::StaticStruct();
    Root.ChildServices = {FInstancedStruct::Make(Combat), FInstancedStruct::Make(Pose)};
    return FInstancedStruct::Make(Root);
}

void BM_ServiceTrees(benchmark::State& State)
{
    FConsoleManager::Get().ProcessLine("ov.ai.Subsystem 1");
    FFight Fight;
    QSBenchmark::StartServiceTrees(Fight.Npcs, ServiceTreeDefinition());
    const FOstraAIEvent Begin = RangeWindow(true);
    const FOstraAIEvent End = RangeWindow(false);
    QSBenchmark::RunCountingWarmAllocations(State, Frames, [&](int32 Frame) {
        const FOstraAIEvent* Window = WindowOfFrame(Frame, Begin, End);
        for (UBenchFighterStub* Npc : Fight.Npcs)
        {
            if (Window)
            {
                Npc->ReceiveEvent(*Window);
            }
            OstraAIService::Tick(Npc->ServiceRoot().GetMutable<FOstraAIService>(), FrameSeconds);
        }
    });
    QSBenchmark::StopServiceTrees(Fight.Npcs);
    FConsoleManager::Get().ProcessLine("ov.ai.Subsystem 0");
}

void BM_PlainServiceLoop(benchmark::State& State)
{
    FConsoleManager::Get().ProcessLine("ov.ai.Subsystem 1");
    FFight Fight;
    struct FNpcServices
    {
        FVantrelAIService_Combat Combat;
        FVantrelAIService_CombatPose Pose;
    };
    std::vector<FNpcServices> Services(Fight.Npcs.size());
    for (size_t Index = 0; Index < Services.size(); ++Index)
    {
        for (FOstraAIService* Service : {static_cast<FOstraAIService*>(&Services[Index].Combat), static_cast<FOstraAIService*>(&Services[Index].Pose)})
        {
            Service->Owner = Fight.Npcs[Index];
            Service->OnInitialize();
            Service->bRunning = Service->OnStart();
        }
    }
    const FOstraAIEvent Begin = RangeWindow(true);
    const FOstraAIEvent End = RangeWindow(false);
    for (auto _ : State)
    {
        for (int32 Frame = 0; Frame < Frames; ++Frame)
        {
            const FOstraAIEvent* Window = WindowOfFrame(Frame, Begin, End);
            for (FNpcServices& Npc : Services)
            {
                if (Window)
                {
                    Npc.Combat.OnEvent(*Window);
                }
                Npc.Combat.OnTick(FrameSeconds);
                Npc.Pose.OnTick(FrameSeconds);
            }
        }
    }
    for (FNpcServices& Npc : Services)
    {
        Npc.Combat.OnStop();
        Npc.Combat.OnDeinitialize();
        Npc.Pose.OnDeinitialize();
    }
    FConsoleManager::Get().ProcessLine("ov.ai.Subsystem 0");
}

BENCHMARK(BM_ServiceTrees)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_PlainServiceLoop)->Unit(benchmark::kMillisecond);
} // namespace

int main(int Argc, char** Argv)
{
    if (!QSBenchmark::Engine().bStarted)
    {
        return 1;
    }
    return QSBenchmark::RunWithRatios(Argc, Argv, {{"NPC combat services in their trees vs a plain loop", "BM_ServiceTrees", "BM_PlainServiceLoop", 1.3}});
}
