// Perception of AI controllers: sight by radius, lose radius, angle and line of sight within the trace budget,
// hearing of reported noises, ageing and forgetting, what configuring and enabling senses does, and pawn sensing.
#include "AllocationCounter.h"
#include "AI/AIController.h"
#include "AI/Perception/AIPerceptionComponent.h"
#include "AI/Perception/AIPerceptionSystem.h"
#include "AI/Perception/AISenseConfig.h"
#include "AI/Perception/AISense_Hearing.h"
#include "AI/Perception/AISense_Sight.h"
#include "AI/Perception/PawnSensingComponent.h"
#include "Content/AssetRegistry.h"
#include "Content/ContentLoader.h"
#include "Core/Paths.h"
#include "EngineTestFixture.h"
#include "Framework/BoxComponent.h"
#include "Framework/CapsuleComponent.h"
#include "Framework/Pawn.h"

#include <gmock/gmock.h>

#include <cmath>

// A game's hearing class that takes every made noise for itself, while a test asks it to (else the engine's handler
// stays installed for the other tests of this binary).
class UInterceptingHearing : public UAISense_Hearing
{
    // The macro names the base as well, which lets this type count as a hearing class where
    // registered classes are looked through; QS_IMPLEMENT_CLASS below is its other half.
    QS_CLASS(UInterceptingHearing, UAISense_Hearing)
public:
    // The flag is read when a handler is installed, not when a noise is made. Changing bIntercept
    // therefore has no effect until InstallMakeNoiseDelegate runs again, which is why the test
    // below pairs the two each time.
    void RegisterMakeNoiseDelegate() override
    {
        if (!bIntercept)
        {
            UAISense_Hearing::RegisterMakeNoiseDelegate();
            return;
        }
        // The lambda captures nothing and writes to a static list, so the installed handler does
        // not depend on any object staying alive. Loudness, location and range are dropped, as the
        // test compares only who made the noise and its tag.
        AActor::SetMakeNoiseDelegate(FMakeNoiseDelegate::CreateLambda(
            [](AActor* Maker, float, APawn* Instigator, const FVector&, float, FName Tag) { Intercepted.push_back({Maker, Instigator, Tag}); }));
    }
    struct FIntercepted
    {
        // Plain pointers, compared for identity while the test's world still exists. They keep no
        // actor alive.
        AActor* Maker;
        APawn* Instigator;
        FName Tag;
    };
    // Static, because the test has no instance to set it on. It keeps its value from one test to
    // the next, so whoever sets it must set it back.
    static inline bool bIntercept = false;
    // Nothing in the class empties this list; a test clears it before it starts to intercept.
    static inline std::vector<FIntercepted> Intercepted;
};
QS_IMPLEMENT_CLASS(UInterceptingHearing, "PlatformAITests")

