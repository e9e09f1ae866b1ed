// The asynchronous movement schedule: which characters step on their record, where in the frame the record is
// captured, prepared, launched, waited for and handed back in each mode, and that the record step moves a character
// as the game-thread step does.
#include "Character/OstraCharacterMovementAsync/OstraAsyncMovementRecord.h"
#include "Core/ConsoleManager.h"
#include "Core/Tasks.h"
#include "Framework/ScopedMovementUpdate.h"
#include "Object/ClassRegistration.h"
#include "OstraMovementTestScene.h"

#include <gmock/gmock.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <numbers>
#include <optional>
#include <string>
#include <vector>

using testing::ElementsAre;
using testing::ElementsAreArray;

namespace
{
// The variable must already be registered under this name. Values go in as text, as typed at a
// console.
void SetVariable(const char* Name, const char* Value) { FConsoleManager::Get().FindVariable(Name)->Set(Value); }

// Puts one frame's log on a single line, such as "Wait Apply Launch Prepare", so that a whole
// frame compares as one string.
std::string Joined(const std::vector<std::string>& Steps)
{
    std::string Text;
    for (const std::string& Step : Steps)
        Text += (Text.empty() ? "" : " ") + Step;
    return Text;
}
} // namespace

// Drives a character through whole world frames and reads two things: where it ends each frame,
// and the order of schedule steps that its movement writes to AsyncLog. Most tests make one run
// with selection "0", the live step, and hold the record runs against it.
class AsyncMovementScheduleTest : public FLocomotionTest
{
protected:
    // A walker at At on the record ("ov.movement.async" Selection) stepping in Mode.
    ALocoTestCharacter* SpawnWalker(const FVector& At, const char* Selection, int32 Mode)
    {
        // Selection and mode are set before the spawn, because begin play reads the selection to
        // decide on the post-physics tick's registration.
        SetAsyncSelection(Selection);
        SetVariable("ov.movement.asyncmode", std::to_string(Mode).c_str());
        SpawnCharacter(At);
        // The general movement log is turned off; a test that needs it sets it again after the
        // spawn.
        Movement->Log = nullptr;
        Movement->AsyncLog = &AsyncLog;
        return Character;
    }
    // One frame of the world with the input.
    void Frame(const FVector& Input, float DeltaTime = Tick)
    {
        // With a zero vector no input call is made at all, which makes Frame(FVector()) an idle
        // frame.
        if (!Input.IsZero())
            Character->AddMovementInput(Input, 1.0f, true);
        // Ticks the whole world, so the post-physics tick that modes may hand back from runs as
        // well.
        World()->Tick(ELevelTick::LEVELTICK_All, DeltaTime);
    }
    UOstraCharacterMovementProfile* WalkProfile() const
    {
        UOstraCharacterMovementProfile* Profile = MakeProfile();
        Profile->MovementConfig.VelocitySyncMode = EOstraVelocitySyncMode::None;
        Profile->MovementConfig.RotationSyncMode = EOstraRotationSyncMode::None;
        // A curve with a single key gives its value everywhere, so the turning speed is 360 for
        // any angle.
        Profile->MovementConfig.RotationSpeedToTurnAngle.GetRichCurve()->AddKey(0.0f, 360.0f);
        return Profile;
    }
    // Where the character ends each frame of a scripted walk (the input turns a little every frame); every
    // LiveEvery-th frame refuses the record step, and a sideways push comes before frame PushFrame.
    std::vector<FVector> Walk(const FVector& At, const char* Selection, int32 Mode, int32 Frames, int32 LiveEvery = 0, int32 PushFrame = -1)
    {
        SpawnWalker(At, Selection, Mode);
        Movement->LiveEvery = LiveEvery;
        Movement->PushMovementProfile(WalkProfile());
        std::vector<FVector> Locations;
        for (int32 Index = 0; Index < Frames; ++Index)
        {
            // The direction swings up to 0.3 radians, about 17 degrees, to either side, and comes
            // full circle after about 126 frames.
            const double Angle = 0.3 * std::sin(double(Index) * 0.05);
            // The second argument makes the impulse a plain velocity change, so 150 is added
            // whatever the character's mass.
            if (Index == PushFrame)
                Movement->AddImpulse(FVector(0, 150, 0), true);
            Frame(FVector(std::cos(Angle), std::sin(Angle), 0.0));
            Locations.push_back(Character->GetActorLocation());
        }
        // Removes the walker so that the next run over the same course does not collide with it.
        Character->Destroy();
        return Locations;
    }
    // The record run keeps to the live run: exactly on live frames and in modes 2 and 3, one frame behind on the
    // record frames of modes 0 and 1.
    static void ExpectAgreement(const std::vector<FVector>& Live, const std::vector<FVector>& Record, int32 Mode, int32 LiveEvery)
    {
        ASSERT_EQ(Record.size(), Live.size());
        // Starts at frame 1: with a lag of one, frame 0 would index below the start of the list.
        for (size_t F = 1; F < Live.size(); ++F)
        {
            // Live frames are counted from one: LiveEvery 2 makes frames 1, 3 and 5 live,
            // LiveEvery 3 makes 2 and 5. The test for zero also keeps the modulo from dividing by
            // it.
            const bool bLiveFrame = LiveEvery > 0 && (F + 1) % size_t(LiveEvery) == 0;
            // In mode 0 with LiveEvery 3, frame 1 matches live frame 0, frame 2 has caught up and
            // matches live frame 2, frame 3 moves nothing and still matches live frame 2, and
            // frame 4 matches live frame 3.
            const size_t Lag = Mode < 2 && !bLiveFrame ? 1 : 0;
            // Only the first difference is reported, since every later location builds on the one
            // before.
            if (!Record[F].Equals(Live[F - Lag], 0.01))
            {
                ADD_FAILURE() << "frame " << F << ": " << testing::PrintToString(Record[F]) << " against " << testing::PrintToString(Live[F - Lag]);
                return;
            }
        }
    }
    // Belongs to the fixture rather than the character, so it can still be read after the walker
    // is destroyed.
    std::vector<std::string> AsyncLog;
};

