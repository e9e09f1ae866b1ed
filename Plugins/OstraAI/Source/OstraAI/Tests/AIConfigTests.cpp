/*
 * Checks the data that drives the AI: definitions and their configurations, settings, sound
 * configurations, areas and reaction lists. The plain tests create loose objects or read class
 * defaults, while those that need actors, subsystems or passing frames run in an engine world.
 * Class defaults, the asset content root, the installed service doubles, the random seed and the
 * tag table outlive a single test, so the fixtures undo what they change and the tests that draw
 * at random seed first. Areas are tested twice, once as a polygon filled by hand and once built by
 * the subsystem from a spline actor.
 */
#include "AIDoubles.h"
#include "EngineTestFixture.h"
#include "OstraAIArea.h"
#include "OstraAISubsystem.h"
#include "OstraAIConfig.h"
#include "OstraAIControllers.h"
#include "OstraAIDef.h"
#include "OstraAINPCSoundConfig.h"
#include "OstraAISettings.h"
#include "OstraAIStub.h"
#include "OstraAITags.h"

#include "Audio/AkAudioType.h"
#include "Audio/AkComponent.h"
#include "Content/AssetRegistry.h"
#include "Content/ContentLoader.h"
#include "Core/ConfigCache.h"
#include "Core/Paths.h"
#include "Core/Random.h"
#include "Framework/SplineComponent.h"
#include "Framework/World.h"
#include "Object/ClassRegistration.h"
#include "Tags/GameplayTagsManager.h"

#include <gmock/gmock.h>

// Adds nothing to its base, but has a class default object of its own. Comparing with that object
// shows that a definition follows the class it names and does not fall back to the base
// configuration.
class UOtherTestAIConfig : public UOstraAIConfig
{
    QS_CLASS(UOtherTestAIConfig, UOstraAIConfig)
};
QS_IMPLEMENT_CLASS(UOtherTestAIConfig, "OstraAITests")

