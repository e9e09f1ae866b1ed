// The cinematic anim instances: the proxy copy the idle nodes read, the idle node's channels, fading slots and
// weights, the look-at reset, and the garment offsets with their idle-type override.
#include "Animation/AnimSequence.h"
#include "Animation/SkeletalMesh.h"
#include "Animation/SkeletalMeshComponent.h"
#include "Cinematic/AnimNode_CinematicIdle.h"
#include "Cinematic/AnimNotifyState_OverrideCinematicIdleType.h"
#include "Cinematic/CinematicAnimInstance.h"
#include "Cinematic/CinematicCharacter.h"
#include "Cinematic/CinematicIdleAnimMetaData.h"
#include "Cinematic/CinematicSubsystem.h"
#include "Cinematic/GarmentOffsetTables.h"
#include "Cinematics/LevelSequence.h"
#include "Core/Random.h"
#include "Object/ClassRegistration.h"
#include "Settings/CinematicSettings.h"
#include "EngineTestFixture.h"
#include "Tags/NativeGameplayTags.h"
#include "TestLevelSequence.h"

#include <gtest/gtest.h>

namespace
{
// A character whose garment shifts with its idles.
class AGarmentTestCharacter : public ACinematicCharacter
{
    QS_CLASS(AGarmentTestCharacter, ACinematicCharacter)
public:
    // Opts this character into garment shifting. The garment itself is a plain pointer the tests
    // set, and leaving it null stands for a character that wears none.
    bool UsesGarmentOffsets() const override { return true; }
    USkinnedAsset* GetGarmentAsset() const override { return Garment; }
    USkinnedAsset* Garment = nullptr;
};

// A game's cinematic layer, derived from the body instance and linked into a plain locomotion instance.
class UGameCinematicLayers : public UAnimLayerInterface
{
    QS_CLASS(UGameCinematicLayers, UAnimLayerInterface)
};
class IGameCinematicLayers
{
    QS_INTERFACE(UGameCinematicLayers)
};
// Both a cinematic anim instance and an implementer of the game's layer interface. The first lets
// the character's lookup recognise it, the second lets it be linked as a layer.
class UGameCinematicLayer : public UCinematicAnimInstance, public IGameCinematicLayers
{
    QS_CLASS(UGameCinematicLayer, UCinematicAnimInstance)
};
} // namespace

QS_IMPLEMENT_CLASS(AGarmentTestCharacter, "DialogueSystemTests")
QS_IMPLEMENT_ABSTRACT_CLASS(UGameCinematicLayers, "DialogueSystemTests")
QS_IMPLEMENT_CLASS(UGameCinematicLayer, "DialogueSystemTests", [](auto& C) { C.template Interface<IGameCinematicLayers>(); })
QS_DEFINE_NATIVE_TAG(TAG_TestGarment_Idle, "TestGarment.Idle");
// The garment tags form one chain, Idle, Idle.Speaker and Idle.Speaker.A, plus Camera on a branch
// of its own. The chain gives rows of differing closeness to one type, and Camera gives a type
// that the idle rows do not cover.
QS_DEFINE_NATIVE_TAG(TAG_TestGarment_Speaker, "TestGarment.Idle.Speaker");
QS_DEFINE_NATIVE_TAG(TAG_TestGarment_SpeakerA, "TestGarment.Idle.Speaker.A");
QS_DEFINE_NATIVE_TAG(TAG_TestGarment_Camera, "TestGarment.Camera");

