// The dialogue asset: where its graph starts and ends, how its end transition is overridden, and who takes part.
#include "Cinematic/BaseActorSelector.h"
#include "Cinematic/CinematicCharacter.h"
#include "Cinematic/CinematicSubsystem.h"
#include "Cinematic/VoiceSet.h"
#include "Cinematic/Nodes/CinematicNode_Choice.h"
#include "FlowSubsystem.h"
#include "Framework/Actor.h"
#include "Nodes/FlowNode_Finish.h"
#include "Nodes/FlowNode_Start.h"
#include "Object/ClassRegistration.h"
#include "Settings/CinematicSettings.h"
#include "TestSupport/EngineTestFixture.h"

#include <gtest/gtest.h>

namespace
{
// Builds dialogue assets in memory, without loading any content: MakeTemplate gives an empty
// dialogue and AddNode writes nodes straight into its Nodes map. Most lookups below are asked of
// that template itself. The finish-node test is the exception, as it has the flow subsystem create
// an instance and finishes a node there.
class CinematicDialogueTest : public FEngineTest
{
protected:
    // Made is raised before it is used, so the first dialogue of a test is DLG_Test1 in
    // /Game/Dialogues/DLG_Test1 and the next is DLG_Test2. The package and the dialogue share the
    // name, and a test that needs several templates gets no name twice.
    UCinematicDialogue* MakeTemplate()
    {
        const FString Name = "DLG_Test" + std::to_string(++Made);
        auto* Package = NewObject<UPackage>(nullptr, UPackage::StaticClass(), FName("/Game/Dialogues/" + Name));
        return NewObject<UCinematicDialogue>(Package, nullptr, FName(Name));
    }
    // Id becomes the last part of the GUID and thereby the key in Nodes, so it must be unique
    // within an asset: a second node with the same Id would take the first one's entry. Tests
    // number their nodes from 1 upwards in the order they expect a search to meet them. No
    // connections are made here. A node left without CustomPin has an empty pin name, which is
    // what marks the default entry.
    template <typename T>
    T* AddNode(UFlowAsset* Asset, uint32 Id, FName CustomPin = FName())
    {
        auto* Node = NewObject<T>(Asset);
        Node->NodeGuid = FGuid(0, 0, 0, Id);
        Node->CustomPinName = CustomPin;
        Asset->Nodes[Node->NodeGuid] = Node;
        return Node;
    }
    // Counts per test, since gtest constructs a new fixture object for each one.
    int32 Made = 0;
};

// The tests use these tags as identities and voices alike. What matters is that they are valid and
// differ from one another, not what their names say.
FGameplayTag Tag(const char* Name) { return FGameplayTag::RequestGameplayTag(FName(Name)); }

// Selects the actor it is given.
class UPlacedActorSelector : public UBaseActorSelector
{
    QS_CLASS(UPlacedActorSelector, UBaseActorSelector)
public:
    UObject* GetSelectedObject() const override { return Actor; }
    // Has to be set before the dialogue asks where the speaker stands, as the selector does no
    // search of its own.
    AActor* Actor = nullptr;
};
} // namespace

// Stands outside the unnamed namespace, yet still finds the class, because its names stay visible
// in the rest of this source file.
QS_IMPLEMENT_CLASS(UPlacedActorSelector, "DialogueSystemTests")

TEST_F(CinematicDialogueTest, TheGraphStartsAtTheStartNodeOfItsInputOrElseAtTheDefaultEntry)
{
    UCinematicDialogue* Dialogue = MakeTemplate();
    auto* Default = AddNode<UFlowNode_Start>(Dialogue, 1);
    auto* Greeting = AddNode<UFlowNode_Start>(Dialogue, 2, "Greeting");
    auto* Later = AddNode<UFlowNode_Start>(Dialogue, 3, "Greeting");
    Dialogue->StartInputName = "Greeting";
    // Nodes 2 and 3 both carry "Greeting", so the name alone does not decide. Node 2 is the answer
    // because it comes earlier.
    EXPECT_EQ(Dialogue->GetDefaultEntryNode(), Greeting) << "the first in node order";
    // No start node has this name, so the search falls back to node 1, the one with an empty pin
    // name.
    Dialogue->StartInputName = "Farewell";
    EXPECT_EQ(Dialogue->GetDefaultEntryNode(), Default);
    (void)Later;
}

