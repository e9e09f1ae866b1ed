/*
 * Tests how a character's surroundings drive the sound: biome masks, ring emitters, doors,
 * interiors, foliage, music and investigations. The plain tests call rule functions with fixed
 * inputs. The fixture tests fill a data asset, spawn an actor whose component begins play, change
 * the world around it and tick. Much of the result is read back from the audio device's call log
 * and state table, which show what was really sent. Order matters: what begin play reads has to be
 * in the asset before the spawn, and log totals keep growing through a test unless the log is
 * enabled anew.
 */
#include "Audio/AudioCharacterEnvironmentComponent.h"
#include "Audio/AudioEnvironmentRules.h"
#include "Audio/AudioDoor.h"
#include "Audio/AudioInvestigationComponent.h"
#include "Audio/AkRoomComponent.h"
#include "Audio/AkSpatialAudioVolume.h"
#include "AudioMusicDataAsset.h"
#include "AudioMusicSubsystem.h"
#include "Framework/Volume.h"
#include "Tags/GameplayTagsManager.h"
#include "Framework/BoxComponent.h"
#include "OVAudioListener.h"
#include "OstraFoliageRuntimeWorldSubsystem.h"
#include "Core/ConsoleManager.h"
#include "WwiseExtensionsBlueprintLibrary.h"
#include "Doors/Door.h"
#include "Framework/Pawn.h"
#include "Framework/PlayerController.h"
#include "Investigation/InvestigationComponent.h"
#include "Investigation/SmallObjectInvestigationComponent.h"
#include "Audio/QuillstoneAudioSettings.h"
#include "Audio/AudioSystemImpl.h"
#include "BiomesMaskWorldSubsystem.h"
#include "Characters/QuillstonePlayerCharacter.h"
#include "Components/OVAudioComponent.h"
#include "CharacterAudioTestFixture.h"
#include "Audio/AkAudioType.h"
#include "Audio/AkSoundEngine.h"
#include "Content/AssetManager.h"
#include "Content/AssetRegistry.h"
#include "Core/Paths.h"
#include "Core/Random.h"
#include "Object/ClassRegistration.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

using namespace AudioEnvironmentRules;

// The environment audio's owner as the player makes it: the component and its ambient bed emitter.
class AEnvironmentAudioTestActor : public AActor
{
    QS_CLASS(AEnvironmentAudioTestActor, AActor)
public:
    AEnvironmentAudioTestActor()
    {
        // The component is handed its bed emitter by its owner, here in the constructor, so the
        // pointer is in place before begin play starts the default bed on it.
        auto* Bed = CreateDefaultSubobject<UOVAudioComponent>("AmbientBedOVAudioComponent");
        SetRootComponent(Bed);
        Environment = CreateDefaultSubobject<UAudioCharacterEnvironmentComponent>("AudioCharacterEnvironment");
        Environment->AmbientBedComponent = Bed;
    }
    UAudioCharacterEnvironmentComponent* Environment = nullptr;
};
QS_IMPLEMENT_CLASS(AEnvironmentAudioTestActor, "QuillstoneTests")

// A player pawn with the environment audio, for the investigation audio to find.
class AEnvironmentAudioTestPawn : public APawn
{
    QS_CLASS(AEnvironmentAudioTestPawn, APawn)
public:
    // No bed emitter is assigned here. The test that uses this pawn never ticks and reads only the
    // investigating flag.
    AEnvironmentAudioTestPawn() { Environment = CreateDefaultSubobject<UAudioCharacterEnvironmentComponent>("AudioCharacterEnvironment"); }
    UAudioCharacterEnvironmentComponent* Environment = nullptr;
};
QS_IMPLEMENT_CLASS(AEnvironmentAudioTestPawn, "QuillstoneTests")

TEST(AudioEnvironmentRules, MaskValuesWithinTheToleranceOfTheEndsSnapToThem)
{
    // The tolerance is 0.0001 and includes its own end: 0.0001 becomes 0 and 0.9999 becomes 1,
    // while 0.0002 and 0.9998 come back unchanged.
    const struct
    {
        float Value, Snapped;
    } Cases[] = {{0.00005f, 0.0f}, {0.0001f, 0.0f}, {0.0002f, 0.0002f}, {0.5f, 0.5f}, {0.9999f, 1.0f}, {0.99995f, 1.0f}, {0.9998f, 0.9998f}};
    for (const auto& Case : Cases)
        EXPECT_FLOAT_EQ(SnapMaskValue(Case.Value), Case.Snapped) << Case.Value;
}

TEST(AudioEnvironmentRules, GlobalMasksTakeTheDefaultBedsWeightUpToAllOfIt)
{
    // The default bed starts with a weight of 1 and each global mask takes its value from it in
    // order. 0.7 leaves 0.3, 0.6 would overdraw that, so the rest is held at 0 and the third mask
    // is not listed.
    const auto Capped = ShareOutGlobalWeight({{0.7f, true}, {0.6f, true}, {0.2f, true}});
    EXPECT_FLOAT_EQ(Capped.RemainingWeight, 0.0f);
    EXPECT_THAT(Capped.GlobalMasks, testing::ElementsAre(0, 1)) << "the mask after the one that reaches 1 is left out";
    EXPECT_FLOAT_EQ(ShareOutGlobalWeight({{0.9f, false}}).RemainingWeight, 1.0f) << "a mask that is not global takes nothing";
    // The listed numbers are positions in the input, not a count among the global masks: the only
    // global one here stands second, so the list holds 1, and 1 - 0.25 leaves 0.75.
    const auto Mixed = ShareOutGlobalWeight({{0.9f, false}, {0.25f, true}});
    EXPECT_FLOAT_EQ(Mixed.RemainingWeight, 0.75f);
    EXPECT_THAT(Mixed.GlobalMasks, testing::ElementsAre(1));
    EXPECT_FLOAT_EQ(ShareOutGlobalWeight({}).RemainingWeight, 1.0f);
}

TEST(AudioEnvironmentRules, AParameterIsSentAgainOnlyWhenItMovedBeyondTheTolerance)
{
    // An empty previous value means the parameter was never sent, so even 0 has to go out once.
    EXPECT_TRUE(ShouldSendMaskParameter(std::nullopt, 0.0f)) << "never sent";
    EXPECT_FALSE(ShouldSendMaskParameter(0.5f, 0.50005f));
    EXPECT_TRUE(ShouldSendMaskParameter(0.5f, 0.5002f));
    // The same step from 0.00003 to 0 is judged differently by the two functions. A mask parameter
    // may stay a hair above 0, but the default ambience has to reach exact silence, so its last
    // step is sent although it lies within the tolerance. Once 0 has been sent, it is not
    // repeated.
    EXPECT_FALSE(ShouldSendMaskParameter(0.00003f, 0.0f));
    EXPECT_TRUE(ShouldSendDefaultAmbience(0.00003f, 0.0f)) << "the default ambience falling to 0 is always sent";
    EXPECT_FALSE(ShouldSendDefaultAmbience(0.0f, 0.0f));
    EXPECT_FALSE(ShouldSendDefaultAmbience(0.5f, 0.50005f));
    EXPECT_TRUE(ShouldSendDefaultAmbience(std::nullopt, 1.0f));
}