namespace
{
// Looks the tag up by name, so the names passed by the tests have to be among those defined above.
FGameplayTag IdleTag(const char* Name) { return FGameplayTag::RequestGameplayTag(FName(Name)); }

// Drives the idle node by hand, without a mesh or anim instance: Step puts the parameters into a
// proxy and updates the node from it. Weights and times therefore change only by the seconds a
// test passes.
class CinematicIdleNodeTest : public FEngineTest
{
protected:
    void SetUp() override
    {
        FEngineTest::SetUp();
        // Seeded before the node is initialised, so that random choices such as the starting
        // marker repeat from run to run.
        FMath::SRand(7);
        Node.Type = ECinematicIdleType::Idle;
        Node.Initialize();
    }
    // A sequence of the length whose curve "Pose" is Value throughout.
    UAnimSequence* Sequence(float Length, float Value = 0.0f)
    {
        auto* Made = NewObject<UAnimSequence>(World());
        Made->SequenceLength = Length;
        FAnimSequenceCurve Curve;
        Curve.CurveName = "Pose";
        // Two equal samples make the curve flat, so an evaluated value depends on the weights
        // alone and not on where the sequence happens to be.
        Curve.Samples = {Value, Value};
        Made->Curves.push_back(Curve);
        return Made;
    }
    void Configure(const FCinematicIdleConfig& Config) { ChangeDefaults<UCinematicSettings>()->IdleConfigByType[ECinematicIdleType::Idle] = Config; }
    void Step(const FCinematicIdleParams& Params, float Seconds)
    {
        // The parameters stay in the proxy under the same type the node was given in SetUp.
        // Passing 0 seconds lets the node take up new parameters without advancing playback.
        Proxy.ParamsByType[ECinematicIdleType::Idle] = Params;
        Node.Update(Proxy, Seconds);
    }
    // The defaults put the whole alpha on channel A and leave channel B without a sequence.
    static FCinematicIdleParams Play(UAnimSequence* A, UAnimSequence* B = nullptr, float Alpha = 1.0f)
    {
        FCinematicIdleParams Params;
        Params.A = A;
        Params.B = B;
        Params.Alpha = Alpha;
        return Params;
    }
    int32 BusySlots() const
    {
        return int32(std::count_if(Node.DynamicBlends.begin(), Node.DynamicBlends.end(), [](const FDynamicIdleBlend& Slot) { return !Slot.bFree; }));
    }