class AIPerceptionTest : public FEngineTest
{
protected:
    // Each test starts with one listener at the origin and one target 1000 straight ahead, which
    // the default sight config sees on the first tick.
    void SetUp() override
    {
        // The base comes first, since the lines below already need World().
        FEngineTest::SetUp();
        System = UAIPerceptionSystem::GetCurrent(World());
        ASSERT_NE(System, nullptr);
        Listener = AddListener(FVector(0, 0, 100));
        Target = SpawnPawn(FVector(1000, 0, 100));
    }
    // A pawn of a capsule without movement of its own, so that it stays where the test puts it.
    APawn* SpawnPawn(const FVector& Location)
    {
        auto* Pawn = World()->SpawnActor<APawn>();
        auto* Capsule = Cast<UCapsuleComponent>(Pawn->AddComponentByClass(UCapsuleComponent::StaticClass()));
        Capsule->SetCapsuleSize(34.0f, 88.0f);
        // The capsule becomes the root before the actor is placed, so that the location set next
        // is the capsule's.
        Pawn->SetRootComponent(Capsule);
        Pawn->SetActorLocation(Location);
        return Pawn;
    }
    // A pawn at the location facing +X, its controller with a perception component that sees with the defaults.
    UAIPerceptionComponent* AddListener(const FVector& Location)
    {
        // Each call points Sight at the config of the listener it adds, while Listener is assigned
        // only in SetUp. After a second call Sight and Listener belong to different components.
        APawn* Pawn = SpawnPawn(Location);
        auto* Controller = Cast<AAIController>(World()->SpawnActor(AAIController::StaticClass(), FTransform()));
        Controller->Possess(Pawn);
        Controller->SetControlRotation(FRotator(0, 0, 0));
        auto* Perception = Cast<UAIPerceptionComponent>(Controller->AddComponentByClass(UAIPerceptionComponent::StaticClass()));
        Sight = NewObject<UAISenseConfig_Sight>(Perception);
        Perception->ConfigureSense(*Sight);
        // The listener is recorded with each event, because several components in one world report
        // into the same list.
        Perception->OnTargetPerceptionUpdated.AddLambda([this, Perception](AActor* Actor, const FAIStimulus& Stimulus) {
            Events.push_back({Perception, Actor, Stimulus.WasSuccessfullySensed() ? "sensed" : "lost"});
        });
        Perception->OnTargetPerceptionForgotten.AddLambda([this, Perception](AActor* Actor) { Events.push_back({Perception, Actor, "forgotten"}); });
        return Perception;
    }
    // One frame is 0.1 s unless told otherwise. Tests count time in frames, so Tick(19) stands for
    // 1.9 s.
    void Tick(int32 Frames = 1, float Delta = 0.1f)
    {
        for (int32 Frame = 0; Frame < Frames; ++Frame)
        {
            World()->Tick(ELevelTick::LEVELTICK_All, Delta);
        }
    }
    // Asks the fixture's first listener for what it sees now. An actor it has lost but still
    // remembers is not in this list, though GetKnownPerceivedActors still gives it.
    bool Sees(const AActor* Actor) const
    {
        std::vector<AActor*> Seen;
        Listener->GetCurrentlyPerceivedActors(UAISense_Sight::StaticClass(), Seen);
        return std::find(Seen.begin(), Seen.end(), Actor) != Seen.end();
    }
    // Keeps the order in which the events came and leaves out those of other listeners and other
    // actors, such as the listeners' own pawns.
    std::vector<FString> EventsOf(const AActor* Actor) const
    {
        std::vector<FString> Out;
        for (const FEvent& Event : Events)
        {
            if (Event.Actor == Actor && Event.Listener == Listener)
            {
                Out.push_back(Event.What);
            }
        }
        return Out;
    }

    // One call of a perception delegate, with What being "sensed", "lost" or "forgotten".
    struct FEvent
    {
        UAIPerceptionComponent* Listener;
        AActor* Actor;
        FString What;
    };
    UAIPerceptionSystem* System = nullptr;
    UAIPerceptionComponent* Listener = nullptr;
    // The config of the listener added last. The component uses this very object, so a test can
    // change a value here after ConfigureSense and see the effect.
    UAISenseConfig_Sight* Sight = nullptr;
    APawn* Target = nullptr;
    // Grows through the whole test. A test that wants only its later events must clear it itself.
    std::vector<FEvent> Events;
};

TEST_F(AIPerceptionTest, SightSeesWithinRadiusAngleAndLineOfSight)
{
    struct FCase
    {
        const char* Name;
        FVector Location;
        bool bSeen;
    };
    // A point 1000 from the origin in the horizontal plane, turned by Degrees from +X and at the
    // listener's height. For 89 degrees it is about (17, 1000, 100), well inside the radius, so
    // only the angle decides.
    const auto Off = [](double Degrees) { return FVector(std::cos(Degrees * M_PI / 180.0) * 1000.0, std::sin(Degrees * M_PI / 180.0) * 1000.0, 100.0); };
    // The cases lie in pairs on either side of a limit: the default sight radius falls between
    // 2900 and 3100, the half angle of view between 89 and 91 degrees.
    const FCase Cases[] = {
        {"2900 ahead", FVector(2900, 0, 100), true},
        {"3100 ahead", FVector(3100, 0, 100), false},
        {"89 degrees off", Off(89.0), true},
        {"91 degrees off", Off(91.0), false},
    };
    for (const FCase& Case : Cases)
    {
        // Without forgetting, the case before would decide this one: after 2900 was seen, 3100
        // would still count as seen, as the lose radius applies to an actor already in sight.
        Listener->ForgetAll();
        Target->SetActorLocation(Case.Location);
        Tick();
        EXPECT_EQ(Sees(Target), Case.bSeen) << Case.Name;
    }

    // Once seen it stays seen up to the lose radius.
    Listener->ForgetAll();
    // Drops the events of the cases above, so that the list at the end of this part holds one
    // sighting and one loss.
    Events.clear();
    Target->SetActorLocation(FVector(2900, 0, 100));
    Tick();
    // Beyond the radius at which an unseen actor is noticed, but within the larger one at which a
    // seen actor is lost.
    Target->SetActorLocation(FVector(3400, 0, 100));
    Tick();
    EXPECT_TRUE(Sees(Target)) << "3400, seen before";
    Target->SetActorLocation(FVector(3600, 0, 100));
    Tick();
    EXPECT_FALSE(Sees(Target)) << "beyond the lose radius";
    // Three updates give two events: staying in sight at 3400 is not reported as a second
    // "sensed".
    EXPECT_THAT(EventsOf(Target), testing::ElementsAre("sensed", "lost"));

    // A box between them hides it.
    Listener->ForgetAll();
    Target->SetActorLocation(FVector(1000, 0, 100));
    auto* Box = Cast<UBoxComponent>(World()->SpawnActor<AActor>()->AddComponentByClass(UBoxComponent::StaticClass()));
    // Extents are half sizes: the box spans X 490 to 510, Y -200 to 200 and Z -100 to 300, so the
    // straight line at height 100 runs through it.
    Box->SetBoxExtent(FVector(10, 200, 200));
    // The component is placed itself, as its actor was given no root to be moved by.
    Box->SetWorldTransform(FTransform(FQuat(), FVector(500, 0, 100)));
    Tick();
    EXPECT_FALSE(Sees(Target)) << "behind the box";
}