TEST_F(CinematicDialogueTest, TheFinishForAStartIsTheFirstUnambiguousOneThatStillExists)
{
    UCinematicDialogue* Dialogue = MakeTemplate();
    auto* Ambiguous = AddNode<UFlowNode_Start>(Dialogue, 1, "Greeting");
    auto* Clear = AddNode<UFlowNode_Start>(Dialogue, 2, "Greeting");
    auto* Bye = AddNode<UFlowNode_Finish>(Dialogue, 3, "Bye");
    auto* Other = AddNode<UFlowNode_Finish>(Dialogue, 4, "Other");
    // The ambiguous node is given a finish of its own, and it comes first. A search that ignored
    // the flag would therefore answer "Other" instead of "Bye".
    Ambiguous->ConnectedFinishNode = Other;
    Ambiguous->bAmbiguousConnectedFinishNode = true;
    Clear->ConnectedFinishNode = Bye;
    FName Finish;
    ASSERT_TRUE(Dialogue->FindFinishInputNameForStart("Greeting", Finish));
    EXPECT_EQ(Finish, "Bye");
    // No start node is called "Farewell", so the return value is what tells a caller that there is
    // no finish name to use.
    EXPECT_FALSE(Dialogue->FindFinishInputNameForStart("Farewell", Finish));
}

// Recording the pin name and applying the override are separate effects of the same finish: both
// modes must show the first, and the Cinematic one alone the second.
TEST_F(CinematicDialogueTest, AFinishNodeRecordsItsPinAndOverridesTheEndTransitionOnlyInACinematicDialogue)
{
    for (const EDialoguePlaybackMode Mode : {EDialoguePlaybackMode::Cinematic, EDialoguePlaybackMode::Gameplay})
    {
        // A new template for each mode, so that the second pass starts from default transition
        // values.
        UCinematicDialogue* Template = MakeTemplate();
        Template->PlaybackMode = Mode;
        AddNode<UFlowNode_Start>(Template, 1);
        auto* Finish = AddNode<UFlowNode_Finish>(Template, 2, "Bye");
        // An override is a flag plus the values it releases. bOverrideFadeOut covers both the
        // fade-out switch and its time, while bOverrideFreezeFrame covers bFreezeFrame. The values
        // chosen are the opposite of, or differ from, the defaults, so that an applied override
        // can be seen.
        Finish->EndTransitionOverride.bOverrideFadeOut = true;
        Finish->EndTransitionOverride.bPerformFadeOut = false;
        Finish->EndTransitionOverride.FadeOutTime = 0.5f;
        Finish->EndTransitionOverride.bOverrideFreezeFrame = true;
        Finish->EndTransitionOverride.bFreezeFrame = true;
        auto* Instance = Cast<UCinematicDialogue>(GameInstance()->GetSubsystem<UFlowSubsystem>()->CreateRootFlow(World(), Template));
        ASSERT_NE(Instance, nullptr);
        // Finish belongs to the template, so its counterpart in the instance has to be looked up
        // by GUID before it can be finished.
        Instance->FinishNode(Instance->GetNode(Finish->NodeGuid));
        EXPECT_TRUE(Instance->bHasFinishInputName);
        EXPECT_EQ(Instance->FinishInputName, "Bye");
        const bool bCinematic = Mode == EDialoguePlaybackMode::Cinematic;
        // Cinematic ends without a fade-out, with a time of 0.5 and a frozen frame. Gameplay keeps
        // the dialogue's own values: a fade-out, 1.0 and no freeze.
        EXPECT_EQ(Instance->bPerformFadeOutOnEnd, !bCinematic);
        EXPECT_EQ(Instance->EndFadeOutTime, bCinematic ? 0.5f : 1.0f);
        EXPECT_EQ(Instance->bFreezeFrameOnEnd, bCinematic);
        EXPECT_TRUE(Instance->bPerformFadeInOnEnd) << "a field without its flag stays";
    }
}

