/*
 * Runs the game's dialogue nodes and checks which output they take, what they change in audio,
 * shops, appearance, swords, time and visibility, and what they log when something is missing. The
 * fixture drives a node in two ways: Run builds a small flow graph whose outputs lead to
 * recorders, while ExecuteInDialogue makes the node inside a dialogue with bound speakers and
 * fires its input directly. Recorders write to one shared list, which Run clears before each
 * start. Nodes that wait for a sequence or a shop are followed through their ActivationState,
 * first while they hold and again once the frames have passed or the shop has closed.
 */
#include "EngineTestFixture.h"
#include "GameFrameworkDoubles.h"
#include "PresentationDoubles.h"
#include "AudioMusicSubsystem.h"
#include "Audio/AkAudioType.h"
#include "Audio/AkSoundEngine.h"
#include "Cinematic/CinematicCharacter.h"
#include "Cinematic/CinematicDialogue.h"
#include "Cinematic/CinematicSubsystem.h"
#include "Cinematic/Nodes/CinematicNode.h"
#include "Flow/FlowNode_InteractiveScene.h"
#include "FlowTestGraphs.h"
#include "Components/OVAudioComponent.h"
#include "Actors/ActorStateAppearance.h"
#include "ActorStubDoubles.h"
#include "Dialogue/Nodes/DialogueNodeChangeAppearance.h"
#include "Dialogue/Nodes/DialogueNodeChangeSwordVisibility.h"
#include "Characters/HumanoidNPCBase.h"
#include "Characters/QuillstonePlayerCharacter.h"
#include "Settings/CinematicSettings.h"
#include "Dialogue/Nodes/DialogueNodeLaunchShop.h"
#include "Dialogue/QuillstoneDialogueSubsystem.h"
#include "Framework/PlayerController.h"
#include "Framework/StaticMeshComponent.h"
#include "InventoryComponent.h"
#include "UI/QuillstoneHUDBase.h"
#include "GlobalAudioComponent.h"
#include "Cinematics/LevelSequence.h"
#include "Cinematics/MovieScene.h"
#include "Nodes/DialogueNodeAudioPopMusicState.h"
#include "Nodes/DialogueNodeDrinkBlood.h"
#include "Nodes/DialogueNodePlayLevelSequence.h"
#include "VantrelDialogueSettings.h"
#include "Nodes/DialogueNodeAudioPostAkEvents.h"
#include "Nodes/DialogueNodeAudioPushMusicState.h"
#include "Nodes/DialogueNodeAudioSetAkStates.h"
#include "Nodes/DialogueNodeAudioSetAkSwitches.h"
#include "Nodes/DialogueNodeAudioSetMusicMacroState.h"
#include "Tags/NativeGameplayTags.h"
#include "WwiseExtensionsBlueprintLibrary.h"
#include "Content/DataTable.h"
#include "Core/ConsoleManager.h"
#include "Core/Log.h"
#include "Dialogue/Nodes/DialogueNodeVampireHungerLevelBranch.h"
#include "FlowAsset.h"
#include "FlowSubsystem.h"
#include "Framework/World.h"
#include "Nodes/DialogueNodeAlertLevelBranch.h"
#include "Nodes/DialogueNodeLastVampireUrgeForcedBranch.h"
#include "Nodes/DialogueNodeProgressTime.h"
#include "Object/ClassRegistration.h"
#include "OstraAIEvent.h"
#include "OstraAISubsystem.h"
#include "OstraAITags.h"
#include "SpecialChoices/ProgressTimeAbsoluteSpecialChoice.h"
#include "VampireHungerSubsystem.h"
#include "VantrelDialogueSubsystem.h"

#include <gmock/gmock.h>

// Voiced and Plain are the two participants that MakeDialogueWithSpeakers binds. Music belongs to
// neither, so the tests use it as a music tag, as a tag that nobody in the dialogue carries, or
// for a further participant they add themselves.
QS_DEFINE_NATIVE_TAG(TAG_TestGameNode_Voiced, "Test.GameNode.Voiced");
QS_DEFINE_NATIVE_TAG(TAG_TestGameNode_Plain, "Test.GameNode.Plain");
QS_DEFINE_NATIVE_TAG(TAG_TestGameNode_Music, "Test.GameNode.Music");