TEST_F(AIPerceptionTest, ActorsAttachedToEitherPawnHideNothing)
{
    // A board across the line of sight, attached to the pawn given.
    const auto AttachBoard = [this](APawn* Pawn, double X) {
        AActor* Board = World()->SpawnActor<AActor>();
        auto* Box = Cast<UBoxComponent>(Board->AddComponentByClass(UBoxComponent::StaticClass()));
        // Half sizes again: 10 thick, 120 wide and 240 high, enough to cover the line between the
        // two pawns.
        Box->SetBoxExtent(FVector(5, 60, 120));
        Board->SetRootComponent(Box);
        Board->SetActorLocation(FVector(X, 0, 100));
        Board->AttachToActor(Pawn, true);
        return Board;
    };
    // The boards stand at 55 to 65 and at 935 to 945, outside both capsules, whose radius is 34.
    // Each would therefore cut the line if attachment did not exempt it.
    AActor* Own = AttachBoard(Listener->GetListenerPawn(), 60.0);
    AttachBoard(Target, 940.0);
    // With 0 the trace budget does not spread the pairs over several updates, so one tick is
    // enough for each check.
    System->MaxSightTracesPerFrame = 0;
    Tick();
    EXPECT_TRUE(Sees(Target));
    // The board stays where it stood, so the only change is whose it is. The target's own board is
    // still attached and still hides nothing.
    Own->DetachFromActor();
    Tick();
    EXPECT_FALSE(Sees(Target)) << "a board no longer the listener's hides the target";
}

TEST_F(AIPerceptionTest, ALostPawnIsForgottenAfterItsMaxAgeOnce)
{
    // Set on the config already in use; the ageing below follows the new value.
    Sight->MaxAge = 2.0f;
    Tick();
    ASSERT_TRUE(Sees(Target));
    Target->SetActorLocation(FVector(5000, 0, 100));
    Tick();
    EXPECT_THAT(EventsOf(Target), testing::ElementsAre("sensed", "lost"));
    // 19 frames bring the age to 1.9 s. The next step takes two frames, to 2.1 s, so that the
    // rounding of many additions of 0.1 cannot decide the result.
    Tick(19);
    EXPECT_THAT(EventsOf(Target), testing::ElementsAre("sensed", "lost")) << "1.9 s after";
    Tick(2);
    EXPECT_THAT(EventsOf(Target), testing::ElementsAre("sensed", "lost", "forgotten"));
    // A further second shows that the forgotten event is raised once, not on each update past the
    // limit.
    Tick(10);
    EXPECT_EQ(EventsOf(Target).size(), 3u) << "nothing after it is forgotten";
    std::vector<AActor*> Known;
    // No sense is named here, so the actor must not be known through any of them.
    Listener->GetKnownPerceivedActors(nullptr, Known);
    EXPECT_THAT(Known, testing::Not(testing::Contains(Target)));

    // MaxAge 0: kept for ever.
    Sight->MaxAge = 0.0f;
    Target->SetActorLocation(FVector(1000, 0, 100));
    Tick();
    Target->SetActorLocation(FVector(5000, 0, 100));
    // Moving the target changes nothing by itself. What a listener sees is worked out in an
    // update, so it still counts as seen until the next tick.
    EXPECT_TRUE(Sees(Target));
    // Ten seconds, five times the age that was enough to forget it above. Afterwards the target is
    // still known but no longer seen.
    Tick(100);
    Listener->GetKnownPerceivedActors(UAISense_Sight::StaticClass(), Known);
    EXPECT_THAT(Known, testing::Contains(Target));
    EXPECT_FALSE(Sees(Target));
}