    FAnimNode_CinematicIdle Node;
    FCinematicAnimInstanceBaseProxy Proxy;
};

TEST_F(CinematicIdleNodeTest, RunsWithFourFreeSlotsWhateverWasAuthored)
{
    // Covers too few, some and too many authored slots; each must end as four.
    for (const size_t Authored : {size_t(0), size_t(2), size_t(6)})
    {
        FAnimNode_CinematicIdle Authoring;
        Authoring.DynamicBlends.resize(Authored);
        for (FDynamicIdleBlend& Slot : Authoring.DynamicBlends)
        {
            // The authored slots are made to look busy, so a slot that Initialize merely kept,
            // without resetting it, would be caught.
            Slot.bFree = false;
            Slot.BlendWeight = 0.5f;
        }
        Authoring.Initialize();
        ASSERT_EQ(Authoring.DynamicBlends.size(), 4u) << Authored;
        for (const FDynamicIdleBlend& Slot : Authoring.DynamicBlends)
        {
            EXPECT_TRUE(Slot.bFree);
            EXPECT_EQ(Slot.BlendWeight, 0.0f);
        }
    }
}

TEST_F(CinematicIdleNodeTest, AReplacedSequenceFadesOutInASlotWhileItsSuccessorFadesIn)
{
    Configure({.bPerformDynamicBlend = true, .BlendInTime = 1.0f, .BlendOutTime = 0.5f});
    UAnimSequence* Old = Sequence(2.0f);
    UAnimSequence* New = Sequence(3.0f);
    // Two seconds against a blend-in of one second brings channel A to full weight, where it
    // stops. The replaced sequence thus starts its fade from 1.
    Step(Play(Old), 2.0f);
    ASSERT_EQ(Node.ChannelA.Blend.Pose.ActiveSequence, Old);
    ASSERT_FLOAT_EQ(Node.ChannelA.BlendWeight, 1.0f);

    // A quarter second raises the new sequence to 0.25 / 1.0 = 0.25. The old one moves into a slot
    // and already fades in this same update, to 1 - 0.25 / 0.5 = 0.5.
    Step(Play(New), 0.25f);
    EXPECT_EQ(Node.ChannelA.Blend.Pose.ActiveSequence, New);
    EXPECT_FLOAT_EQ(Node.ChannelA.BlendWeight, 0.25f);
    ASSERT_EQ(BusySlots(), 1);
    const FDynamicIdleBlend& Fading = Node.DynamicBlends[0];
    EXPECT_EQ(Fading.Blend.Pose.ActiveSequence, Old);
    EXPECT_FLOAT_EQ(Fading.BlendWeight, 0.5f);

    // The second quarter second takes the old sequence to 0, which frees its slot, while the new
    // one is only halfway in. The two blend times run independently.
    Step(Play(New), 0.25f);
    EXPECT_FLOAT_EQ(Node.ChannelA.BlendWeight, 0.5f);
    EXPECT_EQ(BusySlots(), 0) << "faded out over the blend-out time";
}

TEST_F(CinematicIdleNodeTest, WithEverySlotBusyTheWeakestIsReused)
{
    // No blend-in time puts a new sequence at full weight at once, and ten seconds of blend-out
    // cost a slot only 0.1 per one-second step. The slots stay busy through the test and differ in
    // weight.
    Configure({.bPerformDynamicBlend = true, .BlendInTime = 0.0f, .BlendOutTime = 10.0f});
    std::vector<UAnimSequence*> Sequences;
    for (int32 Index = 0; Index < 6; ++Index)
    {
        Sequences.push_back(Sequence(1.0f));
    }
    // Each switch pushes the previous sequence into a slot; the fourth slot's entry is the freshest.
    for (int32 Index = 0; Index < 5; ++Index)
    {
        // The first step replaces nothing, so five steps fill four slots. Their weights are then
        // about 0.6, 0.7, 0.8 and 0.9 from slot 0 to slot 3, as each has faded for one step less
        // than the slot before it.
        Step(Play(Sequences[size_t(Index)]), 1.0f);
    }
    ASSERT_EQ(BusySlots(), 4);
    EXPECT_EQ(Node.DynamicBlends[0].Blend.Pose.ActiveSequence, Sequences[0]);
    Step(Play(Sequences[5]), 1.0f);
    EXPECT_EQ(Node.DynamicBlends[0].Blend.Pose.ActiveSequence, Sequences[4]) << "the oldest, most faded slot took the replaced pose";
    for (size_t Slot = 1; Slot < 4; ++Slot)
    {
        // The other three keep their sequences, so making room costs only the weakest fade.
        EXPECT_EQ(Node.DynamicBlends[Slot].Blend.Pose.ActiveSequence, Sequences[Slot]);
    }
}

TEST_F(CinematicIdleNodeTest, ChannelBStartsASequenceWhereChannelAPlaysIt)
{
    UAnimSequence* Shared = Sequence(4.0f);
    Step(Play(Shared), 0.0f);
    // Moves channel A away from its starting point, so that B matching it is no coincidence of two
    // fresh starts.
    Step(Play(Shared), 1.5f);
    const float ATime = Node.ChannelA.Blend.Pose.Player.GetAccumulatedTime();
    // Zero seconds leave channel A where it was when ATime was read, so any difference would come
    // from how B chose its starting time.
    Step(Play(Shared, Shared, 0.5f), 0.0f);
    EXPECT_FLOAT_EQ(Node.ChannelB.Blend.Pose.Player.GetAccumulatedTime(), ATime);
}

TEST_F(CinematicIdleNodeTest, ANewSequenceStartsAtOneOfItsStartMarkers)
{
    UAnimSequence* Marked = Sequence(10.0f);
    // "Start" and "start" both count, so the marker name is compared without regard to case.
    // "LeftFoot" must not be picked.
    Marked->SyncMarkers = {{"Start", 3.0f}, {"LeftFoot", 1.0f}, {"start", 7.0f}};
    for (int32 Attempt = 0; Attempt < 8; ++Attempt)
    {
        // Initialising again makes the node treat the sequence as new and choose a marker afresh.
        // The seed is not reset, so the eight attempts can draw differently.
        Node.Initialize();
        Step(Play(Marked), 0.0f);
        const float Time = Node.ChannelA.Blend.Pose.Player.GetAccumulatedTime();
        EXPECT_TRUE(Time == 3.0f || Time == 7.0f) << Time;
    }
}

TEST_F(CinematicIdleNodeTest, AFrozenLineHoldsTheIdleWithoutStoppingIt)
{
    UAnimSequence* Idle = Sequence(10.0f);
    Step(Play(Idle), 0.0f);
    // The starting time is read and not assumed to be 0; the checks below concern only whether it
    // changes.
    const float Start = Node.ChannelA.Blend.Pose.Player.GetAccumulatedTime();
    Proxy.bFreezeIdles = true;
    Step(Play(Idle), 1.0f);
    EXPECT_EQ(Node.ChannelA.Blend.Pose.Player.PlayRate, 0.0f);
    EXPECT_FLOAT_EQ(Node.ChannelA.Blend.Pose.Player.GetAccumulatedTime(), Start);
    EXPECT_EQ(Node.ChannelA.Blend.Pose.ActiveSequence, Idle);
    Proxy.bFreezeIdles = false;
    Step(Play(Idle), 1.0f);
    EXPECT_EQ(Node.ChannelA.Blend.Pose.Player.PlayRate, 1.0f);
    // One second within a sequence of ten cannot loop back to the same time, so a plain inequality
    // is enough to show that it moves again.
    EXPECT_NE(Node.ChannelA.Blend.Pose.Player.GetAccumulatedTime(), Start);
}

TEST_F(CinematicIdleNodeTest, WeightsBlendOrAddTheChannelsIntoTheBasePose)
{
    struct FCase
    {
        const char* Name;
        FCinematicIdleConfig Config;
        // Case by case: blending gives 2 + 8 x 0.75 = 8, then 8 x 0.75 + 20 x 0.25 = 11. Adding
        // gives 2 + 2.5 + 10 = 14.5. Normalising turns the products 0.5 and 1.5 into 0.25 and
        // 0.75, so 2 + 2.5 + 15 = 19.5. With both weights 0 there is no sum to divide by and the
        // base value 2 remains.
        float WeightA, WeightB, Alpha;
        float Expected;
    };
    // A's curve is 10, B's is 20, the base pose's 2.
    const FCase Cases[] = {
        {"blended by A's alpha, then B's rest", {}, 1.0f, 1.0f, 0.75f, (2.0f + (10.0f - 2.0f) * 0.75f) * 0.75f + 20.0f * 0.25f},
        {"added by weight x alpha", {.bIsAdditive = true}, 0.5f, 1.0f, 0.5f, 2.0f + 10.0f * 0.25f + 20.0f * 0.5f},
        {"normalised to a sum of 1", {.bIsAdditive = true, .bNormalizeWeights = true}, 1.0f, 3.0f, 0.5f, 2.0f + 10.0f * 0.25f + 20.0f * 0.75f},
        {"normalised with both weights 0 adds nothing", {.bIsAdditive = true, .bNormalizeWeights = true}, 0.0f, 0.0f, 0.5f, 2.0f},
    };
    UAnimSequence* A = Sequence(1.0f, 10.0f);
    UAnimSequence* B = Sequence(1.0f, 20.0f);
    for (const FCase& Case : Cases)
    {
        Configure(Case.Config);
        // Clears the channels and slots of the previous case, so a fade left from it cannot leak
        // into this result.
        Node.Initialize();
        FCinematicIdleParams Params = Play(A, B, Case.Alpha);
        Params.WeightA = Case.WeightA;
        Params.WeightB = Case.WeightB;
        Step(Params, 0.1f);
        EXPECT_NEAR(Node.Evaluate().EvaluateCurve("Pose", 2.0f), Case.Expected, 1e-4) << Case.Name;
    }
    Node.Initialize();
    Step(Play(nullptr), 0.1f);
    EXPECT_TRUE(Node.Evaluate().Layers.empty()) << "no sequence, no layer";
}

TEST_F(CinematicIdleNodeTest, TheLowIntensityVariantTakesOverAsTheWeightDrops)
{
    Configure({.bIsAdditive = true});
    UAnimSequence* Main = Sequence(2.0f, 10.0f);
    UAnimSequence* Low = Sequence(4.0f, 2.0f);
    auto* MetaData = NewObject<UCinematicIdleAnimMetaData>(Main);
    MetaData->LowIntensitySequence = Low;
    // The variant is found through the metadata attached to the main sequence; the idle parameters
    // name only Main.
    Main->MetaData.push_back(MetaData);
    FCinematicIdleParams Params = Play(Main);
    Params.WeightA = 0.25f;
    Step(Params, 0.0f);
    const FIdlePoseRuntime& Pose = Node.ChannelA.Blend.Pose;
    EXPECT_EQ(Pose.LowIntensitySequence, Low);
    // The low sequence is 4 seconds long and the main one 2, so an equal share of the length means
    // twice the time. This keeps the two poses in step while they blend.
    EXPECT_FLOAT_EQ(Pose.LowIntensityPlayer.GetAccumulatedTime(), Pose.Player.GetAccumulatedTime() * 2.0f) << "the same share of its length";
    // Weight 0.25 alone: a quarter of the way from the low pose to the main one.
    EXPECT_NEAR(Node.Evaluate().EvaluateCurve("Pose", 0.0f), 0.25f * (2.0f + (10.0f - 2.0f) * 0.25f), 1e-4);
}

// Tests whole instances on a spawned character, in contrast to the bare node above. The offset
// tables are built in memory, so rows and tags can be arranged for each case.
class CinematicAnimInstanceTest : public FEngineTest
{
protected:
    void SetUp() override
    {
        FEngineTest::SetUp();
        Character = World()->SpawnActor<AGarmentTestCharacter>();
        // The class has to be set before the instance is asked for, because the character finds it
        // through its mesh.
        Character->GetMesh()->SetAnimInstanceClass(UCinematicAnimInstance::StaticClass());
        Body = Character->GetCinematicAnimInstance();
        ASSERT_NE(Body, nullptr);
        Cinematics = World()->GetSubsystem<UCinematicSubsystem>();
    }
    // The garment code learns the type of an idle from this metadata, so a sequence without it
    // would not select a row by its tag.
    UAnimSequence* Tagged(const char* AnimationType)
    {
        auto* Made = NewObject<UAnimSequence>(World());
        Made->SequenceLength = 1.0f;
        auto* MetaData = NewObject<UCinematicIdleAnimMetaData>(Made);
        MetaData->AnimationType = IdleTag(AnimationType);
        Made->MetaData.push_back(MetaData);
        return Made;
    }
    UDataTable* IdleTable(std::initializer_list<std::pair<const char*, FGarmentAdditiveOffsets>> Rows)
    {
        auto* Table = NewObject<UDataTable>(World());
        Table->SetRowStruct(FGarmentOffsetIdleTypeRow::StaticStruct());
        int32 Index = 0;
        for (const auto& [Tag, Offsets] : Rows)
        {
            FGarmentOffsetIdleTypeRow Row;
            Row.AnimationType = IdleTag(Tag);
            Row.Offsets = Offsets;
            // The counter gives each row a name of its own, which allows two rows with the same
            // tag in one table.
            Table->AddRow(FName(FString("Row") + std::to_string(++Index)), Row);
        }
        return Table;
    }
    UDataTable* MultiplierTable(USkinnedAsset* Garment, std::initializer_list<std::pair<const char*, FGarmentOffsetParamMultipliers>> Entries)
    {
        auto* Table = NewObject<UDataTable>(World());
        Table->SetRowStruct(FGarmentOffsetMultiplierRow::StaticStruct());
        FGarmentOffsetMultiplierRow Row;
        Row.Garments.push_back(TSoftObjectPtr<USkinnedAsset>(Garment));
        for (const auto& [Tag, Entry] : Entries)
        {
            // Entries are kept by tag, so a tag listed twice would leave only its last entry,
            // unlike the rows of the idle table.
            Row.MultipliersByAnimationType[IdleTag(Tag)] = Entry;
        }
        Table->AddRow("Garment", Row);
        return Table;
    }

