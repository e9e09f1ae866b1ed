// A rider mounts and dismounts the horse: each step of the mount in its order, the dismount undoing it, what a
// refused or partial mount leaves, and the rider's input on the horse.
#include "Animation/AnimInstance.h"
#include "Animation/SkeletalMesh.h"
#include "Animation/SkeletalMeshComponent.h"
#include "Animation/Skeleton.h"
#include "Core/StringUtils.h"
#include "EngineTestFixture.h"
#include "Framework/CapsuleComponent.h"
#include "Framework/CollisionProfile.h"
#include "Framework/PlayerController.h"
#include "Input/EnhancedInputComponent.h"
#include "Input/InputAction.h"
#include "Object/ClassRegistration.h"
#include "OstraHorse.h"
#include "OstraHorseMovement.h"
#include "OstraHorsePlayerControllerInterface.h"

#include <gmock/gmock.h>

#include <functional>

namespace
{
// Each hook below notes its step with what the mount has done by then.
std::function<void(const FString&)> GNote;
// Does nothing while GNote is empty. That covers the hooks that fire while SetUp is still creating
// the actors, and those that fire during teardown.
void Note(const FString& Step)
{
    if (GNote)
        GNote(Step);
}

// The layer interface comes as a pair, a reflected class and the native one below it, so that
// UTestSaddleLayer can be registered as implementing it.
class UTestSaddleLayers : public UAnimLayerInterface
{
    QS_CLASS(UTestSaddleLayers, UAnimLayerInterface)
};
class ITestSaddleLayers
{
    QS_INTERFACE(UTestSaddleLayers)
};
class UTestSaddleLayer : public UAnimInstance, public ITestSaddleLayers
{
    QS_CLASS(UTestSaddleLayer, UAnimInstance)
public:
    // Runs when the layer instance is initialised in the rider's animation, which makes the moment
    // of linking visible in the recorded steps.
    void NativeInitializeAnimation() override { Note("layer"); }
};

// A rider whose two answers are plain switches, so that a test can refuse a mount or a dismount
// without any other setup.
class ATestRider : public ACharacter, public IOstraHorseRiderInterface
{
    QS_CLASS(ATestRider, ACharacter)
public:
    bool CanMountHorse() const override { return bMayMount; }
    bool CanDismountHorse(const FOstraHorseRiderDismountInfo& DismountInfo) const override
    {
        // Keeps the address, not a copy, so that a test can prove the horse passed on the very
        // record it was given.
        AskedWith = &DismountInfo;
        return bMayDismount;
    }
    void OnMovementModeChanged(EMovementMode PrevMovementMode, uint8 PreviousCustomMode) override
    {
        // The base runs first, so the note is taken after the character has handled the change.
        ACharacter::OnMovementModeChanged(PrevMovementMode, PreviousCustomMode);
        Note("movement");
    }
    bool bMayMount = true;
    bool bMayDismount = true;
    mutable const FOstraHorseRiderDismountInfo* AskedWith = nullptr;
};

// A controller that supplies the actions and look scales. The two scales differ, so a mix-up of
// yaw and pitch changes the expected numbers.
class ATestRiderController : public APlayerController, public IOstraHorsePlayerControllerInterface
{
    QS_CLASS(ATestRiderController, APlayerController)
public:
    float GetHorseLookYawScale() const override { return 30.0f; }
    float GetHorseLookPitchScale() const override { return 100.0f; }
    const UInputAction* GetHorseMoveAction() const override { return MoveAction; }
    const UInputAction* GetHorseLookAction() const override { return LookAction; }
    const UInputAction* GetHorseDismountAction() const override { return DismountAction; }
    void PushInputComponent(UInputComponent* Component) override
    {
        // Pushes first and notes afterwards, so that the recorded facts already show the component
        // on the stack.
        APlayerController::PushInputComponent(Component);
        Note("push");
    }
    UInputAction* MoveAction = nullptr;
    UInputAction* LookAction = nullptr;
    UInputAction* DismountAction = nullptr;
};

// Overrides the script events only. The multicast events are noted by UTestHorseListener under
// other words, which lets the tests check that the script event comes before the broadcast.
class ATestRideHorse : public AOstraHorse
{
    QS_CLASS(ATestRideHorse, AOstraHorse)
public:
    void BP_OnRiderMounting(ACharacter* InRider) override { Note("script mounting"); }
    void BP_OnRiderMounted(ACharacter* InRider) override { Note("script mounted"); }
    void BP_OnRiderDismounting(ACharacter* InRider) override { Note("script dismounting"); }
    void BP_OnRiderDismounted(ACharacter* InRider) override { Note("script dismounted"); }
};

// Has one method per multicast event, because each delegate is bound to an object, a function name
// and a method.
class UTestHorseListener : public UObject
{
    QS_CLASS(UTestHorseListener, UObject)
public:
    void Mounting(ACharacter* InRider) { Note("event mounting"); }
    void Mounted(ACharacter* InRider) { Note("event mounted"); }
    void Dismounting(ACharacter* InRider) { Note("event dismounting"); }
    void Dismounted(ACharacter* InRider) { Note("event dismounted"); }
};
} // namespace

