/*
 * Checks how collision channels and profiles are read from configuration text and how components
 * then use them. The first two tests query the settings object directly, once with the bundled
 * configuration and once with a replaced text. The fixture at the end puts a trigger box into the
 * world of a running engine session and repeats that for a second session. The configuration cache
 * and the settings read from it are reached through process-wide Get calls, so a test that changes
 * the text has to reset the cache and reload before it ends.
 */
#include "Core/ConfigCache.h"
#include "Core/Log.h"
#include "EngineTestFixture.h"
#include "Framework/Actor.h"
#include "Framework/BoxComponent.h"
#include "Framework/CollisionProfile.h"

#include <gtest/gtest.h>

#include <string_view>

namespace
{
using ECC = ECollisionChannel;
using ECR = ECollisionResponse;
} // namespace

TEST(CollisionProfileTest, TheBundledConfigurationNamesTheGameChannelsAndTheProfilesCharactersUse)
{
    const UCollisionProfile* Settings = UCollisionProfile::Get();
    // Starts on a channel that neither lookup below expects, so a lookup that returned true
    // without writing its answer would fail the comparison.
    ECC Channel = ECC::ECC_WorldStatic;
    ASSERT_TRUE(Settings->FindChannel(FName("Traversal"), Channel));
    EXPECT_EQ(Channel, ECC::ECC_GameTraceChannel5);
    // Pins the raw number as well as the enumerator: game channel 5 is 18, and the channel looked
    // up next is 19.
    EXPECT_EQ(int(Channel), 18);
    ASSERT_TRUE(Settings->FindChannel(FName("npc"), Channel));
    EXPECT_EQ(int(Channel), 19);
    EXPECT_EQ(Settings->GetChannelName(ECC::ECC_Camera), FName("Camera"));
    EXPECT_TRUE(Settings->GetChannelName(ECC::ECC_GameTraceChannel18).IsNone());

    // The check does not stop at the first failure, and the name is printed with it, so one run
    // lists all missing profiles.
    for (const char* Name : {"NoCollision", "Pawn", "Ragdoll", "DeadPawn", "IgnoreOnlyPawn", "PawnTrigger", "PlayerPawnTrigger"})
    {
        EXPECT_NE(Settings->FindProfile(FName(Name)), nullptr) << Name;
    }
    const FCollisionResponseTemplate* Pawn = Settings->FindProfile(UCollisionProfile::Pawn_ProfileName);
    ASSERT_NE(Pawn, nullptr);
    EXPECT_EQ(Pawn->ObjectType, ECC::ECC_Pawn);
    EXPECT_EQ(Pawn->CollisionEnabled, ECollisionEnabled::QueryAndPhysics);
    EXPECT_EQ(Pawn->ResponseToChannels.GetResponse(ECC::ECC_Visibility), ECR::ECR_Ignore);
    EXPECT_EQ(Pawn->ResponseToChannels.GetResponse(ECC::ECC_WorldStatic), ECR::ECR_Block);
    // Channels the profile leaves alone keep their configured default.
    EXPECT_EQ(Pawn->ResponseToChannels.GetResponse(ECC::ECC_GameTraceChannel14), ECR::ECR_Ignore);
    const FCollisionResponseTemplate* Trigger = Settings->FindProfile(FName("PawnTrigger"));
    ASSERT_NE(Trigger, nullptr);
    EXPECT_EQ(Trigger->ResponseToChannels.GetResponse(ECC::ECC_Pawn), ECR::ECR_Overlap);
    EXPECT_EQ(Trigger->ResponseToChannels.GetResponse(ECC::ECC_WorldStatic), ECR::ECR_Ignore);
    EXPECT_EQ(Settings->FindProfile(FName("NoSuchProfile")), nullptr);
}

