// The graph helpers over hand-built curves: the value at a node's time and the seek to a curve value.
#include "Animation/AnimSequence.h"
#include "Animation/BlendSpace.h"
#include "Animation/OstraLocomotionAnimGraphLibrary.h"
#include "EngineTestFixture.h"

#include <gmock/gmock.h>

// Checks the curve helpers on small sequences whose answers can be worked out by hand. Ramp builds
// a sequence with one keyed curve, and the tests first evaluate and search such curves directly,
// then go through sequence player and blend space player nodes. There the node's
// InternalTimeAccumulator says where to read, and a seek writes the time it found back into it. In
// the node test the steps share their variables, so later checks depend on values left by earlier
// ones.
class LocomotionAnimGraphLibraryTest : public FEngineTest
{
protected:
    UAnimSequence* Ramp(std::vector<std::pair<float, float>> Keys, float Length = 1.0f)
    {
        auto* Sequence = NewObject<UAnimSequence>(World());
        // Set apart from the keys: a curve may have keys past this length, as in the search test
        // below.
        Sequence->SequenceLength = Length;
        FAnimSequenceCurve Curve;
        Curve.CurveName = FName("Foot");
        for (const auto& [Time, Value] : Keys)
        {
            Curve.Curve.AddKey(Time, Value);
        }
        // push_back stores a copy, so the keys have to be added before this line.
        Sequence->Curves.push_back(Curve);
        return Sequence;
    }
    const FName Foot{"Foot"};
};

TEST_F(LocomotionAnimGraphLibraryTest, CurveValuesAtTimes)
{
    UAnimSequence* Linear = Ramp({{0, 0}, {1, 1}});
    UAnimSequence* OneKey = Ramp({{0, 5}});
    struct FCase
    {
        const UAnimSequence* Animation;
        const char* Curve;
        float Time;
        float Expected;
    };
    // The failures differ. A missing animation, an unknown curve or a time outside the keys gives
    // 0, while a curve with a single key gives -1 whatever its value, here 5.
    const FCase Cases[] = {
        {Linear, "Foot", 0.5f, 0.5f}, {Linear, "Foot", 0.0f, 0.0f},
        {Linear, "Foot", 1.0f, 1.0f}, // the last key's time: its value
        {Linear, "Foot", -0.1f, 0.0f}, {Linear, "Foot", 1.1f, 0.0f}, {Linear, "Other", 0.5f, 0.0f},
        {OneKey, "Foot", 0.0f, -1.0f}, {nullptr, "Foot", 0.5f, 0.0f},
    };
    for (const FCase& Case : Cases)
    {
        EXPECT_FLOAT_EQ(UOstraLocomotionAnimGraphLibrary::EvaluateCurveAtTime(Case.Animation, FName(Case.Curve), Case.Time), Case.Expected)
            << Case.Curve << " at " << Case.Time;
    }

    // Samples are keys at the frame rate.
    auto* Sampled = NewObject<UAnimSequence>(World());
    Sampled->FrameRate = 2.0f;
    // No keys, just samples: at 2 frames per second they lie at 0, 0.5 and 1 s. Both times read
    // below fall midway between a 0 and a 1, which gives 0.5.
    Sampled->Curves.push_back({Foot, {}, {0.0f, 1.0f, 0.0f}});
    EXPECT_FLOAT_EQ(UOstraLocomotionAnimGraphLibrary::EvaluateCurveAtTime(Sampled, Foot, 0.25f), 0.5f);
    EXPECT_FLOAT_EQ(UOstraLocomotionAnimGraphLibrary::EvaluateCurveAtTime(Sampled, Foot, 0.75f), 0.5f);
}

TEST_F(LocomotionAnimGraphLibraryTest, FindingTheTimeOfACurveValue)
{
    // The curve rises at 1 per second to time 1 and falls at -1 per second to time 2. The length
    // stays at the default 1, so finding 1.75 shows that the search follows the keys.
    UAnimSequence* UpDown = Ramp({{0, 0}, {1, 1}, {2, 0}});
    struct FCase
    {
        float Value, Start, MinRate, MaxRate, Expected;
    };
    // The value 0.25 occurs at 0.25 s going up and at 1.75 s going down; start time and rate range
    // decide which one is returned. A value the curve does not reach, such as 2, gives -1.
    const FCase Cases[] = {
        {0.25f, 0.0f, 0.0f, 10.0f, 0.25f}, {0.25f, 0.0f, 2.0f, 10.0f, -1.0f}, // the slope 1 is outside
        {0.25f, 1.5f, -10.0f, 10.0f, 1.75f},                                  // pairs ending before the start are skipped
        {0.25f, 0.0f, -10.0f, -0.5f, 1.75f},                                  // only the falling stretch
        {2.0f, 0.0f, -10.0f, 10.0f, -1.0f},
    };
    for (const FCase& Case : Cases)
    {
        EXPECT_FLOAT_EQ(UOstraLocomotionAnimGraphLibrary::FindTimeOfCurveValue(UpDown, Foot, Case.Value, Case.Start, Case.MinRate, Case.MaxRate),
                        Case.Expected)
            << Case.Value << " from " << Case.Start;
    }
}