// Abstract because it only describes the interface; UTestSaddleLayer is the class that gets
// instantiated.
QS_IMPLEMENT_ABSTRACT_CLASS(UTestSaddleLayers, "OstraHorseTests")
QS_IMPLEMENT_CLASS(UTestSaddleLayer, "OstraHorseTests", [](auto& C) { C.template Interface<ITestSaddleLayers>(); })
QS_IMPLEMENT_CLASS(ATestRider, "OstraHorseTests", [](auto& C) { C.template Interface<IOstraHorseRiderInterface>(); })
QS_IMPLEMENT_CLASS(ATestRiderController, "OstraHorseTests", [](auto& C) { C.template Interface<IOstraHorsePlayerControllerInterface>(); })
QS_IMPLEMENT_CLASS(ATestRideHorse, "OstraHorseTests")
QS_IMPLEMENT_CLASS(UTestHorseListener, "OstraHorseTests")

class HorseRiderTest : public FEngineTest
{
protected:
    // Makes new input components enhanced ones, which can bind input actions, and defines two
    // collision profiles. They differ in name and in collision mode, so the tests can tell a
    // swapped profile from a restored one.
    std::map<FString, FString> GetConfig() const override
    {
        return {{"Input", "[/Script/Engine.InputSettings]\nDefaultInputComponentClass=/Script/EnhancedInput.EnhancedInputComponent\n"},
                {"Engine", "[/Script/Engine.CollisionProfile]\n"
                           "+Profiles=(Name=\"RiderWalk\",CollisionEnabled=QueryAndPhysics,ObjectTypeName=\"Pawn\")\n"
                           "+Profiles=(Name=\"RiderSaddle\",CollisionEnabled=QueryOnly,ObjectTypeName=\"Pawn\")\n"}};
    }
    void SetUp() override
    {
        FEngineTest::SetUp();
        // Comes after the base set-up and before the rider's capsule is given a profile, so that
        // the two names from GetConfig can be found.
        UCollisionProfile::Reload();
        // Off the origin and turned by 90 degrees, so that a rider who is not really placed
        // relative to the horse ends up with a visibly wrong location or yaw.
        Horse = World()->SpawnActor<ATestRideHorse>(nullptr, FTransform(FRotator(0, 90, 0), FVector(500, 0, 100)));
        auto* Skeleton = NewObject<USkeleton>(World());
        // The Saddle bone, 60 above the root, serves as the socket the rider's mesh is attached
        // to.
        Skeleton->Bones = {{FName("root"), INDEX_NONE, FTransform()}, {FName("Saddle"), 0, FTransform(FVector(0, 0, 60))}};
        auto* HorseBody = NewObject<USkeletalMesh>(World());
        HorseBody->Skeleton = Skeleton;
        Horse->GetMesh()->SetSkeletalMesh(HorseBody);
        Horse->GetMesh()->SetRelativeTransform(FTransform());

        Rider = World()->SpawnActor<ATestRider>(nullptr, FTransform(FVector(0, 0, 100)));
        // An offset and a rotation that are not identity, so that a dismount which merely reset
        // the mesh would not pass for one that restores it.
        Rider->GetMesh()->SetRelativeTransform(FTransform(FRotator(0, -90, 0), FVector(0, 0, -90)));
        // The rider needs a main anim instance for the saddle layer to be linked into.
        Rider->GetMesh()->SetAnimInstance(NewObject<UAnimInstance>(Rider->GetMesh()));
        Rider->GetCapsuleComponent()->SetCollisionProfileName(FName("RiderWalk"));
        // Flying rather than walking, so the tests can see that a dismount ends in walking and
        // does not bring back the earlier mode.
        Rider->GetCharacterMovement()->SetMovementMode(EMovementMode::MOVE_Flying);

        Controller = World()->SpawnActor<ATestRiderController>();
        Controller->MoveAction = Action(EInputActionValueType::Axis2D);
        Controller->LookAction = Action(EInputActionValueType::Axis2D);
        // Dismount is a button, while move and look carry two axes each.
        Controller->DismountAction = Action(EInputActionValueType::Boolean);
        Controller->Possess(Rider);

        Listener = NewObject<UTestHorseListener>(World());
        Horse->OnRiderMountingDelegate.Add(TScriptDelegate<void(ACharacter*)>::Create(Listener, FName("Mounting"), &UTestHorseListener::Mounting));
        Horse->OnRiderMountedDelegate.Add(TScriptDelegate<void(ACharacter*)>::Create(Listener, FName("Mounted"), &UTestHorseListener::Mounted));
        Horse->OnRiderDismountingDelegate.Add(TScriptDelegate<void(ACharacter*)>::Create(Listener, FName("Dismounting"), &UTestHorseListener::Dismounting));
        Horse->OnRiderDismountedDelegate.Add(TScriptDelegate<void(ACharacter*)>::Create(Listener, FName("Dismounted"), &UTestHorseListener::Dismounted));
        // Set last, because Facts reads the horse, the rider and the controller, and all three
        // must exist by the first note.
        GNote = [this](const FString& Step) { Steps.push_back(Step + ": " + Facts()); };
    }
    void TearDown() override
    {
        // The hook captures this fixture, so it is cleared before the world goes down and late
        // notes cannot reach it.
        GNote = nullptr;
        FEngineTest::TearDown();
    }
    UInputAction* Action(EInputActionValueType Type)
    {
        auto* NewAction = NewObject<UInputAction>(World());
        NewAction->ValueType = Type;
        return NewAction;
    }
    // The heights are all different: 80 for the actor, 10 for the mesh and 60 for the socket, so
    // each expected position points to one source. Passing None as the profile asks for collision
    // to be switched off.
    static FOstraHorseRiderMountInfo SaddleInfo(FName CollisionProfile = FName("RiderSaddle"))
    {
        FOstraHorseRiderMountInfo Info;
        Info.SocketName = FName("Saddle");
        Info.MeshRelativeTransform = FTransform(FVector(0, 0, 10));
        Info.ActorRelativeTransform = FTransform(FVector(0, 0, 80));
        Info.CollisionProfile = CollisionProfile;
        Info.RiderAnimLayer = UTestSaddleLayer::StaticClass();
        return Info;
    }
    // Null both without a component and with a plain one, which cannot hold action bindings; Facts
    // then counts 0.
    UEnhancedInputComponent* HorseInput() const { return Cast<UEnhancedInputComponent>(Horse->InputComponent); }
    // What the mount has done so far, one word a step.
    FString Facts() const
    {
        const UCapsuleComponent* Capsule = Rider->GetCapsuleComponent();
        // A component the horse merely owns is not enough; it has to be on this controller's stack
        // to count as input.
        const bool bOnStack = Horse->InputComponent && Controller->IsInputComponentInStack(Horse->InputComponent);
        // The strings behind the c_str calls are temporaries that live until the whole expression
        // ends, so they must stay inside this call. Collision that is off is reported as "off"
        // whatever profile name the capsule carries.
        return QS::Printf("actor %s, mesh %s, layer %s, collision %s, mode %s, input %s, bindings %d",
                               Rider->GetAttachParentActor() == Horse ? "on" : "off",
                               Rider->GetMesh()->GetAttachParent() == Horse->GetMesh() ? "saddle" : "body",
                               Rider->GetMesh()->GetLinkedAnimLayerInstanceByClass(UTestSaddleLayer::StaticClass()) ? "on" : "off",
                               Capsule->GetCollisionEnabled() == ECollisionEnabled::NoCollision ? "off" : Capsule->GetCollisionProfileName().ToString().c_str(),
                               StaticEnum<EMovementMode>()->GetNameStringByValue(int64(Rider->GetCharacterMovement()->MovementMode)).c_str(),
                               bOnStack ? (Horse->InputComponent->bBlockInput ? "blocking" : "open") : "none",
                               HorseInput() ? int32(HorseInput()->GetActionEventBindings().size()) : 0);
    }
    // Runs the horse's binding of the action as the input would.
    void Fire(const UInputAction* InputAction, const FInputActionValue& Value)
    {
        // A failed assertion leaves this helper only; the calling test goes on.
        ASSERT_NE(HorseInput(), nullptr);
        // Iterates over a copy, because firing the dismount action removes the horse's bindings
        // while the loop is still running.
        for (const FEnhancedInputActionEventBinding& Binding : std::deque(HorseInput()->GetActionEventBindings()))
        {
            // Only bindings for the Triggered event are run, so a handler bound to another event
            // would not be reached from here.
            if (Binding.Action == InputAction && Binding.TriggerEvent == ETriggerEvent::Triggered)
            {
                FInputActionInstance Instance;
                Instance.SourceAction = InputAction;
                Instance.TriggerEvent = ETriggerEvent::Triggered;
                Instance.Value = Value;
                Binding.Delegate.ExecuteIfBound(Instance);
            }
        }
    }

