// The game's hearing: made noises reach the AI of the maker's world as noise events, never the engine's hearing.
#include "AIDoubles.h"
#include "ActorStubComponent.h"
#include "Core/ConsoleManager.h"
#include "EngineTestFixture.h"
#include "Framework/Character.h"
#include "Object/ClassRegistration.h"
#include "OstraAIConfig.h"
#include "OstraAIDef.h"
#include "OstraAITags.h"
#include "AI/Perception/AIPerceptionSystem.h"
#include "AI/Perception/AISenseConfig.h"
#include "Content/AssetRegistry.h"
#include "Content/ContentLoader.h"
#include "Core/Paths.h"
#include "VantrelAIPerceptionSystem.h"
#include "VantrelAISense_Hearing.h"

#include <gtest/gtest.h>

#include <algorithm>

// An NPC configuration whose NPCs make noise.
class UNoisyHearingTestConfig : public UOstraAIConfig
{
    // Registration with the object system is what makes StaticClass usable below. A definition
    // holds its configuration as a class and not as an object.
    QS_CLASS(UNoisyHearingTestConfig, UOstraAIConfig)
public:
    // The flag has to be set in the constructor: the definition is handed just the class, so the
    // tests have no configuration object whose field they could change afterwards.
    UNoisyHearingTestConfig() { bCanMakeNoise = true; }
};
QS_IMPLEMENT_CLASS(UNoisyHearingTestConfig, "VantrelAITests")

class UHearingTestStub : public UTestAIStub
{
    QS_CLASS(UHearingTestStub, UTestAIStub)
public:
    // Writes the cached definition directly, so a stub fresh from NewObject has a configuration
    // without running any initialisation.
    void UseDefinition(const UOstraAIDef* Definition) { CachedAIDefinition = Definition; }
};
QS_IMPLEMENT_CLASS(UHearingTestStub, "VantrelAITests")

namespace
{
// Puts a recording double in place of the AI subsystem. A test makes noise with real characters
// and then counts what the double has kept in Reported, which grows over the whole test.
class VantrelAIHearingTest : public FEngineTest
{
protected:
    void SetUp() override
    {
        // The switch and the double come before the base set-up, so both are in place when the
        // world's subsystem is asked for below.
        FConsoleManager::Get().ProcessLine("ov.ai.Subsystem 1");
        FServiceDoubles::Install({UTestAISubsystem::StaticClass()}, {UOstraAISubsystem::StaticClass()});
        FEngineTest::SetUp();
        // The lookup is by the game's class, but the installed double answers it. The cast gives
        // null if it does not, which the test asserts first.
        AI = Cast<UTestAISubsystem>(World()->GetSubsystem<UOstraAISubsystem>());
        GetMutableDefault<UVantrelAISense_Hearing>()->RegisterMakeNoiseDelegate();
        // The reported events are static and outlive a world. Clearing them here keeps another
        // test's stimuli out of the emptiness check at the end.
        UAISense_Hearing::ClearReportedEvents();
    }
    void TearDown() override
    {
        // Undone in reverse order: the world goes first, while the double it uses is still
        // installed, and the switch is turned off last.
        FEngineTest::TearDown();
        FServiceDoubles::Uninstall();
        FConsoleManager::Get().ProcessLine("ov.ai.Subsystem 0");
    }
    // A character with its agent; the agent's configuration makes noise or not.
    ACharacter* Npc(bool bCanMakeNoise, UHearingTestStub** OutStub = nullptr)
    {
        auto* Character = World()->SpawnActor<ACharacter>();
        auto* Stub = NewObject<UHearingTestStub>(World());
        auto* Definition = NewObject<UOstraAIDef>(Stub);
        Definition->Config = bCanMakeNoise ? UNoisyHearingTestConfig::StaticClass() : UOstraAIConfig::StaticClass();
        Stub->UseDefinition(Definition);
        // This component ties the character to its agent. A character spawned without it has no
        // agent, which is the last case of the test.
        Cast<UActorStubComponent>(Character->AddComponentByClass(UActorStubComponent::StaticClass()))->SetStub(Stub);
        if (OutStub)
        {
            *OutStub = Stub;
        }
        return Character;
    }
    // Counts the reports since set-up that belong to this stub and carry exactly the noise tag.
    // The result is a running total, so an expectation of 2 after an earlier 1 means one new
    // event.
    int32 NoiseEvents(const UOstraAIStub* Stub) const
    {
        return int32(std::count_if(AI->Reported.begin(), AI->Reported.end(), [Stub](const auto& Entry) {
            return Entry.Stub.Get() == Stub && Entry.Event.EventTag == TAG_OstraAI_Event_NoiseGenerated;
        }));
    }
    UTestAISubsystem* AI = nullptr;
};
} // namespace