TEST_F(AsyncMovementScheduleTest, TheSelectionPicksWhoStepsOnTheRecord)
{
    // One row of the selection table with the two properties of the character that decide along
    // with it.
    struct FCase
    {
        const char* Selection;
        bool bPlayer;
        bool bAsync;
        bool bExpected;
    };
    // "0" selects nobody, "1" everybody, "2" only players and "3" only the others. A character
    // with bAsync off stays on the live step even where the selection would take it, as the last
    // two rows show.
    const FCase Cases[] = {
        {"0", false, true, false}, {"1", false, true, true}, {"2", false, true, false}, {"3", false, true, true}, {"0", true, true, false},
        {"1", true, true, true},   {"2", true, true, true},  {"3", true, true, false}, {"3", false, false, false}, {"2", true, false, false},
    };
    int32 Index = 0;
    for (const FCase& Case : Cases)
    {
        SCOPED_TRACE(testing::Message() << Case.Selection << (Case.bPlayer ? " player" : " other") << (Case.bAsync ? "" : " bAsync off"));
        SetAsyncSelection(Case.Selection);
        // The characters of earlier rows stay in the world, so each new one gets its own place 400
        // units on.
        SpawnCharacter(FVector(400.0 * double(Index++), 0, 92));
        // Both flags are set after begin play, too late for the registration made there. That is
        // why registration is checked only on rows where neither flag departs from what begin play
        // saw.
        Movement->bPlayerDouble = Case.bPlayer;
        Movement->bAsync = Case.bAsync;
        EXPECT_EQ(Movement->IsAsyncMovementEnabled(), Case.bExpected);
        if (!Case.bPlayer && Case.bAsync)
        {
            // Registration follows the selection at begin play.
            EXPECT_EQ(Movement->AsyncMovementTickFunction.bRegistered, Case.bExpected);
        }
    }
    EXPECT_EQ(Movement->AsyncMovementTickFunction.DiagnosticMessage(), "FOstraCharacterMovementAsyncTickFunction");
    EXPECT_EQ(Movement->AsyncMovementTickFunction.TickGroup, ETickingGroup::TG_PostPhysics);
}

// Begin play saw selection "0" and registered nothing, so the step itself has to notice the change
// and register the tick.
TEST_F(AsyncMovementScheduleTest, ASelectionTurnedOnDuringPlayRegistersThePostPhysicsTickAtTheFirstStep)
{
    SpawnWalker(FVector(0, 0, 92), "0", 0);
    EXPECT_FALSE(Movement->AsyncMovementTickFunction.bRegistered);
    SetAsyncSelection("3");
    const FVector Start = Character->GetActorLocation();
    // More than one frame is needed: in mode 0 a step's movement arrives a frame after its launch.
    for (int32 F = 0; F < 3; ++F)
        Frame(FVector(1, 0, 0));
    EXPECT_TRUE(Movement->AsyncMovementTickFunction.bRegistered);
    EXPECT_GT(Character->GetActorLocation().X, Start.X);
}

// With the selection off not even the record is created, and the schedule writes nothing to its
// log.
TEST_F(AsyncMovementScheduleTest, WithTheScheduleOffEveryStepIsTheLiveOne)
{
    SpawnWalker(FVector(0, 0, 92), "0", 0);
    const FVector Start = Character->GetActorLocation();
    Frame(FVector(1, 0, 0));
    Frame(FVector(1, 0, 0));
    EXPECT_GT(Character->GetActorLocation().X, Start.X);
    EXPECT_EQ(Movement->GetAsyncState(), nullptr);
    EXPECT_THAT(AsyncLog, ElementsAre());
}

TEST_F(AsyncMovementScheduleTest, EachModeCapturesPreparesLaunchesWaitsAndAppliesWhereItsTableSays)
{
    struct FCase
    {
        int32 Mode;
        std::vector<std::string> Frames;
    };
    // Modes 0 and 1 hand back the previous frame's step and then launch the next, so their first
    // frame finds nothing, refuses and captures. Modes 2 and 3 launch and apply within one frame.
    // Waiting appears in modes 0 and 3, where the step runs as a task.
    const FCase Cases[] = {
        {0, {"Refuse Capture Launch Prepare", "Wait Apply Launch Prepare", "Wait Apply Launch Prepare"}},
        {1, {"Refuse Capture Launch Prepare", "Apply Launch Prepare", "Apply Launch Prepare"}},
        {2, {"Launch Prepare Apply", "Launch Prepare Apply", "Launch Prepare Apply"}},
        {3, {"Launch Prepare Wait Apply", "Launch Prepare Wait Apply", "Launch Prepare Wait Apply"}},
    };
    int32 Index = 0;
    for (const FCase& Case : Cases)
    {
        SCOPED_TRACE(testing::Message() << "mode " << Case.Mode);
        // Each mode walks in its own lane, 400 units beside the last.
        SpawnWalker(FVector(0, 400.0 * double(Index++), 92), "3", Case.Mode);
        const FVector Start = Character->GetActorLocation();
        std::vector<std::string> Frames;
        for (size_t F = 0; F < Case.Frames.size(); ++F)
        {
            // Cleared before each frame so that an entry can be pinned to the frame that wrote it.
            AsyncLog.clear();
            Frame(FVector(1, 0, 0));
            Frames.push_back(Joined(AsyncLog));
            if (F == 0)
            {
                // Modes 0 and 1 hand back last frame's step: the first frame moves nothing.
                EXPECT_EQ(Character->GetActorLocation().X == Start.X, Case.Mode < 2);
            }
        }
        EXPECT_THAT(Frames, ElementsAreArray(Case.Frames));
        Character->Destroy();
    }
}