TEST(AudioEnvironmentRules, RingTimingAndOffsetsAreWholeNumbersOfTheirRange)
{
    // Draws run from 0 to 32767 and are spread over the range with both ends reachable. A draw of
    // 16383, just under half, gives 7 out of 5 to 10.
    EXPECT_EQ(DrawWhole({5, 10}, 0), 5);
    EXPECT_EQ(DrawWhole({5, 10}, 32767), 10) << "the top draw stays within the range";
    EXPECT_EQ(DrawWhole({5, 10}, 16383), 7);
    EXPECT_EQ(DrawWhole({5, 5}, 20000), 5);
    EXPECT_EQ(DrawWhole({10, 5}, 20000), 10) << "a maximum below the minimum gives the minimum";
    // Samples the draws in steps of 97. The last one reached is 32689, so the top draw is covered
    // by the separate check above.
    for (int32 Draw = 0; Draw <= 32767; Draw += 97)
    {
        const int32 Whole = DrawWhole({5, 10}, Draw);
        ASSERT_GE(Whole, 5);
        ASSERT_LE(Whole, 10);
    }
}

TEST(AudioEnvironmentRules, ARingPointLiesOnTheRingShiftedByTheSignedOffset)
{
    const FVector Centre(100.0, 200.0, 50.0);
    // An angle draw of 0 points along +X, and a sign draw in the lower half subtracts the offset:
    // 100 + 300 - 40 = 360. The offset moves X only, so Y stays at the centre's 200, and the
    // height is the centre's too.
    const FVector Left = RingPoint(Centre, 300.0f, 0, 0, 40);
    EXPECT_NEAR(Left.X, 100.0 + 300.0 - 40.0, 1e-3);
    EXPECT_NEAR(Left.Y, 200.0, 1e-3);
    EXPECT_DOUBLE_EQ(Left.Z, 50.0);
    // The integer division gives 8191, slightly less than a quarter turn, which leaves X a few
    // hundredths of a unit off at a radius of 300. That is why these two checks allow 0.1 instead
    // of 1e-3.
    const FVector Right = RingPoint(Centre, 300.0f, 32767 / 4, 32767, 40);
    EXPECT_NEAR(Right.X, 100.0 + 40.0, 0.1) << "a quarter turn, and the sign draw's top half adds the offset";
    EXPECT_NEAR(Right.Y, 200.0 + 300.0, 0.1);
}

TEST(AudioEnvironmentRules, TheDominantMaskIsTheFirstStrongestAboveZero)
{
    // A mask at 0 cannot dominate, so all zeros give no index at all, which differs from index 0.
    // With a tie, as between the two 0.5 values, the lower index wins.
    EXPECT_EQ(DominantMask({0.0f, 0.0f}), std::nullopt);
    EXPECT_EQ(DominantMask({0.2f, 0.5f, 0.5f}), 1u);
    EXPECT_EQ(DominantMask({0.3f}), 0u);
}

TEST(AudioEnvironmentRules, ALevelIsListedByItsNameInAnyCase)
{
    EXPECT_TRUE(IsLevelListed({"Other", "Demo"}, "demo"));
    EXPECT_TRUE(IsLevelListed({""}, "")) << "two empty names are equal";
    EXPECT_FALSE(IsLevelListed({"Demo"}, ""));
    EXPECT_FALSE(IsLevelListed({}, "Demo"));
}

// A prepared map ("EnvironmentAudioTest" holds the biomes world info and its asset lists it) with the test ambient
// masks asset, whose references each test fills with sound objects before the component begins play.
class FEnvironmentAudioTest : public FCharacterAudioTest
{
protected:
    std::map<FString, FString> GetConfig() const override
    {
        return {{"Game", "[/Script/Quillstone.QuillstoneAudioSettings]\n"
                         "AudioCharacterBaseDataAsset=/Game/Audio/DA_CharacterAudioTestBase.DA_CharacterAudioTestBase\n"
                         "AmbientMasksDataAsset=/Game/Audio/DA_EnvironmentAudioTest.DA_EnvironmentAudioTest\n"}};
    }
    FString GetMapUrl() const override { return "/Game/Maps/EnvironmentAudioTest"; }
    void SetUp() override
    {
        // The base set-up runs first because the lines below need its world.
        FCharacterAudioTest::SetUp();
        // The asset is edited in place: what a test writes through Data is what the spawned
        // component reads, with no copy to hand over.
        Data = UQuillstoneAudioSettings::Get()->AmbientMasksDataAsset.LoadSynchronous();
        ASSERT_NE(Data, nullptr);
        Masks = UBiomesMaskWorldSubsystem::Get(World());
        ASSERT_NE(Masks, nullptr);
    }
    // The object's name joins both parts, as in "Inside_Exterior", so values of different groups
    // do not share a name.
    UAkStateValue* State(const char* Group, const char* Value)
    {
        auto* Result = NewObject<UAkStateValue>(GameInstance(), nullptr, FName(FString(Group) + "_" + Value));
        Result->GroupName = FName(Group);
        Result->ValueName = FName(Value);
        return Result;
    }
    // An actor carrying the component and its bed emitter, begun play.
    UAudioCharacterEnvironmentComponent* Spawn()
    {
        // Begin play happens within the spawn, so the asset entries it uses must be filled before
        // this call. Environment points to the latest actor spawned, and a test that spawns again
        // destroys the earlier one first.
        Environment = World()->SpawnActor<AEnvironmentAudioTestActor>()->Environment;
        return Environment;
    }
    void Tick(float Seconds) { World()->Tick(ELevelTick::LEVELTICK_All, Seconds); }
    // The events posted, by name, on any emitter.
    static std::vector<FString> Posts()
    {
        std::vector<FString> Result;
        // The log holds IDs, so they are turned back into names. Nothing is cleared here: the
        // totals cover everything logged so far, and a later check in the same test has to count
        // earlier posts in.
        for (const FAkAudioDevice::FCall& Call : FAkAudioDevice::Get()->GetCallLog())
            if (Call.Kind == EAkCall::PostEvent)
                Result.push_back(FAkAudioDevice::GetNameOfID(Call.ID));
        return Result;
    }
    // The values the parameter was sent with, in order.
    static std::vector<float> Sent(const char* Rtpc)
    {
        // These are the sends, not the current value. An empty result means the parameter was
        // never sent, while a single 0 means silence was sent, and a repeated value shows up as a
        // longer list.
        std::vector<float> Result;
        for (const FAkAudioDevice::FCall& Call : FAkAudioDevice::Get()->GetCallLog())
            if (Call.Kind == EAkCall::SetRTPCValue && FAkAudioDevice::GetNameOfID(Call.ID) == Rtpc)
                Result.push_back(Call.Value);
        return Result;
    }
    static long Count(const std::vector<FString>& Names, const char* Name) { return std::count(Names.begin(), Names.end(), FString(Name)); }