TEST_F(VantrelAIHearingTest, ANoiseReachesTheAIAsAnEventOfTheMakersAgentAndNeverTheEngineHearing)
{
    ASSERT_NE(AI, nullptr);
    UHearingTestStub* Stub = nullptr;
    ACharacter* Maker = Npc(true, &Stub);
    const FName FootStep = TAG_OstraAI_Noise_FootStep.GetTag().GetTagName();
    // The parent is derived from the footstep tag by dropping its last part, which gives
    // OstraAI.Noise. The assertion below stops the test if the tag tree is arranged differently.
    const FName Noise = TAG_OstraAI_Noise_FootStep.GetTag().RequestDirectParent().GetTagName();
    ASSERT_EQ(Noise, FName("OstraAI.Noise"));

    Maker->MakeNoise(1.0f, nullptr, FVector(), 0.0f, FootStep);
    EXPECT_EQ(NoiseEvents(Stub), 1);
    // The character stays crouched for the rest of its calls, so the next two differ in their tag
    // alone: the footstep adds nothing, the parent tag raises the count from 1 to 2.
    Maker->bIsCrouched = true;
    Maker->MakeNoise(1.0f, nullptr, FVector(), 0.0f, FootStep);
    EXPECT_EQ(NoiseEvents(Stub), 1) << "a crouching footstep is dropped";
    Maker->MakeNoise(1.0f, nullptr, FVector(), 0.0f, Noise);
    EXPECT_EQ(NoiseEvents(Stub), 2) << "the parent tag is reported even while crouching";
    Maker->MakeNoise(1.0f, nullptr, FVector(), 0.0f, NAME_None);
    EXPECT_EQ(NoiseEvents(Stub), 2) << "no tag";

    UHearingTestStub* Quiet = nullptr;
    // Uses the tag that was reported for the crouching maker, so the configuration is what decides
    // here.
    Npc(false, &Quiet)->MakeNoise(1.0f, nullptr, FVector(), 0.0f, Noise);
    EXPECT_EQ(NoiseEvents(Quiet), 0) << "its configuration makes no noise";
    World()->SpawnActor<ACharacter>()->MakeNoise(1.0f, nullptr, FVector(), 0.0f, Noise);
    // The total over all stubs is checked and not one stub's count. It stays at the maker's two
    // events, so neither the quiet character nor the one without an agent was reported under some
    // other stub.
    EXPECT_EQ(int32(AI->Reported.size()), 2) << "no agent, no event";
    EXPECT_TRUE(UAISense_Hearing::GetReportedEvents().empty()) << "and no engine hearing stimulus ever";
}

namespace
{
class VantrelAIPerceptionSystemTest : public FEngineTest
{
protected:
    std::map<FString, FString> GetConfig() const override
    {
        // The key names the configuration file and the value is its text. The class path gives the
        // module and the class without its U prefix.
        return {{"Engine", "[/Script/AIModule.AISystem]\nPerceptionSystemClassName=/Script/VantrelAI.VantrelAIPerceptionSystem\n"}};
    }
};
} // namespace

TEST_F(VantrelAIPerceptionSystemTest, TheConfiguredGamePerceptionSystemIsTheWorldsOnlyOne)
{
    const UAIPerceptionSystem* Perception = UAIPerceptionSystem::GetCurrent(World());
    ASSERT_NE(Perception, nullptr);
    // Compares for the exact class: the engine's base system or a further subclass would fail.
    EXPECT_EQ(Perception->GetClass(), UVantrelAIPerceptionSystem::StaticClass());
}

// The bundled perception profile listens with the hearing sense next to sight, as the game's NPCs hear.
TEST(VantrelAIBundledPerceptionTest, TheBundledPerceptionProfileNamesTheHearingSense)
{
    // The content root is state of the shared registry. It is set for this one load and cleared
    // again before the first assertion, since a failed ASSERT returns at once and would leave it
    // set for later tests.
    FAssetRegistry::Get().SetContentRoot(FPaths::SourceRoot() + "/Content");
    const auto* Profile = FContentLoader::LoadObject<UOstraAIPerceptionProfile>(FSoftObjectPath("/Game/AI/DA_DemoNPC_Perception"));
    // The list is copied, with an empty one standing in for a missing profile, so the null check
    // can wait until the root is cleared.
    const std::vector<UAISenseConfig*> Senses = Profile ? Profile->SensesConfig : std::vector<UAISenseConfig*>();
    FAssetRegistry::Get().ClearContentRoot();
    ASSERT_NE(Profile, nullptr);
    EXPECT_TRUE(std::any_of(Senses.begin(), Senses.end(), [](const UAISenseConfig* Sense) {
        // Empty entries and configurations without an implementation are passed over. A subclass
        // of the engine's hearing sense counts too, so the profile may name either.
        return Sense && Sense->GetSenseImplementation() && Sense->GetSenseImplementation()->IsChildOf(UAISense_Hearing::StaticClass());
    }));
}
