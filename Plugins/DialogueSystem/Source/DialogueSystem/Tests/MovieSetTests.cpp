// Movie sets: their slots and how a set adjusts its preset's, where a slot stands in the world, and the default
// stage of a dialogue without movie set, chosen by its cast and placed by its query or on the player.
#include "FlowTestGraphs.h"
#include "AI/EnvironmentQuery/EnvQuery.h"
#include "AI/EnvironmentQuery/EnvQueryManager.h"
#include "Cinematic/BaseActorSelector.h"
#include "Cinematic/CinematicCharacter.h"
#include "Cinematic/CinematicSubsystem.h"
#include "Cinematic/DefaultMovieSet.h"
#include "Cinematic/DialogueMovieSet.h"
#include "Cinematic/DialogueMovieSetPreset.h"
#include "Cinematic/EnvQueryTest_MovieSetObstruction.h"
#include "Cinematic/MovieSetRestrictedArea.h"
#include "Cinematic/CinematicNodeLevelSequencePlayer.h"
#include "Cinematic/Nodes/CinematicNode.h"
#include "Cinematic/Nodes/CinematicNode_Response.h"
#include "Cinematics/LevelSequence.h"
#include "Content/ContentLoader.h"
#include "Framework/CapsuleComponent.h"
#include "Framework/NavigationSystem.h"
#include "Navigation/NavModifierComponent.h"
#include "Framework/SphereComponent.h"
#include "Framework/StaticMeshComponent.h"
#include "Settings/DialogueSystemConsoleVariables.h"
#include "Framework/Engine.h"
#include "Framework/PlayerController.h"
#include "Framework/World.h"
#include "Object/ClassRegistration.h"
#include "Settings/CinematicSettings.h"
#include "TestSupport/EngineTestFixture.h"
#include "TestSupport/TestLevelSequence.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