    UAudioAmbientMasksDataAsset* Data = nullptr;
    UBiomesMaskWorldSubsystem* Masks = nullptr;
    UAudioCharacterEnvironmentComponent* Environment = nullptr;
};

TEST_F(FEnvironmentAudioTest, OnlyAPreparedAndListedMapHasAmbienceWhileTheFormStateWorksEverywhere)
{
    Data->DefaultAmbientPlay = Sound<UAkAudioEvent>("Play_Amb_Default");
    Data->DefaultAmbientParam = Sound<UAkRtpc>("Amb_Default");
    auto* Forest = NewObject<UBiomesMaskAsset>(GameInstance(), nullptr, FName("Forest"));
    // The flag is false, so this mask is not global and leaves the default bed its full weight in
    // the case where ambience plays.
    Data->MasksToParameters[Forest] = {Sound<UAkRtpc>("Amb_Forest"), false};
    Masks->SetMaskData(Forest, [](const FVector&) { return std::optional<float>(0.5f); });
    // The first case meets both conditions. Each of the others breaks just one, so neither the
    // map's object nor the listed name is enough alone.
    const struct
    {
        bool bObject;
        FString Listed;
        bool bValid;
    } Cases[] = {{true, "EnvironmentAudioTest", true}, {false, "EnvironmentAudioTest", false}, {true, "Elsewhere", false}};
    for (const auto& Case : Cases)
    {
        // Enabling the log again also starts it empty. The counts below depend on that: the second
        // case expects 0 plays although the first one posted one.
        FAkAudioDevice::Get()->SetCallLogEnabled(true);
        // Both conditions are set before the spawn so that begin play already sees them.
        World()->MapObjectNames = Case.bObject ? std::vector<FString>{"BiomesWorldInfo.BiomesWorldInfo"} : std::vector<FString>{};
        Data->ValidLevelNames = {Case.Listed};
        auto* Component = Spawn();
        Tick(0.0f);
        Component->CharacterVampireStateValue = State("PlayerForm", "Vampire");
        Component->CharacterDefaultStateValue = State("PlayerForm", "Human");
        Tick(0.1f);
        EXPECT_EQ(Component->IsLevelValid(), Case.bValid) << Case.Listed;
        EXPECT_EQ(Count(Posts(), "Play_Amb_Default"), Case.bValid ? 1 : 0) << Case.Listed;
        // Two ticks have run, yet a valid map expects one send: the weight stays at 1, so the
        // second tick has nothing new to send.
        EXPECT_EQ(Sent("Amb_Default").size(), Case.bValid ? 1u : 0u) << "the ambience needs both flags: " << Case.Listed;
        // The mask itself answers 0.5 in every case. The 0 on an invalid map comes from the
        // component, which does not pass the sample on there.
        EXPECT_FLOAT_EQ(Component->SampleCustomMaskAtLocation(Forest, FVector()), Case.bValid ? 0.5f : 0.0f);
        // Vampire goes first because the previous case ended on Human, so a call that did nothing
        // would leave the old state and be noticed.
        Component->OnPlayerFormChanged(EPlayerFormState::Vampire);
        EXPECT_EQ(FAkAudioDevice::Get()->GetState(FName("PlayerForm")), FName("Vampire"));
        Component->OnPlayerFormChanged(EPlayerFormState::Human);
        EXPECT_EQ(FAkAudioDevice::Get()->GetState(FName("PlayerForm")), FName("Human"));
        // The actor goes before the next case, so that the log then holds the calls of one
        // component only.
        Component->GetOwner()->Destroy();
    }
}

TEST_F(FEnvironmentAudioTest, TheMasksDriveTheirParametersAndBedsAndTheDefaultBedTakesWhatTheGlobalOnesLeave)
{
    Data->DefaultAmbientPlay = Sound<UAkAudioEvent>("Play_Amb_Default");
    Data->DefaultAmbientStop = Sound<UAkAudioEvent>("Stop_Amb_Default");
    Data->DefaultAmbientParam = Sound<UAkRtpc>("Amb_Default");
    Data->DefaultExteriorState = State("Inside", "Exterior");
    auto* Forest = NewObject<UBiomesMaskAsset>(GameInstance(), nullptr, FName("Forest"));
    // The flag is true: this mask is global and its value is taken from the default bed's weight.
    Data->MasksToParameters[Forest] = {Sound<UAkRtpc>("Amb_Forest"), true};
    Data->AmbientBedEvents[Forest] = {Sound<UAkAudioEvent>("Play_Amb_Forest"), Sound<UAkAudioEvent>("Stop_Amb_Forest")};
    float Strength = 0.625f; // the kit stores strengths as half floats: one it holds exactly
    // Strength is captured by reference, so assigning to it changes what the next tick samples
    // without setting the mask data again.
    Masks->SetMaskData(Forest, [&Strength](const FVector&) { return std::optional<float>(Strength); });
    Spawn();
    // Checked before the first tick, so it is begin play that sets the exterior state.
    EXPECT_EQ(FAkAudioDevice::Get()->GetState(FName("Inside")), FName("Exterior"));
    Tick(0.1f);
    // 1 - 0.625 = 0.375. Both numbers are exact in binary, which matters because ElementsAre
    // compares floats exactly. It also proves that each parameter was sent just once.
    EXPECT_THAT(Sent("Amb_Default"), testing::ElementsAre(0.375f));
    EXPECT_THAT(Sent("Amb_Forest"), testing::ElementsAre(0.625f));
    EXPECT_TRUE(Environment->IsMaskBedActive(Forest));
    ASSERT_NE(GetOVVoiceManager(), nullptr);
    EXPECT_EQ(GetOVVoiceManager()->GetDominantAmbienceMask(), Forest) << "the global mask is handed to the voice manager";
    EXPECT_FLOAT_EQ(GetOVVoiceManager()->GetDominantAmbienceWeight(), 0.625f);
    Strength = 0.62505f;
    Tick(0.1f);
    EXPECT_EQ(Sent("Amb_Forest").size(), 1u) << "a move by 0.00005 is not sent again";
    // The value lies within 0.0001 of 1 and counts as all of it, so the default weight becomes
    // exactly 0 and its bed is stopped, not left running silently.
    Strength = 0.99995f;
    Tick(0.1f);
    EXPECT_FLOAT_EQ(Sent("Amb_Forest").back(), 1.0f) << "snapped to 1";
    EXPECT_FLOAT_EQ(Sent("Amb_Default").back(), 0.0f);
    EXPECT_FALSE(Environment->IsAmbientBedPlaying()) << "the global mask took all of the default bed";
    // Now the value counts as 0: the forest's bed stops, the default weight returns to 1 and its
    // bed is started a second time.
    Strength = 0.00005f;
    Tick(0.1f);
    EXPECT_FALSE(Environment->IsMaskBedActive(Forest));
    EXPECT_TRUE(Environment->IsAmbientBedPlaying());
    // No mask together with a weight of 1 is how the voice manager is told that the default
    // ambience dominates.
    EXPECT_EQ(GetOVVoiceManager()->GetDominantAmbienceMask(), nullptr) << "a silent mask leaves the default ambience";
    EXPECT_FLOAT_EQ(GetOVVoiceManager()->GetDominantAmbienceWeight(), 1.0f);
    const std::vector<FString> Events = Posts();
    // Order and other posts are ignored here. How often the default bed started is checked by the
    // count that follows.
    EXPECT_THAT(Events, testing::IsSupersetOf({"Play_Amb_Default", "Play_Amb_Forest", "Stop_Amb_Default", "Stop_Amb_Forest"}));
    EXPECT_EQ(Count(Events, "Play_Amb_Default"), 2) << "at begin play, and again once the forest faded";
}

