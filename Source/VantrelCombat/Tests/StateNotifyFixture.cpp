/*
 * Builds the fighters and montages that the notify tests share, and moves their world on in fixed
 * frames. SpawnFighter joins a character, its mesh, anim instance and combat component by hand and
 * returns pointers to them, so a test can drive one part and read another. MontageWith turns a
 * list of states and times into notify events, and once a test plays that montage on a fighter's
 * anim instance, Run lets the frames carry it through them.
 */
#include "StateNotifyFixture.h"
#include "AIDoubles.h"
#include "Animation/AnimInstance.h"
#include "Animation/AnimMontage.h"
#include "Animation/AnimNotifyState.h"
#include "Animation/AnimSequence.h"
#include "Animation/SkeletalMeshComponent.h"
#include "CharacterBaseAttributeSet.h"
#include "Core/ConsoleManager.h"
#include "Framework/World.h"
#include "Object/ClassRegistration.h"

QS_IMPLEMENT_CLASS(ANotifyTestCharacter, "VantrelCombatTests", [](auto& C) { C.template Interface<IAbilitySystemInterface>(); })

ANotifyTestCharacter::ANotifyTestCharacter()
{
    AbilitySystem = CreateDefaultSubobject<UAbilitySystemComponent>("AbilitySystem");
    AbilitySystem->AddAttributeSetSubobject(CreateDefaultSubobject<UCharacterBaseAttributeSet>("CharacterBase"));
}

void StateNotifyWorldTest::SetUp()
{
    CombatWorldTest::SetUp();
    FConsoleManager::Get().ProcessLine("ov.ai.Subsystem 1");
}

void StateNotifyWorldTest::TearDown()
{
    FConsoleManager::Get().ProcessLine("ov.ai.Subsystem 0");
    CombatWorldTest::TearDown();
}

FNotifyFighter StateNotifyWorldTest::SpawnFighter(const FVector& Offset, bool bWithAgent)
{
    FNotifyFighter Fighter;
    Fighter.Character = World()->SpawnActor<ANotifyTestCharacter>(nullptr, FTransform(FRotator(), Offset));
    Fighter.Mesh = Fighter.Character->GetMesh();
    Fighter.Anim = NewObject<UAnimInstance>(Fighter.Mesh);
    Fighter.Mesh->SetAnimInstance(Fighter.Anim);
    Fighter.Combat = Cast<UTestNPCCombat>(Fighter.Character->AddComponentByClass(UTestNPCCombat::StaticClass()));
    Fighter.Combat->OwnerCharacter = Fighter.Character;
    if (bWithAgent)
    {
        Fighter.Stub = NewObject<UTestAIStub>(World());
        Fighter.Stub->Pawn = Fighter.Character;
        Fighter.Stub->Board = NewObject<UTestAIBoard>(World());
        Fighter.Equipment = NewObject<UTestEquipmentProxy>(World());
        // The agent and the returned struct share this one equipment object, so a test that edits
        // Fighter.Equipment changes what the agent holds.
        Fighter.Stub->EquipmentProxy = Fighter.Equipment;
        UTestStubComponent::AddTo(*Fighter.Character, Fighter.Stub);
        Fighter.Combat->AIStub = Fighter.Stub;
    }
    return Fighter;
}

UAnimMontage* StateNotifyWorldTest::MontageWith(const std::vector<std::tuple<UAnimNotifyState*, float, float>>& States)
{
    auto* Sequence = NewObject<UAnimSequence>(World());
    Sequence->SequenceLength = 2.0f;
    auto* Montage = NewObject<UAnimMontage>(World());
    Montage->SequenceLength = 2.0f;
    Montage->SlotAnimTracks.push_back(FSlotAnimationTrack{FName("DefaultSlot"), {FAnimSegment{Sequence, 0.0f, 0.0f, 2.0f}}});
    // Section A names B as its successor, so normal play runs through to the end, while a jump to
    // B skips whatever lies between.
    Montage->CompositeSections = {FCompositeSection{FName("A"), 0.0f, FName("B")}, FCompositeSection{FName("B"), 1.5f, NAME_None}};
    for (const auto& [State, Start, End] : States)
    {
        FAnimNotifyEvent Event;
        Event.TriggerTime = Start;
        // Times come in as start and end but are stored as start and length: 0.2 to 1.0 becomes a
        // trigger at 0.2 with a duration of 0.8.
        Event.Duration = End - Start;
        Event.NotifyStateClass = State;
        Montage->Notifies.push_back(Event);
    }
    return Montage;
}

void StateNotifyWorldTest::Run(float Seconds)
{
    // The small tolerance keeps rounding in the repeated sum from adding a frame: Run(0.7f) makes
    // seven frames, not eight.
    for (float Passed = 0.0f; Passed < Seconds - 1e-4f; Passed += 0.1f)
    {
        Frame(0.1f);
    }
}