// One live run serves as the measure for twelve record runs, four modes at three spacings of live
// frames, so small differences in stepping, sliding or ramp walking would add up over the course.
TEST_F(AsyncMovementScheduleTest, TheRecordStepWalksTheCourseAsTheLiveStepDoes)
{
    // A step, a ramp and two walls that the walk slides along and runs into; no ledge.
    AddBox(FVector(300, 0, 10), FVector(60, 300, 10));
    UBoxComponent* Ramp = AddBox(FVector(650, 0, -10), FVector(150, 300, 40));
    // AddBox places the box upright; the transform then tilts it by 12 degrees so that it rises
    // along the walk.
    Ramp->SetWorldTransform(FTransform(FQuat::FromAxisAngle(FVector(0, 1, 0), -12.0 * std::numbers::pi / 180.0), FVector(650, 0, -10)));
    // The side wall's near face lies at Y = 110 and the end wall's at X = 990. The input first
    // turns toward positive Y, which leads the walk against the side wall.
    AddBox(FVector(500, 120, 100), FVector(700, 10, 100));
    AddBox(FVector(1000, 0, 100), FVector(10, 400, 100));
    // Longer than one full swing of the input, so the walker is steered to both sides.
    const int32 Frames = 150;
    const std::vector<FVector> Live = Walk(FVector(0, 0, 92), "0", 0, Frames);
    // Shows that the live walk really got past the step and the ramp; two runs stuck at the same
    // obstacle would agree as well.
    ASSERT_GT(Live.back().X, 900.0);
    // Every record frame, or live frames among them (every second or third): a live frame hands back the record's
    // last step before its own, and the next record frame goes on from the live step's end.
    for (const int32 LiveEvery : {0, 2, 3})
    {
        for (int32 Mode = 0; Mode < 4; ++Mode)
        {
            SCOPED_TRACE(testing::Message() << "mode " << Mode << ", live every " << LiveEvery);
            ExpectAgreement(Live, Walk(FVector(0, 0, 92), "1", Mode, Frames, LiveEvery), Mode, LiveEvery);
        }
    }
}

// When the record is taken from the component, a waiting push could enter once through the
// captured velocity and again as a pending impulse, or be lost. Either would part the runs from
// that frame on.
TEST_F(AsyncMovementScheduleTest, APushOnAFrameThatTakesTheRecordAfreshJoinsTheVelocityOnce)
{
    // Frame 0 makes the record; frame 4 follows a live frame (every second) and takes it again from the live step.
    struct FCase
    {
        int32 PushFrame;
        int32 LiveEvery;
    };
    // With live frames 1, 3 and 5, frame 4 is a record frame that has to capture again, so the
    // push meets a capture in both cases.
    for (const FCase& Case : {FCase{0, 0}, FCase{4, 2}})
    {
        // LiveEvery stays zero here because selection "0" makes each frame live already.
        const std::vector<FVector> Live = Walk(FVector(0, 0, 92), "0", 0, 12, 0, Case.PushFrame);
        ASSERT_GT(Live.back().Y, 1.0) << "the push moves the walker sideways";
        for (int32 Mode = 0; Mode < 4; ++Mode)
        {
            SCOPED_TRACE(testing::Message() << "mode " << Mode << ", push before frame " << Case.PushFrame);
            ExpectAgreement(Live, Walk(FVector(0, 0, 92), "1", Mode, 12, Case.LiveEvery, Case.PushFrame), Mode, Case.LiveEvery);
        }
    }
}

// The live step moves the character past what the record knows. The record's pending step must
// therefore be handed back first, and the record taken again before it is next used.
TEST_F(AsyncMovementScheduleTest, ALiveFrameHandsBackTheRecordsLastStepAndTheNextRecordFrameCapturesFromItsEnd)
{
    struct FCase
    {
        int32 Mode;
        std::vector<std::string> Frames;
    };
    // Every second frame is live.
    const FCase Cases[] = {
        {0, {"Refuse Capture Launch Prepare", "Wait Live Apply", "Refuse Capture Launch Prepare", "Wait Live Apply"}},
        {1, {"Refuse Capture Launch Prepare", "Live Apply", "Refuse Capture Launch Prepare", "Live Apply"}},
        {2, {"Launch Prepare Apply", "Live", "Capture Launch Prepare Apply", "Live"}},
        {3, {"Launch Prepare Wait Apply", "Live", "Capture Launch Prepare Wait Apply", "Live"}},
    };
    int32 Index = 0;
    for (const FCase& Case : Cases)
    {
        SCOPED_TRACE(testing::Message() << "mode " << Case.Mode);
        SpawnWalker(FVector(0, 400.0 * double(Index++), 92), "3", Case.Mode);
        Movement->LiveEvery = 2;
        std::vector<std::string> Frames;
        // Seeded with the spawn location, so X[F] is the place before frame F and X[F + 1] the
        // place after it.
        std::vector<double> X{Character->GetActorLocation().X};
        for (size_t F = 0; F < Case.Frames.size(); ++F)
        {
            AsyncLog.clear();
            Frame(FVector(1, 0, 0));
            Frames.push_back(Joined(AsyncLog));
            X.push_back(Character->GetActorLocation().X);
            // A live frame moves by the record's last step and its own; a record frame of modes 0 and 1 starts
            // the record afresh and moves nothing, its step coming with the next frame.
            EXPECT_EQ(X[F + 1] > X[F], F % 2 == 1 || Case.Mode > 1) << "frame " << F;
        }
        EXPECT_THAT(Frames, ElementsAreArray(Case.Frames));
        Character->Destroy();
    }
}

TEST_F(AsyncMovementScheduleTest, ATeleportDiscardsOneResultSkipsOneLaunchAndGoesOnFromThere)
{
    // Mode 1 hands back as mode 0 does, with the step run on the game thread: the teleport cannot meet a worker.
    SpawnWalker(FVector(0, 0, 92), "3", 1);
    // Two frames leave a finished step waiting, which is the result the teleport has to discard.
    Frame(FVector(1, 0, 0));
    Frame(FVector(1, 0, 0));
    const FVector Teleported(0, 600, 92);
    Character->SetActorLocation(Teleported);
    // The two flags act at different points: the first makes the next hand-back refuse its result,
    // the second lets the next launch pass without preparing a step.
    Movement->bAsyncStepSuppressed = true;
    Movement->bAsyncSkipNextStep = true;
    std::vector<std::string> Frames;
    std::vector<double> Y;
    for (int32 F = 0; F < 3; ++F)
    {
        AsyncLog.clear();
        Frame(FVector(1, 0, 0));
        Frames.push_back(Joined(AsyncLog));
        Y.push_back(Character->GetActorLocation().Y);
    }
    // The first frame discards the old result, captures the new place and launches nothing, hence
    // no "Prepare". The second has no result to apply, so it refuses and captures again but does
    // prepare. The third applies that step.
    EXPECT_THAT(Frames, ElementsAre("Refuse Capture Launch", "Refuse Capture Launch Prepare", "Apply Launch Prepare"));
    // The first two frames apply no step, so they must keep Y exactly; only the third gets a
    // tolerance for its movement.
    EXPECT_THAT(Y, ElementsAre(600.0, 600.0, testing::DoubleNear(600.0, 0.01)));
    EXPECT_GT(Character->GetActorLocation().X, Teleported.X);
}

