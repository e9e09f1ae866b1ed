// The plug-in's libraries as graphs reach them: spline following, NPC sounds, reported events, the combat fields
// and the test library's kill, and the aggression debug text.
#include "Audio/AkSoundEngine.h"
#include "Components/OVAudioComponent.h"
#include "LogicTree/OstraAITestBlueprintFunctionLibrary.h"
#include "LogicTree/OstraAITestClass.h"
#include "OstraAIPayloads.h"
#include "LogicTreeDecoratorFixture.h"
#include "OstraAIBlueprintFunctionLibrary.h"
#include "OstraAIBoardBlueprintFunctionLibrary.h"
#include "OstraAICombatBlueprintFunctionLibrary.h"
#include "OstraAIControllers.h"
#include "OstraAISettings.h"
#include "OstraAITags.h"
#include "OstraDebugCanvas.h"
#include "Audio/AkAudioType.h"
#include "Content/AssetRegistry.h"
#include "Core/Paths.h"
#include "Framework/BoxComponent.h"
#include "Framework/DebugDraw.h"
#include "Framework/SplineComponent.h"
#include "Navigation/NavigationSystem.h"
#include "Object/ClassRegistration.h"
#include "Object/Range.h"
#include "Abilities/AttributeSet.h"
#include "LogicTree/Nodes/OstraAILogicNode_Subtree.h"
#include "Tags/GameplayTagQuery.h"

#include <limits>

// Records the dynamic actions it is asked to perform.
class ULibraryTestStub : public UDecoratedStub
{
    QS_CLASS(ULibraryTestStub, UDecoratedStub)
public:
    // Keeps a copy of the whole container for each call, in call order, so a test can check how
    // often an action was asked for as well as which tags came with it. It does not pass the call
    // on to the base class.
    void PerformDynamicAction(const FGameplayTagContainer& ActionTags) override { Performed.push_back(ActionTags); }
    std::vector<FGameplayTagContainer> Performed;
};
QS_IMPLEMENT_CLASS(ULibraryTestStub, "OstraAITests")

