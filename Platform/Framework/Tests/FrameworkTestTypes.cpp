/*
 * Implements the classes the framework tests run on, most of which leave a trace of the calls they
 * receive. Lifecycle methods append a short text to one shared list, and tests compare that list
 * to check the order in which the engine calls things. Where an entry stands relative to the base
 * class call matters, because the base call may add entries of its own. The actor's ticks are
 * counted instead of listed.
 */
#include "FrameworkTestTypes.h"
#include "Object/ClassRegistration.h"

// The list is created on first use and shared by the whole program. The fixture empties it before
// each engine start, so entries from one test do not reach the next.
std::vector<FString>& TestEvents()
{
    static std::vector<FString> Events;
    return Events;
}

QS_IMPLEMENT_CLASS(UTestGameInstance, "FrameworkTests")
QS_IMPLEMENT_ABSTRACT_CLASS(UTestServiceInterface, "FrameworkTests")
QS_IMPLEMENT_CLASS(UTestServiceImpl, "FrameworkTests")
QS_IMPLEMENT_CLASS(UTestRefusedService, "FrameworkTests")
QS_IMPLEMENT_CLASS(UTestTickComponent, "FrameworkTests", [](auto& C) { QS_PROPERTY(C, TotalTime); })
QS_IMPLEMENT_CLASS(ATestCreationCounter, "FrameworkTests")
QS_IMPLEMENT_CLASS(ATestReferencingActor, "FrameworkTests", [](auto& C) { QS_PROPERTY(C, Other); })
QS_IMPLEMENT_CLASS(ATestEditorOnlyActor, "FrameworkTests")
QS_IMPLEMENT_CLASS(ATestRecorderActor, "FrameworkTests", [](auto& C) { QS_PROPERTY(C, Label); })
QS_IMPLEMENT_CLASS(ATestPawn, "FrameworkTests")
QS_IMPLEMENT_CLASS(ATestPlayerController, "FrameworkTests")
QS_IMPLEMENT_CLASS(ATestHUD, "FrameworkTests")
QS_IMPLEMENT_CLASS(ATestGameMode, "FrameworkTests")

void UTestGameInstance::Init()
{
    TestEvents().push_back("GameInstance.Init");
    UGameInstance::Init();
}

void UTestGameInstance::Shutdown()
{
    TestEvents().push_back("GameInstance.Shutdown");
    UGameInstance::Shutdown();
}

void UTestServiceImpl::OnWorldBeginPlay(UWorld& World) { TestEvents().push_back("Service.OnWorldBeginPlay"); }

UTestTickComponent::UTestTickComponent()
{
    PrimaryComponentTick.bCanEverTick = true;
    // Set in the constructor, so that each instance, default object included, ticks in the group
    // after physics.
    PrimaryComponentTick.TickGroup = ETickingGroup::TG_PostPhysics;
}

void UTestTickComponent::TickComponent(float DeltaTime, ELevelTick TickType)
{
    TotalTime += DeltaTime;
    // Ticks in a row collapse into one entry, so the list shows where ticking falls among other
    // events and does not depend on the number of frames. TotalTime still adds up each one.
    if (TestEvents().empty() || TestEvents().back() != "Component.Tick")
        TestEvents().push_back("Component.Tick");
}

void UTestTickComponent::BeginPlay()
{
    UActorComponent::BeginPlay();
    TestEvents().push_back("Component.BeginPlay");
}

void UTestTickComponent::PostLoad()
{
    UActorComponent::PostLoad();
    TestEvents().push_back("Component.PostLoad");
}

void UTestTickComponent::EndPlay(EEndPlayReason Reason)
{
    TestEvents().push_back("Component.EndPlay");
    UActorComponent::EndPlay(Reason);
}

ATestRecorderActor::ATestRecorderActor()
{
    PrimaryActorTick.bCanEverTick = true;
    RootComponent = CreateDefaultSubobject<USceneComponent>("Root");
    Ticker = CreateDefaultSubobject<UTestTickComponent>("Ticker");
}

void ATestRecorderActor::PostLoad()
{
    AActor::PostLoad();
    TestEvents().push_back("Actor.PostLoad:" + Label);
}

void ATestRecorderActor::OnConstruction(const FTransform& Transform)
{
    AActor::OnConstruction(Transform);
    TestEvents().push_back("Actor.OnConstruction:" + Label);
}

void ATestRecorderActor::BeginPlay()
{
    // Recorded ahead of the base call, so whatever that call sets off is listed after the actor's
    // own entry.
    TestEvents().push_back("Actor.BeginPlay:" + Label);
    AActor::BeginPlay();
}

void ATestRecorderActor::EndPlay(EEndPlayReason Reason)
{
    TestEvents().push_back("Actor.EndPlay:" + Label);
    AActor::EndPlay(Reason);
}

void ATestRecorderActor::Tick(float DeltaSeconds)
{
    TotalTime += DeltaSeconds;
    ++Ticks;
}

ATestGameMode::ATestGameMode()
{
    // Classes set here are the test's own, so a map run under this mode gets the test pawn,
    // controller and HUD.
    DefaultPawnClass = ATestPawn::StaticClass();
    PlayerControllerClass = ATestPlayerController::StaticClass();
    HUDClass = ATestHUD::StaticClass();
}

void ATestGameMode::InitGame(const FString& MapName, const FString& Options, FString& ErrorMessage)
{
    AGameModeBase::InitGame(MapName, Options, ErrorMessage);
    SeenOptions = Options;
    // Any options text containing "refuse" makes the mode reject the game. The message is written
    // after the base call, so that call cannot overwrite it.
    if (Options.find("refuse") != FString::npos)
    {
        ErrorMessage = "refused by test";
    }
}

QS_IMPLEMENT_CLASS(UTestPosedComponent, "FrameworkTests")

FTransform UTestPosedComponent::GetSocketTransform(FName Socket) const
{
    // HandPose is relative to the component and is applied first, then the component's own
    // transform. Any other socket name gives the component's transform unchanged.
    return Socket == FName("Hand") ? HandPose * GetComponentTransform() : GetComponentTransform();
}

// Only the posed socket counts as live; the others merely follow the component.
bool UTestPosedComponent::IsSocketTransformLive(FName Socket) const { return Socket == FName("Hand"); }