namespace
{
FGameplayTag Tag(const char* Name) { return FGameplayTag::RequestGameplayTag(FName(Name)); }
// The first three words of the GUID are fixed, so the same small number gives an equal GUID
// wherever it is used. A participant in one place and a movie set class in another can therefore
// refer to the same slot just by agreeing on the number.
FGuid SlotId(uint32 Id) { return FGuid(0, 0, 7, Id); }
// Yaw is in degrees and goes into the middle argument of FRotator, after pitch. The transform gets
// no scale argument, so slots start at a scale of 1.
FSpeakerSlot Slot(uint32 Id, const FVector& Location, double Yaw = 0.0) { return {SlotId(Id), FTransform(FRotator(0, Yaw, 0), Location)}; }

// One A slot facing back along X at (100, 0, 0), one B slot at (-100, 0, 0).
class ADuetMovieSet : public ADialogueMovieSet
{
    QS_CLASS(ADuetMovieSet, ADialogueMovieSet)
public:
    // The slots are filled in the constructor so that the class default object carries them too.
    // The choice of a default stage can then be made and compared on GetDefault, before an actor
    // of the class is spawned.
    ADuetMovieSet()
    {
        SlotsA = {Slot(1, FVector(100, 0, 0), 180)};
        SlotsB = {Slot(2, FVector(-100, 0, 0))};
    }
};
class ATrioMovieSet : public ADialogueMovieSet
{
    QS_CLASS(ATrioMovieSet, ADialogueMovieSet)
public:
    // It fits a cast of three: one participant in A and two in B. The identifiers 1 and 2 name an
    // A and a B slot here just as in the duet set, so the same two participants stay valid in
    // either set.
    ATrioMovieSet()
    {
        SlotsA = {Slot(1, FVector())};
        SlotsB = {Slot(2, FVector(10, 0, 0)), Slot(3, FVector(20, 0, 0))};
    }
};
class AWideMovieSet : public ADialogueMovieSet
{
    QS_CLASS(AWideMovieSet, ADialogueMovieSet)
public:
    // It has three slots like the trio set but splits them two and one. With three participants a
    // match on the total alone would accept it, so it shows that the sides are looked at
    // separately.
    AWideMovieSet()
    {
        SlotsA = {Slot(1, FVector()), Slot(4, FVector())};
        SlotsB = {Slot(2, FVector())};
    }
};

class UGivenSelector : public UBaseActorSelector
{
    QS_CLASS(UGivenSelector, UBaseActorSelector)
public:
    // Hands back whatever the test stored, which is null until Actor is assigned.
    UObject* GetSelectedObject() const override { return Actor; }
    AActor* Actor = nullptr;
};

// The points it is given, as point items.
class UGivenPointsGenerator : public UEnvQueryGenerator
{
    QS_CLASS(UGivenPointsGenerator, UEnvQueryGenerator)
public:
    // The item type has to match what GenerateItems adds: AddItemLocation stores locations, which
    // point items can hold.
    UGivenPointsGenerator() { ItemType = UEnvQueryItemType_Point::StaticClass(); }
    void GenerateItems(FEnvQueryInstance& QueryInstance) const override
    {
        // Items are added in the order of Points, so a test can place a losing or a farther point
        // first and show that order does not decide the result.
        for (const FVector& Point : Points)
        {
            QueryInstance.AddItemLocation(Point);
        }
    }
    std::vector<FVector> Points;
};

// Scores an item by its Y coordinate.
class UAlongYTest : public UEnvQueryTest
{
    QS_CLASS(UAlongYTest, UEnvQueryTest)
public:
    UAlongYTest()
    {
        // The score is read through GetItemAsLocation, so the test asks for the vector base type,
        // which covers the point items of the generator above.
        ValidItemType = UEnvQueryItemType_VectorBase::StaticClass();
        TestPurpose = EEnvTestPurpose::Score;
    }
    void RunTest(FEnvQueryInstance& QueryInstance) const override
    {
        for (FEnvQueryItemIterator It(this, QueryInstance); It; ++It)
        {
            // The limits leave room for the Y values the tests use, -500 and 800, so the raw
            // coordinate ranks the items directly.
            It.SetScore(TestPurpose, FilterType, float(QueryInstance.GetItemAsLocation(It.GetIndex()).Y), -1000.0f, 1000.0f);
        }
    }
};

// The positioning answers of a dialogue, given by the test.
class FGivenPositions : public IMovieSetPositioningDataSource
{
public:
    FMovieSetPositioningData Data;
    FGameplayTag First;
    FGameplayTag Second;
    std::map<FGameplayTag, FTransform> World;
    // Answers true even when Data is empty. Code that wants to know whether there is anything to
    // place must look at the contents, which the obstruction test relies on when it clears the
    // cameras.
    bool GetPositioningData(FMovieSetPositioningData& OutData) const override
    {
        OutData = Data;
        return true;
    }
    bool GetPositioningSpeakers(FGameplayTag& OutFirst, FGameplayTag& OutSecond) const override
    {
        OutFirst = First;
        OutSecond = Second;
        // The first tag alone decides the answer. An invalid second tag is still handed out
        // together with true.
        return First.IsValid();
    }
    bool GetSpeakerTransform(const FGameplayTag& InTag, FTransform& OutTransform) const override
    {
        const auto Found = World.find(InTag);
        // For a speaker without an entry in World the output transform is left as the caller had
        // it and the answer is false, so callers must check the result before using it.
        if (Found != World.end())
        {
            OutTransform = Found->second;
        }
        return Found != World.end();
    }
    // No rotation is on offer here and OutRotation stays untouched, so ComputeStageRotation is
    // tested on the speakers' positions alone.
    bool GetDefaultPlacement(FQuat& OutRotation) const override { return false; }
};

// A bystander with bounds (a small sphere) and a mesh whose render time the test sets.
class ABystander : public AActor
{
    QS_CLASS(ABystander, AActor)
public:
    ABystander()
    {
        // The sphere is the root and gives the actor bounds of radius 30, which decide whether the
        // place it stands on counts as in view. The mesh is attached to it, so both move together
        // with SetActorLocation.
        Body = CreateDefaultSubobject<USphereComponent>("Body");
        Body->SetSphereRadius(30.0f);
        SetRootComponent(Body);
        Mesh = CreateDefaultSubobject<UStaticMeshComponent>("Mesh");
        Mesh->SetupAttachment(Body);
    }
    USphereComponent* Body = nullptr;
    UStaticMeshComponent* Mesh = nullptr;
};

// A querier in the world that answers positioning questions as the test says.
class UGivenPositionsQuerier : public UObject, public FGivenPositions
{
    QS_CLASS(UGivenPositionsQuerier, UObject)
public:
    // Unlike its base it does have a placement, the identity rotation. Stages in the query are
    // thus not turned, and the expected positions are the authored ones plus the item's location.
    bool GetDefaultPlacement(FQuat& OutRotation) const override
    {
        OutRotation = FQuat();
        return true;
    }
};

// Degrees. A half turn can come out as 180 or as -180, so tests for it compare the absolute value.
double YawOf(const FQuat& Rotation) { return Rotation.Rotator().Yaw; }

class MovieSetTest : public FEngineTest
{
protected:
    void SetUp() override
    {
        FEngineTest::SetUp();
        Settings = ChangeDefaults<UCinematicSettings>();
    }
    UCinematicSettings* Settings = nullptr;
};

class DefaultMovieSetTest : public MovieSetTest
{
protected:
    void SetUp() override
    {
        MovieSetTest::SetUp();
        // The tag has to be set before MakeAsset runs, because that function copies it into the
        // first participant and the positioning code takes the participant with this tag as the
        // first speaker.
        Settings->PlayerIdentityTag = Tag("Dialogue.Idle");
        // The order is part of the test: the wide set stands first and fits neither a cast of two
        // nor one of three, so it has to be passed over rather than taken for being first.
        Settings->DefaultMovieSets = {AWideMovieSet::StaticClass(), ATrioMovieSet::StaticClass(), ADuetMovieSet::StaticClass()};
        // A yaw of 90 faces along +Y, and the villager stands 300 units away in just that
        // direction. Expected stage positions and turns in the tests below are worked out from
        // these two places.
        Player = World()->SpawnActor<ACinematicCharacter>(nullptr, FTransform(FRotator(0, 90, 0), FVector(1000, 0, 0)));
        Villager = World()->SpawnActor<ACinematicCharacter>(nullptr, FTransform(FVector(1000, 300, 0)));
        // Possessing makes this character the pawn of the first player controller, so the player's
        // own place is known to code that asks the controller instead of the participant list.
        World()->GetFirstPlayerController()->Possess(Player);
    }
    // Player in A0, villager in B0, both bound as the graph begins.
    UCinematicDialogue* MakeAsset()
    {
        auto* Package = NewObject<UPackage>(nullptr, UPackage::StaticClass(), FName("/Game/Dialogues/DLG_Staged"));
        auto* Asset = NewObject<UCinematicDialogue>(Package, nullptr, FName("DLG_Staged"));
        // The graph holds between start and finish, so a started dialogue stays in its executing
        // phase until the test stops it.
        FlowTestGraphs::AddStartHoldFinish<UFlowNode>(*Asset);
        // The numbers 1 and 2 are slot identifiers: in the duet set they are A0 for the player and
        // B0 for the villager. Changing them here without changing the set's constructor would
        // leave the participants without a slot.
        for (const auto& [Identity, Actor, Id] : std::vector<std::tuple<FGameplayTag, AActor*, uint32>>{{Settings->PlayerIdentityTag, Player, 1}, {Tag("Dialogue.LookAtTarget"), Villager, 2}})
        {
            FDialogueSequenceActor Participant;
            // The selector is created inside the asset, so it belongs to the asset that refers to
            // it.
            auto* Selector = NewObject<UGivenSelector>(Asset);
            Selector->Actor = Actor;
            Participant.SelectActor = Selector;
            Participant.IdentityTag = Identity;
            Participant.Slot.Guid = SlotId(Id);
            Participant.bBindToSpawnedActor = true;
            Asset->Spawners.push_back(Participant);
        }
        return Asset;
    }
    // Creates the running instance from the asset and starts it. The result is null when no
    // instance could be made, so callers assert on it before reading its phase or stage.
    UCinematicDialogue* Start(UCinematicDialogue* Asset)
    {
        UCinematicDialogue* Instance = Asset->CreateDialogueInstance(FDialoguePlaybackParams());
        if (Instance)
        {
            Instance->StartDialogue(FDialoguePlaybackParams());
        }
        return Instance;
    }
    // Compares the whole text, so a message that merely contains the words does not count.
    static bool Shown(const char* Text)
    {
        const auto& Messages = GEngine->GetOnScreenDebugMessages();
        return std::ranges::any_of(Messages, [Text](const UEngine::FOnScreenDebugMessage& Message) { return Message.Text == Text; });
    }
    ACinematicCharacter* Player = nullptr;
    ACinematicCharacter* Villager = nullptr;
};
} // namespace