TEST_F(AIPerceptionTest, ADeactivatedPerceptionHearsNoNewsUntilActivatedAgain)
{
    Tick();
    ASSERT_TRUE(Sees(Target));
    Listener->Deactivate();
    Target->SetActorLocation(FVector(5000, 0, 100));
    // Three updates pass with the target far out of range, so a loss would have been reported had
    // the component been active.
    Tick(3);
    EXPECT_THAT(EventsOf(Target), testing::ElementsAre("sensed")) << "nothing while inactive";
    EXPECT_TRUE(Sees(Target)) << "what it knew stays";
    Listener->Activate();
    // The target has not moved since, so the loss reported now is the one that was held back while
    // the component was inactive.
    Tick();
    EXPECT_THAT(EventsOf(Target), testing::ElementsAre("sensed", "lost"));
}

TEST_F(AIPerceptionTest, ConfiguringEnablingAndForgetting)
{
    auto* Second = NewObject<UAISenseConfig_Sight>(Listener);
    Second->SightRadius = 500.0f;
    // A component holds one config for each sense. Giving a second sight config takes the place of
    // the first instead of adding to it.
    Listener->ConfigureSense(*Second);
    EXPECT_EQ(Listener->GetSensesConfig().size(), 1u) << "the same sense's config is replaced";
    // Compares the pointers: the object given is the one kept, not a copy.
    EXPECT_EQ(Listener->GetSenseConfig(UAISense_Sight::StaticClass()), Second);
    Tick();
    EXPECT_FALSE(Sees(Target)) << "1000 is beyond the new radius";
    Listener->ConfigureSense(*Sight);

    Tick();
    ASSERT_TRUE(Sees(Target));
    // The knowledge goes in this call, not at the next update, so the check below runs without a
    // tick in between.
    Listener->SetSenseEnabled(UAISense_Sight::StaticClass(), false);
    std::vector<AActor*> Known;
    Listener->GetKnownPerceivedActors(nullptr, Known);
    EXPECT_THAT(Known, testing::IsEmpty()) << "forgotten at once";
    Tick(3);
    EXPECT_FALSE(Sees(Target));
    // The config stays through the disabling: nothing is configured again, and the target at 1000
    // is seen on the next update.
    Listener->SetSenseEnabled(UAISense_Sight::StaticClass(), true);
    Tick();
    EXPECT_TRUE(Sees(Target));

    Listener->ForgetAll();
    Listener->GetKnownPerceivedActors(nullptr, Known);
    EXPECT_THAT(Known, testing::IsEmpty());
}

TEST_F(AIPerceptionTest, HearingHearsNoisesWithinRangeTimesLoudnessAndTheirOwnRange)
{
    auto* Hearing = NewObject<UAISenseConfig_Hearing>(Listener);
    Listener->ConfigureSense(*Hearing);
    // Leaves hearing as the only sense at work, since the target stands in plain sight of the
    // listener throughout.
    Listener->SetSenseEnabled(UAISense_Sight::StaticClass(), false);
    struct FCase
    {
        double Distance;
        float Loudness;
        float Range;
        bool bHeard;
    };
    // The default hearing range lies between 2900 and 3100 and scales with loudness: at 0.5 a
    // noise is heard at 1400 and not at 1600. A range of the noise's own limits it further, here
    // to 1000; 0 means it has none.
    const FCase Cases[] = {{2900, 1.0f, 0.0f, true}, {3100, 1.0f, 0.0f, false}, {1400, 0.5f, 0.0f, true}, {1600, 0.5f, 0.0f, false},
                           {900, 1.0f, 1000.0f, true}, {1100, 1.0f, 1000.0f, false}};
    for (const FCase& Case : Cases)
    {
        Listener->ForgetAll();
        // The noise lies along +Y while the target stays 1000 ahead. The distance that counts is
        // the one to the noise, not to its instigator, and the listener's facing plays no part.
        UAISense_Hearing::ReportNoiseEvent(World(), FVector(0, Case.Distance, 100), Case.Loudness, Target, Case.Range);
        Tick();
        std::vector<AActor*> Heard;
        Listener->GetKnownPerceivedActors(UAISense_Hearing::StaticClass(), Heard);
        EXPECT_EQ(Heard.size(), Case.bHeard ? 1u : 0u) << Case.Distance << " loudness " << Case.Loudness << " range " << Case.Range;
    }
}