TEST_F(FEnvironmentAudioTest, ARingEmitterFiresAfterAWholeNumberOfSecondsUntilTheCreditsAreEntered)
{
    FMaskEvent Bird;
    Bird.Event = Sound<UAkAudioEvent>("Play_Ring_Bird");
    Bird.SpawnTimeRange = {5, 10};
    Bird.HorizontalOffsetRange = {0, 0};
    Data->TopRingData.Radius = 500.0f;
    Data->TopRingData.DefaultMask3dEvents = {Bird};
    // The generator is seeded twice with the same number: once for the test to work out the first
    // interval, once for the component to draw it. This holds only while the interval is the first
    // random number drawn after the spawn, so an earlier draw in begin play would break the
    // expectation.
    FMath::SRand(11);
    const int32 Expected = DrawWhole({5, 10}, FMath::Rand());
    FMath::SRand(11);
    Spawn();
    ASSERT_EQ(Environment->GetRingEmitters().size(), 1u);
    EXPECT_FLOAT_EQ(Environment->GetRingEmitters()[0].Interval, float(Expected));
    // One second short of the interval nothing may sound. With an interval of 7, six ticks stay
    // silent and the seventh posts the event.
    for (int32 Second = 1; Second < Expected; ++Second)
        Tick(1.0f);
    EXPECT_EQ(Count(Posts(), "Play_Ring_Bird"), 0) << Expected;
    Tick(1.0f);
    EXPECT_EQ(Count(Posts(), "Play_Ring_Bird"), 1) << "after " << Expected << " s";
    // A new interval is drawn after each firing. Its exact value is not predicted, since other
    // draws may come between, so only its range and wholeness are checked.
    const float Next = Environment->GetRingEmitters()[0].Interval;
    EXPECT_EQ(Next, std::trunc(Next));
    EXPECT_GE(Next, 5.0f);
    EXPECT_LE(Next, 10.0f);

    auto* AudioSystem = Cast<UAudioSystemImpl>(World()->GetSubsystem<UAudioSystemInterface>());
    ASSERT_NE(AudioSystem, nullptr);
    // Entering the credits switches the rings off for good, so leaving them at once is the harder
    // case for the flag to survive.
    AudioSystem->EnterCreditsState();
    AudioSystem->LeaveCreditsState();
    EXPECT_FALSE(Environment->AreRingEmittersEnabled()) << "leaving the credits does not bring the rings back";
    // Thirty seconds cover the longest interval of 10 three times, so an emitter still running
    // would have raised the count.
    for (int32 Second = 0; Second < 30; ++Second)
        Tick(1.0f);
    EXPECT_EQ(Count(Posts(), "Play_Ring_Bird"), 1);
}

TEST_F(FEnvironmentAudioTest, AMaskedRingEmitterSoundsWhereItsMaskDominatesAndADefaultOneOnlyWhereNoneExceedsTheMinimum)
{
    auto* Forest = NewObject<UBiomesMaskAsset>(GameInstance(), nullptr, FName("Forest"));
    // Intervals of exactly one second give each emitter one chance to sound per one-second tick,
    // so the counts can be followed tick by tick.
    FMaskEvent Owl{Sound<UAkAudioEvent>("Play_Ring_Owl"), {1, 1}, {0, 0}};
    FMaskEvent Wind{Sound<UAkAudioEvent>("Play_Ring_Wind"), {1, 1}, {0, 0}};
    Data->TopRingData.MinimumMaskValueToTrigger3dEmitters = 0.3f;
    Data->TopRingData.MasksToPossible3dEvents[Forest].Events = {Owl};
    Data->TopRingData.DefaultMask3dEvents = {Wind};
    // The minimum silences the default emitter, not the masked one. At 0.2 the forest is dominant
    // but below 0.3, so both sound. At 0.8 only the owl does, and at 0 only the wind.
    float Strength = 0.2f;
    Masks->SetMaskData(Forest, [&Strength](const FVector&) { return std::optional<float>(Strength); });
    Spawn();
    Tick(1.0f);
    EXPECT_EQ(Count(Posts(), "Play_Ring_Owl"), 1) << "its mask is the strongest, below the minimum too";
    EXPECT_EQ(Count(Posts(), "Play_Ring_Wind"), 1) << "no mask above the minimum";
    Strength = 0.8f;
    Tick(1.0f);
    EXPECT_EQ(Count(Posts(), "Play_Ring_Owl"), 2);
    EXPECT_EQ(Count(Posts(), "Play_Ring_Wind"), 1);
    Strength = 0.0f;
    Tick(1.0f);
    EXPECT_EQ(Count(Posts(), "Play_Ring_Owl"), 2) << "no dominant mask";
    EXPECT_EQ(Count(Posts(), "Play_Ring_Wind"), 2);
}

TEST(AudioDoorRules, ThePortalOcclusionFollowsHowFarTheDoorIsOpenEitherWay)
{
    // The transmission is first limited to 0 to 1, so 2 acts as 1 and -1 as 0. The sign of the
    // open amount is dropped, because a door may swing either way. The result itself is not
    // limited: an amount of 1.5 gives -0.5.
    const struct
    {
        float Transmission, OpenAmount, Occlusion;
    } Cases[] = {{1.0f, 0.0f, 1.0f}, {1.0f, 0.5f, 0.5f}, {1.0f, -0.5f, 0.5f}, {2.0f, 0.5f, 0.5f}, {0.4f, 0.0f, 0.4f},
                 {1.0f, 1.0f, 0.0f}, {1.0f, -1.0f, 0.0f}, {1.0f, 1.5f, -0.5f}, {-1.0f, 0.0f, 0.0f}};
    for (const auto& Case : Cases)
        EXPECT_FLOAT_EQ(DoorPortalOcclusion(Case.Transmission, Case.OpenAmount), Case.Occlusion) << Case.Transmission << " " << Case.OpenAmount;
}