    ATestRideHorse* Horse = nullptr;
    ATestRider* Rider = nullptr;
    ATestRiderController* Controller = nullptr;
    UTestHorseListener* Listener = nullptr;
    // One entry per note, the hook's name followed by the facts at that moment; tests clear it
    // before the part they want to examine.
    std::vector<FString> Steps;
};

TEST_F(HorseRiderTest, TheHorseMovesWithItsOwnMovement)
{
    // ATestRideHorse chooses no movement class itself, so the one found here comes with
    // AOstraHorse.
    EXPECT_TRUE(Horse->GetCharacterMovement()->IsA<UOstraHorseMovement>());
    EXPECT_FALSE(Horse->HasRider());
    EXPECT_TRUE(Horse->DismountMeshRelativeTransform.Equals(FTransform()));
}

TEST_F(HorseRiderTest, TheMountRunsItsStepsInOrder)
{
    ASSERT_TRUE(Horse->RiderMount(Rider, SaddleInfo()));
    const FString Before = "actor off, mesh body, layer off, collision RiderWalk, mode MOVE_Flying, input none, bindings 0";
    const FString Placed = "actor on, mesh saddle, layer on, collision RiderWalk, mode MOVE_Flying, input none, bindings 0";
    // Each entry shows what was finished when its hook ran. Nothing has changed at the mounting
    // events. The movement note already sees the saddle profile, so collision is switched before
    // movement. The push note sees blocking input with 0 bindings, so the component goes on the
    // stack before the actions are bound, and the mounted events come after all of it.
    EXPECT_THAT(Steps, testing::ElementsAre("script mounting: " + Before, "event mounting: " + Before, "layer: " + Placed,
                                            "movement: actor on, mesh saddle, layer on, collision RiderSaddle, mode MOVE_None, input none, bindings 0",
                                            "push: actor on, mesh saddle, layer on, collision RiderSaddle, mode MOVE_None, input blocking, bindings 0",
                                            "script mounted: actor on, mesh saddle, layer on, collision RiderSaddle, mode MOVE_None, input blocking, bindings 3",
                                            "event mounted: actor on, mesh saddle, layer on, collision RiderSaddle, mode MOVE_None, input blocking, bindings 3"));
    EXPECT_EQ(Horse->GetRider(), Rider);
    EXPECT_EQ(Horse->GetRiderController(), Controller);
    EXPECT_NE(Horse->GetRiderInterface(), nullptr);
    EXPECT_NE(Horse->GetPlayerControllerInterface(), nullptr);
    // One handle for each of the move, look and dismount actions.
    EXPECT_EQ(Horse->GetInputBindingHandles().size(), 3u);
    // The actor sits where the record puts it on the horse's capsule, keeping its world scale; the mesh sits in the
    // saddle socket (60 above the horse's mesh) at its own offset.
    EXPECT_TRUE(Rider->GetActorLocation().Equals(FVector(500, 0, 180), 1e-6)) << Rider->GetActorLocation();
    // The record's actor transform has no rotation, so the rider takes over the horse's 90
    // degrees.
    EXPECT_NEAR(Rider->GetActorRotation().Yaw, 90.0, 1e-6);
    EXPECT_TRUE(Rider->GetMesh()->GetComponentLocation().Equals(Horse->GetMesh()->GetComponentLocation() + FVector(0, 0, 70), 1e-6))
        << Rider->GetMesh()->GetComponentLocation();
    EXPECT_EQ(Rider->GetMesh()->GetAttachSocketName(), FName("Saddle"));
    // The walking profile is remembered here, since the capsule itself now carries the saddle one.
    EXPECT_EQ(Horse->DismountCollisionProfile, FName("RiderWalk"));
    EXPECT_EQ(Horse->MountAnimLayer.Get(), UTestSaddleLayer::StaticClass());

    // A second mount while ridden does nothing.
    auto* Other = World()->SpawnActor<ATestRider>();
    // Cleared after the other rider is spawned, so that anything its creation noted does not count
    // against the refused mount.
    Steps.clear();
    EXPECT_FALSE(Horse->RiderMount(Other, SaddleInfo()));
    EXPECT_THAT(Steps, testing::IsEmpty());
    EXPECT_EQ(Horse->GetRider(), Rider);
}