TEST_F(AIPerceptionTest, MadeNoisesReachHearingThroughTheEnginesHandler)
{
    Listener->ConfigureSense(*NewObject<UAISenseConfig_Hearing>(Listener));
    Listener->SetSenseEnabled(UAISense_Sight::StaticClass(), false);
    AActor* Prop = World()->SpawnActor<AActor>();
    const auto Heard = [this] {
        std::vector<AActor*> Out;
        Listener->GetKnownPerceivedActors(UAISense_Hearing::StaticClass(), Out);
        return Out;
    };
    // The record of reported noises is static and outlives a tick, so it is emptied before each
    // noise. What it holds afterwards is exactly what Make caused.
    const auto Made = [&](auto&& Make) {
        Listener->ForgetAll();
        UAISense_Hearing::ClearReportedEvents();
        Make();
        Tick();
    };

    // A pawn is its own instigator and makes its noise where it stands unless told.
    Made([&] { Target->MakeNoise(); });
    ASSERT_EQ(UAISense_Hearing::GetReportedEvents().size(), 1u);
    EXPECT_EQ(UAISense_Hearing::GetReportedEvents()[0].Instigator.Get(), Target);
    EXPECT_EQ(UAISense_Hearing::GetReportedEvents()[0].Location, Target->GetActorLocation());
    // The actor perceived is the instigator of the noise; the same holds below when a prop makes
    // it.
    EXPECT_THAT(Heard(), testing::ElementsAre(Target));

    // Another actor's noise needs a pawn behind it: given, or the actor's instigator.
    Made([&] { Prop->MakeNoise(1.0f, nullptr, FVector(0, 500, 100)); });
    // With no pawn behind it the noise is not even recorded, although 500 is well within hearing
    // range.
    EXPECT_THAT(UAISense_Hearing::GetReportedEvents(), testing::IsEmpty());
    Prop->SetInstigator(Target);
    Made([&] { Prop->MakeNoise(1.0f, nullptr, FVector(0, 2900, 100)); });
    EXPECT_THAT(Heard(), testing::ElementsAre(Target));
    Made([&] { Prop->MakeNoise(1.0f, nullptr, FVector(0, 3100, 100)); });
    // The noise is recorded although nobody hears it: distance is judged when the listeners are
    // updated, not when the noise is reported.
    EXPECT_EQ(UAISense_Hearing::GetReportedEvents().size(), 1u);
    EXPECT_THAT(Heard(), testing::IsEmpty()) << "beyond the hearing range";
    Made([&] { Prop->MakeNoise(1.0f, Target, FVector(0, 1100, 100), 1000.0f); });
    EXPECT_THAT(Heard(), testing::IsEmpty()) << "beyond the noise's own range";

    // An unbound handler is refused and the engine's stays.
    AActor::SetMakeNoiseDelegate(FMakeNoiseDelegate());
    Made([&] { Target->MakeNoise(); });
    EXPECT_THAT(Heard(), testing::ElementsAre(Target));
}

TEST_F(AIPerceptionTest, AGameHearingClassReplacesTheMakeNoiseHandler)
{
    Listener->ConfigureSense(*NewObject<UAISenseConfig_Hearing>(Listener));
    Listener->SetSenseEnabled(UAISense_Sight::StaticClass(), false);
    UAISense_Hearing::ClearReportedEvents();
    // Emptied first because the list is static and may hold what an earlier run of this test left.
    UInterceptingHearing::Intercepted.clear();
    UInterceptingHearing::bIntercept = true;
    // Installed at the start of a perception system, as a new world's is.
    UAIPerceptionSystem::InstallMakeNoiseDelegate();
    Target->MakeNoise(1.0f, nullptr, FVector::ZeroVector(), 0.0f, "Footstep");
    Tick();
    // Put back before the first ASSERT, which returns from the test when it fails. The handler is
    // shared by the whole process and would otherwise stay intercepted for the tests that follow.
    UInterceptingHearing::bIntercept = false;
    UAIPerceptionSystem::InstallMakeNoiseDelegate();

    ASSERT_EQ(UInterceptingHearing::Intercepted.size(), 1u);
    EXPECT_EQ(UInterceptingHearing::Intercepted[0].Maker, Target);
    // No instigator was passed above, yet the handler gets the pawn: it is filled in before the
    // handler is called.
    EXPECT_EQ(UInterceptingHearing::Intercepted[0].Instigator, Target);
    EXPECT_EQ(UInterceptingHearing::Intercepted[0].Tag, FName("Footstep"));
    EXPECT_THAT(UAISense_Hearing::GetReportedEvents(), testing::IsEmpty());
    std::vector<AActor*> Heard;
    Listener->GetKnownPerceivedActors(UAISense_Hearing::StaticClass(), Heard);
    EXPECT_THAT(Heard, testing::IsEmpty()) << "the engine's hearing hears nothing";
}

