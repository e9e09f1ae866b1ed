/*
 * Builds the world that the investigation tests run in and turns what happens there into lines of
 * one shared log. Before the engine starts, the fixture installs the service doubles and points
 * the settings at a configuration made in code. SetUp then adds a possessed pawn and an active
 * front end whose overlay records fades. Record binds a listener object and lambdas to a
 * component's events, so overlays, widgets and investigations all write to the same log in the
 * order they act.
 */
#include "InvestigationTestTypes.h"
#include "LoadingScreenWaiter.h"
#include "Framework/LocalPlayer.h"
#include "Framework/PlayerController.h"
#include "Input/InputAction.h"
#include "Input/InputMappingContext.h"
#include "Object/ClassRegistration.h"
#include "Tags/NativeGameplayTags.h"
#include "UISystem/UIManagerSubsystem.h"
#include "VantrelWorldSettings.h"

namespace
{
// Turns the reflected events into log lines.
class UInvestigationTestListener : public UObject
{
    QS_CLASS(UInvestigationTestListener, UObject)
public:
    // The reflected delegates bind to a UObject's member functions, hence one small method for
    // each event; the native events are logged through lambdas in Record.
    void Entered() { InvestigationLog().push_back("entered"); }
    void Left() { InvestigationLog().push_back("left"); }
    void Started() { InvestigationLog().push_back("started"); }
    void Completed() { InvestigationLog().push_back("completed"); }
    void Cancelled() { InvestigationLog().push_back("cancelled"); }
    void Spot(FName Name) { InvestigationLog().push_back("spot " + Name.ToString()); }
};

} // namespace

// Three separate tags, so that a fact written under the wrong one shows up in a test.
QS_DEFINE_NATIVE_TAG(TAG_InvestigationTest_Started, "InvestigationTest.Started");
QS_DEFINE_NATIVE_TAG(TAG_InvestigationTest_AllDone, "InvestigationTest.AllDone");
QS_DEFINE_NATIVE_TAG(TAG_InvestigationTest_Exit, "InvestigationTest.Exit");

QS_IMPLEMENT_CLASS(UInvestigationTestListener, "VantrelWorldTests")
QS_IMPLEMENT_CLASS(URecordingFadeOverlay, "VantrelWorldTests")
QS_IMPLEMENT_CLASS(UFinishableFadeOverlay, "VantrelWorldTests")
QS_IMPLEMENT_CLASS(UTestPointWidget, "VantrelWorldTests")
QS_IMPLEMENT_CLASS(UInvestigationTestFrontend, "VantrelWorldTests")
QS_IMPLEMENT_CLASS(UTestInvestigationComponent, "VantrelWorldTests")
QS_IMPLEMENT_CLASS(AInvestigationTestActor, "VantrelWorldTests")
QS_IMPLEMENT_CLASS(AInvestigationTestPawn, "VantrelWorldTests")

std::vector<FString>& InvestigationLog()
{
    // One log for the whole process, built on first use. It outlives each test, so the fixture
    // clears it in both SetUp and TearDown; callers get a reference and may clear it too.
    static std::vector<FString> Log;
    return Log;
}

bool URecordingFadeOverlay::StartFade(float ToAlpha, float Duration, const FLinearColor& Color, bool)
{
    char Line[64];
    // %g drops trailing zeros, so 1.0f prints as "1" and 0.25f as "0.25"; the expected strings in
    // the tests depend on this form.
    std::snprintf(Line, sizeof(Line), "fade %g %g", ToAlpha, Duration);
    InvestigationLog().push_back(Line);
    // Jumps straight to the end state: a target of 1 or more covers fully, and a lower one, even
    // 0.5, clears. Code that waits for the duration still has to wait.
    SetManualFade(ToAlpha >= 1.0f ? 1.0f : 0.0f, Color);
    return true;
}