// The first half looks up entries of Spawners, which describe who takes part. The second half
// deals with the actors bound to speaker tags at run time.
TEST_F(CinematicDialogueTest, ParticipantsAreFoundByTheirSpeakerTagAndBoundSpeakersByActor)
{
    UCinematicDialogue* Dialogue = MakeTemplate();
    FDialogueSequenceActor Nameless;
    FDialogueSequenceActor Villager;
    Villager.IdentityTag = Tag("Dialogue.Idle");
    Villager.VoiceTag = Tag("Dialogue.LookAtTarget");
    Villager.Priority = EDialogueActorPriority::Background;
    Dialogue->Spawners = {Nameless, Villager};
    // Nameless has an empty tag too. The Main priority shows that the empty tag did not lead to
    // Villager, which is Background.
    EXPECT_EQ(Dialogue->FindParticipantBySpeakerTag(FGameplayTag()).Priority, EDialogueActorPriority::Main) << "empty tag: a default entry";
    EXPECT_EQ(Dialogue->FindParticipantBySpeakerTag(Tag("Dialogue.Idle")).Priority, EDialogueActorPriority::Background);
    // Until binding by voice is on, a speaker tag is compared with IdentityTag. Villager has this
    // tag as its voice, so the result is an entry with an invalid identity rather than Villager.
    EXPECT_FALSE(Dialogue->FindParticipantBySpeakerTag(Tag("Dialogue.LookAtTarget")).IdentityTag.IsValid()) << "not by voice";
    // Both the mode and the flag are needed to bind by voice. With them set, the voice tag that
    // found nobody above leads to Villager.
    Dialogue->PlaybackMode = EDialoguePlaybackMode::Gameplay;
    Dialogue->bBindByVoiceTag = true;
    EXPECT_TRUE(Dialogue->IsBindByVoiceTag());
    EXPECT_EQ(Dialogue->FindParticipantBySpeakerTag(Tag("Dialogue.LookAtTarget")).IdentityTag, Tag("Dialogue.Idle"));
    // The flag is still true here, so the change of mode alone switches binding by voice off.
    Dialogue->PlaybackMode = EDialoguePlaybackMode::CinematicGameplay;
    EXPECT_FALSE(Dialogue->IsBindByVoiceTag()) << "only a Gameplay dialogue binds by voice";
    // A voice set binds by voice straight after construction, without the mode or the flag being
    // set by hand.
    EXPECT_TRUE(NewObject<UVoiceSet>()->IsBindByVoiceTag());
    EXPECT_EQ(NewObject<UVoiceSet>()->PlaybackMode, EDialoguePlaybackMode::Gameplay);

    AActor* First = World()->SpawnActor<AActor>();
    AActor* Second = World()->SpawnActor<AActor>();
    // First takes Idle, Second takes LookAtTarget, then Second takes Idle as well. In the end Idle
    // leads to Second, and First has no tag left.
    Dialogue->BindSpeakerActor(First, Tag("Dialogue.Idle"));
    Dialogue->BindSpeakerActor(Second, Tag("Dialogue.LookAtTarget"));
    Dialogue->BindSpeakerActor(Second, Tag("Dialogue.Idle"));
    EXPECT_EQ(Dialogue->FindSpeakerTag(Second), Tag("Dialogue.Idle")) << "a second binding replaces the first in place";
    EXPECT_EQ(Dialogue->FindSpeakerTag(First), FGameplayTag());
    // Destroying the actor does not call the dialogue, yet its binding no longer counts: the
    // lookup gives null and the walk over the speakers skips it.
    Second->Destroy();
    EXPECT_EQ(Dialogue->FindBoundCharacter(Tag("Dialogue.Idle")), nullptr);
    int32 Live = 0;
    Dialogue->ForEachBoundSpeaker([&](const FGameplayTag&, AActor*) { ++Live; });
    EXPECT_EQ(Live, 0);
}