TEST_F(AIPerceptionTest, SightTracesStayWithinTheFrameBudgetAndEveryPairIsLookedAtInTurn)
{
    // Narrower views, so that the listeners side by side do not look at each other.
    Sight->PeripheralVisionAngleDegrees = 60.0f;
    // With the one from SetUp this makes 20 listeners at Y 0 to 950. The farthest has the target
    // about 43.5 degrees off its view, inside the 60 set here, while its neighbours stand at 90
    // degrees. AddListener moves Sight to the new config, so the angle is set again on each.
    for (int32 Index = 1; Index < 20; ++Index)
    {
        AddListener(FVector(0, Index * 50.0, 100));
        Sight->PeripheralVisionAngleDegrees = 60.0f;
    }
    auto* SightSense = Cast<UAISense_Sight>(System->GetSense(UAISense_Sight::StaticClass()));
    ASSERT_NE(SightSense, nullptr);
    std::vector<UAIPerceptionComponent*> Seers;
    // Twenty pairs at six traces a frame need four frames, since three give only 18. If pairs were
    // not taken in turn, some listener would still be without the target afterwards.
    for (int32 Frame = 0; Frame < 4; ++Frame)
    {
        Tick();
        EXPECT_LE(SightSense->GetTracesLastUpdate(), 6);
    }
    for (UAIPerceptionComponent* Each : System->GetListeners())
    {
        std::vector<AActor*> Seen;
        Each->GetCurrentlyPerceivedActors(UAISense_Sight::StaticClass(), Seen);
        EXPECT_THAT(Seen, testing::Contains(Target)) << Each->GetName();
    }
}

TEST_F(AIPerceptionTest, ASteadyFrameOfSensingAllocatesNothing)
{
    for (int32 Index = 1; Index < 8; ++Index)
    {
        AddListener(FVector(0, Index * 50.0, 100));
    }
    // Long enough for the trace budget to have looked at every pair, so that nothing is seen for the first time.
    Tick(30);
    ASSERT_TRUE(Sees(Target));
    // Opened after the check above, because Sees fills a vector and allocates. For the same reason
    // the count is read before Sees is asked again.
    const QSAllocationCounter::FScope Scope;
    // Ticks the perception system alone, so that allocations made elsewhere in the world's tick
    // are not counted.
    System->Tick(0.1f);
    EXPECT_EQ(Scope.ThisThread(), 0u);
    EXPECT_TRUE(Sees(Target));
}

TEST_F(AIPerceptionTest, EventsComeInListenerRegistrationOrderAndPerListenerInSourceOrder)
{
    // From here the target is about 2236 away and 63 degrees off; the other pawn is about 1803
    // from both listeners. All four pairs thus lie within the default radius and angle.
    UAIPerceptionComponent* Second = AddListener(FVector(0, -2000, 100));
    APawn* Other = SpawnPawn(FVector(1500, -1000, 100));
    // Every pair in one update.
    System->MaxSightTracesPerFrame = 0;
    Tick();
    std::vector<std::pair<UAIPerceptionComponent*, AActor*>> Order;
    // Events holds the calls in the order they came. Sightings of the listeners' own pawns are
    // left out, as they are not what is compared.
    for (const FEvent& Event : Events)
    {
        if (Event.Actor == Target || Event.Actor == Other)
        {
            Order.emplace_back(Event.Listener, Event.Actor);
        }
    }
    using FPair = std::pair<UAIPerceptionComponent*, AActor*>;
    EXPECT_THAT(Order, testing::ElementsAre(FPair{Listener, Target}, FPair{Listener, Other}, FPair{Second, Target}, FPair{Second, Other}));
}