bool UFinishableFadeOverlay::StartFade(float ToAlpha, float Duration, const FLinearColor&, bool bHold)
{
    // A refused fade leaves no trace: nothing is logged, Target keeps its value and no state
    // change is broadcast.
    if (bRefuse)
    {
        return false;
    }
    char Line[64];
    std::snprintf(Line, sizeof(Line), "fade %g %g%s", ToAlpha, Duration, bHold ? " hold" : "");
    InvestigationLog().push_back(Line);
    // Stored before the broadcast, so a listener that calls Finish in response already reports the
    // new end state.
    Target = ToAlpha >= 1.0f ? EFadeState::FadedOut : EFadeState::FadedIn;
    // Announces just the beginning; the fade stays open until Finish broadcasts the change to
    // Target.
    OnFadeStateChangedNative.Broadcast(EFadeState::FadedIn, EFadeState::IsFading);
    return true;
}

// Logs the amount without calling the base class, so the overlay's own fade state is not changed
// here.
void UFinishableFadeOverlay::SetManualFade(float Amount, const FLinearColor&)
{
    char Line[32];
    std::snprintf(Line, sizeof(Line), "manual %g", Amount);
    InvestigationLog().push_back(Line);
}

// The prefix is the point's index as a number, so an inspection of the first point reads "0
// OnSpotInspected".
void UTestPointWidget::Log(const char* Event) { InvestigationLog().push_back(std::to_string(PointDataIndex) + " " + Event); }

AInvestigationTestActor::AInvestigationTestActor()
{
    InvestigationComponent = CreateDefaultSubobject<UTestInvestigationComponent>("InvestigationComponent");
    // As the component is the root, the points' transforms are relative to the actor's own
    // placement.
    SetRootComponent(InvestigationComponent);
}

AInvestigationTestPawn::AInvestigationTestPawn()
{
    SetRootComponent(CreateDefaultSubobject<USceneComponent>("Root"));
    Camera = CreateDefaultSubobject<UCameraComponent>("Camera");
    Camera->SetupAttachment(GetRootComponent());
    // Places the view 300 units behind the pawn's root and 100 above it, so camera and pawn
    // locations can be told apart.
    Camera->SetRelativeLocation(FVector(-300, 0, 100));
}

void FInvestigationTest::BeforeEngineStart()
{
    // The lists are paired by position: each double takes the place of the class at the same index
    // in the second list.
    FServiceDoubles::Install({UTestSaveSystem::StaticClass(), UTestQuestSystem::StaticClass(), UTestAISubsystem::StaticClass()},
                             {USaveSystemInterface::StaticClass(), UQuestSystemInterface::StaticClass(), UOstraAISubsystem::StaticClass()});
    Config = NewObject<UObjectInvestigationConfig>(GetTransientPackage());
    Interact = NewObject<UInputAction>(Config, UInputAction::StaticClass(), FName("IA_Interact"));
    CameraMove = NewObject<UInputAction>(Config, UInputAction::StaticClass(), FName("IA_CameraMove"));
    // Camera movement and navigation carry two axes; Interact keeps the default bool type, which
    // fits the FInputActionValue(true) that tests send.
    CameraMove->ValueType = EInputActionValueType::Axis2D;
    Navigate = NewObject<UInputAction>(Config, UInputAction::StaticClass(), FName("IA_Navigate"));
    Navigate->ValueType = EInputActionValueType::Axis2D;
    Mapping = NewObject<UInputMappingContext>(Config, UInputMappingContext::StaticClass(), FName("IMC_Investigation"));
    Config->InteractAction = Interact;
    Config->CameraMoveAction = CameraMove;
    Config->NavigateAction = Navigate;
    Config->InputMappingContext = Mapping;
    Config->InvestigationPointWidgetClass = UTestPointWidget::StaticClass();
    // Components find their configuration through these class defaults, so a test can change
    // Config before a spawn to affect the new actor.
    ChangeDefaults<UVantrelWorldSettings>()->ObjectInvestigationConfig = TSoftObjectPtr<UObjectInvestigationConfig>(Config);
    Tags.InvestigationStartedFact = TAG_InvestigationTest_Started;
    Tags.AllInteractionsFinishedFact = TAG_InvestigationTest_AllDone;
    Tags.InvestigationExitFact = TAG_InvestigationTest_Exit;
    // Both object kinds get the same tags, so Fact reads the same facts whichever kind a test
    // runs.
    Config->SmallObjectConfig.InvestigationTutorialFlowTags = Tags;
    Config->BigObjectConfig.InvestigationTutorialFlowTags = Tags;
}