// Custom movement has no step on the record, so the frame spent in it must leave no result behind.
// Otherwise the return to walking would apply a step computed before the change.
TEST_F(AsyncMovementScheduleTest, AModeWithoutARecordStepLaunchesNothingAndTheNextHandBackIsRefused)
{
    SpawnWalker(FVector(0, 0, 92), "3", 1);
    Frame(FVector(1, 0, 0));
    Frame(FVector(1, 0, 0));
    Movement->SetMovementMode(EMovementMode::MOVE_Custom, 0);
    Frame(FVector(1, 0, 0));
    EXPECT_FALSE(Movement->bAsyncResultReady);
    Movement->SetMovementMode(EMovementMode::MOVE_Walking);
    // Drops the entries of the earlier frames, so the log shows just the first frame after the
    // return to walking.
    AsyncLog.clear();
    const FVector Before = Character->GetActorLocation();
    Frame(FVector(1, 0, 0));
    EXPECT_THAT(AsyncLog, ElementsAre("Refuse", "Capture", "Launch", "Prepare"));
    EXPECT_THAT(Character->GetActorLocation(), IsNearVector(Before, 0.01));
}

TEST_F(AsyncMovementScheduleTest, InModeThreeACharacterThatNeverStepsStillRefreshesAfterPhysics)
{
    SpawnWalker(FVector(0, 0, 92), "3", 3);
    Movement->SetMovementMode(EMovementMode::MOVE_None);
    // The general log is needed here, and SpawnWalker turned it off.
    Movement->Log = &Log;
    Frame(FVector(1, 0, 0));
    EXPECT_THAT(Log, testing::Contains("RefreshMovementInput"));
    // The lone refusal shows that no step was launched, so the refresh seen in the other log did
    // not depend on one.
    EXPECT_THAT(AsyncLog, ElementsAre("Refuse"));
}

TEST_F(AsyncMovementScheduleTest, TheFixedTimeStepRunsWholeStepsAndCarriesTheRest)
{
    struct FCase
    {
        const char* Step;
        float Frame;
        float Carried;
        bool bMoves;
    };
    // Two steps of 0.02 in 0.05 carry 0.01; exactly one step's time runs none; a tiny step on a long frame keeps
    // at most MaxSimulationIterations steps of time.
    const FCase Cases[] = {{"0.02", 0.05f, 0.01f, true}, {"0.02", 0.02f, 0.02f, false}, {"0.001", 0.1f, 0.008f, true}};
    int32 Index = 0;
    for (const FCase& Case : Cases)
    {
        SCOPED_TRACE(Case.Step);
        SetVariable("ov.movement.asynctimestep", Case.Step);
        SpawnWalker(FVector(0, 400.0 * double(Index++), 92), "2", 2);
        // Selection "2" takes only players, so without this the character would take the live
        // step.
        Movement->bPlayerDouble = true;
        Character->SetActorRotation(FRotator());
        // An idle frame first, because it brings the record into being that GetAsyncState must
        // return below.
        Frame(FVector(), Tick);
        const FVector Start = Character->GetActorLocation();
        Movement->Velocity = FVector(300, 0, 0);
        // The record's velocity is what its step continues from, so setting the component's alone
        // might not reach the step.
        Movement->GetAsyncState()->Velocity = FVector(300, 0, 0);
        // Clears what the idle frame carried over, so the time checked below comes from one frame
        // only.
        Movement->GetAsyncState()->RemainingTime = 0.0f;
        Frame(FVector(1, 0, 0), Case.Frame);
        EXPECT_NEAR(Movement->GetAsyncState()->RemainingTime, Case.Carried, 1e-5);
        // The margin of 0.01 keeps rounding from passing as movement in the row that runs no step.
        EXPECT_EQ(Character->GetActorLocation().X > Start.X + 0.01, Case.bMoves);
        Character->Destroy();
    }
}

// A path-following agent that counts the landings it is told of, and on which thread.
class UCountingPathAgent : public UObject, public IPathFollowingAgentInterface
{
    QS_CLASS(UCountingPathAgent, UObject)
public:
    void OnLanded() override
    {
        ++Landings;
        // Or-ing keeps the flag set after a single call on another thread, whatever the later
        // calls do.
        bOffGameThread |= !FGameThreadQueue::IsInGameThread();
    }
    int32 Landings = 0;
    bool bOffGameThread = false;
};
QS_IMPLEMENT_CLASS(UCountingPathAgent, "OstraLocomotionTests")