TEST_F(AIPerceptionTest, APerceptionMadeAtRunTimeOnAControllerListensAndIsTheControllers)
{
    auto* Controller = Cast<AAIController>(World()->SpawnActor(AAIController::StaticClass(), FTransform()));
    APawn* Pawn = SpawnPawn(FVector(0, 500, 100));
    Controller->Possess(Pawn);
    EXPECT_EQ(Controller->GetPerceptionComponent(), nullptr);
    auto* Made = NewObject<UAIPerceptionComponent>(Controller, nullptr, "Perception");
    Controller->AddOwnedComponent(Made);
    // Registering is what makes the component listen. The controller is told of it only
    // afterwards, by SetPerceptionComponent.
    Made->RegisterComponent();
    Controller->SetPerceptionComponent(*Made);
    EXPECT_EQ(Controller->GetPerceptionComponent(), Made);
    EXPECT_EQ(Made->GetName(), "Perception");
    EXPECT_THAT(System->GetListeners(), testing::Contains(Made)) << "listening once registered";
    Made->ConfigureSense(*NewObject<UAISenseConfig_Sight>(Made));
    Tick();
    std::vector<AActor*> Seen;
    Made->GetCurrentlyPerceivedActors(UAISense_Sight::StaticClass(), Seen);
    EXPECT_THAT(Seen, testing::Contains(Target));

    // Another actor's component is refused.
    Controller->SetPerceptionComponent(*Listener);
    // The component refused belongs to the fixture's controller, and the one set before stays in
    // place.
    EXPECT_EQ(Controller->GetPerceptionComponent(), Made);
}

TEST_F(AIPerceptionTest, EachControllerOfAContentClassGetsItsOwnCopyOfTheClassesPerception)
{
    FAssetRegistry::Get().SetContentRoot(FPaths::SourceRoot() + "/Platform/AI/Tests/Content");
    UClass* Class = FContentLoader::ResolveClass("/Game/Perception/BP_SeeingController.BP_SeeingController_C");
    // Cleared as soon as the class is resolved and before the first ASSERT, so that a failing test
    // does not leave the root set for others.
    FAssetRegistry::Get().ClearContentRoot();
    ASSERT_NE(Class, nullptr);
    const UAIPerceptionComponent* Template = Cast<AAIController>(Class->GetDefaultObject())->PerceptionComponentTemplate;
    ASSERT_NE(Template, nullptr);
    std::vector<UAIPerceptionComponent*> Made;
    for (const double Y : {200.0, -200.0})
    {
        auto* Controller = Cast<AAIController>(World()->SpawnActor(Class, FTransform()));
        ASSERT_NE(Controller, nullptr);
        Controller->Possess(SpawnPawn(FVector(0, Y, 100)));
        UAIPerceptionComponent* Perception = Controller->GetPerceptionComponent();
        ASSERT_NE(Perception, nullptr);
        EXPECT_EQ(Perception->GetOwner(), Controller);
        EXPECT_EQ(Perception->GetName(), "AIPerception");
        const auto* Config = Cast<UAISenseConfig_Sight>(Perception->GetSenseConfig(UAISense_Sight::StaticClass()));
        ASSERT_NE(Config, nullptr);
        // Comes from the content class: the default radius is beyond 2900, so a config made from
        // defaults would fail here.
        EXPECT_EQ(Config->SightRadius, 1500.0f);
        EXPECT_NE(Config, Template->GetSensesConfig()[0]) << "a copy of the class's sense";
        EXPECT_THAT(System->GetListeners(), testing::Contains(Perception));
        Made.push_back(Perception);
    }
    // The copies differ from each other too, not only from the template, so changing one
    // controller's sight leaves the other's alone.
    EXPECT_NE(Made[0]->GetSenseConfig(UAISense_Sight::StaticClass()), Made[1]->GetSenseConfig(UAISense_Sight::StaticClass()));
    // About 1414 from each of the two pawns, which stand 200 to either side, and so just inside
    // their 1500.
    Target->SetActorLocation(FVector(1400, 0, 100));
    System->MaxSightTracesPerFrame = 0;
    Tick();
    for (UAIPerceptionComponent* Perception : Made)
    {
        std::vector<AActor*> Seen;
        Perception->GetCurrentlyPerceivedActors(UAISense_Sight::StaticClass(), Seen);
        EXPECT_THAT(Seen, testing::Contains(Target)) << "within the class's sight radius";
    }
}

// --- pawn sensing -------------------------------------------------------------------------------------------------