TEST_F(FEnvironmentAudioTest, ADoorSoundsWhenOpenedByHandAndItsPortalFollowsEveryOpening)
{
    ADoor* Door = World()->SpawnActor<ADoor>();
    ASSERT_NE(Door, nullptr);
    // The portal is added before the door's audio, so that it is there when the audio looks for it
    // on the same actor.
    auto* Portal = Cast<UAkPortalComponent>(Door->AddComponentByClass(UAkPortalComponent::StaticClass()));
    auto* Audio = Cast<UAudioDoor>(Door->AddComponentByClass(UAudioDoor::StaticClass()));
    ASSERT_EQ(Audio->GetDoorPortal(), Portal);
    EXPECT_FLOAT_EQ(Portal->GetPortalOcclusion(), 1.0f) << "a closed door's portal holds back from the start";
    // The events are assigned after the audio component was added, which works because they are
    // read when a sound is due.
    Audio->OpenAudioEvent = Sound<UAkAudioEvent>("Play_Door_Open");
    Audio->CloseAudioEvent = Sound<UAkAudioEvent>("Play_Door_Close");
    // The door reports -0.5 for the other direction. The stored amount is its size, 0.5, and the
    // occlusion is 1 - 0.5.
    Door->OnOpenAmountChanged.Broadcast(-0.5f);
    EXPECT_FLOAT_EQ(Portal->GetPortalOcclusion(), 0.5f);
    EXPECT_FLOAT_EQ(Audio->GetLastOpenAmount(), 0.5f);
    // The argument is true when the opening is systemic. It silences the sound only, while the
    // portal follows the separate open amount event, whoever opened the door.
    Audio->OnDoorStartedOpening(true);
    EXPECT_EQ(Count(Posts(), "Play_Door_Open"), 0) << "a systemic open is silent";
    Door->OnOpenAmountChanged.Broadcast(1.0f);
    EXPECT_FLOAT_EQ(Portal->GetPortalOcclusion(), 0.0f) << "and still drives the portal";
    // Sent through the door's own events this time, which also shows that the audio component
    // registered for them.
    Door->OnStartedOpening.Broadcast(false);
    Door->OnStartedClosing.Broadcast(false);
    EXPECT_EQ(Count(Posts(), "Play_Door_Open"), 1);
    EXPECT_EQ(Count(Posts(), "Play_Door_Close"), 1);
    Door->Destroy();
    // Were the registration still there, an amount of 0 would raise the occlusion to 1. It keeps
    // the 0 of the last opening.
    Door->OnOpenAmountChanged.Broadcast(0.0f);
    EXPECT_FLOAT_EQ(Portal->GetPortalOcclusion(), 0.0f) << "end play removed the registrations";
}

TEST_F(FEnvironmentAudioTest, AnInvestigationMarksThePlayersEnvironmentAudioUntilItIsCompletedOrCancelled)
{
    APlayerController* Player = World()->GetFirstPlayerController();
    ASSERT_NE(Player, nullptr);
    auto* Pawn = World()->SpawnActor<AEnvironmentAudioTestPawn>();
    // The pawn has to be possessed, since the investigated object has no link to it and the mark
    // reaches it as the player's pawn.
    Player->Possess(Pawn);
    AActor* Letter = World()->SpawnActor<AActor>();
    auto* Investigation = Cast<UInvestigationComponent>(Letter->AddComponentByClass(USmallObjectInvestigationComponent::StaticClass()));
    ASSERT_NE(Investigation, nullptr);
    // Sits on the same actor as the investigation component and turns that component's events into
    // the mark on the player.
    Letter->AddComponentByClass(UAudioInvestigationComponent::StaticClass());
    // Each round starts an investigation anew and closes it by the other event, so both endings
    // are seen to clear a mark that was really set.
    for (auto* End : {&Investigation->OnInvestigationCompletedNative, &Investigation->OnInvestigationCancelledNative})
    {
        Investigation->OnInvestigationStartedNative.Broadcast();
        EXPECT_TRUE(Pawn->Environment->IsInvestigating());
        End->Broadcast();
        EXPECT_FALSE(Pawn->Environment->IsInvestigating());
    }
}

TEST_F(FEnvironmentAudioTest, TheCombatFocusStartSoundsOncePerFocus)
{
    Data->TEMP_CombatFocusStartedEvent = Sound<UAkAudioEvent>("Play_Focus_Start");
    Data->TEMP_CombatFocusModeEndedEvent = Sound<UAkAudioEvent>("Play_Focus_End");
    Spawn();
    Environment->OnCombatFocusStarted();
    Environment->OnCombatFocusStarted();
    EXPECT_EQ(Count(Posts(), "Play_Focus_Start"), 1) << "a second start before the end posts nothing";
    // The end rearms the start: the next one posts again, which makes two starts for one end.
    Environment->OnCombatFocusEnded();
    Environment->OnCombatFocusStarted();
    EXPECT_EQ(Count(Posts(), "Play_Focus_End"), 1);
    EXPECT_EQ(Count(Posts(), "Play_Focus_Start"), 2);
}