TEST_F(CinematicDialogueTest, OfferedCharactersAreBoundByTheirVoiceAndAVoiceSetTakesOnlyTheFirstOfItsOwnVoice)
{
    // Spawns a character with the given voice. A null name leaves the tag empty, which makes a
    // character that no voice can match.
    const auto Speaking = [this](const char* Voice) {
        auto* Character = World()->SpawnActor<ACinematicCharacter>();
        Character->VoiceTag = Voice ? Tag(Voice) : FGameplayTag();
        return Character;
    };
    ACinematicCharacter* Left = Speaking("Dialogue.AutoLookAt.Left");
    ACinematicCharacter* Right = Speaking("Dialogue.AutoLookAt.Right");
    ACinematicCharacter* Top = Speaking("Dialogue.AutoLookAt.Top");
    ACinematicCharacter* Voiceless = Speaking(nullptr);

    UCinematicDialogue* Dialogue = MakeTemplate();
    Dialogue->PlaybackMode = EDialoguePlaybackMode::Gameplay;
    Dialogue->bBindByVoiceTag = true;
    FDialogueSequenceActor Villager;
    Villager.IdentityTag = Tag("Dialogue.Idle");
    Villager.VoiceTag = Tag("Dialogue.AutoLookAt.Left");
    FDialogueSequenceActor Guard;
    // Guard has no identity tag, so his voice is the one thing that can bind him.
    Guard.VoiceTag = Tag("Dialogue.AutoLookAt.Right");
    Dialogue->Spawners = {Villager, Guard};
    // The offered actors include a voice nobody here has, a character without a voice and a plain
    // actor, and the two that fit come last and in the reverse order of Spawners. Matching by
    // position would thus fail. The empty name means that no input narrows the speakers down.
    Dialogue->BindParticipants({Top, Voiceless, World()->SpawnActor<AActor>(), Right, Left}, FName());
    EXPECT_EQ(Dialogue->FindBoundCharacter(Tag("Dialogue.AutoLookAt.Left")), Left);
    EXPECT_EQ(Dialogue->FindBoundCharacter(Tag("Dialogue.AutoLookAt.Right")), Right);
    EXPECT_EQ(Dialogue->BoundSpeakers.size(), 2u) << "a voice no participant has binds no one";

    // The extra template serves just to supply a package for the voice set to live in.
    auto* VoiceSet = NewObject<UVoiceSet>(MakeTemplate()->GetOuter(), nullptr, FName("VS_Left"));
    VoiceSet->VoiceTag = Tag("Dialogue.AutoLookAt.Left");
    // The entry is a copy of Guard with the Right voice. PostLoad overwrites that copy with the
    // set's Left voice, while the local Guard keeps Right for the checks further down. VoiceTag
    // must be set before PostLoad runs.
    VoiceSet->Spawners = {Guard};
    VoiceSet->PostLoad();
    EXPECT_EQ(VoiceSet->Spawners[0].VoiceTag, VoiceSet->VoiceTag) << "the participant speaks with the set's voice";
    // Left would fit but is offered second, so nobody is bound. A voice set does not search the
    // list as a dialogue does.
    VoiceSet->BindParticipants({Right, Left}, FName());
    EXPECT_TRUE(VoiceSet->BoundSpeakers.empty()) << "only the first offered actor counts";
    VoiceSet->BindParticipants({Left, Right}, FName());
    EXPECT_EQ(VoiceSet->FindBoundCharacter(VoiceSet->VoiceTag), Left);
    EXPECT_EQ(VoiceSet->BoundSpeakers.size(), 1u);

    // The input cache names the speakers a gameplay start at "Greeting" needs: the guard's voice only.
    FDialogueInputCache Cache;
    // The cache is filled before Make puts it into the instanced struct that the dialogue keeps.
    Cache.CachedDataByInput["Greeting"].GameplaySpeakerTags = {Guard.VoiceTag};
    Dialogue->CachedData.CachedData.push_back(FInstancedStruct::Make(Cache));
    // Left is still bound from the earlier call. Without clearing, the count below would be 2
    // whatever the cache had done.
    Dialogue->BoundSpeakers.clear();
    // Left has Villager's voice and would be bound for an input without cached data. "Greeting"
    // lists Guard's voice alone, so Right is the one bound.
    Dialogue->BindParticipants({Right, Left}, "Greeting");
    EXPECT_EQ(Dialogue->FindBoundCharacter(Guard.VoiceTag), Right);
    EXPECT_EQ(Dialogue->BoundSpeakers.size(), 1u) << "a voice the input does not need is not bound";
}

