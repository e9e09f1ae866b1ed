/*
 * Builds the scene that camera tests run in and puts shared state back afterwards.
 * SpawnCameraCharacter stores the character and its camera component in the fixture; Evaluate and
 * StackClasses read that stored camera without a null check, so a test has to spawn a character
 * before it calls either.
 */
#include "CameraTestScene.h"
#include "Core/ConsoleManager.h"
#include "Framework/CharacterMovementComponent.h"
#include "Framework/GameInstance.h"
#include "Object/ClassRegistration.h"

QS_IMPLEMENT_CLASS(UCamTestMode, "OstraCameraTests")
QS_IMPLEMENT_CLASS(UCamMode0, "OstraCameraTests")
QS_IMPLEMENT_CLASS(UCamMode3, "OstraCameraTests")
QS_IMPLEMENT_CLASS(UCamMode5, "OstraCameraTests")
QS_IMPLEMENT_CLASS(UCamMode10, "OstraCameraTests")
QS_IMPLEMENT_CLASS(UCamMode20, "OstraCameraTests")
QS_IMPLEMENT_CLASS(UCamTestTPP, "OstraCameraTests")
QS_IMPLEMENT_CLASS(UCamBaseMode, "OstraCameraTests")
QS_IMPLEMENT_CLASS(ACamCrouchCharacter, "OstraCameraTests")

ACamCrouchCharacter::ACamCrouchCharacter()
{
    GetCapsuleComponent()->SetCapsuleSize(34.0f, 88.0f);
    GetCharacterMovement()->CrouchedHalfHeight = 44.0f;
}

void FCameraTest::SetUp()
{
    FEngineTest::SetUp();
    // A fatal failure in SetUp keeps the test body from running, so tests can use Settings()
    // without checking it for null.
    ASSERT_NE(Settings(), nullptr);
}

void FCameraTest::TearDown()
{
    for (IConsoleObject* Object : FConsoleManager::Get().GetAllObjects())
    {
        // Searching backwards from position 0 can match only at the start, so this is a prefix
        // test: "Camera.X" is reset, "r.Camera.X" is not. Console objects that are not variables
        // are skipped.
        if (IConsoleVariable* Variable = Object->AsVariable(); Variable && Object->GetName().rfind("Camera.", 0) == 0)
        {
            Variable->ResetToDefault();
        }
    }
    FEngineTest::TearDown();
}

UOstraGameUserSettings* FCameraTest::Settings() const { return Cast<UOstraGameUserSettings>(Engine()->GetGameUserSettings()); }

ACharacter* FCameraTest::SpawnCameraCharacter(const FVector& At, bool bPossess, UClass* Class)
{
    // A second call replaces Character and Camera, so later evaluations follow the character
    // spawned last.
    Character = World()->SpawnActor<ACharacter>(Class ? Class : ACharacter::StaticClass(), FTransform(At));
    Camera = Cast<UOstraCameraComponent>(Character->AddComponentByClass(UOstraCameraComponent::StaticClass()));
    if (bPossess)
    {
        PC()->Possess(Character);
    }
    return Character;
}

UBoxComponent* FCameraTest::AddBox(const FVector& Centre, const FVector& Extent, UClass* ActorClass)
{
    AActor* Actor = World()->SpawnActor<AActor>(ActorClass ? ActorClass : AActor::StaticClass());
    auto* Box = Cast<UBoxComponent>(Actor->AddComponentByClass(UBoxComponent::StaticClass()));
    Box->SetBoxExtent(Extent);
    Box->SetWorldTransform(FTransform(FQuat(), Centre));
    Actor->SetRootComponent(Box);
    return Box;
}

APlayerController* FCameraTest::PC() const { return GameInstance()->GetFirstLocalPlayerController(); }

FMinimalViewInfo FCameraTest::Evaluate(float DeltaTime)
{
    FMinimalViewInfo View;
    Camera->GetCameraView(DeltaTime, View);
    return View;
}

std::vector<std::string> FCameraTest::StackClasses() const
{
    std::vector<std::string> Names;
    for (const FStackedCameraMode& Entry : Camera->CameraModeStack)
    {
        // An entry without a mode still gives a name, which keeps the list's positions in step
        // with the stack's.
        Names.push_back(Entry.CameraMode ? Entry.CameraMode->GetClass()->GetName() : "null");
    }
    return Names;
}