// The listener in a spatial-audio room: a volume around a place, and the game listener put there or away.
// The prepared map with a music data asset: the music states of a biome and of a volume, each its own state value.
class FMusicFeedAudioTest : public FEnvironmentAudioTest
{
protected:
    std::map<FString, FString> GetConfig() const override
    {
        std::map<FString, FString> Config = FEnvironmentAudioTest::GetConfig();
        // Appended, not assigned: the base's section naming the ambient masks asset must stay.
        // That text ends with a line break, so this section's header begins on its own line.
        Config["Game"] += "[/Script/VantrelAudio.VantrelAudioSettings]\n"
                          "AudioMusicDataAsset=/Game/Audio/DA_MusicEnvironmentTest.DA_MusicEnvironmentTest\n";
        return Config;
    }
    void SetUp() override
    {
        FEnvironmentAudioTest::SetUp();
        Music = GameInstance()->GetSubsystem<UAudioMusicSubsystem>();
        ASSERT_NE(Music, nullptr);
        // The subsystem hands out its asset as read-only. The cast lets the test fill the very
        // object the subsystem looks things up in.
        Asset = const_cast<UAudioMusicDataAsset*>(Music->GetMusicDataAsset());
        ASSERT_NE(Asset, nullptr);
        Forest = NewObject<UBiomesMaskAsset>(GameInstance(), nullptr, FName("MusicForest"));
        // The lookup takes two steps, from mask to music tag and from tag to state value. A tag
        // without an entry in the second map would have no state to set.
        Asset->BiomeMaskToMusicTag[Forest] = Tag("Test.Music.Forest");
        // The fixture's strength of 0.8 is above this and selects the forest, while the tests' 0.1
        // is below it and selects the no-biome tag.
        Asset->BiomeMaskThreshold = 0.3f;
        Asset->NoBiomeMaskState = Tag("Test.Music.Wilds");
        Asset->BiomeMusicStates = {{Tag("Test.Music.Forest"), State("MusicState", "Forest")}, {Tag("Test.Music.Wilds"), State("MusicState", "Wilds")}};
        // Volumes use a separate pair of maps, starting from the name tag on the actor instead of
        // from a mask.
        Asset->VolumeTagsToGameplayMusicTags[FName("Audio.Logic.TestCrypt")] = Tag("Test.Music.Crypt");
        Asset->VolumeMusicStates[Tag("Test.Music.Crypt")] = State("MusicState", "Crypt");
        Asset->VolumeTagsToGameplayMusicTags[FName("Audio.Logic.Astral")] = Tag("Test.Music.Astral");
        Asset->VolumeMusicStates[Tag("Test.Music.Astral")] = State("MusicState", "Astral");
        // The function reads the fixture's field each time it is sampled, so a test changes the
        // biome by setting ForestStrength and ticking.
        Masks->SetMaskData(Forest, [this](const FVector&) { return std::optional<float>(ForestStrength); });
    }
    // Adds the tag at run time, so it need not be set up elsewhere. Asking again for the same name
    // gives an equal tag, which the comparisons in the tests rely on.
    static FGameplayTag Tag(const char* Name) { return UGameplayTagsManager::Get().AddTag(Name, "", EGameplayTagSourceType::DataTable, FName("MusicFeedTests")); }
    AActor* SpawnTagged(UClass* Class, const char* Tag)
    {
        AActor* Actor = World()->SpawnActor<AActor>(Class);
        // The tag is set after the spawn, in time for the moment the actor is passed to the
        // environment as a room.
        Actor->Tags = {FName(Tag)};
        return Actor;
    }
    static FName MusicState() { return FAkAudioDevice::Get()->GetState(FName("MusicState")); }

    UAudioMusicSubsystem* Music = nullptr;
    UAudioMusicDataAsset* Asset = nullptr;
    UBiomesMaskAsset* Forest = nullptr;
    float ForestStrength = 0.8f;
};

TEST_F(FMusicFeedAudioTest, TheBiomeUnderThePlayerAndTheMusicVolumesHeEntersAndLeavesReachTheMusic)
{
    Spawn();
    Tick(0.1f);
    EXPECT_EQ(Music->GetBiomeMusicState(), Tag("Test.Music.Forest"));
    EXPECT_EQ(MusicState(), FName("Forest"));
    ForestStrength = 0.1f;
    Tick(0.1f);
    EXPECT_EQ(MusicState(), FName("Wilds")) << "below the threshold: the state of no biome";

    // A volume's music outranks the biome's while the player is inside; an actor that is no volume is not one.
    AActor* Crypt = SpawnTagged(AVolume::StaticClass(), "Audio.Logic.TestCrypt");
    AActor* Statue = SpawnTagged(AActor::StaticClass(), "Audio.Logic.TestCrypt");
    // The statue carries the same tag as the crypt, so only its class can be the reason why it is
    // ignored.
    Environment->SetCharacterEnteredRoom(Statue);
    EXPECT_TRUE(Music->GetVolumeStack().empty());
    Environment->SetCharacterEnteredRoom(Crypt);
    EXPECT_THAT(Music->GetVolumeStack(), testing::ElementsAre(Tag("Test.Music.Crypt")));
    EXPECT_EQ(MusicState(), FName("Crypt"));
    // The biome changes while the volume's music plays. It is recorded without being heard, so
    // leaving the crypt can restore the forest at once, with no tick in between.
    ForestStrength = 0.8f;
    Tick(0.1f);
    EXPECT_EQ(Music->GetBiomeMusicState(), Tag("Test.Music.Forest")) << "the biome is followed inside too";
    EXPECT_EQ(MusicState(), FName("Crypt"));
    Environment->SetCharacterLeftRoom(Crypt);
    EXPECT_TRUE(Music->GetVolumeStack().empty());
    EXPECT_EQ(MusicState(), FName("Forest"));
    // The astral plane's actors count as volumes without being ones.
    AActor* Astral = SpawnTagged(AActor::StaticClass(), "Audio.Logic.Astral");
    Environment->SetCharacterEnteredRoom(Astral);
    EXPECT_EQ(MusicState(), FName("Astral"));
    Environment->SetCharacterLeftRoom(Astral);
    EXPECT_EQ(MusicState(), FName("Forest"));

    // The player's environment ending empties what it fed.
    Environment->SetCharacterEnteredRoom(Crypt);
    Environment->GetOwner()->Destroy();
    EXPECT_TRUE(Music->GetVolumeStack().empty());
}

TEST_F(FMusicFeedAudioTest, APlayerBeginningPlayStartsFromNoBiomeAndAnUnpreparedMapFeedsNoBiome)
{
    Spawn();
    Tick(0.1f);
    // A precondition: there must be a remembered biome, or finding none after the next spawn would
    // prove nothing.
    ASSERT_EQ(Music->GetBiomeMusicState(), Tag("Test.Music.Forest"));
    Environment->GetOwner()->Destroy();
    // With no names listed, no map is valid. The forest still answers 0.8, so a biome fed after
    // this would show.
    Data->ValidLevelNames.clear();
    Spawn();
    EXPECT_FALSE(Music->GetBiomeMusicState().IsValid()) << "forgotten at begin play";
    Tick(0.1f);
    // The tag is invalid, not the no-biome tag: on such a map not even the state for being in no
    // biome is fed.
    EXPECT_FALSE(Music->GetBiomeMusicState().IsValid()) << "a map its asset does not list has no biome music";
}