TEST_F(AsyncMovementScheduleTest, ModeChangesInsideTheRecordStepReachTheComponentAsOnTheGameThread)
{
    // A platform whose edge the walk leaves with time left, and a fall that lands with time left.
    AddBox(FVector(0, 0, 100), FVector(200, 2000, 100));
    // Modes samples the mode once a frame; Changes holds each notification, so a change made and
    // undone within one frame shows too.
    struct FRun
    {
        std::vector<EMovementMode> Modes;
        std::vector<EMovementMode> Changes;
        int32 Landings = 0;
        int32 AgentLandings = 0;
    };
    const auto Run = [&](const char* Selection, int32 Mode, const FVector& At, bool bFalling) {
        SpawnWalker(At, Selection, Mode);
        Movement->PushMovementProfile(WalkProfile());
        auto* Agent = NewObject<UCountingPathAgent>();
        Movement->SetPathFollowingAgent(Agent);
        if (bFalling)
        {
            Movement->SetMovementMode(EMovementMode::MOVE_Falling);
        }
        // Drops the changes made by the setup itself, such as the switch to falling, so that only
        // those made while stepping are compared.
        Character->ModeChanges.clear();
        FRun Result;
        for (int32 F = 0; F < 90; ++F)
        {
            Frame(FVector(1, 0, 0));
            Result.Modes.push_back(Movement->MovementMode);
        }
        Result.Changes = Character->ModeChanges;
        Result.Landings = Character->LandedCount;
        Result.AgentLandings = Agent->Landings;
        // Landing is found inside the step, but the agent must be told on the game thread.
        EXPECT_FALSE(Agent->bOffGameThread);
        Character->Destroy();
        return Result;
    };
    for (const bool bFalling : {false, true})
    {
        // The walk starts on the platform, 92 above its top, and 100 units from the edge. The fall
        // starts beyond the edge, above the lower floor.
        const FVector At = bFalling ? FVector(400, 0, 150) : FVector(100, 0, 292);
        const FRun Live = Run("0", 0, At, bFalling);
        // Makes sure that the scene produces a landing at all before the record runs are measured
        // by it.
        ASSERT_EQ(Live.Landings, 1);
        EXPECT_EQ(Live.AgentLandings, 1);
        // These modes apply their step in the frame that launched it, so the per-frame lists line
        // up without a lag.
        for (int32 Mode : {2, 3})
        {
            SCOPED_TRACE(testing::Message() << "mode " << Mode << (bFalling ? " falling" : " walking off"));
            const FRun Record = Run("1", Mode, At, bFalling);
            EXPECT_THAT(Record.Modes, ElementsAreArray(Live.Modes));
            EXPECT_THAT(Record.Changes, ElementsAreArray(Live.Changes));
            EXPECT_EQ(Record.Landings, 1);
            EXPECT_EQ(Record.AgentLandings, 1) << "the path-following agent hears of the landing too";
        }
    }
}

// The step's results live on the record until they are applied. Values that game code writes in
// the meantime must survive a refused hand-back, and be replaced by an accepted one.
TEST_F(AsyncMovementScheduleTest, TheWorkerWritesOnlyTheRecordAndARefusedResultKeepsTheGameThreadsValues)
{
    SpawnWalker(FVector(0, 0, 92), "3", 0);
    Frame(FVector(1, 0, 0));
    Frame(FVector(1, 0, 0));
    // A worker step is under way: game code may touch the component's own fields meanwhile.
    ASSERT_TRUE(Movement->HasAsyncTask());
    const FVector Sentinel(1, 2, 3);
    // The values written here are ones a walking step would not produce, so any write from the
    // step shows.
    Movement->GroundState.GroundVelocityWithDescent = Sentinel;
    Movement->StepSpeeds.CurrentMaxSpeed = -1.0f;
    Movement->bForceNextFloorCheck = false;
    Character->JumpForceTimeRemaining = 0.0f;
    // Makes the next frame refuse the step now running.
    Movement->bAsyncStepSuppressed = true;
    Frame(FVector(1, 0, 0));
    EXPECT_EQ(Movement->GroundState.GroundVelocityWithDescent, Sentinel);
    EXPECT_EQ(Movement->StepSpeeds.CurrentMaxSpeed, -1.0f);
    // An applied result brings the step's own values.
    Frame(FVector(1, 0, 0));
    Frame(FVector(1, 0, 0));
    // The -1 has given way to the step's own speed limit, which shows that applied results do
    // reach the component.
    EXPECT_EQ(Movement->StepSpeeds.CurrentMaxSpeed, Movement->MaxWalkSpeed);
}

namespace
{
// A derived source with a field of its own. Copied as its base class it would lose both its type
// and the tag, so each kind overrides CopyTo to copy itself into the slot.
struct FTaggedPush : FRootMotionSource
{
    int32 Tag = 7;
    void CopyTo(std::shared_ptr<FRootMotionSource>& Slot) const override { CopyKindTo(*this, Slot); }
};
} // namespace

TEST_F(AsyncMovementScheduleTest, TheWorkerReadsCopiesOfTheRootMotionSourcesAndOfTheCapsule)
{
    SpawnWalker(FVector(0, 0, 92), "3", 0);
    auto Source = std::make_shared<FTaggedPush>();
    Source->Velocity = FVector(100, 0, 0);
    Movement->ApplyRootMotionSource(Source);
    Frame(FVector(1, 0, 0));
    Frame(FVector(1, 0, 0));
    ASSERT_TRUE(Movement->HasAsyncTask());
    // The reference stays in use over the later frames, so it relies on the record being reused
    // rather than created anew.
    const FOstraAsyncMovementRecord& Record = *Movement->GetAsyncState();
    ASSERT_EQ(Record.RootMotionSources.size(), 1u);
    // The cast succeeds only if the copy is still of the derived kind.
    const auto* Copy = dynamic_cast<const FTaggedPush*>(Record.RootMotionSources[0].get());
    ASSERT_NE(Copy, nullptr) << "the copy keeps its kind";
    EXPECT_NE(Copy, Source.get());
    EXPECT_EQ(Copy->Tag, 7);
    // Game code changes the live source and moves and resizes the live capsule while the step runs: the worker
    // sees none of it (the thread checker's run tells), and the hand-back refuses the result for the moved capsule.
    Source->Velocity = FVector(0, 300, 0);
    UCapsuleComponent* Capsule = Character->GetCapsuleComponent();
    ASSERT_NE(Record.SimulationCapsule, Capsule);
    // Unregistered, the copy is not part of the world's collision, so the live capsule's own
    // queries cannot meet it.
    EXPECT_FALSE(Record.SimulationCapsule->IsRegistered());
    // Shifted 40 units sideways, a distance the walk along X would not produce.
    const FVector Moved = Capsule->GetComponentLocation() + FVector(0, 40, 0);
    Capsule->SetWorldLocation(Moved);
    Capsule->SetCapsuleSize(30.0f, 80.0f);
    Capsule->IgnoreActorWhenMoving(Character, true);
    Frame(FVector(1, 0, 0));
    // Had the result been applied, the character would have been put back on the line the step was
    // computed on.
    EXPECT_NEAR(Character->GetActorLocation().Y, Moved.Y, 1e-6);
    Frame(FVector(1, 0, 0));
    // The next preparation took the new size along.
    EXPECT_EQ(Record.SimulationCapsule->GetUnscaledCapsuleRadius(), 30.0f);
    EXPECT_EQ(Record.SimulationCapsule->GetMoveIgnoreActors().size(), 1u);
}