QS_IMPLEMENT_CLASS(ADuetMovieSet, "DialogueSystemTests")
QS_IMPLEMENT_CLASS(ATrioMovieSet, "DialogueSystemTests")
QS_IMPLEMENT_CLASS(AWideMovieSet, "DialogueSystemTests")
QS_IMPLEMENT_CLASS(UGivenSelector, "DialogueSystemTests")
QS_IMPLEMENT_CLASS(UGivenPointsGenerator, "DialogueSystemTests")
QS_IMPLEMENT_CLASS(UAlongYTest, "DialogueSystemTests")
QS_IMPLEMENT_CLASS(ABystander, "DialogueSystemTests", [](auto& C) {
    QS_PROPERTY(C, Body);
    QS_PROPERTY(C, Mesh);
})
QS_IMPLEMENT_CLASS(UGivenPositionsQuerier, "DialogueSystemTests", [](auto& C) { C.template Interface<IMovieSetPositioningDataSource>(); })

TEST_F(MovieSetTest, DisplayNamesNameTheSideAndIndexAndTheirGuidsAreFoundByName)
{
    auto* Set = World()->SpawnActor<ADialogueMovieSet>();
    Set->SlotsA = {Slot(1, FVector()), Slot(2, FVector())};
    Set->SlotsB = {Slot(3, FVector()), Slot(4, FVector()), Slot(5, FVector())};
    // All A slots come before the B slots, and each side counts from 0 again.
    EXPECT_EQ(Set->GetSlotDisplayNames(), (std::vector<FString>{"A0", "A1", "B0", "B1", "B2"}));
    EXPECT_EQ(Set->GetSlotDisplayName(SlotId(4)), "B1");
    EXPECT_EQ(Set->GetSlotDisplayName(SlotId(9)), "");
    // The table pins down how lenient the parsing is. Case is ignored, and a first letter other
    // than A, or no letter at all, means side B: "C0" and "" both give B0. The rest is read as a
    // number, with 0 when there is none, so "Ax" is A0 and "b01" is B1. Negative indices and those
    // past the end give an invalid GUID.
    const std::vector<std::pair<const char*, FGuid>> Cases{
        {"A0", SlotId(1)}, {"a1", SlotId(2)}, {"C0", SlotId(3)}, {"B2", SlotId(5)}, {"B7", FGuid()},   {"A2", FGuid()},
        {"A-1", FGuid()},  {"Ax", SlotId(1)}, {"", SlotId(3)},   {"B", SlotId(3)},  {"b01", SlotId(4)},
    };
    for (const auto& [Name, Expected] : Cases)
    {
        EXPECT_EQ(Set->GetSlotGuid(Name), Expected) << '"' << Name << '"';
    }
}

TEST_F(MovieSetTest, APresetsSlotsTakeTheirOffsetThenTheMirrorThenTheRootOffset)
{
    auto* Preset = NewObject<UDialogueMovieSetPreset>(GetTransientPackage());
    Preset->SlotsA = {Slot(1, FVector(100, 0, 0), 90), Slot(2, FVector(0, 50, 0)), Slot(3, FVector(0, 0, 10))};
    Preset->SlotsB = {Slot(4, FVector(-100, 0, 0))};
    auto* Set = World()->SpawnActor<ADialogueMovieSet>();
    // Identifier 9 does not occur in the preset, so the GUID of the first slot tells which of the
    // two slot lists was used.
    Set->SlotsA = {Slot(9, FVector(1, 1, 1))};
    FDialogueMovieSetAdjustments Adjustments;
    // Two offsets for three slots: the list may be shorter than the slots, and those beyond its
    // end keep their place.
    Adjustments.ASlotOffsets = {FTransform(FVector(10, 0, 0)), FTransform(FVector(0, 5, 0))};

    // Without the preset in memory the set's own slots stand, whatever the adjustments.
    EXPECT_EQ(Set->GetSlotsA(Adjustments).front().Guid, SlotId(9));
    Set->Preset = Preset;
    std::vector<FSpeakerSlot> A = Set->GetSlotsA(Adjustments);
    ASSERT_EQ(A.size(), 3u);
    // The first slot has a yaw of 90. An offset applied in the slot's own frame would end at (100,
    // 10, 0); added in the set's frame it gives (110, 0, 0).
    EXPECT_TRUE(A[0].Transform.GetLocation().Equals(FVector(110, 0, 0))) << A[0].Transform.GetLocation() << ": the offset after the slot, not turned by it";
    EXPECT_TRUE(A[1].Transform.GetLocation().Equals(FVector(0, 55, 0)));
    EXPECT_TRUE(A[2].Transform.GetLocation().Equals(FVector(0, 0, 10))) << "a third slot has no offset";
    EXPECT_EQ(Set->GetSlotsB(Adjustments).front().Transform.GetLocation(), FVector(-100, 0, 0)) << "B offsets are their own";

    Adjustments.bMirror = true;
    // The height of 1000 is far from all slot positions, so the result shows at once that the root
    // offset was added last and whole.
    Adjustments.RootOffset = FTransform(FVector(0, 0, 1000));
    struct FCase
    {
        EAxis Axis;
        FVector Location;
        FVector Scale;
    };
    // The offset slot stands at (110, 0, 0) before mirroring. Mirroring on X negates X and the X
    // scale, and the root offset then lifts it to (-110, 0, 1000). On Y the location stays because
    // its Y is 0, so the scale of -1 is what shows the mirror. With None the flag has no effect.
    for (const FCase& Case : std::vector<FCase>{{EAxis::X, FVector(-110, 0, 1000), FVector(-1, 1, 1)},
                                                {EAxis::Y, FVector(110, 0, 1000), FVector(1, -1, 1)},
                                                {EAxis::None, FVector(110, 0, 1000), FVector(1, 1, 1)}})
    {
        // The axis belongs to the preset while the switch belongs to the adjustments. Slots are
        // worked out anew on each call, so changing the axis between calls is enough.
        Preset->MirrorAxis = Case.Axis;
        const FSpeakerSlot First = Set->GetSlotsA(Adjustments).front();
        EXPECT_TRUE(First.Transform.GetLocation().Equals(Case.Location)) << int32(Case.Axis) << ": " << First.Transform.GetLocation();
        EXPECT_TRUE(First.Transform.GetScale3D().Equals(Case.Scale)) << int32(Case.Axis);
    }
    EXPECT_TRUE(Set->GetSlotsA(Adjustments)[1].Transform.GetLocation().Equals(FVector(0, 55, 1000))) << "the root offset is not turned by the mirror";
}

