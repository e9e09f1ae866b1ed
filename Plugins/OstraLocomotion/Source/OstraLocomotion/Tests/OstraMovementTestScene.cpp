/*
 * Builds the scene the locomotion tests share and swaps the tested movement class into the test
 * character. The swap happens once during static initialisation; after that a fixture's setup
 * boots the world and lays the floor, and spawning a character wires its movement, animation
 * instance and step log to the fixture. The player double's answers about asynchronous movement
 * are read from console variables at each call, so a test can change the schedule while it runs,
 * and the teardown restores those variables.
 */
#include "OstraMovementTestScene.h"
#include "Core/ConsoleManager.h"
#include "Object/ClassRegistration.h"

QS_IMPLEMENT_CLASS(ULocoTestMovement, "OstraLocomotionTests")
QS_IMPLEMENT_CLASS(UTraversalDouble, "OstraLocomotionTests")
QS_IMPLEMENT_CLASS(ALocoTestCharacter, "OstraLocomotionTests", [](auto& C) { C.template Interface<IOstraCharacterInterface>(); })

namespace
{
// Runs before main, so the replacement is in place when the first character is spawned. The result
// is kept for SetUp to assert; without the swap the cast in SpawnCharacter would yield null.
const bool bReplacedMovement = ACharacter::SetDefaultSubobjectClass<ALocoTestCharacter, ULocoTestMovement>(ACharacter::CharacterMovementComponentName);
}

bool ULocoTestMovement::IsAsyncMovementEnabled() const
{
    if (!bPlayerDouble)
    {
        return UOstraCharacterMovement::IsAsyncMovementEnabled();
    }
    const int32 Selection = FConsoleManager::Get().FindVariable("ov.movement.async")->GetInt();
    // Both must agree: the component's own switch and a selection of 1 or 2. A selection of 0 or 3
    // means no asynchronous movement for the double.
    return bAsync && (Selection == 1 || Selection == 2);
}

bool ULocoTestMovement::UsesFixedAsyncTimeStep() const
{
    // A time step of 0 turns the fixed step off even in a mode below 3.
    return bPlayerDouble && FConsoleManager::Get().FindVariable("ov.movement.asyncmode")->GetInt() < 3 &&
           FConsoleManager::Get().FindVariable("ov.movement.asynctimestep")->GetFloat() > 0.0f;
}

void FLocomotionTest::SetUp()
{
    // The synchronous steps, unless a test picks a schedule.
    SetAsyncSelection("0");
    FEngineTest::SetUp();
    ASSERT_TRUE(bReplacedMovement);
    Floor = AddBox(FVector(0, 0, -50), FVector(5000, 5000, 50));
}

void FLocomotionTest::TearDown()
{
    FEngineTest::TearDown();
    // Console variables outlive the fixture, so they are reset here, after the base teardown, to
    // keep one test's schedule from reaching the next.
    for (const char* Name : {"ov.movement.async", "ov.movement.asyncmode", "ov.movement.asynctimestep"})
        FConsoleManager::Get().FindVariable(Name)->ResetToDefault();
}

void FLocomotionTest::SetAsyncSelection(const char* Value) { FConsoleManager::Get().FindVariable("ov.movement.async")->Set(Value); }

UBoxComponent* FLocomotionTest::AddBox(const FVector& Centre, const FVector& Extent)
{
    AActor* Actor = World()->SpawnActor<AActor>();
    auto* Box = Cast<UBoxComponent>(Actor->AddComponentByClass(UBoxComponent::StaticClass()));
    Box->SetBoxExtent(Extent);
    // The extent is half the size: the floor at Z -50 with an extent of 50 has its top at Z 0.
    Box->SetWorldTransform(FTransform(FQuat(), Centre));
    return Box;
}

ALocoTestCharacter* FLocomotionTest::SpawnCharacter(const FVector& At)
{
    Character = Cast<ALocoTestCharacter>(World()->SpawnActor(ALocoTestCharacter::StaticClass(), FTransform(At)));
    Movement = Cast<ULocoTestMovement>(Character->GetCharacterMovement());
    Movement->bRunPhysicsWithNoController = true;
    // Set after the spawn, so steps that might run while spawning are not in the log.
    Movement->Log = &Log;
    if (USkeletalMeshComponent* Mesh = Character->GetMesh())
    {
        Anim = NewObject<UAnimInstance>(Mesh);
        Mesh->SetAnimInstance(Anim);
    }
    return Character;
}

UOstraCharacterMovementProfile* FLocomotionTest::MakeProfile(uint8 Priority) const
{
    auto* Profile = NewObject<UOstraCharacterMovementProfile>(World());
    Profile->Priority = Priority;
    return Profile;
}

AController* FLocomotionTest::GiveController(const FRotator& ControlRotation)
{
    auto* Controller = World()->SpawnActor<AController>();
    Controller->Possess(Character);
    Controller->SetControlRotation(ControlRotation);
    return Controller;
}

UTraversalDouble* FLocomotionTest::AddTraversal()
{
    auto* Traversal = Cast<UTraversalDouble>(Character->AddComponentByClass(UTraversalDouble::StaticClass()));
    Traversal->Log = &Log;
    // The double reads this pointer in PreMovementUpdate without checking it, so it must be set
    // before the first tick.
    Traversal->Movement = Movement;
    return Traversal;
}
