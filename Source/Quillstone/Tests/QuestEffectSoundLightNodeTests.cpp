// The quest nodes that set the stage: particle effects and sounds on the actors of a reference, sound-clue visuals,
// post-process tags and gameplay effects on the player, lights and slow motion. The quest runtime's double makes no
// controllers, so each test hands the node its controller as the runtime would and reads the node's wake-ups.
#include "Abilities/AbilitySystemComponent.h"
#include "Abilities/AbilitySystemInterface.h"
#include "Actors/ActorReference.h"
#include "Audio/AkAudioType.h"
#include "Audio/AkComponent.h"
#include "Core/Log.h"
#include "EngineTestFixture.h"
#include "Framework/NiagaraComponent.h"
#include "Framework/Pawn.h"
#include "Framework/PlayerController.h"
#include "Framework/StaticMesh.h"
#include "Framework/World.h"
#include "GameSystem/SlowMotionSubsystem.h"
#include "Object/ClassRegistration.h"
#include "FactsDB.h"
#include "GameSystem/WorldStateSystemInterface.h"
#include "Quest/LockWorldToRegionQuestNode.h"
#include "Quest/QuestNodeAddDaysToMainGoal.h"
#include "Quest/QuestNodeCreateStreamingSource.h"
#include "Quest/QuestNodeDestroyStreamingSources.h"
#include "Quest/UnlockWorldFromRegionQuestNode.h"
#include "Regions/RegionsSubsystem.h"
#include "Quest/QuestNodeAddGameTime.h"
#include "Quest/QuestNodeSetTimeDisplayOption.h"
#include "Quest/QuestNodeAddGameTimeByType.h"
#include "Quest/QuestNodeChangeSnowMinLevel.h"
#include "Quest/QuestNodeChangeWeather.h"
#include "Quest/QuestNodeSetGameTime.h"
#include "Quest/QuestNodeSimpleTimer.h"
#include "TimeSystem/RealTimeSystemInterface.h"
#include "TimeSystem/TimeSystemInterface.h"
#include "Quest/QuestNodeApplyEffect.h"
#include "Quest/QuestNodeDisplayTextBox.h"
#include "Quest/QuestNodeFadeCamera.h"
#include "Quest/QuestNodeShowTriggerNotice.h"
#include "Quest/QuestNodeSkipVideoNextPhaseTransition.h"
#include "QuestMiddlemanSystem/QuestMiddlemanSystemInterface.h"
#include "VantrelWorldTags.h"
#include "Quest/QuestNodeManageFocusableSoundClue.h"
#include "Quest/QuestNodeManageLight.h"
#include "Quest/QuestNodePostProcess.h"
#include "Quest/QuestNodeSetSlowdown.h"
#include "Quest/QuestNodeSfxManager.h"
#include "Quest/QuestNodeVfxManager.h"
#include "QuestSystemDouble.h"
#include "ServiceDoubles.h"
#include "Tags/GameplayTagsManager.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

using testing::ElementsAre;

