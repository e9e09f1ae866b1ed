// The defence services of a fight: 100 NPCs of the combat demo enemy's kind, each with its guard, guard-area watcher,
// pain (the NPC is in pain), motion-warping-target and the main module's root-motion scaling services started in its
// service tree, ticked for 600 frames of 1/60 s while its target runs on a circle around it. The baseline calls the
// same service bodies from a plain loop per NPC: no tree, no interval accumulation. The AI is off, as in a world
// without the AI running: the services do their work and report nothing. The measured one counts its allocations per
// frame after its first run of 600 frames, which must be none. Release build (the README's build/bench):
// build/bench/Benchmarks/NPCDefenceServices prints the ratio last.
#include "AI/Services/QuillstoneAIService_RootMotionScaling.h"
#include "BenchEngine.h"
#include "BenchFighters.h"
#include "BenchmarkRatio.h"
#include "OstraAIDef.h"
#include "OstraAIPayloads.h"
#include "OstraAITags.h"
#include "Settings/CombatConfig.h"
#include "Subsystems/CombatSubsystem.h"
#include "VantrelAIBoard.h"
#include "VantrelAICombatTypes.h"
#include "VantrelAIConfig.h"
#include "VantrelAICoreTags.h"
#include "VantrelAIService_GuardAreaWatcher.h"
#include "VantrelAIService_MotionWarpingTarget.h"
#include "VantrelAIService_Pain.h"
#include "Abilities/AbilitySystemComponent.h"
#include "Animation/MotionWarpingComponent.h"
#include "Animation/SkeletalMesh.h"
#include "Animation/SkeletalMeshComponent.h"
#include "Animation/Skeleton.h"
#include "Core/ConsoleManager.h"
#include "Framework/Character.h"
#include "Framework/CharacterMovementComponent.h"
#include "Framework/Engine.h"
#include "Framework/World.h"
#include "Object/ClassRegistration.h"

#include <benchmark/benchmark.h>

#include <cmath>
#include <vector>

// The demo enemy's body with the motion-warping component its attacks bend with.
class ABenchDefencePawn : public ABenchFighterPawn
{
    QS_CLASS(ABenchDefencePawn, ABenchFighterPawn)
public:
    ABenchDefencePawn() { Warping = CreateDefaultSubobject<UMotionWarpingComponent>("Warping"); }
    UMotionWarpingComponent* Warping = nullptr;
};

QS_IMPLEMENT_CLASS(ABenchDefencePawn, "NPCDefenceServices")

