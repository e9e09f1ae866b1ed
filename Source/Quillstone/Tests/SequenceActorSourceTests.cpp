// The main module's answers for binding sequence actors by tag: quest components by tag, cinematic characters and
// the NPC definitions of spawnable templates.
#include "Cinematic/CinematicCharacter.h"
#include "Definitions/DefinedNPCInterface.h"
#include "Definitions/PawnDefinitionBase.h"
#include "EngineTestFixture.h"
#include "GameFrameworkDoubles.h"
#include "Object/ClassRegistration.h"
#include "QuestActorObserver.h"
#include "QuestComponent.h"
#include "VantrelBlueprintFunctionLibrary.h"
#include "VantrelCharacterTags.h"

#include <gmock/gmock.h>

namespace
{
// The quest double with an observer that tests fill by hand.
class USourceTestQuests : public UTestQuestSystem
{
    QS_CLASS(USourceTestQuests, UTestQuestSystem)
public:
    // GetActorObserver returns null until this has run. The observer is created with the subsystem
    // as its outer, and tests reach it through the public field.
    void Initialize(FSubsystemCollectionBase& Collection) override
    {
        UTestQuestSystem::Initialize(Collection);
        Observer = NewObject<UQuestActorObserver>(this);
    }
    UQuestActorObserver* GetActorObserver() const override { return Observer; }
    UQuestActorObserver* Observer = nullptr;
};

// Plays both a spawnable template and a bound cinematic character. It counts the store and restore
// calls it receives, so a test can tell whether a call was forwarded.
class ASourceTestCharacter : public ACinematicCharacter, public IDefinedNPCInterface
{
    QS_CLASS(ASourceTestCharacter, ACinematicCharacter)
public:
    ASourceTestCharacter() { Quest = CreateDefaultSubobject<UQuestComponent>("Quest"); }
    void StoreCharacterStates(const FCinematicModeStateOverrides& Overrides) override
    {
        ++Stores;
        // Keeps the address and not a copy, so it is meant for comparing and is good only as long
        // as the caller's overrides live.
        LastOverrides = &Overrides;
    }
    void RestoreCharacterStates() override { ++Restores; }
    void SetDefinitionClass(UClass* InDefinition) override { Definition = InDefinition; }
    UClass* GetDefinitionClass() const override { return Definition; }
    UQuestComponent* Quest = nullptr;
    UClass* Definition = nullptr;
    int32 Stores = 0;
    int32 Restores = 0;
    const FCinematicModeStateOverrides* LastOverrides = nullptr;
};

// Empty on purpose: what the tests need is a class that derives from UPawnDefinitionBase.
class USourceTestDefinition : public UPawnDefinitionBase
{
    QS_CLASS(USourceTestDefinition, UPawnDefinitionBase)
};

class SequenceActorSourceTest : public FEngineTest
{
protected:
    void SetUp() override
    {
        // The doubles go in before the engine fixture starts and come out after it has shut down,
        // so they are in place for its whole life.
        FServiceDoubles::Install({USourceTestQuests::StaticClass()}, {UQuestSystemInterface::StaticClass()});
        FEngineTest::SetUp();
    }
    void TearDown() override
    {
        FEngineTest::TearDown();
        FServiceDoubles::Uninstall();
    }
    // Dereferences the registered source directly, so one must be registered; the first test
    // asserts this before it calls here.
    const IQSSequenceActorSource& Source() const { return *IQSSequenceActorSource::Get(); }
};
} // namespace

// The character also registers IDefinedNPCInterface. Inside the generic lambda C has a dependent
// type, so the call needs the template keyword to parse.
QS_IMPLEMENT_CLASS(USourceTestQuests, "QuillstoneTests")
QS_IMPLEMENT_CLASS(ASourceTestCharacter, "QuillstoneTests", [](auto& C) { C.template Interface<IDefinedNPCInterface>(); })
QS_IMPLEMENT_CLASS(USourceTestDefinition, "QuillstoneTests")

TEST_F(SequenceActorSourceTest, FindsTheOwnersOfTheLivingQuestComponentsUnderATag)
{
    ASSERT_NE(IQSSequenceActorSource::Get(), nullptr);
    EXPECT_TRUE(Source().HasQuestSystem(*GameInstance()));
    auto* Bram = World()->SpawnActor<ASourceTestCharacter>();
    auto* Gone = World()->SpawnActor<ASourceTestCharacter>();
    auto* Quests = GameInstance()->GetSubsystem<USourceTestQuests>();
    // Bram's component is listed twice around the one that is about to die. The expected Bram,
    // Bram shows that dead entries are skipped while duplicates and their order are kept.
    Quests->Observer->TaggedQuestComponents[FQuestActorKey{TAG_Character_Main_Bram}].Components = {Bram->Quest, Gone->Quest, Bram->Quest};
    Gone->Destroy();
    CollectGarbage();

    std::vector<AActor*> Owners;
    Source().AppendTaggedActors(*GameInstance(), TAG_Character_Main_Bram, Owners);
    EXPECT_THAT(Owners, testing::ElementsAre(Bram, Bram));
    // No components are filed under this tag. The count stays at 2, which also shows that the call
    // appends and does not clear what the caller passed in.
    Source().AppendTaggedActors(*GameInstance(), TAG_Character_State_Dead, Owners);
    EXPECT_EQ(Owners.size(), 2u);
}

TEST_F(SequenceActorSourceTest, AnswersForTemplatesAndCinematicCharacters)
{
    auto* Template = World()->SpawnActor<ASourceTestCharacter>();
    Template->Quest->IDTags.AddTag(TAG_Character_Main_Bram);
    EXPECT_TRUE(Source().CarriesQuestTagExact(*Template, TAG_Character_Main_Bram));
    EXPECT_FALSE(Source().CarriesQuestTagExact(*Template, TAG_Character_State_Dead));
    AActor* Plain = World()->SpawnActor<AActor>();
    // A plain actor has no quest component, and the answer is false.
    EXPECT_FALSE(Source().CarriesQuestTagExact(*Plain, TAG_Character_Main_Bram));

    // Only a pawn definition counts as the template's definition.
    Template->Definition = USourceTestDefinition::StaticClass();
    EXPECT_EQ(Source().GetPawnDefinition(*Template), USourceTestDefinition::StaticClass());
    // AActor is a valid class but does not derive from UPawnDefinitionBase, so it is filtered out.
    Template->Definition = AActor::StaticClass();
    EXPECT_EQ(Source().GetPawnDefinition(*Template), nullptr);
    EXPECT_EQ(Source().GetPawnDefinition(*Plain), nullptr);

    const FCinematicModeStateOverrides Overrides{{}, {nullptr, nullptr}, {}};
    Source().StoreCharacterStates(*Template, Overrides);
    Source().RestoreCharacterStates(*Template);
    // A plain actor is no cinematic character, so both calls pass without effect and the
    // template's counts stay at 1.
    Source().StoreCharacterStates(*Plain, Overrides);
    Source().RestoreCharacterStates(*Plain);
    EXPECT_EQ(Template->Stores, 1);
    // Equal addresses prove that the caller's own overrides object arrived, not a copy.
    EXPECT_EQ(Template->LastOverrides, &Overrides);
    EXPECT_EQ(Template->Restores, 1);
}