namespace
{
// Resolves to the actors it lists, as a reference to a group does.
class UStageTestActorsReference : public UActorReferenceType
{
    QS_CLASS(UStageTestActorsReference, UActorReferenceType)
public:
    EActorReferenceResolveResult ForEachResolvedActor(const FActorReferenceResolveContext&, const FResolvedActorCallback& Callback) override
    {
        for (const auto& Actor : Actors)
        {
            if (Actor.IsValid() && Callback(Actor.Get()) != 0)
            {
                break;
            }
        }
        return EActorReferenceResolveResult::Resolved;
    }
    bool IsValid() const override { return true; }
    std::vector<TWeakObjectPtr<AActor>> Actors;
};

class AStageTestClueActor : public AActor
{
    QS_CLASS(AStageTestClueActor, AActor)
public:
    AStageTestClueActor() { SetRootComponent(CreateDefaultSubobject<USceneComponent>("Root")); }
    void EnableVFX() { Calls.push_back("EnableVFX"); }
    void DisableVFX() { Calls.push_back("DisableVFX"); }
    std::vector<FString> Calls;
};

class AStageTestPlayerPawn : public APawn, public IAbilitySystemInterface
{
    QS_CLASS(AStageTestPlayerPawn, APawn)
public:
    AStageTestPlayerPawn() { Abilities = CreateDefaultSubobject<UAbilitySystemComponent>("Abilities"); }
    UAbilitySystemComponent* GetAbilitySystemComponent() const override { return Abilities; }
    UAbilitySystemComponent* Abilities = nullptr;
};

class QuestEffectSoundLightNodeTest : public FEngineTest
{
protected:
    void SetUp() override
    {
        FServiceDoubles::Install({UTestQuestSystem::StaticClass()}, {UQuestSystemInterface::StaticClass()});
        FEngineTest::SetUp();
        Device = FAkAudioDevice::Get();
        Device->ResetForTests();
    }
    void TearDown() override
    {
        FEngineTest::TearDown();
        FServiceDoubles::Uninstall();
    }
    UTestQuestSystem* Quests() const { return Cast<UTestQuestSystem>(GameInstance()->GetSubsystem<UQuestSystemInterface>()); }
    FActorReference ReferenceTo(std::vector<AActor*> Actors) const
    {
        auto* Group = NewObject<UStageTestActorsReference>(World());
        Group->Actors.assign(Actors.begin(), Actors.end());
        FActorReference Reference;
        Reference.ReferenceType = Group;
        return Reference;
    }
    AActor* SpawnAt(const FVector& Location) const
    {
        AActor* Actor = World()->SpawnActor<AActor>();
        Actor->SetRootComponent(NewObject<USceneComponent>(Actor));
        Actor->SetActorLocation(Location);
        return Actor;
    }
    // The runtime's part: the node's controller, started and listed for the node.
    template <typename TController>
    TController* StartController(UQuestNodeWaitingBase* Node)
    {
        // Each node its own id, as the runtime keys its controllers by them.
        if (Node->GUID == 0)
        {
            Node->GUID = ++LastGuid;
        }
        auto* Controller = NewObject<TController>(World());
        Controller->Node = Node;
        Controller->Owner = Node;
        Quests()->WaitControllers.emplace_back(Node->GetRuntimeId(), Controller);
        FQuestRunContext Context{World(), GameInstance()};
        Controller->Start(Context);
        return Controller;
    }
    static std::vector<int32> Activate(UQuestNode* Node, int32 Input, EQuestActivationMode Mode = EQuestActivationMode::Normal)
    {
        FQuestRunContext Context{Node->GetWorld(), nullptr, Mode};
        FQuestNodeActivation Activation(Node, Input);
        Node->Activate(Context, nullptr, Activation);
        return {Activation.Result.begin(), Activation.Result.end()};
    }
    static std::vector<int32> Wake(UQuestNodeWaitingBase_TEMP* Node, int32 Code)
    {
        FQuestRunContext Context{Node->GetWorld(), nullptr};
        FQuestNodeActivation Activation(Node, Code);
        Node->OnWakeUp(Context, nullptr, Activation);
        return {Activation.Result.begin(), Activation.Result.end()};
    }
    AStageTestPlayerPawn* PossessPlayer() const
    {
        auto* Pawn = World()->SpawnActor<AStageTestPlayerPawn>();
        World()->GetFirstPlayerController()->Possess(Pawn);
        return Pawn;
    }
    UAkAudioEvent* InfiniteEvent() const
    {
        auto* Event = NewObject<UAkAudioEvent>(World(), nullptr, FName("Play_QuestHum"));
        Event->IsInfinite = true;
        return Event;
    }
    FAkAudioDevice* Device = nullptr;
    int64 LastGuid = 0;
};
} // namespace

QS_IMPLEMENT_CLASS(UStageTestActorsReference, "QuillstoneTests")
QS_IMPLEMENT_CLASS(AStageTestClueActor, "QuillstoneTests", [](auto& C) {
    C.template ScriptEvent<&AStageTestClueActor::EnableVFX>("EnableVFX");
    C.template ScriptEvent<&AStageTestClueActor::DisableVFX>("DisableVFX");
})
QS_IMPLEMENT_CLASS(AStageTestPlayerPawn, "QuillstoneTests", [](auto& C) { C.template Interface<IAbilitySystemInterface>(); })

TEST_F(QuestEffectSoundLightNodeTest, AManagerWithoutItsAssetFinishesAtOnceAndStopWithoutAControllerStillFiresStopped)
{
    auto* Vfx = NewObject<UQuestNodeVfxManager>(World());
    auto* Sfx = NewObject<UQuestNodeSfxManager>(World());
    const std::pair<UQuestNode*, const char*> Cases[] = {{Vfx, "No vfx specified"}, {Sfx, "No sfx specified"}};
    for (const auto& [Node, Report] : Cases)
    {
        FLogCapture Log;
        EXPECT_THAT(Activate(Node, 0), ElementsAre(0)) << Report << ": Finished, ending";
        EXPECT_TRUE(Log.Contains(Report));
        EXPECT_THAT(Activate(Node, 1), ElementsAre(1)) << Report << ": Stopped, ending";
    }
}