class FInteriorAudioTest : public FEnvironmentAudioTest
{
protected:
    void SetUp() override
    {
        FEnvironmentAudioTest::SetUp();
        Data->DefaultInteriorState = State("Inside", "Interior");
        Data->DefaultExteriorState = State("Inside", "Exterior");
        Volume = World()->SpawnActor<AAkSpatialAudioVolume>(nullptr, FTransform(FVector(5000.0, 0.0, 0.0)));
        ASSERT_NE(Volume, nullptr);
        // The extent is half the size, so the box reaches from 4800 to 5200 along X around its
        // centre at 5000.
        Volume->BrushComponent->SetBoxExtent(FVector(200.0));
        Volume->IsInteriorVolume = true;
        // The room has its own state group beside the general "Inside" one, so the tests can tell
        // whether both were set.
        Volume->InsideState = State("Room", "Cellar");
        Volume->Room->AkAudioEvent = Sound<UAkAudioEvent>("Play_Room_Cellar");
        // An endless sound does not finish by itself, so when it is no longer playing, something
        // stopped it.
        Volume->Room->AkAudioEvent->IsInfinite = true;
        Listener = UWwiseExtensionsBlueprintLibrary::GetListener(World());
        ASSERT_NE(Listener, nullptr);
        // Comes last because begin play applies the exterior state from the asset.
        Spawn();
    }
    // The listener walks to the place and its room is looked up, as at the end of a frame; then a frame.
    void ListenerAt(const FVector& Location)
    {
        Listener->SetActorLocation(Location);
        // The order counts: the lookup needs the new location, and the tick afterwards lets the
        // environment respond to the room found.
        Listener->ListenerComponent->CheckRoom();
        Tick(0.1f);
    }
    FName StateOf(const char* Group) const { return FAkAudioDevice::Get()->GetState(FName(Group)); }
    // Within the box, 50 units from its centre. Only the listener is moved there while the
    // component's owner stays put, so the interior follows the listener.
    const FVector Inside{5050.0, 0.0, 0.0};
    const FVector Outside{0.0, 0.0, 0.0};
    AAkSpatialAudioVolume* Volume = nullptr;
    AOVAudioListener* Listener = nullptr;
};

TEST_F(FInteriorAudioTest, WalkingIntoAnInteriorSetsItsStatesAndStartsItsRoomSoundAndWalkingOutFadesItOut)
{
    ListenerAt(Inside);
    EXPECT_EQ(Environment->GetCurrentInterior(), Volume);
    EXPECT_EQ(StateOf("Inside"), FName("Interior"));
    EXPECT_EQ(StateOf("Room"), FName("Cellar"));
    ASSERT_TRUE(Volume->Room->IsRoomSoundPlaying());
    // Kept while the sound plays, because the post is searched for by this ID after the listener
    // has left.
    const uint32 RoomSound = Volume->Room->GetRoomSoundPlayingID();
    // The two points are the box's ends along X, standing for its openings. The bed takes them
    // over in the next tick.
    Environment->SetLastInteriorPositions({FVector(4800.0, 0.0, 0.0), FVector(5200.0, 0.0, 0.0)});
    Tick(0.1f);
    EXPECT_EQ(Environment->AmbientBedComponent->GetMultiplePositions().size(), 2u) << "the bed plays from the openings";

    ListenerAt(Outside);
    EXPECT_EQ(Environment->GetCurrentInterior(), nullptr);
    EXPECT_EQ(StateOf("Inside"), FName("Exterior"));
    EXPECT_FALSE(Volume->Room->IsRoomSoundPlaying());
    const FAkAudioDevice::FPost* Post = FAkAudioDevice::Get()->FindPost(RoomSound);
    ASSERT_NE(Post, nullptr);
    // The one action on the post is a stop over 500 ms, so the sound fades instead of being cut
    // off.
    EXPECT_THAT(Post->Actions, testing::ElementsAre(std::pair(AkActionOnEventType::Stop, AkTimeMs(500))));
    EXPECT_TRUE(Environment->GetLastInteriorPositions().empty());
    Tick(0.1f);
    EXPECT_TRUE(Environment->AmbientBedComponent->GetMultiplePositions().empty()) << "outside it follows the listener again";

    // The room is the same and only the flag differs, so entering it sets no interior and starts
    // no room sound.
    Volume->IsInteriorVolume = false;
    ListenerAt(Inside);
    EXPECT_EQ(Environment->GetCurrentInterior(), nullptr) << "a room that is no interior";
    EXPECT_FALSE(Volume->Room->IsRoomSoundPlaying());
}

TEST_F(FInteriorAudioTest, WhileThePlayerInvestigatesInteriorsAreNeitherEnteredNorLeft)
{
    Environment->SetInvestigating(true);
    ListenerAt(Inside);
    EXPECT_EQ(Environment->GetCurrentInterior(), nullptr);
    EXPECT_EQ(StateOf("Inside"), FName("Exterior")) << "only the begin play's";
    EXPECT_FALSE(Volume->Room->IsRoomSoundPlaying());

    Environment->SetInvestigating(false);
    // The listener is already inside from the first half, so it goes out and comes back to make a
    // real entry with the flag off.
    ListenerAt(Outside);
    ListenerAt(Inside);
    ASSERT_EQ(Environment->GetCurrentInterior(), Volume);
    // From here leaving is ignored as a whole: the interior, its state and its sound all stay.
    Environment->SetInvestigating(true);
    ListenerAt(Outside);
    EXPECT_EQ(Environment->GetCurrentInterior(), Volume) << "the interior stays current";
    EXPECT_EQ(StateOf("Inside"), FName("Interior"));
    EXPECT_TRUE(Volume->Room->IsRoomSoundPlaying());
}

TEST_F(FInteriorAudioTest, RingEmittersStandStillInAnInterior)
{
    Data->TopRingData.DefaultMask3dEvents = {FMaskEvent{Sound<UAkAudioEvent>("Play_Ring_Bird"), {2, 2}, {0, 0}}};
    // The set-up has already spawned a component, whose rings were built without this event. A new
    // one has to begin play to pick it up.
    Environment->GetOwner()->Destroy();
    Spawn();
    ListenerAt(Inside);
    // Forty frames of 0.1 s make 4 s, twice the interval of 2 s, so a running emitter would have
    // sounded.
    for (int32 Frame = 0; Frame < 40; ++Frame)
        Tick(0.1f);
    EXPECT_EQ(Count(Posts(), "Play_Ring_Bird"), 0);
    // This call ticks one frame itself. With the twenty below that makes 2.1 s outside, enough for
    // one firing and too short for a second.
    ListenerAt(Outside);
    for (int32 Frame = 0; Frame < 20; ++Frame)
        Tick(0.1f);
    EXPECT_EQ(Count(Posts(), "Play_Ring_Bird"), 1);
}