namespace
{
class AIBlueprintLibraryTest : public LogicTreeDecoratorTest
{
public:
    // The base SetUp has to run first, because the stub changed here must already exist. The state
    // is then set by hand, so the tests start from an initialised stub without registering it.
    void SetUp() override
    {
        LogicTreeDecoratorTest::SetUp();
        Stub->StubState = UOstraAIStub::StubStateInitialized;
    }
    // A path along X from 0 to 1000 or, bent, on to (1000, 100) and back to (0, 100).
    USplineComponent* MakeSpline(bool bBent = false)
    {
        // Each call spawns its own actor to own the spline, so splines made within one test do not
        // share points. The straight path is 1000 long; the bent one is 1000 + 100 + 1000 = 2100.
        auto* Spline = NewObject<USplineComponent>(World()->SpawnActor<AActor>());
        Spline->Points = {FVector(0.0, 0.0, 0.0), FVector(1000.0, 0.0, 0.0)};
        if (bBent)
        {
            // The bent path ends at (0, 100), 100 units from its start as the crow flies but 2100
            // along the path. That lets a case tell nearness to the end apart from distance along
            // the spline.
            Spline->Points.push_back(FVector(1000.0, 100.0, 0.0));
            Spline->Points.push_back(FVector(0.0, 100.0, 0.0));
        }
        return Spline;
    }
    // Gives the fixture's one stub a pawn and then places it, so a test that calls this in a loop
    // goes on working with the same stub.
    APawn* PawnAt(const FVector& Location)
    {
        APawn* Pawn = GivePawn(Stub);
        Pawn->SetActorLocation(Location);
        return Pawn;
    }
};

TEST_F(AIBlueprintLibraryTest, SplineDistancesAreMeasuredFromTheNearestPointAndFromTheEndBackwards)
{
    USplineComponent* Spline = MakeSpline();
    const APawn* Pawn = PawnAt(FVector(100.0, 30.0, 0.0));
    // The point of the path nearest to (100, 30) is (100, 0). Forwards that is 100 along;
    // backwards it is counted from the far end, 1000 - 100 = 900. The sideways offset of 30
    // appears in neither value, only in the distance to the spline below.
    EXPECT_FLOAT_EQ(UOstraAIBlueprintFunctionLibrary::GetDistanceAlongSplineForPawn(Pawn, Spline, false), 100.0f);
    EXPECT_FLOAT_EQ(UOstraAIBlueprintFunctionLibrary::GetDistanceAlongSplineForPawn(Pawn, Spline, true), 900.0f);
    EXPECT_FLOAT_EQ(UOstraAIBlueprintFunctionLibrary::GetDistanceToSplineForPawn(Pawn, Spline), 30.0f);
    // Without a spline the two functions answer differently: the distance along is 0, while the
    // distance to it is the largest float, so a missing spline compares as farther away than a
    // real one.
    EXPECT_EQ(UOstraAIBlueprintFunctionLibrary::GetDistanceAlongSplineForPawn(Pawn, nullptr, false), 0.0f);
    EXPECT_EQ(UOstraAIBlueprintFunctionLibrary::GetDistanceToSplineForPawn(Pawn, nullptr), std::numeric_limits<float>::max());
}

// The world has no navigation: every projection fails, so a target that needs one is the zero vector.
TEST_F(AIBlueprintLibraryTest, TheMovementTargetAlongASplineTakesTheEndNearItAndTheLookAheadPointOtherwise)
{
    // One row holds the arguments of a call, then the expected target and goal distance. Current
    // is 0 in most forward rows and 1000, the spline's length, in the backward ones.
    struct FCase
    {
        const char* Name;
        FVector Pawn;
        bool bBent;
        bool bBackwards;
        float Spacing;
        float GoalRadius;
        float Current;
        bool bIgnoreNavmesh;
        FVector Target;
        float GoalDistance;
    };
    // From 100 the look-ahead gives 200, and a spacing of 150 adds to it: 100 + 100 + 150 = 350.
    // Backwards from 700 it gives 600, and the goal distance is 600 too, so it counts from the
    // spline's start in both directions. The rows that reach an end leave the navmesh in force and
    // still get a target, so an end is returned without projection. On the bent path the pawn is
    // 60 from the end in a straight line, within the radius of 70, and gets the end at 2100
    // although it stands beside the start.
    const FCase Cases[] = {
        {"ahead of the pawn", FVector(100.0, 0.0, 0.0), false, false, 0.0f, 50.0f, 0.0f, true, FVector(200.0, 0.0, 0.0), 200.0f},
        {"spacing added", FVector(100.0, 0.0, 0.0), false, false, 150.0f, 50.0f, 0.0f, true, FVector(350.0, 0.0, 0.0), 350.0f},
        {"the end within the radius of the goal", FVector(950.0, 0.0, 0.0), false, false, 0.0f, 50.0f, 0.0f, false, FVector(1000.0, 0.0, 0.0), 1000.0f},
        {"the start, backwards", FVector(100.0, 0.0, 0.0), false, true, 0.0f, 50.0f, 1000.0f, false, FVector(0.0, 0.0, 0.0), 0.0f},
        {"behind, backwards", FVector(700.0, 0.0, 0.0), false, true, 0.0f, 50.0f, 1000.0f, true, FVector(600.0, 0.0, 0.0), 600.0f},
        {"the end next to the pawn", FVector(0.0, 40.0, 0.0), true, false, 0.0f, 70.0f, 0.0f, false, FVector(0.0, 100.0, 0.0), 2100.0f},
        {"nothing projects", FVector(100.0, 0.0, 0.0), false, false, 0.0f, 50.0f, 500.0f, false, FVector::ZeroVector(), -1.0f},
    };
    for (const FCase& Case : Cases)
    {
        SCOPED_TRACE(Case.Name);
        USplineComponent* Spline = MakeSpline(Case.bBent);
        const APawn* Pawn = PawnAt(Case.Pawn);
        // No row with a target expects a negative distance, so -1 shows that the out parameter was
        // left alone. The vector cannot show this by itself: "the start, backwards" returns the
        // zero vector as a real target with distance 0, while "nothing projects" returns the same
        // vector and leaves -1.
        float GoalDistance = -1.0f;
        const FVector Target = UOstraAIBlueprintFunctionLibrary::GetMovementTargetAlongSpline(Pawn, Spline, GoalDistance, Case.bBackwards, Case.Spacing, Case.GoalRadius,
                                                                                               Case.Current, Case.bIgnoreNavmesh);
        EXPECT_NEAR(FVector::Dist(Target, Case.Target), 0.0, 0.01) << Target.X << " " << Target.Y;
        EXPECT_FLOAT_EQ(GoalDistance, Case.GoalDistance);
    }
    // A null spline behaves like a failed projection: the zero vector comes back and the distance
    // keeps the caller's value.
    float Untouched = -1.0f;
    EXPECT_EQ(UOstraAIBlueprintFunctionLibrary::GetMovementTargetAlongSpline(PawnAt(FVector::ZeroVector()), nullptr, Untouched, false, 0.0f, 50.0f, 0.0f, true),
              FVector::ZeroVector());
    EXPECT_EQ(Untouched, -1.0f);
}

// The switch shows the offered point as a sphere only at exactly 1.
TEST_F(AIBlueprintLibraryTest, TheSplineMovementSwitchShowsTheOfferedPointOnlyAtOne)
{
    USplineComponent* Spline = MakeSpline();
    const APawn* Pawn = PawnAt(FVector(100.0, 0.0, 0.0));
    // The value that draws comes last. Shapes recorded for 0 or 2 would be caught in their own
    // pass, and the count of exactly one at 1 also shows that nothing was left from the earlier
    // passes.
    for (const int32 Switch : {0, 2, 1})
    {
        FConsoleManager::Get().ProcessLine(QS::Printf("ov.ai.SplineMovement %d", Switch));
        float GoalDistance = 0.0f;
        // The returned target is not needed here; the call is made for the sphere it may draw. The
        // pawn at 100 is offered the point at 200, which is where the sphere must be centred.
        UOstraAIBlueprintFunctionLibrary::GetMovementTargetAlongSpline(Pawn, Spline, GoalDistance, false, 0.0f, 50.0f, 0.0f, true);
        const std::vector<FDebugSphere> Spheres = GetRecordedDebugShapes<FDebugSphere>(World());
        if (Switch != 1)
        {
            EXPECT_TRUE(Spheres.empty()) << Switch;
            continue;
        }
        ASSERT_EQ(Spheres.size(), 1u);
        EXPECT_NEAR(FVector::Dist(Spheres[0].Center, FVector(200.0, 0.0, 0.0)), 0.0, 0.01);
    }
    // The console variable outlives the test, so it is put back to 0; otherwise later tests in the
    // same process would draw spheres as well.
    FConsoleManager::Get().ProcessLine("ov.ai.SplineMovement 0");
}

// On a floor under the spline the look-ahead points project: forwards the second of them is taken, backwards the
// first.
TEST_F(AIBlueprintLibraryTest, OnTheNavigationTheLookAheadTargetIsTheSecondPointForwardsAndTheFirstBackwards)
{
    auto* Floor = Cast<UBoxComponent>(World()->SpawnActor<AActor>()->AddComponentByClass(UBoxComponent::StaticClass()));
    // The extents are half sizes: the box covers X from -200 to 1200, 200 beyond each end of the
    // spline, and Y from -300 to 300. With its centre at Z -50 its top lies at Z 0, the height of
    // the spline.
    Floor->SetBoxExtent(FVector(700.0, 300.0, 50.0));
    Floor->SetWorldTransform(FTransform(FQuat(), FVector(500.0, 0.0, -50.0)));
    UNavigationSystemV1* Navigation = UNavigationSystemV1::GetCurrent(World());
    ASSERT_NE(Navigation, nullptr);
    // The build reads the floor, so it must follow the placing of the box. Without ready
    // navigation data the projections would fail and the calls below would leave the distance
    // untouched, hence the assertion before them.
    Navigation->Build();
    ASSERT_NE(Navigation->GetReadyNavData(), nullptr);

    USplineComponent* Spline = MakeSpline();
    float GoalDistance = -1.0f;
    // From 100 the look-ahead points lie at 200 and 300. The first is what the call gives when it
    // ignores the navmesh; with the navmesh in force the second is taken, so both distance and X
    // are 300.
    FVector Target = UOstraAIBlueprintFunctionLibrary::GetMovementTargetAlongSpline(PawnAt(FVector(100.0, 0.0, 0.0)), Spline, GoalDistance, false, 0.0f, 50.0f, 0.0f, false);
    EXPECT_FLOAT_EQ(GoalDistance, 300.0f);
    // The target is a point projected onto the navigation, so it gets a tolerance of one unit,
    // while the goal distance is checked as a float value along the spline. Z is not compared.
    EXPECT_NEAR(Target.X, 300.0, 1.0);
    EXPECT_NEAR(Target.Y, 0.0, 1.0);

    // Backwards from 700 the first point, 600, is taken. GoalDistance still holds 300 from the
    // forward call, so the check also proves that it was written again.
    Target = UOstraAIBlueprintFunctionLibrary::GetMovementTargetAlongSpline(PawnAt(FVector(700.0, 0.0, 0.0)), Spline, GoalDistance, true, 0.0f, 50.0f, 1000.0f, false);
    EXPECT_FLOAT_EQ(GoalDistance, 600.0f);
    EXPECT_NEAR(Target.X, 600.0, 1.0);
}

TEST_F(AIBlueprintLibraryTest, AnNPCSoundPlaysOnThePawnsEmitterAndWithoutOneOnlyWarns)
{
    // The content root has to be set before a sound is asked for, because the default sound
    // configuration is a soft path that is looked up below that root.
    FAssetRegistry::Get().SetContentRoot(FPaths::SourceRoot() + "/Plugins/OstraAI/Source/OstraAI/Tests/Content");
    GetMutableDefault<UOstraAISettings>()->DefaultSoundConfig = FSoftObjectPath("/Game/AI/Sound/DA_DefaultSounds.DA_DefaultSounds");
    Stub->UseDefinition(Definition);
    APawn* Pawn = PawnAt(FVector::ZeroVector());

    // The pawn has no audio component yet. The tag is the same as in the later calls, so the
    // missing emitter is the one thing that turns the sound into a warning.
    UOstraAIBlueprintFunctionLibrary::PlaySoundByTagForActor(Pawn, TAG_OstraAI_Action_Move);
    EXPECT_EQ(Lines, std::vector<FString>{"No UOVAudioComponent found for the character - there will be no sound"});

    auto* Emitter = NewObject<UOVAudioComponent>(Pawn);
    // Creating the component with the pawn as outer is not enough for this test; adding it to the
    // owned components is what lets the actor form find it.
    Pawn->AddOwnedComponent(Emitter);
    UOstraAIBlueprintFunctionLibrary::PlaySoundByTagForActor(Pawn, TAG_OstraAI_Action_Move);
    // An assertion, not an expectation, because the next line reads element 0 and would run past
    // an empty list.
    ASSERT_EQ(FAkAudioDevice::Get()->GetEventsPostedOn(Emitter).size(), 1u);
    EXPECT_EQ(FAkAudioDevice::Get()->GetEventsPostedOn(Emitter)[0]->GetName(), "AE_Bark");
    UOstraAIBlueprintFunctionLibrary::PlaySoundByTagForActor(World()->SpawnActor<AActor>(), TAG_OstraAI_Action_Move);
    EXPECT_EQ(FAkAudioDevice::Get()->GetEventsPostedOn(Emitter).size(), 1u) << "an actor that is no pawn plays nothing";

    // The given emitter plays the pawn's sound; without an emitter or a pawn this form does nothing and says nothing.
    auto* Given = NewObject<UOVAudioComponent>(Pawn);
    // Given was not added to the pawn's owned components, so an event on it can come only from the
    // argument. The pawn is still needed, since it decides which sound is played.
    UOstraAIBlueprintFunctionLibrary::PlaySoundByTagForOVAudio(Pawn, Given, TAG_OstraAI_Action_Move);
    ASSERT_EQ(FAkAudioDevice::Get()->GetEventsPostedOn(Given).size(), 1u);
    EXPECT_EQ(FAkAudioDevice::Get()->GetEventsPostedOn(Given)[0]->GetName(), "AE_Bark");
    UOstraAIBlueprintFunctionLibrary::PlaySoundByTagForOVAudio(World()->SpawnActor<AActor>(), Given, TAG_OstraAI_Action_Move);
    UOstraAIBlueprintFunctionLibrary::PlaySoundByTagForOVAudio(Pawn, nullptr, TAG_OstraAI_Action_Move);
    // The counts add up over the test: one event from the valid call, none from the actor that is
    // no pawn or from the null emitter.
    EXPECT_EQ(FAkAudioDevice::Get()->GetEventsPostedOn(Given).size(), 1u);
    EXPECT_EQ(Lines.size(), 1u) << "only the pawn without an emitter warned";

    // The settings default object and the asset registry are shared by the whole process, so both
    // changes are undone before the test ends.
    GetMutableDefault<UOstraAISettings>()->DefaultSoundConfig = TSoftObjectPtr<UOstraAINPCSoundConfig>();
    FAssetRegistry::Get().ClearContentRoot();
}

TEST_F(AIBlueprintLibraryTest, TheGeneralReadsGiveTheirNeutralAnswerWithoutInputAndAQueryItsUsersDescriptionFirst)
{
    EXPECT_EQ(UOstraAIBlueprintFunctionLibrary::GetGameTimeSecondsFromActor(nullptr), 0.0f);
    // Moves the world's clock off zero, so the next check cannot be met by the neutral answer of 0
    // that a null actor gets.
    World()->Tick(ELevelTick::LEVELTICK_All, 0.25f);
    EXPECT_FLOAT_EQ(UOstraAIBlueprintFunctionLibrary::GetGameTimeSecondsFromActor(World()->SpawnActor<AActor>()), float(World()->GetTimeSeconds()));
    EXPECT_EQ(UOstraAIBlueprintFunctionLibrary::GetMontageRateScale(nullptr), 0.0f);
    EXPECT_EQ(UOstraAIBlueprintFunctionLibrary::GetGameplayAttributeName(FGameplayAttribute()), "");

    const auto Expression = FGameplayTagQueryExpression().AnyTagsMatch().AddTag(TAG_OstraAI_Action_Move);
    const FGameplayTagQuery Automatic = FGameplayTagQuery::BuildQuery(Expression);
    // The automatic description must not be empty, or the comparison that follows could succeed
    // with two empty strings.
    ASSERT_FALSE(Automatic.GetAutoDescription().empty());
    EXPECT_EQ(UOstraAIBlueprintFunctionLibrary::GetTagQueryDescription(Automatic), Automatic.GetAutoDescription());
    // The same expression with a description of its own: the user's text wins over the automatic
    // one, which serves as the fallback.
    EXPECT_EQ(UOstraAIBlueprintFunctionLibrary::GetTagQueryDescription(FGameplayTagQuery::BuildQuery(Expression, "Moving")), "Moving");

    FOstraAINodeReference Reference;
    Reference.LinkedAlias = FName("Flee");
    EXPECT_EQ(UOstraAIBlueprintFunctionLibrary::GetLinkedAliasName(Reference), FName("Flee"));
}

TEST_F(AIBlueprintLibraryTest, AReportedEventIsQueuedOnlyWhileTheAIIsOn)
{
    FOstraAIEvent Event;
    Event.EventTag = TAG_OstraAI_Event_AttackHit;
    UOstraAIBlueprintFunctionLibrary::ReportEvent(Event);
    EXPECT_EQ(Sent, std::vector<FString>{"OstraAI.Event.AttackHit"});
    // The first switch turns the AI off and the second stays as it was. The count is read after
    // switching on again, so an event that was held back and sent at that moment would fail the
    // test: it is dropped, not postponed. Switching back on also leaves the state as later tests
    // expect it.
    SetSwitches(0, 1);
    UOstraAIBlueprintFunctionLibrary::ReportEvent(Event);
    SetSwitches(1, 1);
    EXPECT_EQ(Sent.size(), 1u);
}

TEST_F(AIBlueprintLibraryTest, TheCombatFieldsAreReadAndWrittenOnTheBoardAndRangesKeepTheirBoundTypes)
{
    EXPECT_FALSE(UOstraAICombatBlueprintFunctionLibrary::BP_IsAttackSelected(Stub));
    // An attack counts as selected as soon as the selected attack carries an action tag; nothing
    // else is filled in here.
    Board()->Combat.SelectedAttack.ActionTag = TAG_OstraAI_Action_Attack_Melee;
    EXPECT_TRUE(UOstraAICombatBlueprintFunctionLibrary::BP_IsAttackSelected(Stub));
    // Written through the combat library and read through the board library, which shows that both
    // reach the same field.
    UOstraAICombatBlueprintFunctionLibrary::BP_ReadyForFinisher(Stub, true);
    EXPECT_TRUE(UOstraAIBoardBlueprintFunctionLibrary::GetIsReadyForFinisher(Stub));
    // The same questions were just answered with true for the stub, so the false for null is an
    // answer of its own and not the state of a fresh board.
    EXPECT_FALSE(UOstraAICombatBlueprintFunctionLibrary::BP_IsAttackSelected(nullptr));
    EXPECT_FALSE(UOstraAIBoardBlueprintFunctionLibrary::GetIsReadyForFinisher(nullptr));


    // Closed is 1 to 2 with both ends included; HalfOpen starts just above 1 and has no upper end.
    // The value 1 is therefore inside the first and outside the second, and 1.0e9 is inside the
    // second.
    const FFloatRange Closed{FFloatRangeBound::Inclusive(1.0f), FFloatRangeBound::Inclusive(2.0f)};
    const FFloatRange HalfOpen{FFloatRangeBound::Exclusive(1.0f), FFloatRangeBound::Open()};
    EXPECT_TRUE(UOstraAICombatBlueprintFunctionLibrary::BP_IsValueInFloatRange(1.0f, Closed));
    EXPECT_TRUE(UOstraAICombatBlueprintFunctionLibrary::BP_IsValueInFloatRange(2.0f, Closed));
    EXPECT_FALSE(UOstraAICombatBlueprintFunctionLibrary::BP_IsValueInFloatRange(1.0f, HalfOpen));
    EXPECT_TRUE(UOstraAICombatBlueprintFunctionLibrary::BP_IsValueInFloatRange(1.0e9f, HalfOpen));
}

TEST_F(AIBlueprintLibraryTest, KillingAnAgentPerformsItsDeathActionOnce)
{
    // The victim is made directly and not by the fixture, so its state is not initialised and the
    // first kill must do nothing.
    auto* Victim = NewObject<ULibraryTestStub>(World(), ULibraryTestStub::StaticClass(), FName("Victim"));
    UOstraAITestBlueprintFunctionLibrary::Test_KillStub(Victim);
    EXPECT_TRUE(Victim->Performed.empty()) << "not initialised";
    Victim->StubState = UOstraAIStub::StubStateInitialized;
    UOstraAITestBlueprintFunctionLibrary::Test_KillStub(Victim);
    ASSERT_EQ(Victim->Performed.size(), 1u);
    // Compared as a whole container: the death action must come with this one tag and no others.
    EXPECT_EQ(Victim->Performed[0], FGameplayTagContainer(TAG_OstraAI_Action_Reaction_Died));
    // There is nothing to check afterwards; the call passes if it returns without a crash.
    UOstraAITestBlueprintFunctionLibrary::Test_KillStub(nullptr);
}

// Content names the payload struct by name and its parameters in the bag's form.
TEST_F(AIBlueprintLibraryTest, TheTestActorsStructReferenceIsReadFromContentAndMakesItsStructWithTheParameters)
{
    auto* Actor = World()->SpawnActor<AOstraAITestClass>();
    EXPECT_FALSE(Actor->StructReference.IsValid());
    EXPECT_FALSE(Actor->BlueprintReference.IsValid());
    FPropertyImportContext Context;
    // The import resolves the struct's name to its type and keeps the parameters as a list of
    // name, type and value. A failure stops the test and prints the error from the context, as the
    // checks below need the imported value.
    ASSERT_TRUE(ImportPropertiesFromJsonText(AOstraAITestClass::StaticClass(), Actor, R"({"StructReference": {"LinkedContainer": "FOstraAI_CombatStopped_Payload",
        "Parameters": [{"Name": "bShouldSwitchToIdlePhase", "Type": "Bool", "Value": true}]}})",
                                             Context))
        << Context.Error;
    EXPECT_EQ(Actor->StructReference.LinkedContainer, FOstraAI_CombatStopped_Payload::StaticStruct());
    const FInstancedStruct Made = Actor->StructReference.MakeInstance();
    // GetPtr gives null when the instance holds another type. It is asserted first because Get on
    // the next line requires the type to match.
    ASSERT_NE(Made.GetPtr<FOstraAI_CombatStopped_Payload>(), nullptr);
    EXPECT_TRUE(Made.Get<FOstraAI_CombatStopped_Payload>().bShouldSwitchToIdlePhase);

    FPropertyImportContext Bad;
    // An unknown struct name makes the import fail, and the reference keeps the struct it had
    // before instead of being cleared. The separate context keeps this expected error away from
    // the first import.
    EXPECT_FALSE(ImportPropertiesFromJsonText(AOstraAITestClass::StaticClass(), Actor, R"({"StructReference": {"LinkedContainer": "FNoSuchPayload"}})", Bad));
    EXPECT_EQ(Actor->StructReference.LinkedContainer, FOstraAI_CombatStopped_Payload::StaticStruct());
}