TEST_F(QuestEffectSoundLightNodeTest, TheParticleManagerSpawnsOnEveryActorAtItsRootWithTheMeshAndFinishesWhenTheLastEffectEnds)
{
    auto* System = NewObject<UNiagaraSystem>(World(), nullptr, FName("NS_QuestGlow"));
    auto* Mesh = NewObject<UStaticMesh>(World(), nullptr, FName("SM_Relic"));
    AActor* Placed = SpawnAt(FVector(100, 20, 0));
    AActor* Rootless = World()->SpawnActor<AActor>();
    auto* Node = NewObject<UQuestNodeVfxManager>(World());
    Node->VfxToPlay = TSoftObjectPtr<UNiagaraSystem>(System);
    Node->ParameterMesh = TSoftObjectPtr<UStaticMesh>(Mesh);
    Node->ActorRef = ReferenceTo({Placed, Rootless});
    EXPECT_THAT(Activate(Node, 0), ElementsAre(-1)) << "waits; the runtime made no controller";
    auto* Controller = StartController<UQuestNodeVfxManager_Controller>(Node);
    EXPECT_TRUE(Quests()->WakeUps.empty()) << "the load completes on a later frame";
    Loop.TickFrames(2);
    ASSERT_THAT(Quests()->WakeUps, ElementsAre(UQuestNodeVfxManager::WakeLoaded));
    EXPECT_THAT(Wake(Node, UQuestNodeVfxManager::WakeLoaded), ElementsAre(-1)) << "waits for its effects";

    ASSERT_EQ(Controller->VfxInstances.size(), 2u);
    const FVector Expected[] = {FVector(100, 20, 0), FVector()};
    for (size_t Index = 0; Index < 2; ++Index)
    {
        UNiagaraComponent* Effect = Controller->VfxInstances[Index].Get();
        ASSERT_NE(Effect, nullptr);
        const FNiagaraSpawnRecord* Spawn = Effect->GetSpawnRecord();
        EXPECT_EQ(Spawn->System, System);
        EXPECT_FALSE(Spawn->bAttached);
        EXPECT_TRUE(Spawn->Location.Equals(Expected[Index])) << Index;
        EXPECT_FALSE(Spawn->bAutoDestroy);
        EXPECT_FALSE(Spawn->bAutoActivate);
        EXPECT_EQ(Spawn->PoolingMethod, ENCPoolMethod::None);
        EXPECT_TRUE(Spawn->bPreCullCheck);
        EXPECT_EQ(Effect->GetResetCount(), 1) << "activated with reset";
        const auto* Interface = Cast<UNiagaraDataInterfaceStaticMesh>(Effect->GetObjectParameter(FName("User.SMToDis")));
        ASSERT_NE(Interface, nullptr);
        EXPECT_EQ(Interface->SourceMode, ENDIStaticMesh_SourceMode::DefaultMeshOnly);
        EXPECT_EQ(Interface->DefaultMesh, Mesh);
    }
    UNiagaraComponent* First = Controller->VfxInstances[0].Get();
    UNiagaraComponent* Second = Controller->VfxInstances[1].Get();
    Second->Complete();
    EXPECT_EQ(Quests()->WakeUps.size(), 1u) << "one effect still plays";
    First->Complete();
    EXPECT_THAT(Quests()->WakeUps, ElementsAre(UQuestNodeVfxManager::WakeLoaded, UQuestNodeVfxManager::WakeAllEnded));
    EXPECT_TRUE(First->IsBeingDestroyed() && Second->IsBeingDestroyed()) << "nothing keeps an unpooled effect alive";
    EXPECT_THAT(Wake(Node, UQuestNodeVfxManager::WakeAllEnded), ElementsAre(0)) << "Finished, ending";
}

TEST_F(QuestEffectSoundLightNodeTest, StopLetsTheParticlesOfAWornOutEffectLiveOnAndCutsAnImmediateOne)
{
    auto* System = NewObject<UNiagaraSystem>(World(), nullptr, FName("NS_QuestSmoke"));
    for (const EVfxStopMode Mode : {EVfxStopMode::UntilWornOut, EVfxStopMode::Immediately})
    {
        auto* Node = NewObject<UQuestNodeVfxManager>(World());
        Node->VfxToPlay = TSoftObjectPtr<UNiagaraSystem>(System);
        Node->ActorRef = ReferenceTo({SpawnAt(FVector())});
        Node->StopMode = Mode;
        Quests()->WakeUps.clear();
        auto* Controller = StartController<UQuestNodeVfxManager_Controller>(Node);
        Loop.TickFrames(2);
        Wake(Node, UQuestNodeVfxManager::WakeLoaded);
        ASSERT_EQ(Controller->VfxInstances.size(), 1u);
        UNiagaraComponent* Effect = Controller->VfxInstances[0].Get();
        EXPECT_THAT(Activate(Node, 1), ElementsAre(1)) << "Stopped, ending";
        EXPECT_TRUE(Controller->VfxInstances.empty());
        const bool bWornOut = Mode == EVfxStopMode::UntilWornOut;
        EXPECT_FALSE(Effect->IsActive());
        EXPECT_EQ(Effect->HasLiveParticles(), bWornOut);
        EXPECT_EQ(Effect->IsBeingDestroyed(), !bWornOut);
        Effect->Complete();
        EXPECT_TRUE(Effect->IsBeingDestroyed()) << "gone once its last particle died";
        EXPECT_THAT(Quests()->WakeUps, ElementsAre(UQuestNodeVfxManager::WakeLoaded)) << "a removed effect wakes nothing";
    }
}