namespace
{
constexpr int32 NPCs = 100;
constexpr int32 Frames = 600;
constexpr float FrameSeconds = 1.0f / 60.0f;
// The target's circle around its NPC: 250 cm out, once round in 4 s.
constexpr double CircleRadius = 250.0;
constexpr double CircleRadiansPerFrame = 2.0 * 3.14159265358979 / 240.0;

// The fight: each NPC fights in combat against a target that attacked it from the left and the top, and stands in
// its own row; every NPC is in pain.
struct FFight
{
    FFight()
    {
        UWorld* World = QSBenchmark::Engine().Loop.GetEngine()->GetGameWorld();
        Definition = NewObject<UOstraAIDef>(World);
        Definition->Config = UVantrelAIConfig::StaticClass();
        Skeleton = NewObject<USkeleton>(World);
        Skeleton->Bones = {FBoneNode{FName("root"), INDEX_NONE, FTransform()}};
        if (UCombatSubsystem* Combat = World->GetSubsystem<UCombatSubsystem>())
        {
            SavedCombatConfig = Combat->CombatConfig;
            Combat->CombatConfig = NewObject<UCombatConfig>(World);
        }
        const double Now = World->GetTimeSeconds();
        for (int32 Index = 0; Index < NPCs; ++Index)
        {
            const FVector Centre(0.0, double(Index) * 1000.0, 0.0);
            UBenchFighterStub* Npc = Agent(World, uint32(100 + Index), Centre);
            UBenchFighterStub* Target = Agent(World, uint32(1000 + Index), Centre + FVector(CircleRadius, 0.0, 0.0));
            UOstraAIBoard* Board = Npc->GetAIBoard();
            Board->Target = Target;
            Board->Combat.bInCombat = true;
            Board->Combat.Origin = Centre;
            Board->Combat.RecentAttacker = Target;
            Board->Combat.AttackRange.LowerBound = FFloatRangeBound::Inclusive(0.0f);
            Board->Combat.AttackRange.UpperBound = FFloatRangeBound::Inclusive(200.0f);
            const std::pair<FGameplayTag, double> Attacks[] = {
                {TAG_OstraAI_Direction_Left, 1.0}, {TAG_OstraAI_Direction_Top, 2.0}, {TAG_OstraAI_Direction_Left, 3.0}};
            for (const auto& [Direction, SecondsAgo] : Attacks)
            {
                FOstraAI_Attack_Payload Attack;
                Attack.AttackDirection = Direction;
                Attack.StartTime = Now - SecondsAgo;
                Target->GetAIBoard()->Combat.RecentAttacks.push_back(Attack);
            }
            Npc->GetAbilitySystemComponent()->AddLooseGameplayTag(TAG_OstraAI_CharacterState_Pain);
            Npcs.push_back(Npc);
            Targets.push_back(Cast<ACharacter>(Target->GetPawn()));
            Centres.push_back(Centre);
        }
    }
    ~FFight()
    {
        UWorld* World = QSBenchmark::Engine().Loop.GetEngine()->GetGameWorld();
        if (UCombatSubsystem* Combat = World->GetSubsystem<UCombatSubsystem>())
        {
            Combat->CombatConfig = SavedCombatConfig;
        }
    }
    // Mesh and target alike carry the finisher camera's socket.
    UBenchFighterStub* Agent(UWorld* World, uint32 Id, const FVector& Location)
    {
        auto* Mesh = NewObject<USkeletalMesh>(World);
        Mesh->Skeleton = Skeleton;
        FMeshSocket Socket;
        Socket.SocketName = FVantrelAIService_MotionWarpingTarget::CameraSocket;
        Socket.BoneName = FName("root");
        Socket.RelativeLocation = FVector(10, 0, 150);
        Mesh->Sockets = {Socket};
        UBenchFighterStub* Stub = QSBenchmark::SpawnFighter<ABenchDefencePawn>(World, Id, FTransform(FRotator(), Location), Mesh, Definition);
        Cast<ACharacter>(Stub->GetPawn())->GetMesh()->SetRelativeLocation(FVector(0, 0, -90));
        return Stub;
    }
    // Every target one step further round its circle, running along it.
    void MoveTargets(int32 Frame)
    {
        const double Angle = double(Frame) * CircleRadiansPerFrame;
        const FVector Out(std::cos(Angle), std::sin(Angle), 0.0);
        const FVector Along(-Out.Y, Out.X, 0.0);
        for (size_t Index = 0; Index < Targets.size(); ++Index)
        {
            Targets[Index]->SetActorLocation(Centres[Index] + Out * CircleRadius);
            Targets[Index]->GetCharacterMovement()->Velocity = Along * (CircleRadius * CircleRadiansPerFrame / double(FrameSeconds));
        }
    }
    UOstraAIDef* Definition = nullptr;
    USkeleton* Skeleton = nullptr;
    UCombatConfig* SavedCombatConfig = nullptr;
    std::vector<UBenchFighterStub*> Npcs;
    std::vector<ACharacter*> Targets;
    std::vector<FVector> Centres;
};

// The five services as the demo enemy's service tree holds them, under a root started with it; the pain service
// starts with the pain tag.
FInstancedStruct ServiceTreeDefinition()
{
    const auto Child = [](auto Service, bool bAutoStart) {
        Service.ServiceType = decltype(Service)::StaticStruct();
        Service.bAutoStart = bAutoStart;
        return FInstancedStruct::Make(Service);
    };
    FOstraAIService Root;
    Root.ServiceType = FOstraAIService::StaticStruct();
    Root.ChildServices = {Child(FVantrelAIService_Guard(), true), Child(FVantrelAIService_GuardAreaWatcher(), true), Child(FVantrelAIService_Pain(), false),
                          Child(FVantrelAIService_MotionWarpingTarget(), true), Child(FQuillstoneAIService_RootMotionScaling(), true)};
    return FInstancedStruct::Make(Root);
}

void BM_ServiceTrees(benchmark::State& State)
{
    FConsoleManager::Get().ProcessLine("ov.ai.Subsystem 0");
    FFight Fight;
    QSBenchmark::StartServiceTrees(Fight.Npcs, ServiceTreeDefinition());
    QSBenchmark::RunCountingWarmAllocations(State, Frames, [&Fight](int32 Frame) {
        Fight.MoveTargets(Frame);
        for (UBenchFighterStub* Npc : Fight.Npcs)
        {
            OstraAIService::Tick(Npc->ServiceRoot().GetMutable<FOstraAIService>(), FrameSeconds);
        }
    });
    QSBenchmark::StopServiceTrees(Fight.Npcs);
}

void BM_PlainServiceLoop(benchmark::State& State)
{
    FConsoleManager::Get().ProcessLine("ov.ai.Subsystem 0");
    FFight Fight;
    struct FNpcServices
    {
        FVantrelAIService_Guard Guard;
        FVantrelAIService_GuardAreaWatcher Watcher;
        FVantrelAIService_Pain Pain;
        FVantrelAIService_MotionWarpingTarget Warping;
        FQuillstoneAIService_RootMotionScaling Scaling;
    };
    std::vector<FNpcServices> Services(Fight.Npcs.size());
    for (size_t Index = 0; Index < Services.size(); ++Index)
    {
        FNpcServices& Npc = Services[Index];
        for (FOstraAIService* Service : {static_cast<FOstraAIService*>(&Npc.Guard), static_cast<FOstraAIService*>(&Npc.Watcher),
                                         static_cast<FOstraAIService*>(&Npc.Pain), static_cast<FOstraAIService*>(&Npc.Warping),
                                         static_cast<FOstraAIService*>(&Npc.Scaling)})
        {
            Service->Owner = Fight.Npcs[Index];
            Service->OnInitialize();
            Service->bRunning = Service->OnStart();
        }
    }
    for (auto _ : State)
    {
        for (int32 Frame = 0; Frame < Frames; ++Frame)
        {
            Fight.MoveTargets(Frame);
            for (FNpcServices& Npc : Services)
            {
                Npc.Guard.OnTick(FrameSeconds);
                Npc.Watcher.OnTick(FrameSeconds);
                Npc.Pain.OnTick(FrameSeconds);
                Npc.Warping.OnTick(FrameSeconds);
                Npc.Scaling.OnTick(FrameSeconds);
            }
        }
    }
    for (FNpcServices& Npc : Services)
    {
        Npc.Scaling.OnStop();
        Npc.Pain.OnDeinitialize();
    }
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
    return QSBenchmark::RunWithRatios(Argc, Argv, {{"NPC defence services in their trees vs a plain loop", "BM_ServiceTrees", "BM_PlainServiceLoop", 1.3}});
}