TEST_F(HorseRiderTest, TheDismountUndoesEachStepAndForgetsTheRider)
{
    const FTransform MeshBefore = Rider->GetMesh()->GetRelativeTransform();
    ASSERT_TRUE(Horse->RiderMount(Rider, SaddleInfo()));
    // Kept to show later that the dismount takes the component off the stack but does not replace
    // or drop it.
    UInputComponent* Input = Horse->InputComponent;
    Steps.clear();
    ASSERT_TRUE(Horse->RiderDismount(FOstraHorseRiderDismountInfo()));
    const FString Mounted = "actor on, mesh saddle, layer on, collision RiderSaddle, mode MOVE_None, input blocking, bindings 3";
    const FString Undone = "actor off, mesh body, layer off, collision RiderWalk, mode MOVE_Walking, input none, bindings 0";
    // At the movement note the rider's body is fully restored while the input is still blocking
    // with 3 bindings, so the input is removed after the movement mode is set and before the
    // dismounted events.
    EXPECT_THAT(Steps, testing::ElementsAre("script dismounting: " + Mounted, "event dismounting: " + Mounted,
                                            "movement: actor off, mesh body, layer off, collision RiderWalk, mode MOVE_Walking, input blocking, bindings 3",
                                            "script dismounted: " + Undone, "event dismounted: " + Undone));
    // The actor stays where it sat; the mesh is back on the capsule as it was.
    EXPECT_TRUE(Rider->GetActorLocation().Equals(FVector(500, 0, 180), 1e-6)) << Rider->GetActorLocation();
    EXPECT_EQ(Rider->GetMesh()->GetAttachParent(), Rider->GetCapsuleComponent());
    EXPECT_TRUE(Rider->GetMesh()->GetRelativeTransform().Equals(MeshBefore, 1e-6));
    EXPECT_FALSE(Horse->HasRider());
    EXPECT_EQ(Horse->GetRiderController(), nullptr);
    EXPECT_EQ(Horse->GetRiderInterface(), nullptr);
    EXPECT_EQ(Horse->GetPlayerControllerInterface(), nullptr);
    EXPECT_TRUE(Horse->GetInputBindingHandles().empty());
    EXPECT_EQ(Horse->InputComponent, Input) << "the horse keeps its component for the next rider";

    // Nothing left to dismount; the horse takes the next rider.
    Steps.clear();
    // A repeated dismount must answer false and raise no event, as there is no rider left.
    EXPECT_FALSE(Horse->RiderDismount(FOstraHorseRiderDismountInfo()));
    EXPECT_THAT(Steps, testing::IsEmpty());
    EXPECT_TRUE(Horse->RiderMount(Rider, SaddleInfo()));
    // Still 3 and not 6: the bindings of the first ride were really removed from the component
    // that is reused.
    EXPECT_EQ(HorseInput()->GetActionEventBindings().size(), 3u);
}