TEST_F(QuestEffectSoundLightNodeTest, AnAssetThatDoesNotLoadOrHasNoActorLeavesTheManagerWaiting)
{
    auto* Vfx = NewObject<UQuestNodeVfxManager>(World());
    Vfx->VfxToPlay = TSoftObjectPtr<UNiagaraSystem>(FSoftObjectPath("/Game/FX/NS_Missing.NS_Missing"));
    auto* Sfx = NewObject<UQuestNodeSfxManager>(World());
    Sfx->SfxToPlay = TSoftObjectPtr<UAkAudioEvent>(FSoftObjectPath("/Game/Audio/Play_Missing.Play_Missing"));
    {
        FLogCapture Log;
        StartController<UQuestNodeVfxManager_Controller>(Vfx);
        StartController<UQuestNodeSfxManager_Controller>(Sfx);
        Loop.TickFrames(2);
        EXPECT_EQ(Log.Count("Cannot load vfx"), 2) << "the sound manager reports the same text";
        EXPECT_TRUE(Quests()->WakeUps.empty());
    }
    auto* Nobody = NewObject<UQuestNodeVfxManager>(World());
    Nobody->VfxToPlay = TSoftObjectPtr<UNiagaraSystem>(NewObject<UNiagaraSystem>(World(), nullptr, FName("NS_Lonely")));
    Nobody->ActorRef = ReferenceTo({});
    StartController<UQuestNodeVfxManager_Controller>(Nobody);
    Loop.TickFrames(2);
    FLogCapture Log;
    EXPECT_THAT(Wake(Nobody, UQuestNodeVfxManager::WakeLoaded), ElementsAre(-1));
    EXPECT_TRUE(Log.Contains("No Actor found!"));
}

TEST_F(QuestEffectSoundLightNodeTest, SoundStopFadesEverySoundOutKeepsTheNodeAndFinishesOnceBothEnded)
{
    Device->SetCallLogEnabled(true);
    auto* Node = NewObject<UQuestNodeSfxManager>(World());
    Node->SfxToPlay = TSoftObjectPtr<UAkAudioEvent>(InfiniteEvent());
    Node->ActorRef = ReferenceTo({SpawnAt(FVector(10, 0, 0)), SpawnAt(FVector(20, 0, 0))});
    Node->StopInterval = 2.0f;
    Node->bStopWhenAttachedToDestroyed = false;
    auto* Controller = StartController<UQuestNodeSfxManager_Controller>(Node);
    Loop.TickFrames(2);
    ASSERT_THAT(Quests()->WakeUps, ElementsAre(UQuestNodeSfxManager::WakeLoaded));
    EXPECT_THAT(Wake(Node, UQuestNodeSfxManager::WakeLoaded), ElementsAre(-1));
    ASSERT_EQ(Controller->SfxInstances.size(), 2u);
    for (const FQuestSfxInstance& Instance : Controller->SfxInstances)
    {
        const FAkAudioDevice::FPost* Post = Device->FindPost(Instance.PlayingId);
        ASSERT_NE(Post, nullptr);
        EXPECT_EQ(Post->CallbackMask, uint32(AK_EndOfEvent));
        ASSERT_TRUE(Post->Component.IsValid());
        EXPECT_FALSE(Post->Component->StopWhenOwnerDestroyed);
        EXPECT_EQ(Post->Component->GetOwner(), Instance.Actor.Get());
    }

    EXPECT_THAT(Activate(Node, 1), ElementsAre(1, -1)) << "Stopped, staying for the fades";
    Loop.TickFrames(3);
    std::vector<float> Transitions;
    for (const FAkAudioDevice::FCall& Call : Device->GetCallLog())
    {
        if (Call.Kind == EAkCall::ExecuteActionOnPlayingID && Call.ID == uint32(AkActionOnEventType::Stop))
        {
            Transitions.push_back(Call.Value);
        }
    }
    EXPECT_THAT(Transitions, ElementsAre(2000.0f, 2000.0f, 0.0f, 0.0f)) << "two fades, then each ended sound stopped at once";
    EXPECT_TRUE(Controller->SfxInstances.empty());
    EXPECT_THAT(Quests()->WakeUps, ElementsAre(UQuestNodeSfxManager::WakeLoaded, UQuestNodeSfxManager::WakeAllEnded));
    EXPECT_THAT(Wake(Node, UQuestNodeSfxManager::WakeAllEnded), ElementsAre(0)) << "Finished, ending";
    EXPECT_THAT(Activate(Node, 1), ElementsAre(1)) << "with no sound left Stop ends the node";
}