TEST_F(MovieSetTest, ASlotStandsInTheWorldTurnedByTheRootsYawAlone)
{
    // The pitch of 30 is there to tell the two parts of the result apart: the location must ignore
    // it, while the rotation keeps it.
    auto* Set = World()->SpawnActor<ADialogueMovieSet>(nullptr, FTransform(FRotator(30, 90, 0), FVector(500, 0, 0)));
    Set->SlotsA = {Slot(1, FVector(100, 0, 0), 45)};
    Set->SlotsB = {Slot(2, FVector(0, -50, 20))};
    FTransform Where;
    ASSERT_TRUE(Set->GetSlotWorldTransform(SlotId(1), Where));
    // Turning (100, 0, 0) by a yaw of 90 gives (0, 100, 0), and adding the root's (500, 0, 0)
    // gives (500, 100, 0). With the pitch applied as well the slot would have risen by 100 * sin
    // 30 = 50.
    EXPECT_TRUE(Where.GetLocation().Equals(FVector(500, 100, 0), 1e-6)) << Where.GetLocation() << ": the root's pitch does not lift it";
    // The rotation is the full root rotation followed by the slot's own in the root's frame, so
    // pitch is left out of the location but not out of this.
    EXPECT_TRUE(Where.GetRotation().Equals((FRotator(30, 90, 0).Quaternion() * FRotator(0, 45, 0).Quaternion()), 1e-6));
    EXPECT_EQ(Where.GetScale3D(), FVector(1.0));
    ASSERT_TRUE(Set->GetSlotWorldTransform(SlotId(2), Where));
    // (0, -50, 20) turned by 90 becomes (50, 0, 20), and the height passes through unchanged.
    EXPECT_TRUE(Where.GetLocation().Equals(FVector(550, 0, 20), 1e-6)) << Where.GetLocation();
    EXPECT_FALSE(Set->GetSlotWorldTransform(SlotId(3), Where));
}