TEST_F(AIBlueprintLibraryTest, TheAggressionDebugTextNamesTargetForcedTargetAttackersAndHostilesAndIsDrawnOnlyWhenAsked)
{
    UDecoratedStub* Enemy = MakeDecoratedStub(20);
    UDecoratedStub* Other = MakeDecoratedStub(21);
    // Without a target the line is still there, with None and a score of 0.00, whereas the line
    // for a forced target is left out altogether.
    EXPECT_EQ(UOstraAIAggressionController::GetAggressionDebugText(*Stub), "Target: None (0.00)\nAttackers: 0\nHostiles: 0\n");

    Board()->SetCombatTarget(Enemy);
    Board()->TargetScore = 12.5;
    Board()->SetForcedTarget(Enemy, 5.0f);
    // Both agents are entered as attackers, but the text lists one hostile: being an attacker does
    // not make Other hostile. No time passes after the target is forced, so the full 5.0 seconds
    // remain.
    Board()->Aggression.AddAttacker(Enemy);
    Board()->Aggression.AddAttacker(Other);
    EXPECT_EQ(UOstraAIAggressionController::GetAggressionDebugText(*Stub),
              "Target: Decorated20 (12.50)\nForced: Decorated20 (5.0 s)\nAttackers: 2 Decorated20, Decorated21\nHostiles: 1 Decorated20\n");

    Stub->UseDefinition(Definition);
    // The controller draws for stubs the AI knows, so the stub gets its definition and is
    // registered before the first drawing.
    AI()->RegisterStub(Stub);
    const FOstraDebugCanvasView View{FVector(-500.0, 0.0, 0.0), FRotator(), 90.0f};
    // The hidden and the shown canvas use the same stub and view, so the setting switched between
    // them is the one difference that can explain the missing lines.
    FOstraDebugCanvas Hidden(800.0f, 600.0f, 1.0f, View);
    AI()->GetAggressionController()->DrawAggressionDebug(Hidden);
    EXPECT_TRUE(Hidden.GetDrawnLines().empty());

    GetMutableDefault<UOstraAISettings>()->Aggression.bShowAggressionDebug = true;
    FOstraDebugCanvas Shown(800.0f, 600.0f, 1.0f, View);
    AI()->GetAggressionController()->DrawAggressionDebug(Shown);
    // Switched off straight after drawing and ahead of the assertions: a failing ASSERT leaves the
    // test at once and would otherwise keep the setting on for later tests.
    GetMutableDefault<UOstraAISettings>()->Aggression.bShowAggressionDebug = false;
    const std::vector<FString> Drawn = Shown.GetDrawnLines();
    ASSERT_FALSE(Drawn.empty());
    // The text is drawn line by line, so the first drawn line is the first line of the debug text
    // without its line break.
    EXPECT_EQ(Drawn.front(), "Target: Decorated20 (12.50)");
}
} // namespace