TEST_F(QuestEffectSoundLightNodeTest, TheSoundClueEnablesEveryActorNowAndLaterAndDisablesThemEndingWithoutOutput)
{
    auto* First = World()->SpawnActor<AStageTestClueActor>();
    auto* Later = World()->SpawnActor<AStageTestClueActor>();
    auto* Node = NewObject<UQuestNodeManageFocusableSoundClue>(World());
    auto* Group = NewObject<UStageTestActorsReference>(World());
    Group->Actors = {First};
    Node->ActorRef.ReferenceType = Group;
    StartController<UQuestNodeManageFocusableSoundClue_Controller>(Node);
    EXPECT_THAT(Activate(Node, 0), ElementsAre(0, -1)) << "Out, staying";
    EXPECT_THAT(Activate(Node, 0, EQuestActivationMode::Restore), ElementsAre(-1)) << "no Out when restored";
    EXPECT_THAT(First->Calls, ElementsAre("EnableVFX")) << "the controller watches once";
    Group->Actors.push_back(Later);
    EXPECT_THAT(Activate(Node, 1), ElementsAre(2147483647)) << "ends through no output";
    EXPECT_THAT(First->Calls, ElementsAre("EnableVFX", "DisableVFX"));
    EXPECT_THAT(Later->Calls, ElementsAre("DisableVFX"));
}

TEST_F(QuestEffectSoundLightNodeTest, PostProcessCountsItsTagSoTwoInsAndOneStopLeaveItPresent)
{
    const FGameplayTag Tag = UGameplayTagsManager::Get().AddTag("Test.PostProcess.Haze", "", EGameplayTagSourceType::DataTable, FName("StageTests"));
    auto* Node = NewObject<UQuestNodePostProcess>(World());
    Node->EffectTag = Tag;
    EXPECT_THAT(Activate(Node, 1), ElementsAre(0)) << "without a player: Out";
    AStageTestPlayerPawn* Player = PossessPlayer();
    EXPECT_THAT(Activate(Node, 0), ElementsAre(0));
    EXPECT_THAT(Activate(Node, 0), ElementsAre(0));
    EXPECT_THAT(Activate(Node, 1), ElementsAre(1)) << "Stopped";
    EXPECT_EQ(Player->Abilities->GetTagCount(Tag), 1);
    Activate(Node, 1);
    EXPECT_EQ(Player->Abilities->GetTagCount(Tag), 0);
}

TEST_F(QuestEffectSoundLightNodeTest, ApplyEffectFiresOutFirstAndTheEffectTypesWithoutAClassChangeNothing)
{
    auto* Node = NewObject<UQuestNodeApplyEffect>(World());
    const std::pair<EEffectType, bool> Rows[] = {{EEffectType::SetVampireTraversalForDemo, false},
                                                 {EEffectType::SetVampireTraversalForQ001, true},
                                                 {EEffectType::SetVampireTraversalForQ104, true},
                                                 {EEffectType::SetActiveAbilitiesForDemo, false},
                                                 {EEffectType::StoryPoison, true}};
    for (const auto& [Type, bHasClass] : Rows)
    {
        EXPECT_EQ(!Node->GetEffectClassPath(Type).empty(), bHasClass) << int32(Type);
    }
    EXPECT_EQ(Node->GetEffectClassPath(EEffectType::SetVampireTraversalForQ001),
              "/Game/_Quillstone/Player/Abilities/AntiGrav/Debug/GE_SetVampireTraversalForQ001_TEMP.GE_SetVampireTraversalForQ001_TEMP_C");
    PossessPlayer();
    for (const bool bRemove : {false, true})
    {
        Node->Remove = bRemove;
        EXPECT_THAT(Activate(Node, 0), ElementsAre(0)) << "an empty path: Out and nothing else";
    }
}

TEST_F(QuestEffectSoundLightNodeTest, LightsGoThroughTheWorldStateAndASlowdownOfExactlyOneTakesTheNodesRequestBack)
{
    AActor* Lamp = SpawnAt(FVector());
    auto* Light = NewObject<UQuestNodeManageLight>(World());
    Light->Lights = {TSoftObjectPtr<AActor>(Lamp)};
    Light->bShow = false;
    EXPECT_THAT(Activate(Light, 0), ElementsAre(0));
    EXPECT_FALSE(Lamp->GetRootComponent()->IsVisible()) << "the world state hides a loaded light at once";

    auto* Slowdown = NewObject<UQuestNodeSetSlowdown>(World());
    Slowdown->TargetTimeDilation = 0.25f;
    Slowdown->SmoothDuration = 0.5f;
    auto* SlowMotion = World()->GetSubsystem<USlowMotionSubsystem>();
    ASSERT_NE(SlowMotion, nullptr);
    EXPECT_THAT(Activate(Slowdown, 0), ElementsAre(0));
    ASSERT_EQ(SlowMotion->GetActiveSlowdowns().size(), 1u);
    EXPECT_EQ(SlowMotion->GetActiveSlowdowns()[0].first, Slowdown);
    EXPECT_FLOAT_EQ(SlowMotion->GetActiveSlowdowns()[0].second.TargetTimeDilation, 0.25f);
    Slowdown->TargetTimeDilation = 1.0f;
    EXPECT_THAT(Activate(Slowdown, 0), ElementsAre(0));
    EXPECT_TRUE(SlowMotion->GetActiveSlowdowns().empty());
}