// The cache is asked before the pin names when a start node is wanted. For speakers it counts in a
// Gameplay dialogue, not in a Cinematic one.
TEST_F(CinematicDialogueTest, TheInputCacheNamesAnInputsStartNodeAndTheSpeakersAGameplayStartThereNeeds)
{
    UCinematicDialogue* Dialogue = MakeTemplate();
    auto* Default = AddNode<UFlowNode_Start>(Dialogue, 1);
    auto* Named = AddNode<UFlowNode_Start>(Dialogue, 2, "Greeting");
    auto* Cached = AddNode<UFlowNode_Start>(Dialogue, 3, "Elsewhere");
    auto* Finish = AddNode<UFlowNode_Finish>(Dialogue, 4);
    FDialogueSequenceActor Villager;
    Villager.IdentityTag = Tag("Dialogue.Idle");
    FDialogueSequenceActor Nameless;
    Dialogue->Spawners = {Villager, Nameless};
    FDialogueInputCache Cache;
    // Node 2 has the pin "Greeting", but the cache points the same input at node 3, whose pin is
    // "Elsewhere". Getting node 3 back therefore proves that the cache was used.
    Cache.CachedDataByInput["Greeting"] = {{Tag("Dialogue.LookAtTarget")}, Cached->NodeGuid};
    // Points at a finish node, which cannot be an entry, so this input has to end at node 1 like
    // an unknown one.
    Cache.CachedDataByInput["Broken"] = {{}, Finish->NodeGuid};
    Dialogue->CachedData.CachedData.push_back(FInstancedStruct::Make(Cache));

    struct FCase
    {
        FName Input;
        const UFlowNode* Entry;
    };
    for (const FCase& Case : std::vector<FCase>{{"Greeting", Cached}, {"Broken", Default}, {"Farewell", Default}})
    {
        Dialogue->StartInputName = Case.Input;
        EXPECT_EQ(Dialogue->GetDefaultEntryNode(), Case.Entry) << Case.Input.ToString() << ": a cached node that is no start node does not count";
    }
    (void)Named;
    // Nameless has no identity tag and adds nothing to the set.
    const std::set<FGameplayTag> Everyone{Tag("Dialogue.Idle")};
    EXPECT_EQ(Dialogue->GetSpeakerTagsForInput("Greeting"), Everyone) << "a cinematic start needs every participant with a tag";
    Dialogue->PlaybackMode = EDialoguePlaybackMode::Gameplay;
    // No participant has this tag, so it can have come from nowhere but the cache.
    EXPECT_EQ(Dialogue->GetSpeakerTagsForInput("Greeting"), std::set<FGameplayTag>{Tag("Dialogue.LookAtTarget")});
    EXPECT_EQ(Dialogue->GetSpeakerTagsForInput("Farewell"), Everyone) << "an input the cache does not have";
}

// The order of the list is part of the check. A voice set has the same number of entries as a
// dialogue plus two, with its own additions at positions 20 and 21.
TEST_F(CinematicDialogueTest, ADialogueDeniesTheFlowNodesWithoutPlaceInItAndAVoiceSetAlsoTheStartAndChoiceNodes)
{
    const std::vector<const UClass*>& Denied = NewObject<UCinematicDialogue>()->DeniedNodeClasses;
    // An assertion that ends the test, as the fixed index 14 below relies on the size.
    ASSERT_EQ(Denied.size(), 20u);
    EXPECT_EQ(Denied.front()->GetName(), "FlowNode_LogicalOR");
    EXPECT_EQ(Denied[14]->GetName(), "FlowNode_DoesFactExist");
    EXPECT_EQ(Denied.back()->GetName(), "FlowNode_ObserverOnFactChange");
    const std::vector<const UClass*>& VoiceSetDenied = NewObject<UVoiceSet>()->DeniedNodeClasses;
    ASSERT_EQ(VoiceSetDenied.size(), 22u);
    EXPECT_EQ(VoiceSetDenied[20], UFlowNode_Start::StaticClass());
    EXPECT_EQ(VoiceSetDenied[21], UCinematicNode_Choice::StaticClass());
}