namespace
{
TEST(AIDefinitionTest, TheConfigurationIsTheClassDefaultSharedByEveryDefinition)
{
    UOstraAIDef* First = NewObject<UOstraAIDef>();
    UOstraAIDef* Second = NewObject<UOstraAIDef>();
    UOstraAIDef* Without = NewObject<UOstraAIDef>();
    First->Config = UOtherTestAIConfig::StaticClass();
    Second->Config = UOtherTestAIConfig::StaticClass();
    EXPECT_EQ(First->GetAIConfig(), GetDefault<UOtherTestAIConfig>());
    // Both definitions answer the same object, so a change made through one would show in the
    // other. A definition that names no class answers null, which callers must expect.
    EXPECT_EQ(First->GetAIConfig(), Second->GetAIConfig());
    EXPECT_EQ(Without->GetAIConfig(), nullptr);
    EXPECT_FLOAT_EQ(First->Aggression.BaseAggression, 1.0f);
    EXPECT_FALSE(First->Aggression.bUsePositioningOrbits);
    for (UOstraAIDef* Def : {First, Second, Without})
        Def->MarkAsGarbage();
}

TEST(AIDefinitionTest, AConfigBindingReadsTheConfigurationDefaultsPropertyByName)
{
    UOstraAIDef* Def = NewObject<UOstraAIDef>();
    const FProperty* Property = nullptr;
    const void* Value = nullptr;
    // Without a configuration class there is no object to read from, so even a property name that
    // exists fails.
    EXPECT_FALSE(Def->FindConfigBindingSource(FName("FinishersDistance"), Property, Value));
    Def->Config = UOtherTestAIConfig::StaticClass();
    ASSERT_TRUE(Def->FindConfigBindingSource(FName("FinishersDistance"), Property, Value));
    // The address is that of the member inside the class default, so the binding reads the live
    // value and not a copy. Value is untyped; the cast below holds because FinishersDistance is a
    // float.
    EXPECT_EQ(Value, &GetDefault<UOtherTestAIConfig>()->FinishersDistance);
    EXPECT_FLOAT_EQ(*static_cast<const float*>(Value), 180.0f);
    EXPECT_FALSE(Def->FindConfigBindingSource(FName("NoSuchProperty"), Property, Value));
    EXPECT_FALSE(Def->FindConfigBindingSource(FName(), Property, Value));
    Def->MarkAsGarbage();
}

TEST(AIConfigTest, InterruptibleActionsComeFromThePairThenThePhaseThenTheDefault)
{
    UOstraAIConfig* Config = NewObject<UOstraAIConfig>();
    // Holds the built-in default and also serves below as the expected answer wherever no override
    // applies.
    FGameplayTagContainer Expected;
    Expected.AddTag(TAG_OstraAI_Action_Generic_Wait);
    Expected.AddTag(TAG_OstraAI_Action_Move);
    EXPECT_EQ(Config->InterruptibleActions, Expected);
    EXPECT_EQ(Config->InterruptibleActions.Num(), 2);

    const FGameplayTagContainer ForPhase(TAG_OstraAI_Action_Attack);
    const FGameplayTagContainer ForPair(TAG_OstraAI_Action_Move);
    Config->InterruptibleActionsPhaseOverride[FName("Combat")] = ForPhase;
    // The key is the pair in the order phase, behavior. Combat now has both an entry for the phase
    // and one for the pair, which is what makes the precedence visible.
    Config->InterruptibleActionsPhaseBehaviorOverride[{FName("Combat"), FName("Flee")}] = ForPair;
    struct FCase
    {
        const char* Phase;
        const char* Behavior;
        const FGameplayTagContainer& Expected;
    };
    // Combat/Flee matches both overrides and the pair wins; Combat/Attack matches the phase alone.
    // Idle/Flee shares its behavior with the pair but not its phase, so it gets the default: half
    // a match does not count.
    for (const FCase& Case : {FCase{"Combat", "Flee", ForPair}, FCase{"Combat", "Attack", ForPhase}, FCase{"Idle", "Flee", Expected},
                              FCase{"Idle", "None", Expected}})
    {
        EXPECT_EQ(Config->GetInterruptibleActions(FName(Case.Phase), FName(Case.Behavior)), Case.Expected) << Case.Phase << "/" << Case.Behavior;
    }
    Config->MarkAsGarbage();
}

TEST(AIConfigTest, HelperCooldownsAreDrawnWithinTheirRanges)
{
    const UOstraAIConfig* Config = GetDefault<UOstraAIConfig>();
    // A fixed seed repeats the same 500 draws on every run, so the spread check below cannot fail
    // by chance.
    FMath::SRand(79);
    bool bNearLow = false, bNearHigh = false;
    for (int32 Draw = 0; Draw < 500; ++Draw)
    {
        const float Ticket = Config->GetHelperTicketCooldown(nullptr);
        const float LowHealth = Config->GetHelperTicketCooldownWhenHealthIsLow(nullptr);
        const float Ranged = Config->GetHelperRangedAttackCooldown(nullptr);
        ASSERT_GE(Ticket, 8.0f);
        ASSERT_LE(Ticket, 12.0f);
        ASSERT_GE(LowHealth, 4.0f);
        ASSERT_LE(LowHealth, 6.0f);
        ASSERT_GE(Ranged, 10.0f);
        ASSERT_LE(Ranged, 20.0f);
        // The ticket range 8..12 is 4 wide, so these two flags watch its lowest and highest
        // eighth: 8..8.5 and 11.5..12.
        bNearLow |= Ticket < 8.5f;
        bNearHigh |= Ticket > 11.5f;
    }
    // The draws spread over the range rather than sitting at one end.
    EXPECT_TRUE(bNearLow && bNearHigh);
    // The base configuration gives neutral answers, even with null arguments: a play rate and
    // parry multiplier of 1 change nothing when multiplied, blend time and cooldown are 0, and
    // there is no random override.
    EXPECT_FLOAT_EQ(Config->GetMontagePlayRate(nullptr, nullptr, nullptr), 1.0f);
    EXPECT_FLOAT_EQ(Config->GetBlendTime(nullptr, nullptr, nullptr), 0.0f);
    EXPECT_FLOAT_EQ(Config->GetCooldownBasedOnCurrentDifficulty(nullptr), 0.0f);
    EXPECT_FLOAT_EQ(Config->GetParryWindowMultiplier(nullptr), 1.0f);
    EXPECT_FALSE(Config->GetSmartRandomOverride(nullptr, FGameplayTag()).has_value());
    EXPECT_TRUE(Config->bEnemyAllowsFinishers);
    EXPECT_FLOAT_EQ(Config->FinishersHPPercentage, 0.1f);
    EXPECT_FLOAT_EQ(Config->FinishersDistance, 180.0f);
}

TEST(AISettingsTest, DefaultsAndTheGameFileSection)
{
    const UOstraAISettings* Settings = UOstraAISettings::Get();
    ASSERT_NE(Settings, nullptr);
    EXPECT_EQ(UOstraAISettings::StaticClass()->GetConfigName(), "Game");
    // Off by default; the game file turns it on, so the loaded value depends on whether the file was read.
    EXPECT_FALSE(FOstraAIAggressionSettings().bUseAggressionController);
    EXPECT_DOUBLE_EQ(Settings->Aggression.MaxPathLengthToOpponent, 3000.0);
    // The game's controller and processor, whose modules this binary does not link.
    EXPECT_EQ(Settings->ReactionControllerClass.ToString(), "/Script/Quillstone.QuillstoneAIReactionsController");
    EXPECT_EQ(Settings->GameEventProcessorClass.ToString(), "/Script/VantrelAI.VantrelAIGameEventProcessor");
    EXPECT_EQ(UOstraAISettings::Get_BP(), Settings);
}

// Loads a sound configuration from the test content and plays it on a loose audio component, whose
// recorded posts and switch calls the test reads back.
class NPCSoundConfigTest : public testing::Test
{
protected:
    void SetUp() override
    {
        // The content root must be set before the load below, which resolves its /Game path
        // against it.
        FAssetRegistry::Get().SetContentRoot(FPaths::SourceRoot() + "/Plugins/OstraAI/Source/OstraAI/Tests/Content");
        GetMutableDefault<UOstraAISettings>()->DefaultSoundConfig = FSoftObjectPath("/Game/AI/Sound/DA_DefaultSounds.DA_DefaultSounds");
        // Created before the fatal check on Npc: TearDown runs even when SetUp fails, and it uses
        // this pointer.
        Component = NewObject<UAkComponent>();
        Npc = FContentLoader::LoadObject<UOstraAINPCSoundConfig>(FSoftObjectPath("/Game/AI/Sound/DA_NpcSounds.DA_NpcSounds"));
        ASSERT_NE(Npc, nullptr);
    }
    void TearDown() override
    {
        // The settings default and the asset registry are shared by the whole process, so leaving
        // either set would let later tests see this fixture's content.
        GetMutableDefault<UOstraAISettings>()->DefaultSoundConfig = TSoftObjectPtr<UOstraAINPCSoundConfig>();
        Component->MarkAsGarbage();
        FAssetRegistry::Get().ClearContentRoot();
    }
    UAkComponent* Component = nullptr;
    UOstraAINPCSoundConfig* Npc = nullptr;
};

TEST_F(NPCSoundConfigTest, ATagTheConfigurationLacksPlaysFromTheDefaultAndAnUnknownOneNothing)
{
    // One event is posted but two switches are set: a sound event entry without a sound of its own
    // still applies its switches to the component.
    Npc->Play(TAG_OstraAI_Action_Move, Component);
    ASSERT_EQ(Component->GetPostedEvents().size(), 1u);
    EXPECT_EQ(Component->GetPostedEvents()[0]->GetName(), "AE_Bark");
    // Both events' switches, the second without a sound event of its own.
    EXPECT_EQ(Component->GetSwitchCalls(),
              (std::vector<std::pair<FName, FName>>{{FName("Mood"), FName("Angry")}, {FName("Pace"), FName("Slow")}}));

    Npc->Play(TAG_OstraAI_Action_Generic_Wait, Component);
    EXPECT_EQ(Component->GetPostedEvents().size(), 2u);
    // No configuration answers this tag, so the count of posts stays at two. The switch count is
    // still two as well, so neither this call nor the one before it set a switch.
    Npc->Play(TAG_OstraAI_Action_Attack, Component);
    EXPECT_EQ(Component->GetPostedEvents().size(), 2u);
    EXPECT_EQ(Component->GetSwitchCalls().size(), 2u);

    // With the default cleared the Move tag posts nothing more, which proves that its first sound
    // came from the default configuration and not from Npc.
    GetMutableDefault<UOstraAISettings>()->DefaultSoundConfig = TSoftObjectPtr<UOstraAINPCSoundConfig>();
    Npc->Play(TAG_OstraAI_Action_Move, Component);
    EXPECT_EQ(Component->GetPostedEvents().size(), 2u);
}

// PlayAtLocation puts its emitters on actors of their own, which go away as frames pass, so it
// needs a world that can tick.
class NPCSoundAtLocationTest : public FEngineTest
{
};

TEST_F(NPCSoundAtLocationTest, EachNamedEventPlaysOnAnEmitterOfItsOwnAtTheActorsPlaceThatGoesWithIt)
{
    auto* Bark = NewObject<UAkAudioEvent>(World());
    auto* Config = NewObject<UOstraAINPCSoundConfig>(World());
    FOstraAINPCSoundEvent Named;
    Named.SoundEvent = Bark;
    Named.SoundSwitches = {{nullptr, "Mood", "Angry"}};
    FOstraAINPCSoundEvent Unnamed;
    Unnamed.SoundSwitches = {{nullptr, "Pace", "Slow"}};
    // Three entries, two of them with a sound, must give two emitters. The repeated entry shows
    // that equal events are not merged into one.
    Config->Events[TAG_OstraAI_Action_Move].Events = {Named, Unnamed, Named};

    AActor* Npc = World()->SpawnActor<AActor>();
    // The location is held by the root component, so the actor needs one before SetActorLocation
    // can place it.
    Npc->SetRootComponent(Cast<USceneComponent>(Npc->AddComponentByClass(USceneComponent::StaticClass())));
    Npc->SetActorLocation(FVector(100, 200, 0));
    const std::vector<UAkComponent*> Spawned = Config->PlayAtLocation(TAG_OstraAI_Action_Move, Npc);
    ASSERT_EQ(Spawned.size(), 2u) << "one emitter per event that names one";
    // The holders are expected to be destroyed while the test still asks about them. A weak
    // pointer then answers false, where a raw one would dangle.
    std::vector<TWeakObjectPtr<AActor>> Holders;
    for (UAkComponent* Emitter : Spawned)
    {
        EXPECT_THAT(Emitter->GetPostedEvents(), testing::ElementsAre(Bark));
        // Only the emitter's own switch is set. Pace from the entry without a sound reaches
        // neither emitter, unlike in Play, where all entries share one component.
        EXPECT_EQ(Emitter->GetSwitchCalls(), (std::vector<std::pair<FName, FName>>{{FName("Mood"), FName("Angry")}}));
        EXPECT_EQ(Emitter->GetComponentLocation(), FVector(100, 200, 0));
        // The emitter must not belong to Npc: its owner is destroyed after the post, and Npc has
        // to outlive that, as the last check confirms.
        EXPECT_NE(Emitter->GetOwner(), Npc);
        Holders.push_back(Emitter->GetOwner());
    }
    EXPECT_NE(Spawned[0], Spawned[1]);

    // This actor has no root component and so no place of its own; its sounds still play, at the
    // origin.
    AActor* Unplaced = World()->SpawnActor<AActor>();
    const std::vector<UAkComponent*> AtOrigin = Config->PlayAtLocation(TAG_OstraAI_Action_Move, Unplaced);
    ASSERT_EQ(AtOrigin.size(), 2u);
    EXPECT_EQ(AtOrigin[0]->GetComponentLocation(), FVector());
    EXPECT_TRUE(Config->PlayAtLocation(TAG_OstraAI_Action_Attack, Npc).empty());
    EXPECT_TRUE(Config->PlayAtLocation(TAG_OstraAI_Action_Move, nullptr).empty());

    // Gives the world time to remove the emitters' actors. The pointers in Spawned must not be
    // used after this.
    Loop.TickFrames(2);
    for (const TWeakObjectPtr<AActor>& Holder : Holders)
    {
        EXPECT_FALSE(Holder.IsValid()) << "the emitter's actor goes once its event is posted";
    }
    EXPECT_TRUE(IsValid(Npc));
}

TEST(AIAreaTest, TheEvenOddRuleAndRandomPointsInsideTheBounds)
{
    UOstraAIArea* Area = NewObject<UOstraAIArea>();
    // An area without points contains nothing, not even the origin.
    EXPECT_FALSE(Area->Contains(FVector2D(0, 0)));
    for (const FVector2D& Point : {FVector2D(1000, 0), FVector2D(1100, 0), FVector2D(1100, 100), FVector2D(1000, 100)})
    {
        // Points and bounding box are separate fields, so both are filled here; an area with
        // points but a stale box would not give consistent answers.
        Area->WorldPoints.push_back(Point);
        Area->WorldBBox += Point;
    }
    // A ray from (1050, 50) towards +X crosses one edge, at X 1100, and an odd count means inside.
    // From (1150, 50) it crosses none, and zero is even, so that point is outside.
    EXPECT_TRUE(Area->Contains(FVector2D(1050, 50)));
    EXPECT_FALSE(Area->Contains(FVector2D(1150, 50)));
    EXPECT_FALSE(Area->Contains(FVector2D(1050, 150)));
    FMath::SRand(7);
    for (int32 Draw = 0; Draw < 100; ++Draw)
    {
        const FVector2D Point = Area->GetRandomPoint();
        EXPECT_TRUE(Point.X >= 1000 && Point.X <= 1100 && Point.Y >= 0 && Point.Y <= 100) << Point.X << "," << Point.Y;
    }
    Area->MarkAsGarbage();
}
// Installs the subsystem doubles before the base SetUp, so that the world comes up with them, and
// removes them after the base TearDown, once the world no longer needs them.
class AIAreaWorldTest : public FEngineTest
{
protected:
    void SetUp() override
    {
        FServiceDoubles::Install({UTestAISubsystem::StaticClass()}, {UOstraAISubsystem::StaticClass()});
        FEngineTest::SetUp();
    }
    void TearDown() override
    {
        FEngineTest::TearDown();
        FServiceDoubles::Uninstall();
    }
    AActor* SpawnSplineActor(const char* Name, const FVector& Location, std::vector<FVector> Points)
    {
        FActorSpawnParameters Params;
        Params.Name = FName(Name);
        AActor* Actor = World()->SpawnActor<AActor>(nullptr, FTransform(Location), Params);
        auto* Spline = Cast<USplineComponent>(Actor->AddComponentByClass(USplineComponent::StaticClass()));
        Spline->Points = std::move(Points);
        Actor->SetRootComponent(Spline);
        // The location is set again because the spline becomes the root only after the spawn, and
        // the actor had no root to hold the spawn location until then.
        Actor->SetActorLocation(Location);
        return Actor;
    }
};

TEST_F(AIAreaWorldTest, AnAreaIsMadeOnceFromTheNamedSplineActorOffsetByItsLocation)
{
    UOstraAISubsystem* AI = World()->GetSubsystem<UOstraAISubsystem>();
    ASSERT_NE(AI, nullptr);
    // An actor that has a name but no spline, to tell that failure apart from a name no actor
    // bears. The lambda is called on the spot to fill the spawn parameters.
    World()->SpawnActor<AActor>(nullptr, FTransform(FVector(5, 5, 0)), [] {
        FActorSpawnParameters Params;
        Params.Name = FName("NoSpline");
        return Params;
    }());
    SpawnSplineActor("GuardArea", FVector(1000, 0, 50), {FVector(0, 0, 0), FVector(100, 0, 0), FVector(100, 100, 0), FVector(0, 100, 0)});

    UOstraAIArea* Area = AI->GetArea(FName("GuardArea"));
    ASSERT_NE(Area, nullptr);
    // Each spline point is moved by the actor's location and loses its Z: (100, 100, 0) on an
    // actor at (1000, 0, 50) becomes (1100, 100). The order of the points is kept, as the outline
    // depends on it.
    EXPECT_EQ(Area->WorldPoints, (std::vector<FVector2D>{FVector2D(1000, 0), FVector2D(1100, 0), FVector2D(1100, 100), FVector2D(1000, 100)}));
    EXPECT_EQ(Area->WorldBBox, FBox2D(FVector2D(1000, 0), FVector2D(1100, 100)));
    EXPECT_TRUE(Area->Contains(FVector2D(1050, 50)));
    EXPECT_FALSE(Area->Contains(FVector2D(1150, 50)));
    // A second request answers the same object, and the single registered entry shows that nothing
    // was built twice.
    EXPECT_EQ(AI->GetArea(FName("GuardArea")), Area);
    EXPECT_EQ(AI->RegisteredAreas.size(), 1u);
    EXPECT_EQ(AI->GetArea(FName("NoSpline")), nullptr);
    EXPECT_EQ(AI->GetArea(FName("Nowhere")), nullptr);
}
TEST(AIReactionsConfigTest, AReactionTypesEntriesAreItsFirstCustomListElseTheCommunitysOwnElseNone)
{
    UGameplayTagsManager& Tags = UGameplayTagsManager::Get();
    // The tag is added at run time, so the test does not rely on a tag that ships with the plugin.
    const FGameplayTag Guard = Tags.AddTag("OstraAI.ReactionType.GuardTest", "", EGameplayTagSourceType::Native, FName("OstraAITests"));
    const FGameplayTag Unlisted = Tags.AddTag("OstraAI.ReactionType.UnlistedTest", "", EGameplayTagSourceType::Native, FName("OstraAITests"));
    // The priority serves as a label here: it tells which list FindReactions picked.
    auto Entries = [](int32 Priority) {
        FOstraAIHandledSituations Entry;
        Entry.Priority = Priority;
        return std::vector<FOstraAIHandledSituations>{Entry};
    };
    // Maps a null answer to -1, a value that no list here uses. The front entry may be read
    // because Entries makes lists of exactly one.
    auto PriorityOf = [](const std::vector<FOstraAIHandledSituations>* Found) { return Found ? Found->front().Priority : -1; };

    auto* Config = NewObject<UTestReactionsConfig>();
    Config->Reactions = Entries(1);
    // Guard is listed twice on purpose, and the answer 2 shows that the search stops at the first
    // match and neither merges the lists nor takes the last.
    Config->CustomReactions = {{Guard, Entries(2)}, {Guard, Entries(3)}};
    EXPECT_EQ(PriorityOf(Config->FindReactions(Guard)), 2) << "the first custom list of the type";
    EXPECT_EQ(PriorityOf(Config->FindReactions(TAG_OstraAI_ReactionType_Community)), 1) << "the community's own list";
    EXPECT_EQ(Config->FindReactions(Unlisted), nullptr);
    EXPECT_EQ(Config->FindReactions(FGameplayTag()), nullptr);
    // A custom list of the community type stands before the configuration's own.
    Config->CustomReactions.push_back({TAG_OstraAI_ReactionType_Community, Entries(4)});
    EXPECT_EQ(PriorityOf(Config->FindReactions(TAG_OstraAI_ReactionType_Community)), 4);
    Config->MarkAsGarbage();
}
} // namespace