// --- the notices and the camera fade ---

namespace
{
class QuestNoticeNodeTest : public QuestEffectSoundLightNodeTest
{
protected:
    void SetUp() override
    {
        FServiceDoubles::Install({UTestQuestSystem::StaticClass(), UTestQuestMiddleman::StaticClass()},
                                 {UQuestSystemInterface::StaticClass(), UQuestMiddlemanSystemInterface::StaticClass()});
        FEngineTest::SetUp();
        Device = FAkAudioDevice::Get();
    }
    UTestQuestMiddleman* Middleman() const { return Cast<UTestQuestMiddleman>(GameInstance()->GetSubsystem<UQuestMiddlemanSystemInterface>()); }
};
} // namespace

TEST_F(QuestNoticeNodeTest, TheTriggerNoticeOnlyEverRaisesItsFactAndHideZeroesItEachChangeRecomputingTheNotice)
{
    auto* Node = NewObject<UQuestNodeShowTriggerNotice>(World());
    UFactsDB* Facts = Quests()->GetFactsDB();
    struct FStep
    {
        int32 Input;
        EQuestTimeProgressionType Type;
        int32 Fact;
        int32 Updates;
    };
    const FStep Steps[] = {
        {0, EQuestTimeProgressionType::Large, int32(EQuestTimeProgressionType::Large), 1},
        {0, EQuestTimeProgressionType::Small, int32(EQuestTimeProgressionType::Large), 1},
        {1, EQuestTimeProgressionType::Small, 0, 2},
        {1, EQuestTimeProgressionType::Small, 0, 2},
    };
    for (const FStep& Step : Steps)
    {
        Node->TimeProgressionType = Step.Type;
        EXPECT_THAT(Activate(Node, Step.Input), ElementsAre(Step.Input)) << "Shown or Hidden, ending";
        EXPECT_EQ(Facts->FactGetInt(TAG_System_ManualTriggerNotice), Step.Fact);
        EXPECT_EQ(Middleman()->TriggerNoticeUpdates, Step.Updates);
    }
}

TEST_F(QuestNoticeNodeTest, TheCameraFadeFinishesOnItsOwnTimerAndAFadeOfNoTimeEndsAtOnce)
{
    auto* Node = NewObject<UQuestNodeFadeCamera>(World());
    Node->FadeDirection = ECameraFadeDirection::Hide;
    Node->Duration = 0.0f;
    EXPECT_THAT(Activate(Node, 0), ElementsAre(0, 1)) << "Out and Finished";
    EXPECT_THAT(Activate(Node, 0, EQuestActivationMode::Restore), ElementsAre(1)) << "only Finished when restored";
    EXPECT_TRUE(Node->LocksSaving());

    Node->Duration = 0.5f;
    auto* Controller = StartController<UQuestNodeFadeCamera_Controller>(Node);
    EXPECT_THAT(Activate(Node, 0), ElementsAre(0, -1)) << "Out, waiting";
    Loop.TickSeconds(0.3);
    EXPECT_TRUE(Quests()->WakeUps.empty());
    Loop.TickSeconds(0.3);
    EXPECT_THAT(Quests()->WakeUps, ElementsAre(UQuestNodeFadeCamera::WakeFinished)) << "without a front end all the same";
    EXPECT_THAT(Wake(Node, UQuestNodeFadeCamera::WakeFinished), ElementsAre(1));

    FQuestRunContext Context{World(), GameInstance()};
    Controller->Start(Context);
    Controller->Stop(Context);
    Loop.TickSeconds(1.0);
    EXPECT_EQ(Quests()->WakeUps.size(), 1u) << "a stopped fade wakes nothing";
}

TEST_F(QuestNoticeNodeTest, TheTextBoxAndTheNextPhaseVideoSkipFireOut)
{
    auto* TextBox = NewObject<UQuestNodeDisplayTextBox>(World());
    EXPECT_THAT(Activate(TextBox, 0), ElementsAre(0));
    EXPECT_TRUE(TextBox->LocksSaving());
    EXPECT_THAT(Activate(NewObject<UQuestNodeSkipVideoNextPhaseTransition>(World()), 0), ElementsAre(0));
}