// Foliage instances near the owner as the foliage module hands them over, nearest first.
class FFoliageAudioTest : public FEnvironmentAudioTest
{
protected:
    void SetUp() override
    {
        FEnvironmentAudioTest::SetUp();
        // The first three events start the wind, start the movement loop and stop it. Each type
        // has its own names, so the counts tell which type posted.
        Data->FoliageInstanceData[EOstraFoliageMetadataType::Grassy] = {Sound<UAkAudioEvent>("Play_Wind_Grass"), Sound<UAkAudioEvent>("Play_Move_Grass"),
                                                                       Sound<UAkAudioEvent>("Stop_Move_Grass"), nullptr};
        Data->FoliageInstanceData[EOstraFoliageMetadataType::Branchy] = {Sound<UAkAudioEvent>("Play_Wind_Branch"), Sound<UAkAudioEvent>("Play_Move_Branch"),
                                                                        Sound<UAkAudioEvent>("Stop_Move_Branch"), nullptr};
        Foliage = World()->GetSubsystem<UOstraFoliageRuntimeWorldSubsystem>();
        ASSERT_NE(Foliage, nullptr);
        Spawn();
    }
    void TearDown() override
    {
        // The console variable belongs to the whole process, not to the world. Without this, a
        // test that set it to 0 would leave foliage audio off for the tests that follow.
        FConsoleManager::Get().FindVariable("ov.Audio.CharacterEnvironmentFoliageFeatureToggle")->Set("1");
        FEnvironmentAudioTest::TearDown();
    }
    // Index is what identifies an instance from one scan to the next, and Extent is its radius.
    struct FPlaced
    {
        int32 Index;
        double X;
        EOstraFoliageMetadataType Type;
        uint16 Extent;
    };
    // The owner walks to X; the instances at their places are what the foliage module found there.
    void At(double X, std::vector<FPlaced> Placed)
    {
        Environment->GetOwner()->SetActorLocation(FVector(X, 0.0, 0.0));
        // The component relies on this order, taking the first eight entries and not searching for
        // the nearest itself.
        std::sort(Placed.begin(), Placed.end(), [X](const FPlaced& A, const FPlaced& B) { return std::abs(A.X - X) < std::abs(B.X - X); });
        Foliage->NearbyInstances.clear();
        for (const FPlaced& Each : Placed)
            Foliage->NearbyInstances.push_back({{0, 0}, Each.Index, {float(Each.X), 0.0f, 0.0f}, uint8(Each.Type), Each.Extent, float((Each.X - X) * (Each.X - X))});
        Tick(0.1f);
    }
    UOstraFoliageRuntimeWorldSubsystem* Foliage = nullptr;
};

TEST_F(FFoliageAudioTest, TheNearestEightInstancesGetWindEmittersAndTheOneThePlayerStandsInItsMovementLoop)
{
    using enum EOstraFoliageMetadataType;
    // Two large instances near the start overlap, and eight small ones lie 2000 to 9000 away, too
    // far and too small to be stood in. Ten in all leave two beyond the limit of eight.
    std::vector<FPlaced> Field = {{0, 10.0, Grassy, 100}, {1, 30.0, Branchy, 100}};
    for (int32 Far = 2; Far < 10; ++Far)
        Field.push_back({Far, 1000.0 * Far, Grassy, 10});
    At(0.0, Field);
    EXPECT_EQ(Environment->FoliageComponentStore.size(), 8u) << "only the first eight";
    // The first eight are the instances 0 to 7. All but number 1 are grassy, hence seven grass
    // emitters and one branch emitter.
    EXPECT_EQ(Count(Posts(), "Play_Wind_Grass"), 7);
    EXPECT_EQ(Count(Posts(), "Play_Wind_Branch"), 1);
    EXPECT_EQ(Environment->GetInsideFoliage()->Index, 0) << "the nearer of the two it stands in";
    EXPECT_EQ(Count(Posts(), "Play_Move_Grass"), 1);

    // The owner is now 10 from instance 1 and 30 from instance 0. Both still contain it, so the
    // nearer one takes over: one loop stops and the other starts.
    At(40.0, Field);
    EXPECT_EQ(Environment->GetInsideFoliage()->Index, 1);
    EXPECT_EQ(Count(Posts(), "Stop_Move_Grass"), 1);
    EXPECT_EQ(Count(Posts(), "Play_Move_Branch"), 1);
    EXPECT_EQ(Count(Posts(), "Play_Wind_Grass"), 7) << "kept instances keep their emitters";

    // Removes instance 1, the one the player stands in.
    Field.erase(Field.begin() + 1);
    At(50.0, Field);
    EXPECT_EQ(Environment->GetInsideFoliage()->Index, 1) << "moved by less than 25: no new scan";
    // The distance is measured from the last scan at 40, not from the last frame: 70 - 40 = 30
    // exceeds 25, although this step alone is only 20. The scan then notices that instance 1 is
    // gone.
    At(70.0, Field);
    EXPECT_EQ(Count(Posts(), "Stop_Move_Branch"), 1) << "the instance it stood in went";
    // 70 - 10 = 60 at an extent of 100. Standing inside needs a distance of at most about 0.6 of
    // the extent, not all of it.
    EXPECT_EQ(Environment->GetInsideFoliage()->Index, 0) << "at 0.6 of the radius, just inside";
    EXPECT_EQ(Count(Posts(), "Play_Move_Grass"), 2);
    EXPECT_EQ(Environment->FoliageComponentStore.size(), 8u) << "the ninth moved up";

    FConsoleManager::Get().FindVariable("ov.Audio.CharacterEnvironmentFoliageFeatureToggle")->Set("0");
    // The switch is read in the tick, which then drops the emitters and the instance stood in.
    Tick(0.1f);
    EXPECT_TRUE(Environment->FoliageComponentStore.empty());
    EXPECT_FALSE(Environment->GetInsideFoliage());
}

TEST(BiomesMaskPainting, APaintedMaskIsFullInsideItsPatchesAndFadesOverTheirFalloff)
{
    auto* Field = NewObject<UBiomesMaskAsset>();
    // An unpainted mask has no value, which differs from 0. Once there are patches, places outside
    // them do give 0, so the loop below can read the result directly.
    EXPECT_EQ(Field->SamplePainted(FVector()), std::nullopt) << "nothing painted";
    // A patch holds two corners, a strength and a falloff distance. The second one's strength of 2
    // is limited to 1, and with a falloff of 0 it ends sharply at its edge.
    Field->PaintedPatches = {{FVector(0.0, 0.0, 0.0), FVector(100.0, 100.0, 0.0), 0.8f, 50.0f}, {FVector(200.0, 0.0, 0.0), FVector(300.0, 100.0, 0.0), 2.0f, 0.0f}};
    // Height is ignored, as the first case's 999 shows. At 125 the point is 25 beyond an edge with
    // a falloff of 50, so half of 0.8 is left. Past a corner the straight distance counts: 30 and
    // 40 make 50, which is the full falloff and gives 0.
    const struct
    {
        FVector At;
        float Value;
    } Cases[] = {{{50.0, 50.0, 999.0}, 0.8f}, {{125.0, 50.0, 0.0}, 0.4f}, {{150.0, 50.0, 0.0}, 0.0f}, {{-30.0, -40.0, 0.0}, 0.0f},
                 {{250.0, 50.0, 0.0}, 1.0f}, {{300.5, 50.0, 0.0}, 0.0f}, {{175.0, 50.0, 0.0}, 0.0f}};
    for (const auto& Case : Cases)
        EXPECT_FLOAT_EQ(*Field->SamplePainted(Case.At), Case.Value) << Case.At.X << " " << Case.At.Y;
}