void FInvestigationTest::SetUp()
{
    InvestigationLog().clear();
    FWorldObjectsTest::SetUp();
    // Combat against the player stays blocked while the map-load screen is up.
    ASSERT_TRUE(WaitOutLoadingScreen(Loop));
    Player = World()->SpawnActor<AInvestigationTestPawn>();
    PC()->Possess(Player);
    // A zero control rotation gives each test the same starting view.
    PC()->SetControlRotation(FRotator());
    auto* Manager = PC()->GetLocalPlayer()->GetSubsystem<UUIManagerSubsystem>();
    Frontend = NewObject<UInvestigationTestFrontend>(GameInstance());
    Fade = NewObject<URecordingFadeOverlay>(Frontend);
    // The overlay is in place before the front end becomes active, so whoever finds the front end
    // also finds its overlay.
    Frontend->FadeOverlay = Fade;
    Manager->ActiveFrontendWidget = Frontend;
    Step(0.1f);
}

void FInvestigationTest::TearDown()
{
    // Shutting the world down can still fire recorded events, so the log is cleared after it.
    FWorldObjectsTest::TearDown();
    InvestigationLog().clear();
}

// Clears just the manager's pointer; the fixture's Frontend and Fade members keep their values.
void FInvestigationTest::RemoveFrontend() { PC()->GetLocalPlayer()->GetSubsystem<UUIManagerSubsystem>()->ActiveFrontendWidget.Reset(); }

std::vector<FInvestigationPointData> FInvestigationTest::PointsAt(const std::vector<FVector>& Locations)
{
    std::vector<FInvestigationPointData> Points;
    for (const FVector& Location : Locations)
    {
        FInvestigationPointData Point;
        // The size is read before the push, so it equals the new point's index: 0 gives A and 1
        // gives B. Letters last for 26 points.
        Point.PointName = FName(FString(1, char('A' + Points.size())));
        Point.Transform = FTransform(Location);
        Points.push_back(Point);
    }
    return Points;
}

void FInvestigationTest::Record(UInvestigationComponent* Component)
{
    // Each call makes a new listener, so recording the same component twice would log its events
    // twice.
    auto* Listener = NewObject<UInvestigationTestListener>(World());
    using L = UInvestigationTestListener;
    Component->OnInvestigationEntered.Add(TScriptDelegate<void()>::Create(Listener, "Entered", &L::Entered));
    Component->OnInvestigationLeft.Add(TScriptDelegate<void()>::Create(Listener, "Left", &L::Left));
    Component->OnInvestigationStarted.Add(TScriptDelegate<void()>::Create(Listener, "Started", &L::Started));
    Component->OnInvestigationCompleted.Add(TScriptDelegate<void()>::Create(Listener, "Completed", &L::Completed));
    Component->OnInvestigationCancelled.Add(TScriptDelegate<void()>::Create(Listener, "Cancelled", &L::Cancelled));
    Component->OnSpotInspected.Add(TScriptDelegate<void(FName)>::Create(Listener, "Spot", &L::Spot));
    // The inner lambda copies the pointer, not the text; this holds because the names passed are
    // string literals, which live as long as the program.
    const auto Native = [](const char* Name) { return [Name] { InvestigationLog().push_back(FString(Name) + " native"); }; };
    Component->OnInvestigationEnteredNative.AddLambda(Native("entered"));
    Component->OnInvestigationLeftNative.AddLambda(Native("left"));
    Component->OnInvestigationStartedNative.AddLambda(Native("started"));
    Component->OnInvestigationCompletedNative.AddLambda(Native("completed"));
    Component->OnInvestigationCancelledNative.AddLambda(Native("cancelled"));
}

int32 FInvestigationTest::Fact(const FGameplayTag& Tag) const { return Quests()->Facts->FactGetInt(Tag); }
// Looked up by the double's class, which finds it because BeforeEngineStart installed it. This one
// belongs to the world, while the quest double belongs to the game instance.
UTestAISubsystem* FInvestigationTest::AI() const { return World()->GetSubsystem<UTestAISubsystem>(); }
UTestQuestSystem* FInvestigationTest::Quests() const { return GameInstance()->GetSubsystem<UTestQuestSystem>(); }