// --- the game clock, the real-time countdown and the weather ---

// The clock's own rules (whole segments, a change of day phase waiting for its transition, forward only) are its
// tests'; here the nodes hand it their spans and times of day.
TEST_F(QuestEffectSoundLightNodeTest, TheGameTimeNodesMoveTheClockForwardByASpanAndTowardATimeOfDay)
{
    auto* Clock = GameInstance()->GetSubsystem<UTimeSystemInterface>();
    ASSERT_NE(Clock, nullptr);
    auto* Add = NewObject<UQuestNodeAddGameTime>(World());
    Add->DayTime = FDayTime{1, 30, 0};
    int64 Before = Clock->GetCurrentTime();
    EXPECT_THAT(Activate(Add, 0), ElementsAre(0));
    EXPECT_GT(Clock->GetCurrentTime(), Before);
    auto* Set = NewObject<UQuestNodeSetGameTime>(World());
    Set->DayTime = FDayTime{0, 30, 0};
    Before = Clock->GetCurrentTime();
    EXPECT_THAT(Activate(Set, 0), ElementsAre(0));
    EXPECT_GE(Clock->GetCurrentTime(), Before) << "a time of day already passed today is tomorrow's, never back";
}

TEST_F(QuestEffectSoundLightNodeTest, AJumpOfASizeTheSettingsDoNotListFiresOutAndFinishedAndALoadOnlyFinished)
{
    auto* Node = NewObject<UQuestNodeAddGameTimeByType>(World());
    Node->QuestTimeProgressionType = EQuestTimeProgressionType::None;
    EXPECT_THAT(Activate(Node, 0), ElementsAre(0, 1));
    EXPECT_THAT(Activate(Node, 0, EQuestActivationMode::Restore), ElementsAre(1));
    EXPECT_THAT(Wake(Node, UQuestNodeAddGameTimeByType::WakeFinished), ElementsAre(1));
}

TEST_F(QuestEffectSoundLightNodeTest, ASimpleTimerStartsOneCountdownUnderTheNodesKeyAndRefusesATimeOfZero)
{
    Quests()->BecomeReady();
    auto* Timers = GameInstance()->GetSubsystem<URealTimeSystemInterface>();
    ASSERT_NE(Timers, nullptr);
    auto* Node = NewObject<UQuestNodeSimpleTimer>(World());
    Node->TotalTime = 0.0f;
    {
        FLogCapture Log;
        EXPECT_THAT(Activate(Node, 0), ElementsAre(-1)) << "keeps waiting";
        EXPECT_TRUE(Log.Contains("Timer settings invalid."));
        EXPECT_FALSE(Timers->HasRegisterElapsedTimeCallback(Node->GetTimerKey()));
    }
    Node->TotalTime = 0.5f;
    auto* First = StartController<UQuestNodeSimpleTimer_Controller>(Node);
    Loop.TickSeconds(0.25);
    StartController<UQuestNodeSimpleTimer_Controller>(Node);
    EXPECT_EQ(First->TimerId, Node->GetTimerKey());
    EXPECT_TRUE(Timers->HasRegisterElapsedTimeCallback(Node->GetTimerKey()));
    Loop.TickSeconds(0.35);
    EXPECT_THAT(Quests()->WakeUps, ElementsAre(UQuestNodeSimpleTimer::WakeCompleted)) << "one countdown, not restarted by the second start";
    EXPECT_THAT(Wake(Node, UQuestNodeSimpleTimer::WakeCompleted), ElementsAre(0)) << "Completed";
}

TEST_F(QuestEffectSoundLightNodeTest, TheWeatherRequestIsFlaggedAsAQuestsAndTheSnowLineGoesToTheWorldState)
{
    auto* WorldState = GameInstance()->GetSubsystem<UWorldStateSystemInterface>();
    ASSERT_NE(WorldState, nullptr);
    auto* Preset = NewObject<UObject>(World(), nullptr, FName("WP_Storm"));
    auto* Weather = NewObject<UQuestNodeChangeWeather>(World());
    Weather->WeatherPreset = Preset;
    Weather->FogMinHeight = 100.0f;
    Weather->FogTargetHeight = 400.0f;
    EXPECT_THAT(Activate(Weather, 0), ElementsAre(0));
    EXPECT_EQ(WorldState->GetWeatherPreset(), Preset);
    EXPECT_TRUE(WorldState->WasWeatherSetFromQuestNode());
    EXPECT_FLOAT_EQ(WorldState->GetFogMinHeight(), 100.0f);
    EXPECT_FLOAT_EQ(WorldState->GetFogTargetHeight(), 400.0f);
    EXPECT_THAT(Activate(NewObject<UQuestNodeChangeSnowMinLevel>(World()), 0), ElementsAre(0));
}