// Each row varies one condition of a mount and lists what must hold while mounted and after the
// dismount. The refused rows expect the rider to be left exactly as he was.
TEST_F(HorseRiderTest, WhatAMountLeavesByRiderControllerProfileAndInput)
{
    // What possesses the rider: nothing, a player controller without the horse interface, or one
    // that implements it.
    enum class EController
    {
        None,
        Plain,
        Horse
    };
    struct FCase
    {
        const char* Name;
        bool bRiderInterface;
        bool bMayMount;
        EController Controller;
        FName Profile;
        bool bPlainHorseInput;
        bool bDismountAction;
        // Expected:
        bool bMounted;
        const char* MountedCollision;
        int32 Bindings;
        const char* DismountedCollision;
    };
    const FName Saddle("RiderSaddle");
    const FCase Cases[] = {
        {"a profile is restored on dismount", true, true, EController::Horse, Saddle, false, true, true, "RiderSaddle", 3, "RiderWalk"},
        {"no profile switches collision off, then back to query and physics", true, true, EController::Horse, NAME_None, false, true, true, "off", 3,
         "query and physics"},
        {"a rider without the interface is refused", false, true, EController::Horse, Saddle, false, true, false, "RiderWalk", 0, "RiderWalk"},
        {"a rider that may not mount is refused", true, false, EController::Horse, Saddle, false, true, false, "RiderWalk", 0, "RiderWalk"},
        {"a controller without the interface binds nothing", true, true, EController::Plain, Saddle, false, true, true, "RiderSaddle", 0, "RiderWalk"},
        {"no controller binds nothing", true, true, EController::None, Saddle, false, true, true, "RiderSaddle", 0, "RiderWalk"},
        {"a plain input component binds nothing", true, true, EController::Horse, Saddle, true, true, true, "RiderSaddle", 0, "RiderWalk"},
        {"a null action is skipped", true, true, EController::Horse, Saddle, false, false, true, "RiderSaddle", 2, "RiderWalk"},
    };
    for (const FCase& Case : Cases)
    {
        SCOPED_TRACE(Case.Name);
        // Each case gets its own horse and rider, so no binding, profile or attachment leaks from
        // one row to the next.
        auto* CaseHorse = World()->SpawnActor<ATestRideHorse>();
        ACharacter* CaseRider = Case.bRiderInterface ? World()->SpawnActor<ATestRider>() : World()->SpawnActor<ACharacter>();
        if (auto* TestRider = Cast<ATestRider>(CaseRider))
            TestRider->bMayMount = Case.bMayMount;
        UCapsuleComponent* Capsule = CaseRider->GetCapsuleComponent();
        Capsule->SetCollisionProfileName(FName("RiderWalk"));
        APlayerController* PC = nullptr;
        if (Case.Controller == EController::Horse)
        {
            auto* HorsePC = World()->SpawnActor<ATestRiderController>();
            HorsePC->MoveAction = Controller->MoveAction;
            HorsePC->LookAction = Controller->LookAction;
            // With the dismount action missing, the other two must still be bound, which gives the
            // 2 bindings of that row.
            HorsePC->DismountAction = Case.bDismountAction ? Controller->DismountAction : nullptr;
            PC = HorsePC;
        }
        else if (Case.Controller == EController::Plain)
        {
            PC = World()->SpawnActor<APlayerController>();
        }
        if (PC)
            PC->Possess(CaseRider);
        // Given before the mount, so the horse already owns a component and it is one that cannot
        // bind input actions.
        if (Case.bPlainHorseInput)
            CaseHorse->InputComponent = NewObject<UInputComponent>(CaseHorse);
        // Reads the capsule the way Facts does, but for this case's rider; Facts looks at the
        // fixture's own.
        auto CollisionOf = [Capsule] {
            return Capsule->GetCollisionEnabled() == ECollisionEnabled::NoCollision ? FString("off") : Capsule->GetCollisionProfileName().ToString();
        };
        // False without a controller or a component, so the rows lacking either can share the same
        // check.
        auto IsPushed = [PC, CaseHorse] { return PC && CaseHorse->InputComponent && PC->IsInputComponentInStack(CaseHorse->InputComponent); };
        // Here only whether something was noted matters; the facts in the entries describe the
        // fixture's rider, not the one of this case.
        Steps.clear();

        EXPECT_EQ(CaseHorse->RiderMount(CaseRider, SaddleInfo(Case.Profile)), Case.bMounted);
        EXPECT_EQ(CaseHorse->HasRider(), Case.bMounted);
        EXPECT_EQ(CaseRider->GetAttachParentActor() == CaseHorse, Case.bMounted);
        EXPECT_EQ(Steps.empty(), !Case.bMounted) << "no event fires for a refused rider";
        EXPECT_EQ(CollisionOf(), Case.MountedCollision);
        EXPECT_EQ(int32(CaseHorse->GetInputBindingHandles().size()), Case.Bindings);
        // The component is pushed only when something gets bound. Otherwise a blocking component
        // with no bindings would shut off the input below it for nothing.
        EXPECT_EQ(IsPushed(), Case.Bindings > 0);

        EXPECT_EQ(CaseHorse->RiderDismount(FOstraHorseRiderDismountInfo()), Case.bMounted);
        // When the mount switched collision off there is no profile to put back, so the collision
        // mode is compared instead; the last text of that row is only for the reader.
        if (Case.bMounted && Case.Profile.IsNone())
        {
            EXPECT_EQ(Capsule->GetCollisionEnabled(), ECollisionEnabled::QueryAndPhysics);
        }
        else
        {
            EXPECT_EQ(CollisionOf(), Case.DismountedCollision);
        }
        // Holds for every row, also for those where nothing was pushed in the first place.
        EXPECT_FALSE(IsPushed());
    }
}

