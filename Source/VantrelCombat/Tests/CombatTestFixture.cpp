/*
 * Builds the world that the combat tests run in and fills it with fighters. Setup swaps the AI and
 * quest services for doubles, starts the engine fixture, then gives the first player controller a
 * pawn and hangs a stub and a board on it. NPCs are assembled the same way around their own pawn,
 * with a combat component that points back at the stub. Time moves when a test ticks the engine
 * through the frame helper.
 */
#include "CombatTestFixture.h"
#include "CombatTestMontages.h"
#include "Animation/AnimMontage.h"
#include "CharacterBaseAttributeSet.h"
#include "GamepadVibrationDouble.h"
#include "Framework/PlayerController.h"
#include "Framework/SceneComponent.h"
#include "Framework/World.h"
#include "Object/ClassRegistration.h"

QS_IMPLEMENT_CLASS(ACombatTestPawn, "VantrelCombatTests", [](auto& C) { C.template Interface<IAbilitySystemInterface>(); })
QS_IMPLEMENT_CLASS(UCombatTestListener, "VantrelCombatTests")

ACombatTestPawn::ACombatTestPawn()
{
    SetRootComponent(CreateDefaultSubobject<USceneComponent>("Root"));
    AbilitySystem = CreateDefaultSubobject<UAbilitySystemComponent>("AbilitySystem");
    AbilitySystem->AddAttributeSetSubobject(CreateDefaultSubobject<UCharacterBaseAttributeSet>("CharacterBase"));
}

void CombatWorldTest::SetUp()
{
    std::vector<const UClass*> Doubles{UTestAISubsystem::StaticClass(), UTestQuestSystem::StaticClass(), UTestGamepadVibration::StaticClass()};
    std::vector<const UClass*> Replaced{UOstraAISubsystem::StaticClass(), UQuestSystemInterface::StaticClass()};
    for (const UClass* Extra : ExtraServiceDoubles())
    {
        // A derived fixture's doubles join the standard ones instead of replacing them.
        Doubles.push_back(Extra);
    }
    for (const UClass* Extra : ExtraReplacedServices())
    {
        Replaced.push_back(Extra);
    }
    // The doubles must be in place before the engine fixture starts, because the lines below
    // already fetch the AI double from the new world.
    FServiceDoubles::Install(std::move(Doubles), std::move(Replaced));
    FEngineTest::SetUp();
    Player = World()->SpawnActor<ACombatTestPawn>();
    World()->GetFirstPlayerController()->Possess(Player);
    PlayerStub = NewObject<UTestAIStub>(World());
    PlayerStub->Pawn = Player;
    PlayerBoard = NewObject<UTestAIBoard>(World());
    PlayerStub->Board = PlayerBoard;
    AI()->PlayerStub = PlayerStub;
}

void CombatWorldTest::TearDown()
{
    // Reverse order of setup: the world goes first, while the doubles its subsystems came from are
    // still installed.
    FEngineTest::TearDown();
    FServiceDoubles::Uninstall();
}

FCombatTestNpc CombatWorldTest::SpawnNpc(const FVector& Offset, bool bAggressive)
{
    FCombatTestNpc Npc;
    Npc.Pawn = World()->SpawnActor<ACombatTestPawn>(nullptr, FTransform(FRotator(), Offset));
    Npc.Combat = Cast<UTestNPCCombat>(Npc.Pawn->AddComponentByClass(UTestNPCCombat::StaticClass()));
    Npc.Stub = NewObject<UTestAIStub>(World());
    Npc.Stub->Pawn = Npc.Pawn;
    // The stub holds its own location, set once here; moving the pawn later does not go through
    // this line.
    Npc.Stub->Location = Offset;
    Npc.Board = NewObject<UTestAIBoard>(World());
    Npc.Stub->Board = Npc.Board;
    Npc.Combat->AIStub = Npc.Stub;
    if (bAggressive)
    {
        // Aggressive needs someone to fight.
        Npc.Combat->AggresiveTowards = Player;
        Npc.Combat->SetAttitude(ECharacterAttitude::Aggressive);
        // The test passes the change on to the subsystem itself, after the target and the attitude
        // are set, so both can be read there.
        Combat()->OnNPCAttitudeChanged(Npc.Combat);
    }
    return Npc;
}

void CombatWorldTest::Frame(float DeltaSeconds) { Engine()->Tick(DeltaSeconds); }

UAnimMontage* CombatWorldTest::MakeHitWindowMontage(const std::vector<std::pair<float, float>>& Windows) const
{
    return MakeAttackHitWindowMontage(World(), Windows);
}