TEST_F(QuestEffectSoundLightNodeTest, TheMainGoalsDeadlineMovesByItsDaysAndTheHUDShowsTheChosenPartOfTheTime)
{
    auto* Clock = GameInstance()->GetSubsystem<UTimeSystemInterface>();
    auto* Days = NewObject<UQuestNodeAddDaysToMainGoal>(World());
    Days->AddDays = 3;
    const int32 Before = Clock->GetMainGoalOffset();
    EXPECT_THAT(Activate(Days, 0), ElementsAre(0));
    EXPECT_EQ(Clock->GetMainGoalOffset(), Before + 3);

    auto* Hud = World()->GetSubsystem<UHUDManagerSubsystem>();
    ASSERT_NE(Hud, nullptr);
    auto* Display = NewObject<UQuestNodeSetTimeDisplayOption>(World());
    Display->NewTimeDisplayOption = ETimeDisplayOption::TimeOnly;
    EXPECT_THAT(Activate(Display, 0), ElementsAre(0));
    EXPECT_EQ(Hud->GetTimeDisplayOption(), ETimeDisplayOption::TimeOnly);
}

TEST_F(QuestEffectSoundLightNodeTest, LockingTheWorldTakesTheRegionsIndexByTagAndUnlockingSets255)
{
    auto* Regions = World()->GetSubsystem<URegionsSubsystem>();
    ASSERT_NE(Regions, nullptr);
    const FGameplayTag Tag = UGameplayTagsManager::Get().AddTag("Test.Region.Nowhere", "", EGameplayTagSourceType::DataTable, FName("StageTests"));
    auto* Lock = NewObject<ULockWorldToRegionQuestNode>(World());
    Lock->Region = Tag;
    Regions->SetLockedRegionIndex(3);
    EXPECT_THAT(Activate(Lock, 0), ElementsAre(0));
    EXPECT_EQ(uint8(Regions->GetLockedRegionIndex()), Regions->GetRegionIndexByTag(Tag));
    Regions->SetLockedRegionIndex(3);
    EXPECT_THAT(Activate(NewObject<UUnlockWorldFromRegionQuestNode>(World()), 0), ElementsAre(0));
    EXPECT_EQ(uint8(Regions->GetLockedRegionIndex()), 255);
}

TEST_F(QuestEffectSoundLightNodeTest, AStreamingSourceStandsAtItsTargetUntilRemovedAndANodeWithoutATargetEndsThroughOut)
{
    auto* WorldState = GameInstance()->GetSubsystem<UWorldStateSystemInterface>();
    // The quest runtime's start of play, which its double leaves out.
    WorldState->OnBeginPlay();
    auto* Create = NewObject<UQuestNodeCreateStreamingSource>(World());
    {
        FLogCapture Log;
        EXPECT_THAT(Activate(Create, 0), ElementsAre(0)) << "Out, ending: nothing would ever stream in";
        EXPECT_TRUE(Log.Contains("| No target actor selected"));
    }
    AActor* Target = SpawnAt(FVector(5000, 0, 0));
    Create->TargetRef = ReferenceTo({Target});
    EXPECT_THAT(Activate(Create, 0), ElementsAre(0)) << "Success unconnected: Out, ending";
    EXPECT_TRUE(Create->Location.Equals(FVector(5000, 0, 0)));
    auto* Controller = StartController<UQuestNodeCreateStreamingSource_Controller>(Create);
    ASSERT_TRUE(Controller->StreamingActorGuid.IsValid());
    EXPECT_EQ(WorldState->GetStreamingStatusNear(Target->GetActorLocation()).SourceGuid, Controller->StreamingActorGuid);

    auto* Destroy = NewObject<UQuestNodeDestroyStreamingSources>(World());
    Destroy->TargetRef = ReferenceTo({Target});
    EXPECT_THAT(Activate(Destroy, 0), ElementsAre(0));
    EXPECT_FALSE(WorldState->GetStreamingStatusNear(Target->GetActorLocation()).SourceGuid.IsValid());
    {
        FLogCapture Log;
        Activate(Destroy, 0);
        EXPECT_TRUE(Log.Contains("| No Streaming Actor found at given location"));
    }
    const FGuid Other = WorldState->CreateStreamingSource(FVector(-3000, 0, 0));
    ASSERT_TRUE(Other.IsValid());
    Destroy->TargetRef = FActorReference{};
    EXPECT_THAT(Activate(Destroy, 0), ElementsAre(0)) << "no target: every quest streaming source goes";
    EXPECT_FALSE(WorldState->GetStreamingStatusNear(FVector(-3000, 0, 0)).SourceGuid.IsValid());
    WorldState->OnEndPlay();
}