// Three kinds of answers for placing a movie set: cached positioning data, which two speakers to
// place by, and the transform or default rotation to start from.
TEST_F(CinematicDialogueTest, TheMovieSetsLearnTheAuthoredPositionsThePlayerAsFirstSpeakerAndWhereSpeakersStand)
{
    UCinematicDialogue* Dialogue = MakeTemplate();
    FMovieSetPositioningData Unused;
    EXPECT_FALSE(Dialogue->GetPositioningData(Unused));
    FMovieSetPositioningData Authored;
    Authored.CameraPositions = {FVector(1, 2, 3)};
    // CachedData holds structs of different types, elsewhere an input cache, and the positioning
    // data is picked out by its type.
    Dialogue->CachedData.CachedData.push_back(FInstancedStruct::Make(Authored));
    FMovieSetPositioningData Copy;
    ASSERT_TRUE(Dialogue->GetPositioningData(Copy));
    EXPECT_EQ(Copy.CameraPositions, Authored.CameraPositions);

    UCinematicSettings* Settings = UCinematicSettings::Get();
    // The player is recognised by a tag in the settings, not by anything in the dialogue. The old
    // tag is kept so that the last line can write it back.
    const FGameplayTag SavedPlayerTag = Settings->PlayerIdentityTag;
    Settings->PlayerIdentityTag = Tag("Dialogue.Idle");
    AActor* Placed = World()->SpawnActor<ACinematicCharacter>();
    Placed->SetActorTransform(FTransform(FVector(4, 5, 6)));
    auto* Selector = NewObject<UPlacedActorSelector>(Dialogue);
    Selector->Actor = Placed;
    FDialogueSequenceActor Villager;
    Villager.IdentityTag = Tag("Dialogue.LookAtTarget");
    Villager.SelectActor = Selector;
    FDialogueSequenceActor Player;
    Player.IdentityTag = Settings->PlayerIdentityTag;
    Dialogue->Spawners = {Villager};
    FGameplayTag First;
    FGameplayTag Second;
    EXPECT_FALSE(Dialogue->GetPositioningSpeakers(First, Second)) << "no player and no stage";
    // The player is added behind Villager, so coming out as First cannot be due to the order of
    // Spawners.
    Dialogue->Spawners.push_back(Player);
    ASSERT_TRUE(Dialogue->GetPositioningSpeakers(First, Second));
    EXPECT_EQ(First, Player.IdentityTag) << "the player comes first wherever it stands";

    FTransform Where;
    // Villager's place comes from the actor its selector returns, at (4, 5, 6). No actor has been
    // bound to the tag.
    ASSERT_TRUE(Dialogue->GetSpeakerTransform(Villager.IdentityTag, Where));
    EXPECT_EQ(Where.GetTranslation(), FVector(4, 5, 6));
    // The player entry has no selector, which leaves the player pawn of a running world as its
    // source.
    EXPECT_FALSE(Dialogue->GetSpeakerTransform(Player.IdentityTag, Where)) << "a template runs in no world: no player pawn";
    EXPECT_FALSE(Dialogue->GetSpeakerTransform(Tag("Dialogue.AutoLookAt.Top"), Where));
    // Starts as a half turn about X, so the identity check below can pass only if the call has
    // written a new value.
    FQuat Placement(1, 0, 0, 0);
    ASSERT_TRUE(Dialogue->GetDefaultPlacement(Placement)) << "a Cinematic dialogue without movie set has a default placement";
    EXPECT_TRUE(Placement.IsIdentity()) << "unturned until it is positioned";
    Dialogue->PlaybackMode = EDialoguePlaybackMode::Gameplay;
    EXPECT_FALSE(Dialogue->GetDefaultPlacement(Placement));
    Settings->PlayerIdentityTag = SavedPlayerTag;
}