// The step reads the base's mobility from the record, so each preparation has to take it again.
// Mode 1 steps on the game thread, which lets the test change the base between frames without a
// worker running.
TEST_F(AsyncMovementScheduleTest, ThePreparationTakesTheBasesMobility)
{
    SpawnWalker(FVector(0, 0, 92), "3", 1);
    // Idle frames are enough for the character to find the floor and take it as its base.
    Frame(FVector());
    Frame(FVector());
    UPrimitiveComponent* Base = Movement->GetMovementBase();
    ASSERT_NE(Base, nullptr);
    const FOstraAsyncMovementRecord& Record = *Movement->GetAsyncState();
    EXPECT_TRUE(Record.bHasBase);
    EXPECT_TRUE(Record.bBaseIsMovable);
    EXPECT_EQ(Record.BaseMobility, uint8(EComponentMobility::Movable));
    // Changed on the floor itself; the record follows with the next preparation.
    Base->SetMobility(EComponentMobility::Static);
    Frame(FVector());
    EXPECT_FALSE(Record.bBaseIsMovable);
    EXPECT_EQ(Record.BaseMobility, uint8(EComponentMobility::Static));
}

TEST_F(AsyncMovementScheduleTest, AWorkerSteppedCharacterCrossingATriggerRaisesOneBeginAndOneEndOnTheGameThread)
{
    // The trigger spans X = 280 to 320, across the walker's way.
    UBoxComponent* Trigger = AddBox(FVector(300, 0, 100), FVector(20, 200, 100));
    // Answers queries and only overlaps, so the walk passes through it instead of stopping.
    Trigger->SetCollisionEnabled(ECollisionEnabled::QueryOnly);
    Trigger->SetCollisionResponseToAllChannels(ECollisionResponse::ECR_Overlap);
    Trigger->SetGenerateOverlapEvents(true);
    int32 Begins = 0, Ends = 0;
    bool bOffGameThread = false;
    // Bound once for both modes, which is why the counters are set back at the start of each run.
    Trigger->OnComponentBeginOverlap.AddLambda([&](UPrimitiveComponent*, AActor*, UPrimitiveComponent*, int32, bool, const FHitResult&) {
        ++Begins;
        bOffGameThread |= !FGameThreadQueue::IsInGameThread();
    });
    Trigger->OnComponentEndOverlap.AddLambda([&](UPrimitiveComponent*, AActor*, UPrimitiveComponent*, int32) {
        ++Ends;
        bOffGameThread |= !FGameThreadQueue::IsInGameThread();
    });
    // Mode 3 runs each frame inside a scope that game code opened on the capsule: the step marks it, and the
    // overlap update comes from the hand-back's scope within it, with the overlaps the worker found.
    for (const int32 Mode : {0, 3})
    {
        SCOPED_TRACE(testing::Message() << "mode " << Mode);
        Begins = Ends = 0;
        SpawnWalker(FVector(0, 0, 92), "3", Mode);
        Movement->PushMovementProfile(WalkProfile());
        // Ends beyond X = 600, well clear of the trigger, so the end event is due by then. The
        // frame count keeps a stuck walker from looping for ever.
        for (int32 F = 0; F < 120 && Character->GetActorLocation().X < 600.0; ++F)
        {
            if (Mode == 3)
            {
                // Lives for one frame. Updates held back by the scope are made when it closes, so
                // the events are counted only after the loop.
                FScopedMovementUpdate Outer(Character->GetCapsuleComponent());
                Frame(FVector(1, 0, 0));
                EXPECT_TRUE(Outer.SkipsOverlapUpdateUnlessMoved());
                EXPECT_TRUE(Movement->GetAsyncState()->bOverlapsIncluded);
            }
            else
            {
                Frame(FVector(1, 0, 0));
            }
        }
        EXPECT_GT(Character->GetActorLocation().X, 600.0);
        // Two would mean that the worker's overlaps were reported again by the capsule's own
        // update, none that they were lost in the hand-back.
        EXPECT_EQ(Begins, 1);
        EXPECT_EQ(Ends, 1);
        EXPECT_FALSE(bOffGameThread);
        Character->Destroy();
    }
}