TEST_F(AIPerceptionTest, PawnSensingSeesAndHearsOnItsIntervalBySightRadiusAngleThresholdsAndLineOfSight)
{
    // Away from the other pawns, facing +X without a controller.
    const FVector Base(0, 20000, 100);
    // The sensing component sits on the pawn itself, unlike the perception above, which belongs to
    // a controller.
    APawn* Sensor = SpawnPawn(Base);
    auto* Sensing = Cast<UPawnSensingComponent>(Sensor->AddComponentByClass(UPawnSensingComponent::StaticClass()));
    std::vector<APawn*> Seen;
    std::vector<APawn*> Heard;
    Sensing->OnSeePawn.AddLambda([&Seen](APawn* Pawn) { Seen.push_back(Pawn); });
    Sensing->OnHearNoise.AddLambda([&Heard](APawn* Pawn, const FVector&, float) { Heard.push_back(Pawn); });
    // Behind the sensor, between 1500 and 2600 away.
    auto* Wall = Cast<UBoxComponent>(World()->SpawnActor<AActor>()->AddComponentByClass(UBoxComponent::StaticClass()));
    Wall->SetBoxExtent(FVector(10, 200, 200));
    Wall->SetWorldTransform(FTransform(FQuat(), Base + FVector(-1500, 0, 0)));
    const auto Noise = [&](const FVector& At, float Loudness = 1.0f, AActor* Maker = nullptr, float Range = 0.0f) {
        UAISense_Hearing::ReportNoiseEvent(World(), At, Loudness, Maker, Range);
    };

    // The first sensing comes SensingInterval after the component began play.
    Target->SetActorLocation(Base + FVector(-1000, 0, 0));
    // The target is behind the sensor and out of its view, so the noise alone can report it. It is
    // made before the first sensing and has to wait for it.
    Noise(Target->GetActorLocation(), 1.0f, Target);
    // After 0.3 s the interval has not passed; after 0.6 s it has.
    Tick(3);
    EXPECT_TRUE(Heard.empty());
    Tick(3);
    EXPECT_THAT(Heard, testing::ElementsAre(Target));
    // With no interval each frame senses, so every case below needs one tick. The five frames run
    // first, so that the cases do not depend on a sensing still due by the old interval.
    Sensing->SensingInterval = 0.0f;
    Tick(5);

    struct FCase
    {
        const char* Name;
        FVector Offset;
        bool bSeen;
        bool bHeard;
    };
    const auto Off = [](double Degrees, double Distance) {
        return FVector(std::cos(Degrees * M_PI / 180.0) * Distance, std::sin(Degrees * M_PI / 180.0) * Distance, 0.0);
    };
    // Seeing and hearing have separate limits, and hearing reaches farther with a clear line of
    // sight. The noise 2600 away would be within the 2800 that holds in sight, but the wall stands
    // at 1500; at 1300 the target is in front of the wall.
    const FCase Cases[] = {
        {"4900 ahead: seen; heard in sight up to 2800 only", FVector(4900, 0, 0), true, false},
        {"5100 ahead", FVector(5100, 0, 0), false, false},
        {"89 degrees off, 1000", Off(89.0, 1000.0), true, true},
        {"2700 ahead: in sight, so heard", FVector(2700, 0, 0), true, true},
        {"1300 behind: heard without sight", FVector(-1300, 0, 0), false, true},
        {"2600 behind the wall", FVector(-2600, 0, 0), false, false},
        {"2900 at 91 degrees", Off(91.0, 2900.0), false, false},
    };
    for (const FCase& Case : Cases)
    {
        Target->SetActorLocation(Base + Case.Offset);
        Seen.clear();
        Heard.clear();
        Noise(Target->GetActorLocation(), 1.0f, Target);
        Tick(1);
        EXPECT_EQ(std::find(Seen.begin(), Seen.end(), Target) != Seen.end(), Case.bSeen) << Case.Name;
        EXPECT_EQ(!Heard.empty(), Case.bHeard) << Case.Name;
    }
    // A noise made by no pawn, a quiet one and one of a short range are not heard; each noise is heard once.
    Target->SetActorLocation(Base + FVector(-1000, 0, 0));
    Heard.clear();
    Noise(Target->GetActorLocation());
    // At this same place a noise of loudness 1 is heard, as the last step shows, so it is the
    // loudness that fails here and the range of 900 in the next line.
    Noise(Target->GetActorLocation(), 0.3f, Target);
    Noise(Target->GetActorLocation(), 1.0f, Target, 900.0f);
    Tick(2);
    EXPECT_TRUE(Heard.empty());
    Noise(Target->GetActorLocation(), 1.0f, Target);
    // Three sensings and one entry: a noise already reported is not reported again.
    Tick(3);
    EXPECT_THAT(Heard, testing::ElementsAre(Target));
}