namespace
{
// The outputs taken in the running graph, in order (the graph's instance copies its nodes).
std::vector<FName>& ReachedOutputs()
{
    // A test holds only the template, while the recorders that run are copies in the instance. A
    // list outside the graph is what lets their notes reach the test.
    static std::vector<FName> Outputs;
    return Outputs;
}

// Notes the output that reached it.
class UGameNodeTestRecorder : public UFlowNode
{
    QS_CLASS(UGameNodeTestRecorder, UFlowNode)
public:
    // Set on the template's recorder and listed with QS_PROPERTY at the class registration, so
    // that the value travels to the copy that runs.
    FName Output;
    // Triggers no output, so the flow ends here and the list holds only what the node under test
    // did.
    void ExecuteInput(const FName& PinName) override { ReachedOutputs().push_back(Output); }
};

// An appearance state that notes where it was applied, in order.
class UTestAppearanceState : public UActorStateAppearance
{
    QS_CLASS(UTestAppearanceState, UActorStateAppearance)
public:
    // A null target is noted as "no pawn" instead of being passed over, so that a call made
    // without a target would show up in the comparison.
    bool ApplyToPawn(APawn* Pawn) override
    {
        Applied.push_back(Pawn ? "pawn" : "no pawn");
        return true;
    }
    bool ApplyToStub(UActorStub* Stub) override
    {
        Applied.push_back(Stub ? "stub" : "no stub");
        return true;
    }
    // Shared by both overrides, so one comparison shows which targets were reached and also which
    // came first.
    std::vector<FString> Applied;
};

// The HUD's script: the shops it was asked to open.
class ATestShopHUD : public AQuillstoneHUDBase
{
    QS_CLASS(ATestShopHUD, AQuillstoneHUDBase)
public:
    // Only notes the inventory. Nothing closes the shop by itself, so a test has to end it with
    // NotifyShopLeft.
    void LaunchShop(UInventoryComponent* MerchantInvntory) override { Launched.push_back(MerchantInvntory); }
    std::vector<UInventoryComponent*> Launched;
};

class GameDialogueNodes : public FEngineTest
{
protected:
    void SetUp() override
    {
        // Put in place before the base SetUp, so that the time system fetched below is the double
        // and the cast to it succeeds.
        InstallGameFrameworkDoubles();
        FEngineTest::SetUp();
        Hub = World()->GetSubsystem<UVantrelDialogueSubsystem>();
        // Null if the installed service is not the double. The test that moves the clock asserts
        // on it before the first use.
        Time = Cast<UTestTimeSystem>(GameInstance()->GetSubsystem<UTimeSystemInterface>());
    }
    void TearDown() override
    {
        // The base goes down while the doubles are still installed, since whatever ends with the
        // world may still call them.
        FEngineTest::TearDown();
        FServiceDoubles::Uninstall();
    }
    // Runs a graph of the node, each of whose outputs leads to a recorder; answers the outputs taken.
    template <typename TNode>
    std::vector<FName> Run(const std::function<void(TNode&)>& Configure = {})
    {
        // A test may build several graphs, so the counter gives each its own package and asset
        // name, such as FA_GameNode1 and FA_GameNode2.
        const FString Name = "FA_GameNode" + std::to_string(++Graphs);
        auto* Package = NewObject<UPackage>(nullptr, UPackage::StaticClass(), FName("/Game/Dialogues/" + Name));
        auto* Template = NewObject<UFlowAsset>(Package, nullptr, FName(Name));
        auto* Node = NewObject<TNode>(Template);
        // A std::function made from {} tests false, so a caller may leave the configuration out
        // and run the node with its defaults.
        if (Configure)
        {
            Configure(*Node);
        }
        // The node under test is number 1 and the recorders count up from 2. Nodes is keyed by
        // these ids, so a repeated one would replace an earlier entry.
        Node->NodeGuid = FGuid(0, 0, 0, 1);
        Template->Nodes[Node->NodeGuid] = Node;
        uint32 Next = 2;
        // Each output pin gets a recorder of its own, so an output that should have stayed quiet
        // shows up in the result as well.
        for (const FFlowPin& Pin : Node->OutputPins)
        {
            auto* Recorder = NewObject<UGameNodeTestRecorder>(Template);
            Recorder->NodeGuid = FGuid(0, 0, 0, Next++);
            Recorder->Output = Pin.PinName;
            Template->Nodes[Recorder->NodeGuid] = Recorder;
            // Each output is joined to its recorder's default input, with the recorder already in
            // Nodes under the id that the connection names.
            Node->Connections[Pin.PinName] = FConnectedPin{Recorder->NodeGuid, FlowPins::DefaultInput};
        }
        // Cleared just before the start, so the result holds this run's outputs and none from an
        // earlier graph in the same process.
        ReachedOutputs().clear();
        UFlowAsset* Instance = GameInstance()->GetSubsystem<UFlowSubsystem>()->CreateRootFlow(World(), Template);
        EXPECT_NE(Instance, nullptr);
        // EXPECT_NE records a failure but lets the function go on, so null has to be kept away
        // from the call below.
        if (Instance)
        {
            // Enters directly at the node under test, since the graph has no start node. The id
            // from the template finds the matching copy in the instance.
            Instance->TriggerInput(Node->NodeGuid, FlowPins::DefaultInput);
        }
        return ReachedOutputs();
    }

    // A running dialogue whose participant Voiced is a cinematic character and Plain a plain actor.
    UCinematicDialogue* MakeDialogueWithSpeakers()
    {
        // Made by the flow service, as a running dialogue is: its nodes reach the world through it.
        auto* Dialogue = NewObject<UCinematicDialogue>(GameInstance()->GetSubsystem<UFlowSubsystem>());
        // Both participants are declared first and actors bound afterwards, because a binding
        // refers to a participant by its tag.
        for (const FGameplayTag& Tag : {FGameplayTag(TAG_TestGameNode_Voiced), FGameplayTag(TAG_TestGameNode_Plain)})
        {
            FDialogueSequenceActor Participant;
            Participant.IdentityTag = Tag;
            Dialogue->Spawners.push_back(Participant);
        }
        // A cinematic character has a voiceover component and the plain actor bound below has
        // none. The audio test needs that difference between the two participants.
        Voiced = World()->SpawnActor<ACinematicCharacter>();
        Dialogue->BindSpeakerActor(Voiced, TAG_TestGameNode_Voiced);
        Dialogue->BindSpeakerActor(World()->SpawnActor<AActor>(), TAG_TestGameNode_Plain);
        return Dialogue;
    }
    // The node as one of the dialogue's, executed at its input.
    template <typename TNode>
    void ExecuteInDialogue(UCinematicDialogue* Dialogue, const std::function<void(TNode&)>& Configure)
    {
        // Drops the returned node, for tests that look only at the effects on the world or on a
        // service.
        ExecuteInDialogueNode<TNode>(Dialogue, Configure);
    }
    template <typename TNode>
    TNode* ExecuteInDialogueNode(UCinematicDialogue* Dialogue, const std::function<void(TNode&)>& Configure)
    {
        // The dialogue is the node's outer, which makes it one of the dialogue's own nodes without
        // a graph around it. Configure is called unconditionally, so it must not be empty; a test
        // with nothing to set passes a lambda that does nothing.
        auto* Node = NewObject<TNode>(Dialogue);
        Configure(*Node);
        // Comes after the configuration and before the input, so that the node is initialised with
        // its final settings before it runs.
        Node->InitializeInstance();
        Node->ExecuteInput(FlowPins::DefaultInput);
        return Node;
    }
    template <typename T>
    TSoftObjectPtr<T> Asset(const char* Name)
    {
        // The object exists in memory only. A soft pointer made from it resolves at once, so a
        // node that loads soft references finds it without a file.
        T* Object = NewObject<T>(World(), T::StaticClass(), FName(Name));
        return TSoftObjectPtr<T>(Object);
    }