// The ground probe's and the collision routines' cases, each run by the game-thread step and by the record step
// (inline, mode 2), which must give the same result frame by frame.
TEST_F(AsyncMovementScheduleTest, ProbeAndSlideCasesGiveTheSameResultInBothForms)
{
    // The first two cases stand on either side of this distance: a tenth beyond it the character
    // falls, exactly at it the ground still counts as reached.
    const float Reach = 45.0f + 1.9f;
    // The slide directions are fixed for every probe and kept apart, a slope leading down along X
    // and an edge along Y, so mixing them up would change the path.
    const auto Probe = [](bool bFlat, bool bEdge, bool bSlope, float Distance) {
        FOstraGroundProbe P;
        P.bHit = true;
        P.bFlat = bFlat;
        P.bEdge = bEdge;
        P.bSlope = bSlope;
        P.Distance = Distance;
        P.SlopeSlideDirection = FVector(1, 0, -0.5);
        P.EdgeSlideDirection = FVector(0, 1, 0);
        return P;
    };
    struct FCase
    {
        const char* Name;
        // Without a value the traversal double is left with no probe, and the boxes of the scene
        // decide the result.
        std::optional<FOstraGroundProbe> Probe;
        bool bFallsWhenNotWalkable = false;
        bool bCanWalkOffLedges = true;
        // What the walk meets: a block too high to step onto, a steep wedge toward a target, a steep slope to land on.
        enum EScene { Flat, HighBlock, SteepTowardTarget, SteepLanding } Scene = Flat;
        bool bStartFalling = false;
        // How the game-thread run ends: its mode, and whether it slid at some frame.
        EMovementMode EndMode = EMovementMode::MOVE_Walking;
        bool bSlides = false;
    };
    // The odd flags in the first two rows make them strict. The first forbids walking off ledges
    // and must fall all the same; the second asks to fall when the ground is not walkable and must
    // not.
    const FCase Cases[] = {
        {"beyond the reach walks off even where ledges hold the character", Probe(true, false, false, Reach + 0.1f), false, false, FCase::Flat, false,
         EMovementMode::MOVE_Falling},
        {"exactly at the reach keeps walking", Probe(true, false, false, Reach), true, false},
        {"a slope keeps walking, brakes by the falling friction and slides", Probe(false, false, true, 0.0f), false, true, FCase::Flat, false,
         EMovementMode::MOVE_Walking, true},
        {"no floor without the fall answer slides", Probe(false, false, false, 0.0f), false, true, FCase::Flat, false, EMovementMode::MOVE_Walking, true},
        {"an edge slides", Probe(true, true, false, 0.0f), false, true, FCase::Flat, false, EMovementMode::MOVE_Walking, true},
        {"a step-up that fails reverts", std::nullopt, false, true, FCase::HighBlock},
        {"a steep surface toward the target is stepped onto", std::nullopt, false, true, FCase::SteepTowardTarget},
        {"a steep landing with a probe is refused", Probe(false, false, true, 200.0f), true, true, FCase::SteepLanding, true, EMovementMode::MOVE_Falling},
    };
    // What is compared per frame. The slide flags are included because a slide can begin or end
    // without a visible jump in location.
    struct FFrame
    {
        EMovementMode Mode;
        FVector Location;
        FVector Velocity;
        bool bSlideOnSlope;
        bool bSlideOffEdge;
    };
    int32 Row = 0;
    for (const FCase& Case : Cases)
    {
        SCOPED_TRACE(Case.Name);
        // The boxes stay in the world after their case, so each case gets a lane of its own. They
        // reach 200 to either side, which leaves 150 between neighbours.
        const double Y = 550.0 * double(++Row);
        switch (Case.Scene)
        {
        case FCase::HighBlock:
            // The block stands 120 high with its near face at X = 130.
            AddBox(FVector(150, Y, 60), FVector(20, 200, 60));
            break;
        case FCase::SteepTowardTarget:
        {
            UBoxComponent* Wedge = AddBox(FVector(150, Y, 0), FVector(60, 200, 60));
            // Tilts the upright box by 50 degrees to give it a steep face across the walk.
            Wedge->SetWorldTransform(FTransform(FQuat::FromAxisAngle(FVector(0, 1, 0), -50.0 * std::numbers::pi / 180.0), FVector(150, Y, 0)));
            break;
        }
        case FCase::SteepLanding:
        {
            UBoxComponent* Slope = AddBox(FVector(0, Y, 0), FVector(200, 200, 60));
            Slope->SetWorldTransform(FTransform(FQuat::FromAxisAngle(FVector(0, 1, 0), -55.0 * std::numbers::pi / 180.0), FVector(0, Y, 0)));
            break;
        }
        default:
            break;
        }
        // Only the selection differs between the two runs. Mode 2 steps inline and applies in the
        // same frame, so frame F of one run belongs to frame F of the other.
        const auto Run = [&](const char* Selection) {
            SpawnWalker(FVector(0, Y, Case.bStartFalling ? 300 : 92), Selection, 2);
            Movement->PushMovementProfile(WalkProfile());
            Movement->bCanWalkOffLedges = Case.bCanWalkOffLedges;
            Movement->FallingLateralFriction = 2.0f;
            UTraversalDouble* Traversal = AddTraversal();
            // The traversal double keeps a log of its own, which is not read here.
            Traversal->Log = nullptr;
            Traversal->Values[3] = 400.0f;
            Traversal->bFallsWhenNotWalkable = Case.bFallsWhenNotWalkable;
            if (Case.bStartFalling)
            {
                Movement->SetMovementMode(EMovementMode::MOVE_Falling);
                Movement->Velocity = FVector(100, 0, 0);
            }
            std::vector<FFrame> Frames;
            for (int32 F = 0; F < 40; ++F)
            {
                // The first frame runs without the probe, so the prescribed ground takes effect on
                // a character that is already moving.
                if (F == 1)
                    Traversal->Probe = Case.Probe;
                if (Case.Scene == FCase::SteepTowardTarget)
                {
                    Movement->ExternalTarget.bHasExternalTargetLocation = true;
                    // Lies beyond the wedge and above it, so that the steep face leads toward the
                    // target.
                    Movement->ExternalTarget.ExternalTargetLocation = FVector(600, Y, 300);
                }
                Frame(FVector(1, 0, 0));
                Frames.push_back({Movement->MovementMode, Character->GetActorLocation(), Movement->Velocity, Movement->GroundState.bSlideOnSlope,
                                  Movement->GroundState.bSlideOffEdge});
            }
            Character->Destroy();
            return Frames;
        };
        const std::vector<FFrame> Live = Run("0");
        // The live run is held to the expected ending first; otherwise two runs that were wrong in
        // the same way would pass.
        EXPECT_EQ(Live.back().Mode, Case.EndMode);
        // Any frame counts, since a slide may be over before the last one.
        EXPECT_EQ(std::any_of(Live.begin(), Live.end(), [](const FFrame& F) { return F.bSlideOnSlope || F.bSlideOffEdge; }), Case.bSlides);
        if (Case.Scene == FCase::HighBlock)
        {
            // The capsule's centre must not pass the near face, which shows that the failed
            // step-up was taken back.
            EXPECT_LT(Live.back().Location.X, 130.0);
        }
        const std::vector<FFrame> Record = Run("1");
        ASSERT_EQ(Record.size(), Live.size());
        for (size_t F = 0; F < Live.size(); ++F)
        {
            SCOPED_TRACE(testing::Message() << "frame " << F);
            EXPECT_EQ(Record[F].Mode, Live[F].Mode);
            EXPECT_THAT(Record[F].Location, IsNearVector(Live[F].Location, 0.01));
            EXPECT_THAT(Record[F].Velocity, IsNearVector(Live[F].Velocity, 0.01));
            EXPECT_EQ(Record[F].bSlideOnSlope, Live[F].bSlideOnSlope);
            EXPECT_EQ(Record[F].bSlideOffEdge, Live[F].bSlideOffEdge);
        }
    }
}