TEST_F(HorseRiderTest, TheDismountQueryAsksTheRiderWithTheSameRecord)
{
    const FOstraHorseRiderDismountInfo Info;
    EXPECT_FALSE(Horse->CanRiderDismount(Info)) << "no rider";
    ASSERT_TRUE(Horse->RiderMount(Rider, SaddleInfo()));
    EXPECT_TRUE(Horse->CanRiderDismount(Info));
    // Compares addresses: the rider must be asked with this very object, not with a copy of it.
    EXPECT_EQ(Rider->AskedWith, &Info);
    Rider->bMayDismount = false;
    EXPECT_FALSE(Horse->CanRiderDismount(Info));
    // A null rider has to be refused before the rider interface is looked up on it.
    EXPECT_FALSE(Horse->CanRiderMount(nullptr, SaddleInfo()));
}

TEST_F(HorseRiderTest, TheRidersInputSteersTheHorseTurnsTheRidersViewAndDismounts)
{
    ASSERT_TRUE(Horse->RiderMount(Rider, SaddleInfo()));
    // Fixes the frame time and runs one frame, because the look input is scaled by the world's
    // delta: the expected numbers below all rest on 0.02 s.
    Loop.FixedDeltaSeconds = 0.02f;
    Loop.Tick();
    ASSERT_FLOAT_EQ(World()->GetDeltaSeconds(), 0.02f);

    // Look: X is pitch, Y is yaw, each by its scale per second; the rider's controller turns, nothing else does.
    Fire(Controller->LookAction, FInputActionValue(FVector2D(0.5, 0.0)));
    // 0.5 x 100 per second x 0.02 s = 1.
    EXPECT_NEAR(Controller->GetRotationInput().Pitch, 1.0, 1e-6);
    EXPECT_EQ(Controller->GetRotationInput().Yaw, 0.0);
    // Rotation input adds up between frames, so a zero look value must leave the 1 from before in
    // place.
    Fire(Controller->LookAction, FInputActionValue(FVector2D(0.0, 0.0)));
    EXPECT_NEAR(Controller->GetRotationInput().Pitch, 1.0, 1e-6);
    Fire(Controller->LookAction, FInputActionValue(FVector2D(0.0, 1.0)));
    // 1 x 30 per second x 0.02 s = 0.6.
    EXPECT_NEAR(Controller->GetRotationInput().Yaw, 0.6, 1e-6);

    // Move: Y along the control yaw (pitch dropped), X to its right.
    Controller->SetControlRotation(FRotator(-40, 90, 0));
    Fire(Controller->MoveAction, FInputActionValue(FVector2D(0.5, 1.0)));
    // At yaw 90 forward is (0, 1, 0) and right is (-1, 0, 0), so 1 forward and 0.5 right give
    // (-0.5, 1, 0). If the pitch of -40 were kept, the forward part would shrink to about 0.77 and
    // gain a height.
    EXPECT_TRUE(Horse->GetPendingMovementInputVector().Equals(FVector(-0.5, 1.0, 0), 1e-6)) << Horse->GetPendingMovementInputVector();
    // The input goes to the horse alone; the rider must not also try to walk.
    EXPECT_TRUE(Rider->GetPendingMovementInputVector().IsZero());

    // Dismount: a value below the threshold does nothing.
    Fire(Controller->DismountAction, FInputActionValue(FVector(1e-5, 0, 0)));
    EXPECT_TRUE(Horse->HasRider());
    // This removes the binding that is being run, which is the reason Fire walks over a copy.
    Fire(Controller->DismountAction, FInputActionValue(true));
    EXPECT_FALSE(Horse->HasRider());
    EXPECT_EQ(Rider->GetCharacterMovement()->MovementMode, EMovementMode::MOVE_Walking);
}