TEST_F(LocomotionAnimGraphLibraryTest, PlayerNodesReadAndSeek)
{
    UAnimSequence* Linear = Ramp({{0, 0}, {1, 1}});
    FAnimNode_SequencePlayer Player;
    Player.Sequence = Linear;
    Player.InternalTimeAccumulator = 0.25f;
    // Starts at a value the curve does not have, so the read must overwrite it.
    float Value = 9.0f;
    UOstraLocomotionAnimGraphLibrary::ExtractCurveValue({&Player}, Foot, Value);
    EXPECT_FLOAT_EQ(Value, 0.25f);
    float Position = 0.0f;
    UOstraLocomotionAnimGraphLibrary::SeekToCurveValue({&Player}, Foot, 0.5f, 0.0f, Position, 0.0f, 10.0f);
    EXPECT_FLOAT_EQ(Position, 0.5f);
    EXPECT_FLOAT_EQ(Player.InternalTimeAccumulator, 0.5f);
    // The ramp ends at 1, so 3 is not found. The caller gets -1, but the node must not: it goes to
    // 0, a time it can play from.
    UOstraLocomotionAnimGraphLibrary::SeekToCurveValue({&Player}, Foot, 3.0f, 0.0f, Position, 0.0f, 10.0f);
    EXPECT_EQ(Position, -1.0f);
    EXPECT_EQ(Player.InternalTimeAccumulator, 0.0f) << "not found: the start";
    FAnimNode_SequencePlayer Empty;
    // Neither a player without a sequence nor an empty reference may write the output, so the 0.25
    // from the first read has to survive both calls.
    UOstraLocomotionAnimGraphLibrary::ExtractCurveValue({&Empty}, Foot, Value);
    UOstraLocomotionAnimGraphLibrary::ExtractCurveValue({}, Foot, Value);
    EXPECT_FLOAT_EQ(Value, 0.25f) << "untouched without a sequence";

    // A blend space of two samples, at the first one's place and half way.
    auto* Space = NewObject<UBlendSpace>(World());
    // The first sample rises from 0 to 1 over 2 s; the second stays at 1 for 1 s and sits at X
    // 100. The lengths differ so that a time in seconds and a fraction of the length give
    // different results.
    Space->SampleData = {{Ramp({{0, 0}, {2, 1}}, 2.0f), FVector(0, 0, 0)}, {Ramp({{0, 1}, {1, 1}}), FVector(100, 0, 0)}};
    FAnimNode_BlendSpacePlayer Blend;
    Blend.BlendSpace = Space;
    // For a blend space this is a fraction of the length: 0.5 means 1 s into the first sample,
    // where its curve is 0.5.
    Blend.InternalTimeAccumulator = 0.5f;
    UOstraLocomotionAnimGraphLibrary::ExtractBlendSpaceCurveValue({&Blend}, Foot, Value);
    EXPECT_FLOAT_EQ(Value, 0.5f) << "the first sample alone, at half its length";
    // Half way, both samples weigh 0.5: 0.5 x 0.5 + 0.5 x 1 = 0.75.
    Blend.BlendPosition = FVector(50, 0, 0);
    UOstraLocomotionAnimGraphLibrary::ExtractBlendSpaceCurveValue({&Blend}, Foot, Value);
    EXPECT_FLOAT_EQ(Value, 0.75f) << "equal weights";

    float Start = 0.0f;
    // At X 10 the first sample is the nearer and heavier one. It reaches 0.25 at 0.5 s, and 0.5 /
    // 2 gives the fraction 0.25; the second sample, constant at 1, could not supply this value.
    UOstraLocomotionAnimGraphLibrary::SeekStartPositionToCurveValue({&Blend}, Foot, 0.25f, FVector(10, 0, 0), 0.0f, Start, 0.0f, 10.0f);
    EXPECT_FLOAT_EQ(Start, 0.25f) << "the heaviest sample reaches 0.25 at 0.5 s of 2 s";
    // The seek sets the start position and the current time alike, both as the fraction and not as
    // 0.5 s.
    EXPECT_FLOAT_EQ(Blend.StartPosition, 0.25f);
    EXPECT_FLOAT_EQ(Blend.InternalTimeAccumulator, 0.25f);
}