TEST(CollisionProfileTest, UnknownChannelNamesAreLoggedAndSkipped)
{
    // The profile carries two names that resolve to nothing, its object type and its first custom
    // response, followed by one valid response for the channel defined just above it.
    FConfigCache::Get().SetFileText("Engine", "[/Script/Engine.CollisionProfile]\n"
                                              "+DefaultChannelResponses=(Channel=ECC_GameTraceChannel1,DefaultResponse=ECR_Overlap,Name=\"Custom\")\n"
                                              "+Profiles=(Name=\"Odd\",CollisionEnabled=QueryOnly,ObjectTypeName=\"Nowhere\",CustomResponses=((Channel=\"Nothing\",Response=ECR_Ignore),(Channel=\"Custom\",Response=ECR_Block)))\n");
    // The capture has to exist before Reload, because the messages checked below are written while
    // the text is parsed.
    FLogCapture Log;
    UCollisionProfile::Reload();
    const FCollisionResponseTemplate* Odd = UCollisionProfile::Get()->FindProfile(FName("Odd"));
    ASSERT_NE(Odd, nullptr);
    // An object type that cannot be resolved leaves the profile on WorldStatic; the profile itself
    // is kept.
    EXPECT_EQ(Odd->ObjectType, ECC::ECC_WorldStatic);
    // The valid entry after the bad one is still applied. It changes the profile's own answer to
    // Block, while the channel's default stays Overlap.
    EXPECT_EQ(Odd->ResponseToChannels.GetResponse(ECC::ECC_GameTraceChannel1), ECR::ECR_Block);
    EXPECT_EQ(UCollisionProfile::Get()->GetDefaultResponses().GetResponse(ECC::ECC_GameTraceChannel1), ECR::ECR_Overlap);
    EXPECT_TRUE(Log.Contains("Odd: object type Nowhere names no channel"));
    EXPECT_TRUE(Log.Contains("Odd: channel Nothing names no channel"));
    // Reset has to come before Reload, otherwise the replaced text would be read again and later
    // tests would run with it. Finding PawnTrigger shows the bundled profiles are back.
    FConfigCache::Get().Reset();
    UCollisionProfile::Reload();
    EXPECT_NE(UCollisionProfile::Get()->FindProfile(FName("PawnTrigger")), nullptr);
}

namespace
{
class FCollisionProfileSessionsTest : public FEngineTest
{
protected:
    // The Engine text this fixture's sessions run with, in place of an edit to the cache from
    // inside the test.
    std::map<FString, FString> GetConfig() const override { return {{"Engine", PawnTriggerProfileConfig}}; }
    // Where the trigger stands, away from the map's player start.
    static inline const FVector TriggerAt{5000.0, 0.0, 0.0};
    // A trigger box of the profile, in this session's world.
    UBoxComponent* SpawnTrigger()
    {
        AActor* Actor = World()->SpawnActor<AActor>();
        auto* Box = Cast<UBoxComponent>(Actor->AddComponentByClass(UBoxComponent::StaticClass()));
        // The extent is measured from the centre, so the box reaches from Z -50 to 50 and the
        // capsule centred at Z 20 in the test below stands well inside it.
        Box->SetBoxExtent(FVector(50));
        Box->SetWorldLocation(TriggerAt);
        Box->SetCollisionProfileName(FName("PawnTrigger"));
        return Box;
    }
};
} // namespace

TEST_F(FCollisionProfileSessionsTest, ASecondEngineSessionOfTheProcessResolvesTheProfilesOfTheConfigurationItReads)
{
    // The second session starts after the first has ended and every configured default has read the files again.
    for (const char* Session : {"first", "second"})
    {
        if (std::string_view(Session) == "second")
        {
            // Ends the first session by hand and starts another in the same process. The
            // framework's own TearDown after the test body then ends the second one, so the calls
            // stay paired.
            TearDown();
            SetUp();
        }
        // Spawned anew in each round, since the first round's box belonged to the world of the
        // session that has ended.
        const UBoxComponent* Trigger = SpawnTrigger();
        EXPECT_EQ(Trigger->GetCollisionObjectType(), ECC::ECC_WorldDynamic) << Session;
        EXPECT_EQ(Trigger->GetCollisionResponseToChannel(ECC::ECC_Pawn), ECR::ECR_Overlap) << Session;
        EXPECT_EQ(Trigger->GetCollisionResponseToChannel(ECC::ECC_GameTraceChannel5), ECR::ECR_Overlap) << Session;
        // A pawn standing in the trigger is not pushed out of it.
        EXPECT_FALSE(World()->OverlapBlockingTestByChannel(TriggerAt + FVector(0, 0, 20), FQuat(), ECC::ECC_Pawn, FCollisionShape::MakeCapsule(20, 40))) << Session;
    }
}