TEST(MovieSetPresetContent, APresetReadsItsLookAtDefaultsAndItsCamerasLensesFromItsDocument)
{
    const FCameraDialogueSetSettings Camera;
    EXPECT_EQ(std::vector<float>({Camera.Filmback.SensorWidth, Camera.Filmback.SensorHeight, Camera.Filmback.SensorAspectRatio}),
              std::vector<float>({24.89f, 18.67f, 1.33f}));
    const FCameraLensSettings& Lens = Camera.LensSettings;
    EXPECT_EQ(std::vector<float>({Lens.MinFocalLength, Lens.MaxFocalLength, Lens.MinFStop, Lens.MaxFStop, Lens.MinimumFocusDistance, Lens.SqueezeFactor}),
              std::vector<float>({50.0f, 50.0f, 2.0f, 2.0f, 15.0f, 1.0f}));
    EXPECT_EQ(Lens.DiaphragmBladeCount, 5);

    auto* Preset = NewObject<UDialogueMovieSetPreset>();
    FPropertyImportContext Context;
    // A map keyed by a tag is written as an object, but one keyed by a struct needs an array of
    // key and value pairs, since JSON object keys can only be strings. Vectors are arrays of three
    // numbers.
    ASSERT_TRUE(FContentLoader::ImportDocumentProperties(Preset, FJson::parse(R"({
        "CustomLookAtTargetDefaultSettings": {"Dialogue.LookAtTarget": {"PositionByType": {"Eyes": [1, 2, 3]}}},
        "AutoLookAtTargetDefaultSettings": [
            [{"Target": {"TargetTag": "Dialogue.AutoLookAt.Left"}, "OwnerTag": "Dialogue.Idle"}, {"PositionByType": {"Head": [0, 50, 160]}}],
            [{"Target": {"TargetTag": "Dialogue.AutoLookAt.Left"}, "OwnerTag": "Dialogue.LookAtTarget"}, {"PositionByType": {"Head": [0, -50, 160]}}]],
        "CameraSets": [{"CameraName": "Wide", "Filmback": {"SensorWidth": 36}, "LensSettings": {"MinFocalLength": 35, "DiaphragmBladeCount": 9}}]
    })"), Context)) << Context.Error;
    ASSERT_EQ(Preset->CustomLookAtTargetDefaultSettings.size(), 1u);
    EXPECT_EQ(Preset->CustomLookAtTargetDefaultSettings.at(Tag("Dialogue.LookAtTarget")).PositionByType.at(ELookAtActorType::Eyes), FVector(1, 2, 3));
    // Both entries share the same target tag and differ in OwnerTag alone. Had the key compared
    // the target only, the second entry would have collided with the first and one would remain.
    ASSERT_EQ(Preset->AutoLookAtTargetDefaultSettings.size(), 2u) << "one target of two speakers";
    const FAutoLookAtTargetKey Villagers{{Tag("Dialogue.AutoLookAt.Left")}, Tag("Dialogue.LookAtTarget")};
    EXPECT_EQ(Preset->AutoLookAtTargetDefaultSettings.at(Villagers).PositionByType.at(ELookAtActorType::Head), FVector(0, -50, 160));
    ASSERT_EQ(Preset->CameraSets.size(), 1u);
    // The document gives a few fields of the camera and lens. Import must write into a
    // default-constructed element, so the remaining fields keep the values checked at the top of
    // this test.
    const FCameraDialogueSetSettings& Wide = Preset->CameraSets[0];
    EXPECT_EQ(Wide.Filmback.SensorWidth, 36.0f);
    EXPECT_EQ(Wide.Filmback.SensorHeight, 18.67f) << "what the document leaves keeps its default";
    EXPECT_EQ(Wide.LensSettings.MinFocalLength, 35.0f);
    EXPECT_EQ(Wide.LensSettings.MaxFocalLength, 50.0f);
    EXPECT_EQ(Wide.LensSettings.DiaphragmBladeCount, 9);
}

TEST(MovieSetPlacement, TheBestItemWinsAndTiesGoToTheItemNearerThePawn)
{
    const FVector Pawn(0, 0, 0);
    struct FCase
    {
        const char* Name;
        std::vector<float> Scores;
        int32 Expected;
    };
    // Item 0 stands 300 from the pawn, item 1 100, item 2 200.
    const std::vector<FVector> Locations{FVector(300, 0, 0), FVector(100, 0, 0), FVector(0, 200, 0)};
    // Distance counts for ties alone: with 0.9 against 0.5 item 0 wins although it is 300 away and
    // item 1 only 100. With three equal scores item 1 wins as the nearest. An index of -1 means no
    // item was picked, which is the answer when no score is above 0.
    for (const FCase& Case : std::vector<FCase>{{"higher wins", {0.2f, 0.5f, 0.4f}, 1},
                                                {"a tie goes nearer", {0.5f, 0.5f, 0.5f}, 1},
                                                {"tied within 1e-8", {0.5f, 0.5f + 1e-9f, 0.1f}, 1},
                                                {"a farther higher score", {0.9f, 0.5f, 0.1f}, 0},
                                                {"nothing above 0 fails", {0.0f, 0.0f, 0.0f}, -1}})
    {
        EXPECT_EQ(MovieSetPlacement::PickItem(Locations, Case.Scores, Pawn).Index, Case.Expected) << Case.Name;
    }
}

TEST(MovieSetPlacement, TheStageTurnsTheAuthoredSpeakerLineOntoTheWorldsAndFallsBackOnTheFirstSpeakersForward)
{
    FGivenPositions Source;
    Source.First = Tag("Dialogue.Idle");
    Source.Second = Tag("Dialogue.LookAtTarget");
    // Each entry is a tag, an authored location and an authored forward. The authored line from
    // the first to the second speaker runs along +X, so the turn found equals the yaw of the line
    // in the world.
    Source.Data.CharacterPositions = {{Source.First, FVector(0, 0, 0), FVector(1, 0, 0)}, {Source.Second, FVector(100, 0, 0), FVector(-1, 0, 0)}};
    // The first speaker deliberately faces away from the second. The line in the world runs along
    // +Y and gives 90, whereas using this forward would give 180, so the result shows which of the
    // two was used.
    Source.World[Source.First] = FTransform(FRotator(0, 180, 0), FVector(0, 0, 0));
    Source.World[Source.Second] = FTransform(FVector(0, 100, 50));
    std::optional<FQuat> Turn = MovieSetPlacement::ComputeStageRotation(Source);
    ASSERT_TRUE(Turn);
    EXPECT_NEAR(YawOf(*Turn), 90.0, 1e-6) << "the speakers' line, flat";
    // The second speaker stands 50 higher. That height must be dropped before the angle is taken,
    // or the whole stage would tilt.
    EXPECT_NEAR(Turn->Rotator().Pitch, 0.0, 1e-6);

    // The second speaker stands right above the first: the line gives no direction, the first speaker's
    // forward does (authored along X, facing back along X in the world).
    Source.World[Source.Second] = FTransform(FVector(0, 0, 300));
    Turn = MovieSetPlacement::ComputeStageRotation(Source);
    ASSERT_TRUE(Turn);
    EXPECT_NEAR(std::abs(YawOf(*Turn)), 180.0, 1e-6) << "half a turn about the vertical";
    // Between opposite directions the shortest turn has no unique axis, and one about a horizontal
    // axis would put the stage upside down. Checking pitch and roll along with yaw rules that out.
    EXPECT_NEAR(Turn->Rotator().Pitch, 0.0, 1e-6);
    EXPECT_NEAR(Turn->Rotator().Roll, 0.0, 1e-6);
    // Without an authored entry the first speaker's forward counts as X.
    Source.Data.CharacterPositions.clear();
    // The second speaker is still right above the first, so the forward is used again: from X to a
    // yaw of 30 is a turn of 30.
    Source.World[Source.First] = FTransform(FRotator(0, 30, 0), FVector());
    Turn = MovieSetPlacement::ComputeStageRotation(Source);
    ASSERT_TRUE(Turn);
    EXPECT_NEAR(YawOf(*Turn), 30.0, 1e-6);

    EXPECT_FALSE(MovieSetPlacement::FindHorizontalRotation(FVector(0, 0, 1), FVector(1, 0, 0))) << "straight up has no flat direction";
}

TEST_F(DefaultMovieSetTest, TheFirstDefaultClassWithOneASlotAndTheRestOfTheCastInBSlotsIsChosen)
{
    UCinematicDialogue* Asset = MakeAsset();
    ASSERT_NE(Asset->FindDefaultMovieSetPlacement(), nullptr);
    // What comes back here is the class default object, since the asset is not running and no
    // stage has been spawned.
    EXPECT_EQ(Asset->GetMovieSet(), GetDefault<ADuetMovieSet>()) << "two participants: one A slot and one B slot";
    FDialogueSequenceActor Third;
    Third.IdentityTag = Tag("Dialogue.AutoLookAt.Top");
    // The cast is counted by entries in Spawners. The third one has just a tag, without selector
    // or slot, and still changes the choice; adding the same one again makes four.
    Asset->Spawners.push_back(Third);
    EXPECT_EQ(Asset->GetMovieSet(), GetDefault<ATrioMovieSet>()) << "three: one A slot and two B slots";
    Asset->Spawners.push_back(Third);
    EXPECT_EQ(Asset->GetMovieSet(), nullptr) << "no class fits four";
    // Takes the two extra entries off again, leaving the player and the villager for the questions
    // about speakers.
    Asset->Spawners.resize(2);
    FGameplayTag First;
    FGameplayTag Second;
    ASSERT_TRUE(Asset->GetPositioningSpeakers(First, Second));
    EXPECT_EQ(First, Settings->PlayerIdentityTag);
    EXPECT_EQ(Second, Tag("Dialogue.LookAtTarget")) << "the participant standing in a B slot";
}

TEST_F(DefaultMovieSetTest, WithoutAPlacementQueryTheStageStandsOnThePlayerAndItsCastGoesToTheSlotsAtTheEnd)
{
    UCinematicDialogue* Instance = Start(MakeAsset());
    ASSERT_NE(Instance, nullptr);
    ASSERT_EQ(Instance->Phase, ECinematicDialoguePhase::ExecutingGraph);
    ADialogueMovieSet* Stage = Instance->GetStagedMovieSet();
    ASSERT_NE(Stage, nullptr);
    EXPECT_EQ(Stage->GetClass(), ADuetMovieSet::StaticClass());
    EXPECT_TRUE(Shown("Could not position default movie set!"));
    FTransform A0;
    ASSERT_TRUE(Stage->GetSlotWorldTransform(SlotId(1), A0));
    // In the duet set A0 is at (100, 0, 0) with a yaw of 180. To bring it to the player's place
    // and yaw of 90, the root turns by 90 - 180 = -90 and stands at (1000, 100, 0).
    EXPECT_TRUE(A0.GetLocation().Equals(FVector(1000, 0, 0), 1e-6)) << A0.GetLocation() << ": slot A0 where the player stands";
    EXPECT_NEAR(A0.Rotator().Yaw, 90.0, 1e-6) << "and facing the way it faces";

    // The cast wandered off during the dialogue; a marker kept nobody.
    Player->SetActorLocation(FVector(0, 0, 0));
    Villager->SetActorLocation(FVector(0, 0, 0));
    // Stopping destroys the stage, so a weak pointer is taken first; the raw one must not be
    // followed afterwards.
    const TWeakObjectPtr<ADialogueMovieSet> WeakStage(Stage);
    Instance->StopDialogue(true);
    EXPECT_TRUE(Player->GetActorLocation().Equals(FVector(1000, 0, 0), 1e-6)) << Player->GetActorLocation();
    // With the root at (1000, 100, 0) and turned by -90, B0's authored (-100, 0, 0) becomes (0,
    // 100, 0), so the villager ends at (1000, 200, 0).
    EXPECT_TRUE(Villager->GetActorLocation().Equals(FVector(1000, 200, 0), 1e-6)) << Villager->GetActorLocation() << ": B0 turned with the stage";
    EXPECT_TRUE(!WeakStage.IsValid() || WeakStage->IsActorBeingDestroyed()) << "the default stage goes with its dialogue";
}

TEST_F(DefaultMovieSetTest, ThePlacementQueryPutsTheStageOnItsBestPlaceTurnedToTheSpeakers)
{
    auto* Query = NewObject<UEnvQuery>(GetTransientPackage());
    auto* Generator = NewObject<UGivenPointsGenerator>(Query);
    // The two points with Y = 800 tie on score. The player stands at (1000, 0, 0), about 1700 from
    // the first and about 1281 from the second, so the nearer one wins although it is listed last.
    Generator->Points = {FVector(0, -500, 0), FVector(2500, 800, 0), FVector(0, 800, 0)};
    Query->Generator = Generator;
    Query->Tests = {NewObject<UAlongYTest>(Query)};
    Settings->DefaultMovieSetPositioningQuery = Query;
    UCinematicDialogue* Asset = MakeAsset();
    // These match the slots of the duet set. They are stored in the asset before the instance is
    // made, as the turn of the stage is worked out from them while the dialogue starts.
    FMovieSetPositioningData Positions;
    Positions.CharacterPositions = {{Settings->PlayerIdentityTag, FVector(100, 0, 0), FVector(-1, 0, 0)}, {Tag("Dialogue.LookAtTarget"), FVector(-100, 0, 0), FVector(1, 0, 0)}};
    Asset->CachedData.CachedData.push_back(FInstancedStruct::Make(Positions));

    UCinematicDialogue* Instance = Start(Asset);
    ASSERT_NE(Instance, nullptr);
    const ADialogueMovieSet* Stage = Instance->GetStagedMovieSet();
    ASSERT_NE(Stage, nullptr);
    EXPECT_FALSE(Shown("Could not position default movie set!"));
    EXPECT_TRUE(Stage->GetActorLocation().Equals(FVector(0, 800, 0), 1e-6)) << Stage->GetActorLocation() << ": of the two best, the one nearer the player";
    // Authored, the villager stands along -X from the player; in the world along +Y.
    EXPECT_NEAR(Stage->GetActorRotation().Yaw, -90.0, 1e-6);
    FQuat Placement;
    ASSERT_TRUE(Instance->GetDefaultPlacement(Placement));
    EXPECT_NEAR(YawOf(Placement), -90.0, 1e-6) << "kept for the query's tests";
    Instance->StopDialogue(true);
}

TEST_F(DefaultMovieSetTest, NodeSequencesPlayOnTheSpawnedStageUnlessTheRunNamesItsOwnRoot)
{
    UCinematicDialogue* Instance = Start(MakeAsset());
    ASSERT_NE(Instance, nullptr);
    ADialogueMovieSet* Stage = Instance->GetStagedMovieSet();
    ASSERT_NE(Stage, nullptr);
    ASSERT_NE(Stage, GetDefault<ADuetMovieSet>());
    auto* Node = NewObject<UCinematicNode_Response>(Instance);
    Node->LevelSequences[FName("en")] = TSoftObjectPtr<ULevelSequence>(MakeTestLevelSequence("LS_OnStage", FFrameRate(24000, 1), FFrameRate(30, 1), 24000));
    // Gives the origin only if it takes effect: the instance data must be of the default kind and
    // bOverrideInstanceData must be on. An origin that is set while the override is off counts as
    // none.
    const auto OriginOf = [&](UCinematicNodeLevelSequencePlayer* Player) -> AActor* {
        const auto* Data = Player && Player->Actor.IsValid() ? Cast<UDefaultLevelSequenceInstanceData>(Player->Actor->GetInstanceData()) : nullptr;
        return Data && Player->Actor->bOverrideInstanceData ? Data->TransformOriginActor.Get() : nullptr;
    };

    UCinematicNodeLevelSequencePlayer* OnStage = UCinematicNode::CreateNodeSequencePlayer(Instance, Node, false);
    ASSERT_NE(OnStage, nullptr);
    EXPECT_EQ(OriginOf(OnStage), Stage);
    // Events run on the stage in the world: the chosen class's default object stands in no world.
    EXPECT_EQ(OnStage->GetEventContexts(), std::vector<UObject*>{Stage});

    auto* Root = World()->SpawnActor<AActor>(nullptr, FTransform(FVector(0, 0, 500)));
    // A root given to the run comes before the stage, even though the stage is still there.
    Instance->PlaybackRootOverride = Root;
    UCinematicNodeLevelSequencePlayer* OnRoot = UCinematicNode::CreateNodeSequencePlayer(Instance, Node, false);
    ASSERT_NE(OnRoot, nullptr);
    EXPECT_EQ(OriginOf(OnRoot), Root);

    // A gameplay run plays where its sequences were authored.
    Instance->PlaybackRootOverride = nullptr;
    Instance->PlaybackMode = EDialoguePlaybackMode::Gameplay;
    EXPECT_EQ(OriginOf(UCinematicNode::CreateNodeSequencePlayer(Instance, Node, false)), nullptr);
    // The mode is put back so that the dialogue ends in the mode it was started in.
    Instance->PlaybackMode = EDialoguePlaybackMode::Cinematic;
    Instance->StopDialogue(true);
}

TEST(MovieSetRestrictedAreaFit, TheAreaCoversTheSpeakersAroundTheirMedoidLeavingOutTheFarOnes)
{
    struct FCase
    {
        const char* Name;
        std::vector<FVector> Feet;
        double MaxRange;
        FVector Center;
        double Radius;
    };
    const std::vector<FVector> Group{FVector(0, 0, 0), FVector(300, 0, 0), FVector(0, 300, 0)};
    std::vector<FVector> WithStraggler = Group;
    WithStraggler.push_back(FVector(3000, 0, 0));
    // The mean of the three grouped points is (100, 100, 0), and the farthest of them, such as
    // (300, 0, 0), is 200 and 100 away along the axes: about 223.6.
    const double Spread = std::sqrt(200.0 * 200.0 + 100.0 * 100.0);
    // With the straggler the medoid is (300, 0, 0), which has the smallest sum of distances. The
    // others are 300, about 424 and 2700 away. The allowance of at least 300 past the median keeps
    // 424 in, while 2700 falls out. The centre is then the mean of those kept, not the medoid. A
    // cap shrinks the radius but leaves the centre where it is.
    for (const FCase& Case : std::vector<FCase>{
             {"nobody: the least radius at the origin", {}, 500, FVector(), 100},
             {"one speaker: the least radius", {FVector(10, 20, 0)}, 500, FVector(10, 20, 0), 100},
             {"two far apart are both kept", {FVector(0, 0, 0), FVector(3000, 0, 0)}, 0, FVector(1500, 0, 0), 1500},
             {"a straggler beyond median + max(4 MAD, 300) is left out", WithStraggler, 500, FVector(100, 100, 0), Spread},
             {"the largest radius caps", WithStraggler, 200, FVector(100, 100, 0), 200},
             {"MaxRange 0 is unlimited", {FVector(0, 0, 0), FVector(3000, 0, 0)}, 0, FVector(1500, 0, 0), 1500},
             {"MaxRange 500 caps two far apart", {FVector(0, 0, 0), FVector(3000, 0, 0)}, 500, FVector(1500, 0, 0), 500},
         })
    {
        const AMovieSetRestrictedArea::FFit Fit = AMovieSetRestrictedArea::FitAround(Case.Feet, 100.0, Case.MaxRange);
        EXPECT_TRUE(Fit.Center.Equals(Case.Center, 1e-6)) << Case.Name << ": " << Fit.Center;
        EXPECT_NEAR(Fit.Radius, Case.Radius, 1e-6) << Case.Name;
    }
}

TEST_F(DefaultMovieSetTest, BystandersAreHiddenAtOnceInTheHardSphereAndInTheSoftOneOnlyOffScreen)
{
    // The class must be set before the dialogue starts, because the area is spawned together with
    // the stage.
    Settings->MovieSetRestrictedAreaClass = AMovieSetRestrictedArea::StaticClass();
    UCinematicDialogue* Instance = Start(MakeAsset());
    ASSERT_NE(Instance, nullptr);
    AMovieSetRestrictedArea* Area = Instance->RestrictedArea.Get();
    ASSERT_NE(Area, nullptr);
    EXPECT_TRUE(Area->GetActorLocation().Equals(Instance->GetStagedMovieSet()->GetActorLocation())) << "spawned at the stage";
    EXPECT_FALSE(Area->bInitialized) << "inactive until a node plays";

    APlayerController* Controller = World()->GetFirstPlayerController();
    FVector Eye;
    FRotator Look;
    Controller->GetPlayerViewPoint(Eye, Look);
    // Both places are 800 from the eye, in front of it and behind it, so direction alone decides
    // whether an actor there can be seen.
    const FVector InView = Eye + Look.Vector() * 800.0;
    const FVector Behind = Eye - Look.Vector() * 800.0;
    // Sets the time the mesh was last drawn, either to now or far into the past. This stands in
    // for real rendering and lets the test choose whether an actor counts as on screen.
    const auto Rendered = [this](ABystander* Actor, bool bRendered) {
        Actor->Mesh->SetLastRenderTime(bRendered ? float(World()->GetTimeSeconds()) : -1000.0f);
    };
    auto* Walker = World()->SpawnActor<ABystander>(nullptr, FTransform(InView));
    auto* Runner = World()->SpawnActor<ABystander>(nullptr, FTransform(InView));
    const FHitResult NoHit;

    // Into the soft sphere while on screen: still seen.
    Rendered(Walker, true);
    // The overlap handlers are called directly, so no actor has to be moved by physics. The soft
    // handler merely notes the actor; whether it is hidden is decided in Tick.
    Area->OnSoftOverlapBegin(Area->SoftHideSphere, Walker, Walker->Body, 0, false, NoHit);
    Area->Tick(0.0f);
    EXPECT_FALSE(Walker->IsHidden()) << "nobody vanishes on screen";
    Rendered(Walker, false);
    // A step of 0 seconds leaves the world's clock alone, so the changed render time is the one
    // thing that differs from the tick before.
    Area->Tick(0.0f);
    EXPECT_TRUE(Walker->IsHidden()) << "gone once off screen";
    // Into the hard sphere: at once, on screen or not.
    Rendered(Runner, true);
    // There is no Tick between this call and the check, so the handler itself has to do the
    // hiding.
    Area->OnHardOverlapBegin(Area->HardHideSphere, Runner, Runner->Body, 0, false, NoHit);
    EXPECT_TRUE(Runner->IsHidden());
    Area->OnHardOverlapEnd(Area->HardHideSphere, Runner, Runner->Body, 0);
    EXPECT_TRUE(Runner->IsHidden()) << "leaving the hard sphere shows nothing by itself";

    // Leaving the soft sphere: back only when the player cannot see where it stands.
    Area->OnSoftOverlapEnd(Area->SoftHideSphere, Walker, Walker->Body, 0);
    Area->Tick(0.0f);
    // The render time is no help here, as a hidden actor is not drawn. What counts is whether its
    // bounds at the place it stands would be in the player's view.
    EXPECT_TRUE(Walker->IsHidden()) << "its bounds are in view";
    Walker->SetActorLocation(Behind);
    Area->Tick(0.0f);
    EXPECT_FALSE(Walker->IsHidden());
    // An actor shown again must leave the list too, or the area would go on treating it as one it
    // has hidden.
    EXPECT_FALSE(Area->HiddenActors.contains(Walker));

    // A bound speaker is none of the area's business.
    Area->OnHardOverlapBegin(Area->HardHideSphere, Villager, nullptr, 0, false, NoHit);
    EXPECT_FALSE(Area->HiddenActors.contains(Villager));
    EXPECT_FALSE(Area->HardOverlappingActors.contains(Villager));

    // The area ends with the dialogue and shows what it hid.
    const TWeakObjectPtr<AMovieSetRestrictedArea> WeakArea(Area);
    // The runner is still hidden at this point, so its reappearance below comes from the area's
    // own clean-up.
    Instance->StopDialogue(true);
    EXPECT_FALSE(Instance->RestrictedArea.IsValid());
    EXPECT_TRUE(!WeakArea.IsValid() || WeakArea->IsActorBeingDestroyed());
    EXPECT_FALSE(Runner->IsHidden());
}

TEST_F(DefaultMovieSetTest, TheAreaFollowsTheSpeakersAtNodeStartsButNotForSmallChanges)
{
    Settings->MovieSetRestrictedAreaClass = AMovieSetRestrictedArea::StaticClass();
    UCinematicDialogue* Instance = Start(MakeAsset());
    ASSERT_NE(Instance, nullptr);
    AMovieSetRestrictedArea* Area = Instance->RestrictedArea.Get();
    ASSERT_NE(Area, nullptr);
    Player->SetActorLocation(FVector(0, 0, 0));
    Villager->SetActorLocation(FVector(400, 0, 0));
    // A character's location is the centre of its capsule, so its feet are half the capsule's
    // height lower. The area is fitted to the feet.
    const double Foot = Player->GetCapsuleComponent()->GetUnscaledCapsuleHalfHeight();
    // This is the event the area listens to. Moving the speakers does nothing until it is sent.
    Instance->OnNodePlaybackStarted.Broadcast(nullptr);
    EXPECT_TRUE(Area->bInitialized);
    EXPECT_TRUE(Area->SoftHideSphere->IsActive() && Area->HardHideSphere->IsActive() && Area->NavModifier->IsActive());
    EXPECT_TRUE(Area->GetActorLocation().Equals(FVector(200, 0, -Foot), 1e-6)) << Area->GetActorLocation() << ": between the feet";
    // Feet at X = 0 and X = 400 give a centre of 200 and a radius of 200. The soft sphere reaches
    // another 200 beyond that.
    EXPECT_FLOAT_EQ(Area->HardHideSphere->GetUnscaledSphereRadius(), 200.0f);
    EXPECT_FLOAT_EQ(Area->SoftHideSphere->GetUnscaledSphereRadius(), 400.0f) << "the soft buffer beyond";

    struct FCase
    {
        const char* Name;
        double VillagerX;
        double ExpectedCenterX;
    };
    // With the villager at 440 the fit would be centre 220 and radius 220, 20 off the current 200
    // and 200, and the area stays. At 460 it is 230 and 230, and the area moves. The second case
    // is measured against the last fit applied, not against the one that was turned down.
    for (const FCase& Case : std::vector<FCase>{{"centre 20 and radius 20 further: kept", 440, 200}, {"radius 30 further: refitted", 460, 230}})
    {
        Villager->SetActorLocation(FVector(Case.VillagerX, 0, 0));
        Instance->OnNodePlaybackStarted.Broadcast(nullptr);
        EXPECT_NEAR(Area->GetActorLocation().X, Case.ExpectedCenterX, 1e-6) << Case.Name;
    }
    Instance->StopDialogue(true);
}

TEST_F(MovieSetTest, TheObstructionTestScoresTheShareOfFreeViewsAndPlacesOnTheNavigationMesh)
{
    auto Test = NewObject<UEnvQueryTest_MovieSetObstruction>(GetTransientPackage());
    EXPECT_EQ(Test->GetDescriptionTitle().ToString(), "Movie Set Obstruction");
    EXPECT_EQ(Test->GetDescriptionTitle().GetNamespace(), "EnvQueryTest_MovieSetObstruction");
    EXPECT_EQ(Test->GetDescriptionDetails().ToString(), "Checks whether a movie set can be placed without visible collision or obstructing cameras.");
    EXPECT_EQ(Test->Cost, EEnvTestCost::High);

    // Navigation everywhere west of X = 1000.
    FNavigationSystem::SetProjection([](const UWorld*, const FVector& Point, const FVector&) -> std::optional<FVector> {
        return Point.X < 1000.0 ? std::optional<FVector>(Point) : std::nullopt;
    });
    auto* Querier = NewObject<UGivenPositionsQuerier>(World());
    Querier->Data.CameraPositions = {FVector(-300, 0, 150)};
    Querier->Data.CharacterPositions = {{Tag("Dialogue.Idle"), FVector(0, 0, 0), FVector(1, 0, 0)}, {Tag("Dialogue.LookAtTarget"), FVector(600, 0, 0), FVector(-1, 0, 0)}};
    // Camera 0 looks at characters 0, 1 and 7, but there are just two characters. The full score
    // below shows that an index without a character is skipped and does not count as a blocked
    // view.
    Querier->Data.CharacterPositionsByCameraPosition = {{0, {0, 1, 7}}};
    // Two characters in the open: every check passes. With the stage at X = 500 the second one stands off the
    // mesh: its capsule check fails, so the collision share is 1/2 and the score (1 + 0.5 + 1) / 3.
    EXPECT_FLOAT_EQ(Test->ScorePlacement(*World(), Querier->Data, FTransform(FVector(0, 0, 0))), 1.0f);
    EXPECT_FLOAT_EQ(Test->ScorePlacement(*World(), Querier->Data, FTransform(FVector(500, 0, 0))), 2.5f / 3.0f);
    Test->CharacterCollisionWeight = 0.0f;
    // The weight leaves both the sum and the divisor: (1 + 1) / 2 = 1. If it left the sum alone,
    // the result would be 2 / 3.
    EXPECT_FLOAT_EQ(Test->ScorePlacement(*World(), Querier->Data, FTransform(FVector(500, 0, 0))), 1.0f) << "a weight of 0 leaves the check out";
    // The same test object is used in the query below, which expects the collision check to take
    // part again.
    Test->CharacterCollisionWeight = 1.0f;

    auto* Query = NewObject<UEnvQuery>(GetTransientPackage());
    auto* Generator = NewObject<UGivenPointsGenerator>(Query);
    // The best place is listed last, so finding it first in the result shows that the items were
    // sorted by score.
    Generator->Points = {FVector(2000, 0, 0), FVector(500, 0, 0), FVector(0, 0, 0)};
    Query->Generator = Generator;
    Query->Tests = {Test};
    const std::shared_ptr<FEnvQueryResult> Result =
        UEnvQueryManager::GetCurrent(World())->RunInstantQuery(FEnvQueryRequest(Query, Querier), EEnvQueryRunMode::AllMatching);
    // Cleared before the first assertion on the result, since a failing ASSERT leaves the test at
    // once and would carry the projection over into later tests.
    FNavigationSystem::SetProjection({});
    ASSERT_TRUE(Result && Result->IsSuccessful());
    std::vector<std::pair<double, float>> Scored;
    for (int32 Index = 0; Index < int32(Result->Items.size()); ++Index)
    {
        Scored.emplace_back(Result->GetItemAsLocation(Index).X, Result->GetItemScore(Index));
    }
    ASSERT_FALSE(Scored.empty());
    EXPECT_EQ(Scored.front().first, 0.0) << "the free place first";
    // The place off the mesh may be missing from the result or be in it with a score of 0; both
    // are accepted.
    for (const auto& [X, Score] : Scored)
    {
        if (X == 2000.0)
        {
            EXPECT_EQ(Score, 0.0f) << "off the mesh";
        }
    }

    // Without positioning data the test scores nothing.
    Querier->Data.CameraPositions.clear();
    const std::shared_ptr<FEnvQueryResult> Unscored =
        UEnvQueryManager::GetCurrent(World())->RunInstantQuery(FEnvQueryRequest(Query, Querier), EEnvQueryRunMode::AllMatching);
    ASSERT_TRUE(Unscored);
    for (int32 Index = 0; Index < int32(Unscored->Items.size()); ++Index)
    {
        EXPECT_EQ(Unscored->GetItemScore(Index), 0.0f);
    }
}