    UVantrelDialogueSubsystem* Hub = nullptr;
    UTestTimeSystem* Time = nullptr;
    // Null until MakeDialogueWithSpeakers has run, and afterwards the character of the latest
    // dialogue. A test that builds several dialogues in a loop reads the current round's speaker
    // here.
    ACinematicCharacter* Voiced = nullptr;
    // Counts up within a single test, since each test gets its own fixture object. The
    // cancellation test draws its package names from it as well.
    int32 Graphs = 0;
};

// The state is read when the node runs, not when it is made: the same node type answers Selected
// first and Forced once the hub's flag is set.
TEST_F(GameDialogueNodes, BranchesTakeTheOutputNamedAfterTheGameState)
{
    EXPECT_THAT(Run<UDialogueNodeLastVampireUrgeForcedBranch>(), testing::ElementsAre(FName("Selected")));
    Hub->bLastVampireUrgeForced = true;
    EXPECT_THAT(Run<UDialogueNodeLastVampireUrgeForcedBranch>(), testing::ElementsAre(FName("Forced")));

    auto* Hunger = GameInstance()->GetSubsystem<UVampireHungerSubsystem>();
    ASSERT_NE(Hunger, nullptr);
    for (const auto& [Level, Output] : {std::pair{EVampireHunger::Low, "Low"}, std::pair{EVampireHunger::Medium, "Medium"}, std::pair{EVampireHunger::High, "High"}})
    {
        Hunger->VampireHungerLevel = Level;
        // A single name in ElementsAre also demands that no other output fires in the same run.
        EXPECT_THAT(Run<UDialogueNodeVampireHungerLevelBranch>(), testing::ElementsAre(FName(Output)));
    }

    // The test project configures no alert thresholds: the court's stage is then High.
    EXPECT_THAT(Run<UDialogueNodeAlertLevelBranch>(), testing::ElementsAre(FName("High")));
}

TEST_F(GameDialogueNodes, AProgressTimeNodeTakesTheDelayedChoiceOnceAndReportsWithoutOne)
{
    ASSERT_NE(Time, nullptr);
    // One hour before the choice's 6:00, so an applied progression is easy to tell from an
    // untouched clock.
    Time->CurrentTime = 5 * GameTime::MsPerHour;
    auto* Choice = NewObject<UProgressTimeAbsoluteSpecialChoice>(World());
    Choice->ProgressTimeHour = 6;
    Choice->bUseTimeInterpolation = false;
    Choice->bDelayTimeProgression = true;
    // Hands the choice over to the hub instead of moving the clock. The node run below has no
    // settings of its own and depends on this step.
    Choice->OnSpecialChoiceSelected(World(), false);
    EXPECT_EQ(Time->CurrentTime, 5 * GameTime::MsPerHour) << "a delayed choice changes no time";

    // Looked for twice, first to be absent and then to be present, so both checks must use the
    // very same words.
    const char* Report = "Progress Time dialogue node executed with no time data pending. For the node to work Progress Time Special Choice with "
                         "Delay Time Progression has to be before it in the dialogue flow.";
    {
        FLogCapture Log;
        // The node applies the waiting choice and the clock goes from 5:00 to 6:00. It also takes
        // the choice away from the hub, as the second run shows.
        EXPECT_THAT(Run<UDialogueNodeProgressTime>(), testing::ElementsAre(FName("Out")));
        EXPECT_EQ(Time->CurrentTime, 6 * GameTime::MsPerHour);
        EXPECT_FALSE(Log.Contains(Report));
    }
    // A new capture that holds only the second run. With nothing pending the node leaves the clock
    // at 6:00 and logs its report, yet still goes on through Out, so that a dialogue would not
    // stall on it.
    FLogCapture Log;
    EXPECT_THAT(Run<UDialogueNodeProgressTime>(), testing::ElementsAre(FName("Out")));
    EXPECT_EQ(Time->CurrentTime, 6 * GameTime::MsPerHour);
    EXPECT_TRUE(Log.Contains(Report));
}

TEST_F(GameDialogueNodes, MusicNodesPushPopAndSetTheMacroStateAndGoOn)
{
    auto* Music = GameInstance()->GetSubsystem<UAudioMusicSubsystem>();
    ASSERT_NE(Music, nullptr);
    const auto Push = [this] {
        return Run<UDialogueNodeAudioPushMusicState>([](UDialogueNodeAudioPushMusicState& Node) { Node.MusicTag = TAG_TestGameNode_Music; });
    };
    EXPECT_THAT(Push(), testing::ElementsAre(FName("Out")));
    // Pushes the same tag a second time. The stack keeps one entry, and for that reason a single
    // pop is enough to empty it below.
    Push();
    EXPECT_EQ(Music->GetExplicitStack(), std::vector<FGameplayTag>{TAG_TestGameNode_Music}) << "the service ignores a repeated top";
    EXPECT_THAT(Run<UDialogueNodeAudioPopMusicState>(), testing::ElementsAre(FName("Out")));
    EXPECT_TRUE(Music->GetExplicitStack().empty());
    EXPECT_THAT(Run<UDialogueNodeAudioSetMusicMacroState>([](UDialogueNodeAudioSetMusicMacroState& Node) { Node.MacroStateTag = TAG_TestGameNode_Music; }),
                testing::ElementsAre(FName("Out")));
    // The macro state is kept apart from the stack: it is set after the stack was emptied and is
    // read back through a getter of its own.
    EXPECT_EQ(Music->GetMacroMusicState(), TAG_TestGameNode_Music.GetTag());
}

TEST_F(GameDialogueNodes, AStatesNodeSetsEveryStateThatLoads)
{
    auto State = Asset<UAkStateValue>("State_Tense");
    State.Get()->GroupName = "Mood";
    State.Get()->ValueName = "Tense";
    ExecuteInDialogue<UDialogueNodeAudioSetAkStates>(MakeDialogueWithSpeakers(), [&](UDialogueNodeAudioSetAkStates& Node) {
        // An empty pointer, a path with no asset behind it and a real state. The real one comes
        // last on purpose of the check: a node that gave up at the first entry it could not load
        // would leave "Mood" unset.
        Node.States = {TSoftObjectPtr<UAkStateValue>(), TSoftObjectPtr<UAkStateValue>(FSoftObjectPath("/Game/Audio/Missing.Missing")), State};
    });
    ASSERT_NE(FAkAudioDevice::Get(), nullptr);
    EXPECT_EQ(FAkAudioDevice::Get()->GetState("Mood"), FName("Tense"));
}

TEST_F(GameDialogueNodes, PostEventsAndSwitchesGoToTheSpeakersVoiceOrGloballyByTheFallbackRule)
{
    // Posts that have no speaker's voice to go to are looked for on this component, so the test
    // cannot continue without it.
    UGlobalAudioComponent* Global = UWwiseExtensionsBlueprintLibrary::GetGlobalAudioComponent(World());
    ASSERT_NE(Global, nullptr);
    const auto ToVoiced = Asset<UAkAudioEvent>("Play_ToVoiced");
    const auto ToPlain = Asset<UAkAudioEvent>("Play_ToPlain");
    const auto Unvoiced = Asset<UAkAudioEvent>("Play_Unvoiced");
    auto Switch = Asset<UAkSwitchValue>("Switch_Loud");
    Switch.Get()->GroupName = "Volume";
    Switch.Get()->ValueName = "Loud";
    // Each round spawns a new voiced character, so its list of posted events starts empty. The
    // global component stays the same across rounds, and its events and switches are therefore
    // measured against a count taken at the start of the round.
    for (const bool bFallback : {false, true})
    {
        UCinematicDialogue* Dialogue = MakeDialogueWithSpeakers();
        FAkAudioDevice& Device = *FAkAudioDevice::Get();
        const size_t GlobalBefore = Device.GetEventsPostedOn(Global).size();
        // The global component's switches go to every game object.
        const auto GlobalSwitches = [&Device] {
            // The device has no such entry until something has been registered for it, so null is
            // read as a count of zero.
            const FAkAudioDevice::FGameObject* Every = Device.FindGameObject(AK_INVALID_GAME_OBJECT);
            return Every ? size_t(Every->SwitchCount) : 0u;
        };
        const size_t GlobalSwitchesBefore = GlobalSwitches();
        ExecuteInDialogue<UDialogueNodeAudioPostAkEvents>(Dialogue, [&](UDialogueNodeAudioPostAkEvents& Node) {
            Node.FallbackToGlobalPost = bFallback;
            // The four entries cover the rule: a speaker with a voice, a speaker without one, no
            // speaker at all, and a voiced speaker with an empty event, which must post nothing.
            Node.Events = {{TAG_TestGameNode_Voiced, ToVoiced}, {TAG_TestGameNode_Plain, ToPlain}, {FGameplayTag(), Unvoiced}, {TAG_TestGameNode_Voiced, {}}};
        });
        ExecuteInDialogue<UDialogueNodeAudioSetAkSwitches>(Dialogue, [&](UDialogueNodeAudioSetAkSwitches& Node) {
            Node.FallbackToGlobalPost = bFallback;
            // Both speakers are given the same switch, so the voiced one shows the direct route
            // and the plain one the route that depends on the fallback.
            Node.Switches = {{TAG_TestGameNode_Voiced, Switch}, {TAG_TestGameNode_Plain, Switch}};
        });
        UOVAudioComponent* Voice = Voiced->GetVoiceoverAudioComponent();
        EXPECT_EQ(Device.GetEventsPostedOn(Voice), std::vector<const UAkAudioEvent*>{ToVoiced.Get()}) << bFallback;
        // The device works with ids derived from names, so the group and the value are both turned
        // into ids before they are compared.
        EXPECT_EQ(Device.GetSwitch(FAkAudioDevice::GetIDFromString("Volume"), Voice->GetAkGameObjectID()), FAkAudioDevice::GetIDFromString("Loud"));
        const std::vector<const UAkAudioEvent*> AllGlobal = Device.GetEventsPostedOn(Global);
        // Keeps only this round's posts. If the first round left one event on the global
        // component, the second starts with GlobalBefore at 1 and compares from index 1 onwards.
        // The cast is there because iterator offsets are signed.
        const std::vector<const UAkAudioEvent*> Posted(AllGlobal.begin() + std::ptrdiff_t(GlobalBefore), AllGlobal.end());
        EXPECT_EQ(Posted, bFallback ? (std::vector<const UAkAudioEvent*>{ToPlain.Get(), Unvoiced.Get()}) : std::vector<const UAkAudioEvent*>{Unvoiced.Get()})
            << "a plain actor cannot take the event; without a speaker it always goes globally";
        // Only the plain speaker's switch can go to every object, and only with the fallback on: 0
        // in the first round, 1 in the second. The voiced speaker's switch is not counted here in
        // either round.
        EXPECT_EQ(GlobalSwitches() - GlobalSwitchesBefore, bFallback ? 1u : 0u);
    }
}
TEST_F(GameDialogueNodes, ALaunchShopNodeReportsEachMissingPieceAndFinishes)
{
    struct FCase
    {
        FGameplayTag Merchant;
        bool bInventory;
        UClass* HUDClass;
        const char* Report;
    };
    // Each case takes away one of the three pieces, merchant, inventory or HUD, and keeps the
    // other two. The report found in the log must therefore name exactly the piece that is
    // missing.
    for (const FCase& Case : {FCase{TAG_TestGameNode_Music, true, ATestShopHUD::StaticClass(), "Merchant NPC not found"},
                              FCase{TAG_TestGameNode_Plain, false, ATestShopHUD::StaticClass(), "Target NPC has no inventory"},
                              FCase{TAG_TestGameNode_Plain, true, AHUD::StaticClass(), "No proper HUD class found"}})
    {
        UCinematicDialogue* Dialogue = MakeDialogueWithSpeakers();
        if (Case.bInventory)
        {
            Dialogue->FindBoundCharacter(TAG_TestGameNode_Plain)->AddComponentByClass(UInventoryComponent::StaticClass());
        }
        // The base AHUD is a real HUD but not one that can launch a shop, so the third case tests
        // the HUD's type and not its absence.
        World()->GetFirstPlayerController()->ClientSetHUD(Case.HUDClass);
        FLogCapture Log;
        auto* Node = ExecuteInDialogueNode<UDialogueNodeLaunchShop>(Dialogue, [&](UDialogueNodeLaunchShop& Shop) { Shop.MerchantTag = Case.Merchant; });
        EXPECT_TRUE(Log.Contains(Case.Report)) << Case.Report;
        // A node that stayed active after its report would hold up the dialogue, so it has to
        // finish in each case.
        EXPECT_EQ(Node->ActivationState, EFlowNodeState::Completed) << Case.Report;
    }
}

TEST_F(GameDialogueNodes, ALaunchShopNodeOpensTheSavedMerchantsShopAndWaitsForThatShopToClose)
{
    UCinematicDialogue* Dialogue = MakeDialogueWithSpeakers();
    AActor* Merchant = Dialogue->FindBoundCharacter(TAG_TestGameNode_Plain);
    auto* Inventory = Cast<UInventoryComponent>(Merchant->AddComponentByClass(UInventoryComponent::StaticClass()));
    APlayerController* Controller = World()->GetFirstPlayerController();
    Controller->ClientSetHUD(ATestShopHUD::StaticClass());
    auto* HUD = Controller->GetHUD<ATestShopHUD>();
    ASSERT_NE(HUD, nullptr);
    // Stands in for an earlier delayed shop choice, which leaves its merchant with the hub in this
    // form.
    Hub->PendingShopChoiceData = FOpenShopDialogueChoiceData{TAG_TestGameNode_Plain};
    int32 Notices = 0;
    // Counts into a local by reference, which is fine while the dialogue is driven only from
    // inside this test.
    Dialogue->OnNodePlaybackStarted.AddLambda([&Notices](UCinematicNode*) { ++Notices; });
    auto* Node = ExecuteInDialogueNode<UDialogueNodeLaunchShop>(Dialogue, [](UDialogueNodeLaunchShop& Shop) {
        Shop.bUseSavedChoiceData = true;
        // A tag that nobody in the dialogue carries. The right shop opens only if the saved
        // merchant takes precedence over the node's own setting.
        Shop.MerchantTag = TAG_TestGameNode_Music;
    });
    EXPECT_EQ(HUD->Launched, std::vector<UInventoryComponent*>{Inventory});
    EXPECT_FALSE(Hub->PendingShopChoiceData.has_value()) << "taken once";
    EXPECT_EQ(Notices, 1) << "the dialogue hears of the node as the shop opens";
    // The node stays active for as long as the shop is open, and this is what holds the dialogue
    // at this point.
    EXPECT_NE(Node->ActivationState, EFlowNodeState::Completed);

    auto* OtherShop = Cast<UInventoryComponent>(World()->SpawnActor<AActor>()->AddComponentByClass(UInventoryComponent::StaticClass()));
    // The notice carries the inventory of the shop that was left. The node compares it with the
    // one it launched and keeps waiting on a mismatch.
    HUD->NotifyShopLeft(OtherShop);
    EXPECT_NE(Node->ActivationState, EFlowNodeState::Completed) << "another merchant's shop";
    HUD->NotifyShopLeft(Inventory);
    EXPECT_EQ(Node->ActivationState, EFlowNodeState::Completed);
    EXPECT_EQ(Notices, 2) << "and again as it closes";
    EXPECT_FALSE(HUD->OnShopLeftNative.IsBound()) << "unbound from the HUD";
}
TEST_F(GameDialogueNodes, AChangeAppearanceNodeAppliesToTheStubThenTheCharacterAndReportsWhatIsMissing)
{
    struct FCase
    {
        FGameplayTag Tag;
        bool bState;
        bool bStub;
        std::vector<FString> Applied;
        const char* Report;
    };
    // The first three cases fail at one step each, the tag, the state or the actor, and apply
    // nothing. The fourth finds its character but no stub, and then the pawn is left alone too.
    // Only the fifth applies the state, to the stub first and to the pawn second.
    for (const FCase& Case : {FCase{FGameplayTag(), true, true, {}, "No valid identity tag provided for Change Appearance node. Dialogue: "},
                              FCase{TAG_TestGameNode_Voiced, false, true, {}, "No valid appearance state provided for Change Appearance node. Dialogue: "},
                              FCase{TAG_TestGameNode_Music, true, true, {}, "No actor found for identity tag Test.GameNode.Music when trying to change appearance."},
                              FCase{TAG_TestGameNode_Voiced, true, false, {}, nullptr},
                              FCase{TAG_TestGameNode_Voiced, true, true, {"stub", "pawn"}, nullptr}})
    {
        UCinematicDialogue* Dialogue = MakeDialogueWithSpeakers();
        if (Case.bStub)
        {
            // Added before the node runs, because the node looks for the stub on the character at
            // that moment.
            UTestStubComponent::AddTo(*Voiced, NewObject<UTestActorStub>(World()));
        }
        // Made in each case, even where the node is not given it, so that its list can be checked
        // for staying empty.
        auto* State = NewObject<UTestAppearanceState>(Dialogue);
        FLogCapture Log;
        auto* Node = ExecuteInDialogueNode<UDialogueNodeChangeAppearance>(Dialogue, [&](UDialogueNodeChangeAppearance& Change) {
            Change.IdentityTag = Case.Tag;
            Change.AppearanceState = Case.bState ? State : nullptr;
        });
        EXPECT_EQ(State->Applied, Case.Applied) << (Case.Report ? Case.Report : "applied");
        // A null report means that the case expects no particular message; the log is then not
        // examined.
        if (Case.Report)
        {
            EXPECT_TRUE(Log.Contains(Case.Report)) << Case.Report;
        }
        // Each case ends the node, whether or not the state was applied, so a faulty setup does
        // not stop the dialogue.
        EXPECT_EQ(Node->ActivationState, EFlowNodeState::Completed);
    }
}
TEST_F(GameDialogueNodes, ASwordNodeSetsTheSwordAndCountsItsHideRequestOnAnNPCOrThePlayer)
{
    // Makes this the player's identity tag. The player is bound to the dialogue under the same tag
    // further down.
    ChangeDefaults<UCinematicSettings>()->PlayerIdentityTag = TAG_TestGameNode_Music;
    // Spawned deferred, because the weapon flag has to be set before FinishSpawning completes the
    // actor's setup. An ordinary spawn would already have gone through it.
    auto* NPC = World()->SpawnActorDeferred<AHumanoidNPCBase>(AHumanoidNPCBase::StaticClass(), FTransform());
    NPC->bShouldHaveWeaponAtBelt = true;
    NPC->FinishSpawning(FTransform());
    auto* Player = World()->SpawnActor<AQuillstonePlayerCharacter>();
    UCinematicDialogue* Dialogue = MakeDialogueWithSpeakers();
    // Binds the Voiced tag anew, so that it now leads to the NPC and no longer to the cinematic
    // character that the helper bound.
    Dialogue->BindSpeakerActor(NPC, TAG_TestGameNode_Voiced);
    Dialogue->BindSpeakerActor(Player, TAG_TestGameNode_Music);
    // Runs one node per call and expects it to finish at once, so the visibility can be read
    // straight after each change.
    const auto Change = [&](const FGameplayTag& Tag, bool bShow) {
        auto* Node = ExecuteInDialogueNode<UDialogueNodeChangeSwordVisibility>(Dialogue, [&](UDialogueNodeChangeSwordVisibility& Sword) {
            Sword.CharacterTag = Tag;
            Sword.bShow = bShow;
        });
        EXPECT_EQ(Node->ActivationState, EFlowNodeState::Completed);
    };
    // Hide requests are counted. Two hides bring the count to 2, the first show leaves 1 and the
    // sword stays out of sight, and the second show reaches 0 and brings it back.
    Change(TAG_TestGameNode_Voiced, false);
    Change(TAG_TestGameNode_Voiced, false);
    EXPECT_FALSE(NPC->SheathedWeaponMesh->IsVisible());
    Change(TAG_TestGameNode_Voiced, true);
    EXPECT_FALSE(NPC->SheathedWeaponMesh->IsVisible()) << "a hide request remains";
    Change(TAG_TestGameNode_Voiced, true);
    EXPECT_TRUE(NPC->SheathedWeaponMesh->IsVisible());

    Change(FGameplayTag(), false);
    EXPECT_EQ(Player->GetSwordHideRequests(), 1) << "the empty tag is the player";
    EXPECT_FALSE(Player->SheathedWeaponMesh->IsVisible());
    // The player's own tag works on the same count as the empty tag: the hide made through one is
    // undone through the other, from 1 back to 0.
    Change(TAG_TestGameNode_Music, true);
    EXPECT_EQ(Player->GetSwordHideRequests(), 0);
    EXPECT_TRUE(Player->SheathedWeaponMesh->IsVisible());
    Change(TAG_TestGameNode_Plain, false);
    EXPECT_TRUE(NPC->SheathedWeaponMesh->IsVisible()) << "a plain actor: nothing changes";
    EXPECT_EQ(Player->GetSwordHideRequests(), 0);
}

TEST_F(GameDialogueNodes, APlayLevelSequenceNodeHidesTheUnboundParticipantsForThePlaybackOnly)
{
    auto* Sequence = NewObject<ULevelSequence>(World());
    Sequence->MovieScene = NewObject<UMovieScene>(Sequence);
    const FFrameRate Ticks = Sequence->MovieScene->GetTickResolution();
    // The tick rate's numerator divided by its denominator is the number of ticks in a second, so
    // the range lasts one second at any whole rate. A rate of 24000/1 would give 24000 ticks.
    Sequence->MovieScene->SetPlaybackRange(FFrameNumber(0), Ticks.Numerator / Ticks.Denominator);
    UCinematicDialogue* Dialogue = MakeDialogueWithSpeakers();
    // A third participant, hidden before the node.
    FDialogueSequenceActor Hidden;
    Hidden.IdentityTag = TAG_TestGameNode_Music;
    Dialogue->Spawners.push_back(Hidden);
    AActor* HiddenActor = World()->SpawnActor<AActor>();
    // Already hidden before the node starts. The node must neither list this actor as its own nor
    // reveal it when the playback ends.
    HiddenActor->SetActorHiddenInGame(true);
    Dialogue->BindSpeakerActor(HiddenActor, TAG_TestGameNode_Music);
    AActor* Plain = Dialogue->FindBoundCharacter(TAG_TestGameNode_Plain);

    auto* Node = ExecuteInDialogueNode<UDialogueNodePlayLevelSequence>(Dialogue, [&](UDialogueNodePlayLevelSequence& Play) {
        Play.Sequence = Sequence;
        // Only Voiced is mapped to a binding of the sequence, which leaves Plain and the hidden
        // third participant as the unbound ones.
        Play.BindingTagMapping = {{TAG_TestGameNode_Voiced, FName("Speaker")}};
    });
    ASSERT_NE(Node->SequencePlayer, nullptr);
    EXPECT_TRUE(Node->SequenceActor->bOverrideInstanceData);
    ASSERT_NE(Node->TransformOriginActor, nullptr);
    EXPECT_FALSE(Voiced->IsHidden()) << "bound into the sequence";
    EXPECT_TRUE(Plain->IsHidden());
    // The list holds what the node itself has hidden, and just these actors are shown again at the
    // end. An actor that was hidden before would otherwise appear by mistake.
    EXPECT_EQ(Node->TemporarilyHiddenActors, std::vector<AActor*>{Plain}) << "one hidden already is not taken over";
    EXPECT_NE(Node->ActivationState, EFlowNodeState::Completed);

    // A weak pointer taken while the actor lives, so that its destruction can be seen later
    // without touching a dead object.
    const TWeakObjectPtr<AActor> Origin = Node->TransformOriginActor;
    // Enough frames to carry the world past the end of the one-second sequence, so that the node's
    // clean-up has run as well.
    Loop.TickFrames(150);
    EXPECT_EQ(Node->ActivationState, EFlowNodeState::Completed);
    EXPECT_FALSE(Plain->IsHidden()) << "shown again at the end";
    EXPECT_TRUE(HiddenActor->IsHidden()) << "stays hidden";
    EXPECT_FALSE(Origin.IsValid()) << "the origin actor is destroyed";
}

TEST_F(GameDialogueNodes, ADrinkBloodNodeSetsItsRowsStartAndFinishAudioAroundThePlayback)
{
    auto* Music = GameInstance()->GetSubsystem<UAudioMusicSubsystem>();
    ASSERT_NE(Music, nullptr);
    auto* Sequence = NewObject<ULevelSequence>(World());
    Sequence->MovieScene = NewObject<UMovieScene>(Sequence);
    const FFrameRate Ticks = Sequence->MovieScene->GetTickResolution();
    // Again one second of playback, so the node has a clear start and an end that the frames
    // ticked below will reach.
    Sequence->MovieScene->SetPlaybackRange(FFrameNumber(0), Ticks.Numerator / Ticks.Denominator);
    // Both states belong to the group "Feeding", which holds one value at a time. On must
    // therefore be seen during the playback and Off after it.
    auto OnStart = Asset<UAkStateValue>("State_Feeding");
    OnStart.Get()->GroupName = "Feeding";
    OnStart.Get()->ValueName = "On";
    auto OnFinish = Asset<UAkStateValue>("State_Fed");
    OnFinish.Get()->GroupName = "Feeding";
    OnFinish.Get()->ValueName = "Off";
    auto* Table = NewObject<UDataTable>(World());
    Table->SetRowStruct(FDrinkBloodSequenceRow::StaticStruct());
    // The row pairs a macro state and a list of audio states for the start with another set for
    // the finish. The start and finish values differ, so each moment can be recognised.
    FDrinkBloodSequenceRow Row;
    Row.AudioMacroState = TAG_TestGameNode_Voiced;
    Row.AudioMacroStateAfter = TAG_TestGameNode_Plain;
    Row.AudioStatesSetOnStart = {OnStart};
    Row.AudioStatesSetOnFinish = {OnFinish};
    Table->AddRow(FName("Neck"), Row);
    UVantrelDialogueSettings* Settings = GetMutableDefault<UVantrelDialogueSettings>();
    // Written to the shared default object, so it is emptied again at the end of the test.
    Settings->DrinkBloodSequenceTable = Table;
    auto* AI = World()->GetSubsystem<UOstraAISubsystem>();
    ASSERT_NE(AI, nullptr);
    // The AI hears events only while it runs.
    FConsoleManager::Get().ProcessLine("ov.ai.Subsystem 1");
    std::vector<FGameplayTag> Reported;
    // The handle is kept so that the listener can be removed: the lambda refers to a local list
    // that ends with this test.
    const FDelegateHandle Heard = AI->OnEventReported.AddLambda([&](const FOstraAIEvent& Event) { Reported.push_back(Event.EventTag); });

    auto* Node = ExecuteInDialogueNode<UDialogueNodeDrinkBlood>(MakeDialogueWithSpeakers(), [&](UDialogueNodeDrinkBlood& Drink) {
        Drink.Sequence = Sequence;
        // The node finds its audio settings by this row name in the table from the settings, so it
        // must equal the name given to AddRow.
        Drink.DrinkBloodSequence.RowName = "Neck";
    });
    // Checked before any frame is ticked, so the start audio has to be set while the node handles
    // its input.
    EXPECT_EQ(FAkAudioDevice::Get()->GetState("Feeding"), FName("On"));
    EXPECT_EQ(Music->GetMacroMusicState(), TAG_TestGameNode_Voiced.GetTag());
    EXPECT_EQ(Reported, std::vector<FGameplayTag>{TAG_OstraAI_Event_Cutscene_DrinkBlood.GetTag()}) << "the AI hears of the feeding once, as it starts";
    // Removed and the AI switched off before the frames run, so nothing the world reports later
    // reaches the local list and the console setting does not carry over to other tests.
    AI->OnEventReported.Remove(Heard);
    FConsoleManager::Get().ProcessLine("ov.ai.Subsystem 0");
    Loop.TickFrames(150);
    EXPECT_EQ(Node->ActivationState, EFlowNodeState::Completed);
    EXPECT_EQ(FAkAudioDevice::Get()->GetState("Feeding"), FName("Off"));
    EXPECT_EQ(Music->GetMacroMusicState(), TAG_TestGameNode_Plain.GetTag());
    Settings->DrinkBloodSequenceTable = TSoftObjectPtr<UDataTable>();
}

TEST_F(GameDialogueNodes, APlayLevelSequenceNodeIsSkippedInAStoppingDialogueAndReportsAMissingPlayer)
{
    // The node has no sequence in either round, so only the order of its checks tells them apart.
    // A stopping dialogue reports the cancellation, which shows that this check comes before the
    // attempt to create a player.
    for (const bool bStopping : {true, false})
    {
        UCinematicDialogue* Dialogue = MakeDialogueWithSpeakers();
        Dialogue->bStopRequested = bStopping;
        FLogCapture Log;
        auto* Node = ExecuteInDialogueNode<UDialogueNodePlayLevelSequence>(Dialogue, [](UDialogueNodePlayLevelSequence&) {});
        EXPECT_EQ(Node->ActivationState, EFlowNodeState::Completed) << bStopping;
        EXPECT_TRUE(Log.Contains(bStopping ? "Dialogue cancelled, skipping dialogue level sequence node."
                                           : "Failed to create sequence player for dialogue level sequence node. Please check if the node is configured correctly."));
        // Neither way out may leave a participant hidden, since no playback follows that would
        // show it again.
        EXPECT_FALSE(Dialogue->FindBoundCharacter(TAG_TestGameNode_Plain)->IsHidden());
    }
}
// A dialogue node that holds its dialogue where it is.
class UGameNodeTestHold : public UFlowNode
{
    QS_CLASS(UGameNodeTestHold, UFlowNode)
public:
    // Does nothing and triggers no output, so the dialogue does not reach its finish while the
    // test drives other nodes inside it.
    void ExecuteInput(const FName&) override {}
};

// A game node in a dialogue that the cinematic subsystem runs raises the dialogue's node-change notice and goes on;
// in one the subsystem no longer runs (removed from its gameplay dialogues, without a stop asked of it) it is skipped
// with its report. The subsystem answers, not the dialogue's own stop request.
TEST_F(GameDialogueNodes, GameNodesAskTheCinematicSubsystemWhetherTheirDialogueWasCancelled)
{
    UCinematicSubsystem* Cinematics = World()->GetSubsystem<UCinematicSubsystem>();
    ASSERT_NE(Cinematics, nullptr);
    for (const bool bRunning : {true, false})
    {
        // The package name differs in each round, which is why the asset itself can keep one name.
        auto* Package = NewObject<UPackage>(nullptr, UPackage::StaticClass(), FName("/Game/Dialogues/DLG_GameNodeCancel" + std::to_string(++Graphs)));
        auto* Asset = NewObject<UCinematicDialogue>(Package, nullptr, FName("DLG_GameNodeCancel"));
        Asset->PlaybackMode = EDialoguePlaybackMode::Gameplay;
        FlowTestGraphs::AddStartHoldFinish<UGameNodeTestHold>(*Asset);
        FDialoguePlaybackParams Params;
        Params.WorldContext = World();
        UCinematicDialogue* Dialogue = Asset->CreateDialogueInstance(Params);
        ASSERT_NE(Dialogue, nullptr);
        Dialogue->StartDialogue(Params);
        // The starting point of both rounds: a started gameplay dialogue is known to the subsystem
        // and does not count as cancelled. Only the step below makes the rounds differ.
        ASSERT_FALSE(Cinematics->IsDialogueCancelled(Dialogue));
        if (!bRunning)
        {
            Cinematics->UnregisterGameplayDialogue(Dialogue);
        }
        std::vector<UCinematicNode*> Notices;
        // Added after the dialogue has started, so notices raised by the start itself are not
        // counted.
        Dialogue->OnNodePlaybackStarted.AddLambda([&Notices](UCinematicNode* Node) { Notices.push_back(Node); });
        FLogCapture Log;
        auto* Sequence = ExecuteInDialogueNode<UDialogueNodePlayLevelSequence>(Dialogue, [](UDialogueNodePlayLevelSequence&) {});
        auto* Scene = NewObject<UFlowNode_InteractiveScene>(Dialogue);
        Scene->InitializeInstance();
        // This node is entered through its pin "Start" and not through the default input that the
        // other nodes here use.
        Scene->ExecuteInput(FName("Start"));
        EXPECT_EQ(Log.Contains("Dialogue cancelled, skipping dialogue level sequence node."), !bRunning) << bRunning;
        EXPECT_EQ(Log.Contains("Dialogue cancelled, skipping interactive scene node."), !bRunning) << bRunning;
        EXPECT_EQ(Sequence->ActivationState, EFlowNodeState::Completed) << "without a sequence the node finishes either way";
        EXPECT_EQ(Notices.size(), bRunning ? 1u : 0u) << "the level-sequence node's notice, before its sequence";
        // Ends the dialogue in both rounds, before the local list that its listener writes to goes
        // out of scope.
        Dialogue->StopDialogue(true);
    }
}
} // namespace

QS_IMPLEMENT_CLASS(UGameNodeTestHold, "QuillstoneTests")
QS_IMPLEMENT_CLASS(UTestAppearanceState, "QuillstoneTests")
QS_IMPLEMENT_CLASS(ATestShopHUD, "QuillstoneTests")
QS_IMPLEMENT_CLASS(UGameNodeTestRecorder, "QuillstoneTests", [](auto& C) { QS_PROPERTY(C, Output); })