    AGarmentTestCharacter* Character = nullptr;
    UCinematicAnimInstance* Body = nullptr;
    UCinematicSubsystem* Cinematics = nullptr;
};

TEST_F(CinematicAnimInstanceTest, TheIdleNodesSeeTheParametersOnlyAfterTheGameThreadUpdate)
{
    ASSERT_NE(Body->GetProxy(), nullptr);
    FCinematicIdleParams Params;
    Params.A = NewObject<UAnimSequence>(World());
    // Setting the parameters stores them on the instance only. The proxy gets its copy during the
    // update, so the idle nodes do not see a change halfway through a frame.
    Body->SetIdleParams(ECinematicIdleType::IdleOverlay, Params);
    EXPECT_EQ(Body->GetProxy()->FindIdleParams(ECinematicIdleType::IdleOverlay), nullptr);
    Body->UpdateAnimation(0.1f);
    // Finishes the parallel part of the update before the test reads the proxy from the game
    // thread.
    Body->CompleteParallelUpdate();
    ASSERT_NE(Body->GetProxy()->FindIdleParams(ECinematicIdleType::IdleOverlay), nullptr);
    EXPECT_EQ(Body->GetProxy()->FindIdleParams(ECinematicIdleType::IdleOverlay)->A, Params.A);

    // The driving line paused freezes the idles; playing, or no line at all, does not.
    ULevelSequence* LineSequence = MakeTestLevelSequence("LS_Line", FFrameRate(30, 1), FFrameRate(30, 1), 60);
    ALevelSequenceActor* Actor = nullptr;
    ULevelSequencePlayer* Line = ULevelSequencePlayer::CreateLevelSequencePlayer(World(), LineSequence, {}, Actor);
    ASSERT_NE(Line, nullptr);
    Body->SetDrivingSequencePlayer(Line);
    Line->Play();
    // Played first, so that the player is paused in the middle of a line and not merely one that
    // never started.
    Line->Pause();
    Body->UpdateAnimation(0.1f);
    EXPECT_TRUE(Body->GetProxy()->bFreezeIdles);
    Line->Play();
    Body->UpdateAnimation(0.1f);
    EXPECT_FALSE(Body->GetProxy()->bFreezeIdles);
    Body->SetDrivingSequencePlayer(nullptr);
    Body->UpdateAnimation(0.1f);
    EXPECT_FALSE(Body->GetProxy()->bFreezeIdles);
}

TEST_F(CinematicAnimInstanceTest, AGameLayerDerivedFromTheBodyInstanceIsFoundWhenLinked)
{
    USkeletalMeshComponent* Mesh = Character->GetMesh();
    // Replaces the cinematic instance from SetUp with a plain one. The lookup finds nothing until
    // the layer is linked, which shows that the linked layer is what it returns. Body still refers
    // to the earlier instance and is not used here.
    Mesh->SetAnimInstanceClass(UAnimInstance::StaticClass());
    EXPECT_EQ(Character->GetCinematicAnimInstance(), nullptr);
    Mesh->GetAnimInstance()->LinkAnimClassLayers(UGameCinematicLayer::StaticClass());
    UCinematicAnimInstance* Found = Character->GetCinematicAnimInstance();
    ASSERT_NE(Found, nullptr);
    EXPECT_EQ(Found->GetClass(), UGameCinematicLayer::StaticClass());
}

TEST_F(CinematicAnimInstanceTest, InitialisingResetsTheLookAtToTheSettingsLimits)
{
    // The instance was created in SetUp, before this change, so the new limit reaches it only when
    // it is initialised again.
    ChangeDefaults<UCinematicSettings>()->DefaultLimits.HeadTwistMaxAngle = 33.0f;
    Body->LookAtData.Weight = 1.0f;
    Body->LookAtData.NeckModeWeight = 1.0f;
    Body->LookAtData.HeadInfluence = 0.5f;
    Body->LookAtMemory.bWritten = true;
    Body->InitializeAnimation();
    EXPECT_EQ(Body->LookAtData.Weight, 0.0f);
    EXPECT_EQ(Body->LookAtData.NeckModeWeight, 0.0f);
    EXPECT_EQ(Body->LookAtData.Limits.HeadTwistMaxAngle, 33.0f);
    EXPECT_FALSE(Body->LookAtMemory.bWritten);

    Body->LookAtData.EyesModeWeight = Body->LookAtData.UpperBodyModeWeight = Body->LookAtData.Weight = 1.0f;
    // Narrower than initialising: the weights drop to zero while other look-at values are kept.
    Body->ResetLookAt();
    EXPECT_EQ(Body->LookAtData.EyesModeWeight + Body->LookAtData.UpperBodyModeWeight + Body->LookAtData.Weight, 0.0f);
    EXPECT_EQ(Body->LookAtData.HeadInfluence, 0.5f) << "the rest stays for the blend back";
}

TEST_F(CinematicAnimInstanceTest, GarmentOffsetsTakeTheMostSpecificRowAndAnOverrideWins)
{
    auto* Garment = NewObject<USkeletalMesh>(World());
    Character->Garment = Garment;
    // Two rows share the tag Idle.Speaker with different offsets. The expected {2, 4} shows that
    // the earlier of two equally specific rows wins and {9, 9} is not used.
    const UDataTable* Idles = IdleTable({{"TestGarment.Idle", {1.0f, 1.0f}}, {"TestGarment.Idle.Speaker", {2.0f, 4.0f}}, {"TestGarment.Idle.Speaker", {9.0f, 9.0f}}});
    struct FCase
    {
        const char* Name;
        const char* Tag;
        // Null means no multiplier table, and the idle offsets pass unchanged. A table that has
        // nothing for this garment and type gives zero offsets instead, so the two must not be
        // confused.
        const UDataTable* Multipliers;
        FGarmentAdditiveOffsets Expected;
    };
    // The Speaker row gives {2, 4}. A common multiplier of 0.5 makes it {1, 2}; separate ones of 3
    // and 0 make it {6, 0}. An overriding entry returns its own {7, 8} without looking at the idle
    // row, and is chosen over the Idle entry because its tag is closer.
    const FCase Cases[] = {
        {"a child of a row's type uses that row", "TestGarment.Idle.Speaker.A", nullptr, {2.0f, 4.0f}},
        {"the parent's row over the grandparent's", "TestGarment.Idle.Speaker", nullptr, {2.0f, 4.0f}},
        {"no applicable row", "TestGarment.Camera", nullptr, {0.0f, 0.0f}},
        {"a multiplier row without an entry for the type", "TestGarment.Idle.Speaker", MultiplierTable(Garment, {{"TestGarment.Camera", {}}}), {0.0f, 0.0f}},
        {"one multiplier for both", "TestGarment.Idle.Speaker", MultiplierTable(Garment, {{"TestGarment.Idle", {.Multiplier = 0.5f}}}), {1.0f, 2.0f}},
        {"separate multipliers", "TestGarment.Idle.Speaker",
         MultiplierTable(Garment, {{"TestGarment.Idle", {.bUseSeparateMultipliers = true, .XMultiplier = 3.0f, .YMultiplier = 0.0f}}}), {6.0f, 0.0f}},
        {"the best entry overrides the idle table", "TestGarment.Idle.Speaker",
         MultiplierTable(Garment, {{"TestGarment.Idle", {.Multiplier = 0.5f}}, {"TestGarment.Idle.Speaker", {.bOverrideOffsets = true, .Offsets = {7.0f, 8.0f}}}}),
         {7.0f, 8.0f}},
        {"another garment's row does not apply", "TestGarment.Idle.Speaker",
         MultiplierTable(NewObject<USkeletalMesh>(World()), {{"TestGarment.Idle", {.Multiplier = 0.5f}}}), {0.0f, 0.0f}},
    };
    for (const FCase& Case : Cases)
    {
        EXPECT_EQ(GarmentOffsets::Compute(Idles, Case.Multipliers, Garment, IdleTag(Case.Tag)), Case.Expected) << Case.Name;
    }
}

TEST_F(CinematicAnimInstanceTest, TheInstanceShiftsTheGarmentByItsIdlesOrTheOverridingNotifyState)
{
    Character->Garment = NewObject<USkeletalMesh>(World());
    Cinematics->GarmentOffsetIdleTypes = IdleTable({{"TestGarment.Idle", {4.0f, 0.0f}}, {"TestGarment.Camera", {0.0f, 8.0f}}});
    FCinematicIdleParams Params;
    Params.A = Tagged("TestGarment.Idle");
    Params.B = Tagged("TestGarment.Camera");
    // Channel A contributes 0.75 of {4, 0} and channel B the remaining 0.25 of {0, 8}, which gives
    // {3, 2}.
    Params.Alpha = 0.75f;
    Body->SetIdleParams(ECinematicIdleType::Idle, Params);
    Body->UpdateAnimation(0.0f);
    EXPECT_EQ(Body->CalculateGarmentAdditiveOffsets(), (FGarmentAdditiveOffsets{3.0f, 2.0f}));

    ChangeDefaults<UCinematicSettings>()->IdleConfigByType[ECinematicIdleType::Idle].bNormalizeWeights = true;
    // The weighted shares are now 0.5 x 0.75 = 0.375 and 0.5 x 0.25 = 0.125. Divided by their sum
    // of 0.5 they are 0.75 and 0.25 again, hence the same offsets.
    Params.WeightA = Params.WeightB = 0.5f;
    Body->SetIdleParams(ECinematicIdleType::Idle, Params);
    Body->UpdateAnimation(0.0f);
    EXPECT_EQ(Body->CalculateGarmentAdditiveOffsets(), (FGarmentAdditiveOffsets{3.0f, 2.0f})) << "normalised back to a sum of 1";

    auto& Camera = *NewObject<UAnimNotifyState_OverrideCinematicIdleType>(World());
    Camera.IdleTypeOverride = IdleTag("TestGarment.Camera");
    UAnimSequence* Gesture = Tagged("TestGarment.Idle");
    // The gesture's own tag is Idle, but the notify state's tag takes over, and the full Camera
    // row {0, 8} applies without the channels' shares. No update runs in between, so the override
    // is looked up when the offsets are calculated.
    Camera.NotifyBegin(Character->GetMesh(), Gesture, 1.0f, {});
    EXPECT_EQ(Body->CalculateGarmentAdditiveOffsets(), (FGarmentAdditiveOffsets{0.0f, 8.0f}));
    // Ended with the same mesh and sequence it began with. The entry must leave the subsystem's
    // list, or the override would outlast the gesture.
    Camera.NotifyEnd(Character->GetMesh(), Gesture, {});
    EXPECT_EQ(Body->CalculateGarmentAdditiveOffsets(), (FGarmentAdditiveOffsets{3.0f, 2.0f}));
    EXPECT_TRUE(Cinematics->IdleTypeOverrides.empty());

    Character->Garment = nullptr;
    EXPECT_EQ(Body->CalculateGarmentAdditiveOffsets(), FGarmentAdditiveOffsets()) << "no garment, no shift";
}
} // namespace