// Once at rest the character saves its floor searches and record steps. Each entry is something
// that must wake it again, in the live step and in all four modes; one that was overlooked would
// leave the character frozen.
TEST_F(AsyncMovementScheduleTest, AStandingCharacterStepsNoMoreUntilSomethingThatMovesItChanges)
{
    // Make applies the change once after the character has come to rest. Input is different: it
    // has to come with each frame, so bInput asks for it and Make does nothing.
    struct FChange
    {
        const char* Name;
        std::function<void(ULocoTestMovement&, ACharacter&, UBoxComponent&)> Make;
        bool bInput = false;
        // False for a request that must cause a step but gives the character no reason to move.
        bool bMoves = true;
    };
    const FChange Changes[] = {
        {"input", [](ULocoTestMovement&, ACharacter&, UBoxComponent&) {}, true},
        {"velocity", [](ULocoTestMovement& M, ACharacter& C, UBoxComponent& F) { M.Velocity = FVector(200, 0, 0); }},
        {"impulse", [](ULocoTestMovement& M, ACharacter& C, UBoxComponent& F) { M.AddImpulse(FVector(0, 150, 0), true); }},
        {"force", [](ULocoTestMovement& M, ACharacter& C, UBoxComponent& F) { M.AddForce(FVector(1e6, 0, 0)); }},
        {"launch", [](ULocoTestMovement& M, ACharacter& C, UBoxComponent& F) { M.Launch(FVector(0, 0, 300)); }},
        {"root motion source",
         [](ULocoTestMovement& M, ACharacter& C, UBoxComponent& F) {
             auto Source = std::make_shared<FRootMotionSource>();
             Source->Velocity = FVector(150, 0, 0);
             Source->Duration = 0.2f;
             M.ApplyRootMotionSource(Source);
         }},
        {"animation root motion", [](ULocoTestMovement& M, ACharacter& C, UBoxComponent& F) { M.RootMotionParams.Accumulate(FTransform(FQuat(), FVector(3, 0, 0))); }},
        {"teleport into the air", [](ULocoTestMovement& M, ACharacter& C, UBoxComponent& F) { C.SetActorLocation(C.GetActorLocation() + FVector(0, 0, 30)); }},
        {"recompute request", [](ULocoTestMovement& M, ACharacter& C, UBoxComponent& F) { M.RecomputeFloorOnNextUpdate(); }, false, false},
        // Last: the floor goes back afterwards. Without a step the character would hang in the air.
        {"base moved", [](ULocoTestMovement& M, ACharacter& C, UBoxComponent& F) { F.SetWorldLocation(F.GetComponentLocation() + FVector(0, 0, -20)); }},
    };
    struct FSchedule
    {
        const char* Selection;
        int32 Mode;
    };
    const FVector FloorAt = Floor->GetComponentLocation();
    int32 Index = 0;
    // Five schedules with ten changes each make fifty runs, each with a fresh character.
    for (const FSchedule Schedule : {FSchedule{"0", 0}, FSchedule{"3", 0}, FSchedule{"3", 1}, FSchedule{"3", 2}, FSchedule{"3", 3}})
    {
        for (const FChange& Change : Changes)
        {
            SCOPED_TRACE(testing::Message() << "selection " << Schedule.Selection << ", mode " << Schedule.Mode << ", " << Change.Name);
            // The last change lowers the floor by 20, so it has to be put back before the next
            // schedule's first spawn.
            Floor->SetWorldLocation(FloorAt);
            // The remainder keeps the lanes between 0 and 2800. A lane can be used again because
            // its earlier character is destroyed by then.
            SpawnWalker(FVector(0, 400.0 * double(Index++ % 8), 92), Schedule.Selection, Schedule.Mode);
            // Lets the character find its floor and come to rest before anything is counted.
            for (int32 F = 0; F < 20; ++F)
                Frame(FVector());
            AsyncLog.clear();
            Movement->FloorSearches = 0;
            const FVector Standing = Character->GetActorLocation();
            for (int32 F = 0; F < 5; ++F)
                Frame(FVector());
            // Exact equality: even a tiny correction would mean that a step had run.
            EXPECT_EQ(Character->GetActorLocation(), Standing);
            EXPECT_EQ(Movement->FloorSearches, 0);
            // Counts "Prepare" rather than "Launch", as a launch that goes no further is logged
            // too.
            EXPECT_EQ(std::count(AsyncLog.begin(), AsyncLog.end(), "Prepare"), 0) << Joined(AsyncLog);

            Change.Make(*Movement, *Character, *Floor);
            // Taken after the change, so the teleport's own jump does not count as the movement
            // looked for.
            const FVector Before = Character->GetActorLocation();
            // Three frames, because modes 0 and 1 show a step's movement only in the frame after.
            for (int32 F = 0; F < 3; ++F)
                Frame(Change.bInput ? FVector(1, 0, 0) : FVector());
            // The live step leaves nothing in AsyncLog, so it is recognised by a floor search, or
            // by falling, as after the launch. The selection is turned into a string because
            // comparing the bare pointers would not compare the text.
            const bool bStepped = std::string(Schedule.Selection) == "0" ? Movement->FloorSearches > 0 || Movement->IsFalling()
                                                                          : std::count(AsyncLog.begin(), AsyncLog.end(), "Prepare") > 0;
            EXPECT_TRUE(bStepped) << Joined(AsyncLog);
            if (Change.bMoves)
            {
                EXPECT_FALSE(Character->GetActorLocation().Equals(Before, 0.01));
            }
            Character->Destroy();
        }
    }
    Floor->SetWorldLocation(FloorAt);
}