// Covers a rider that vanishes without a dismount, first with a frame in between and then with the
// next mount following at once.
TEST_F(HorseRiderTest, ARiderDestroyedWhileMountedLeavesTheHorseFreeAndTheControllersStackClean)
{
    GNote = nullptr; // the noted facts are the first rider's
    ASSERT_TRUE(Horse->RiderMount(Rider, SaddleInfo()));
    Rider->Destroy();
    // Gives the engine a frame to finish the destruction before the horse is examined.
    Loop.Tick();
    Horse->SetActorLocation(FVector(0, 0, 100)); // nothing of the gone rider is moved with it
    EXPECT_FALSE(Horse->HasRider());
    EXPECT_EQ(Horse->GetRiderInterface(), nullptr);
    EXPECT_FALSE(Horse->RiderDismount(FOstraHorseRiderDismountInfo()));
    // The controller outlives its pawn, so the horse's blocking component would go on swallowing
    // its input if it stayed on the stack.
    EXPECT_FALSE(Controller->IsInputComponentInStack(Horse->InputComponent));
    EXPECT_TRUE(Horse->GetInputBindingHandles().empty());

    // The next rider is mounted straight away: the gone rider's bindings do not stay beside the new ones.
    auto* Next = World()->SpawnActor<ATestRider>();
    // The same controller takes the new rider, so leftovers of the earlier ride would show up on
    // the same stack and component.
    Controller->Possess(Next);
    ASSERT_TRUE(Horse->RiderMount(Next, SaddleInfo()));
    // No frame runs between this and the next mount, so the mount itself has to clear what the
    // gone rider left.
    Next->Destroy();
    auto* Third = World()->SpawnActor<ATestRider>();
    Controller->Possess(Third);
    ASSERT_TRUE(Horse->RiderMount(Third, SaddleInfo()));
    // With the gone rider's bindings left in place there would be 6, and each input would be
    // handled twice.
    EXPECT_EQ(HorseInput()->GetActionEventBindings().size(), 3u);
    EXPECT_EQ(Horse->GetInputBindingHandles().size(), 3u);
}
