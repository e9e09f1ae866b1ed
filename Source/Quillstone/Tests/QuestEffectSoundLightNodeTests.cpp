// The quest nodes that set the stage: particle effects and sounds on the actors of a reference, sound-clue visuals,
// post-process tags and gameplay effects on the player, lights and slow motion. The quest runtime's double makes no
// controllers, so each test hands the node its controller as the runtime would and reads the node's wake-ups. The
// nodes that show something and wait (videos, inspections, readables, title cards) run over a runtime double that
// makes their controllers, the real front end, video player, title card and glossary, and recording doubles of the
// fade overlay, the investigated object and the block service.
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
#include "Quest/QuestNodeDisplayHUDSubtitle.h"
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
#include "Cinematic/CinematicSubsystem.h"
#include "Content/MediaSource.h"
#include "Core/ConsoleManager.h"
#include "Framework/LocalPlayer.h"
#include "Glossary/GlossarySubsystem.h"
#include "Glossary/ReadableDataAsset.h"
#include "Investigation/InvestigationComponent.h"
#include "PostProcessSubsystem.h"
#include "OpenWorld/OpenWorldJournalInterface.h"
#include "OpenWorldContent.h"
#include "Quest/QuestNodeAddGameTimeWithInterpolation.h"
#include "Quest/QuestNodeChangeOpenWorldMappinState.h"
#include "Quest/QuestNodeEnableTimeSkip.h"
#include "AudioMusicSubsystem.h"
#include "Audio/AkGameplayStatics.h"
#include "Quest/QuestNodeAudioBranchCompareMusicMacroState.h"
#include "Quest/QuestNodeAudioBranchComparePeekExplicitMusicState.h"
#include "Quest/QuestNodeAudioBranchContainsExplicitState.h"
#include "Quest/QuestNodeAudioPopMusicState.h"
#include "Quest/QuestNodeAudioPushMusicState.h"
#include "Quest/QuestNodeAudioReplaceExplicitMusicState.h"
#include "Quest/QuestNodeBlockXp.h"
#include "Quest/QuestNodeHUDProgressBarManager.h"
#include "Quest/QuestNodePostAkEvents.h"
#include "Quest/QuestNodeSetAkRTPCValues.h"
#include "Quest/QuestNodeSetAkState.h"
#include "Quest/QuestNodeSetAkSwitches.h"
#include "Subsystem/OstraAudioPersistencySubsystem.h"
#include "Subsystems/CombatSubsystem.h"
#include "Quest/Conditions/QuestConditionGameHUBType.h"
#include "Quest/Conditions/QuestConditionReadableType.h"
#include "UISystem/HUBManagerSubystem.h"
#include "UISystem/VantrelHUBSettings.h"
#include "UISystem/Widgets/QSHUBWidgetBase.h"
#include "UI/CommonUI/CommonActivatableWidgetSwitcher.h"
#include "Content/DataTable.h"
#include "Quest/QuestNodeActiveAbilitiesPanelManager.h"
#include "Quest/QuestNodeHUBManager.h"
#include "Quest/QuestNodeVampireAbilitiesManager.h"
#include "Subsystems/CharacterDevelopmentSubsystem.h"
#include "VantrelCharacterDevelopmentSettings.h"
#include "VantrelEffectTags.h"
#include "MappinSystemInterface.h"
#include "Quest.h"
#include "Quest/QuestNodeEnableMappin.h"
#include "Quest/QuestNodeEnableQuestStartMappin.h"
#include "Quest/QuestNodeSetRegionEnteredNotificationsBlocked.h"
#include "UISystem/Notifications/NotificationSubsystem.h"
#include "Quest/QuestNodeInspectObject.h"
#include "Quest/QuestNodeManageLayer.h"
#include "Quest/QuestNodeManagePopulationArea.h"
#include "Quest/QuestNodeSetGameTimeWithInterpolation.h"
#include "Quest/QuestNodePlayVideo.h"
#include "Quest/QuestNodePlayVideoWithTransition.h"
#include "Quest/QuestNodeServices.h"
#include "Quest/QuestNodeShowReadable.h"
#include "Quest/QuestNodeShowTitleCard.h"
#include "Nodes/NodeBase.h"
#include "QuestBlockSystemInterface.h"
#include "QuestHelperInterface.h"
#include "QuillstoneConsoleVariables.h"
#include "UI/CommonUI/CommonActivatableWidgetStack.h"
#include "UI/Overlay.h"
#include "UI/WidgetTree.h"
#include "UISystem/UIManagerSubsystem.h"
#include "UISystem/VantrelUISettings.h"
#include "UISystem/Widgets/ActivatableVideoPlayer.h"
#include "UISystem/Widgets/FadeOverlay.h"
#include "UISystem/Widgets/TitleCardWidget.h"
#include "UISystem/Widgets/UIFrontend.h"

#include "Abilities/CharacterAbilityConfig.h"
#include "Characters/Player/PlayerConfigSettings.h"
#include "Characters/QuillstonePlayerCharacter.h"
#include "Framework/BoxComponent.h"
#include "Framework/CapsuleComponent.h"
#include "Framework/Character.h"
#include "GameSystem/ChapelSystemInterface.h"
#include "Interfaces/CharacterInterfaces.h"
#include "Quest/Conditions/QuestConditionChapelPanelType.h"
#include "Quest/Conditions/QuestConditionLootingPanelType.h"
#include "Quest/QuestNodeActivateAntigrav.h"
#include "Quest/QuestNodeCharacterDevelopmentManager.h"
#include "Subsystems/CharacterDevelopmentQuickslotSubsystem.h"
#include "Traversal/QuestTeleportPoint.h"
#include "UISystem/Widgets/QSActivatableWidget.h"
#include "VantrelAbilityTags.h"
#include "VantrelWorldSettings.h"

#include <set>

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
    // Goes through the list as it is at the moment of the call, skips actors that are gone and
    // stops when the callback answers non-zero. The answer is Resolved even for an empty list, so
    // a test can tell "resolved to nobody" from a reference that was not set.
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
    // True even without actors. A node therefore takes an empty group for a reference that was
    // set, unlike a default FActorReference, which has no reference type at all.
    bool IsValid() const override { return true; }
    // Weak, so the group does not keep its actors alive. Tests hold on to the group and add to
    // this list later, and a node that resolves its reference again sees the newcomer.
    std::vector<TWeakObjectPtr<AActor>> Actors;
};

// A reference to exactly these actors.
FActorReference StageReferenceTo(UWorld* World, const std::vector<AActor*>& Actors)
{
    auto* Group = NewObject<UStageTestActorsReference>(World);
    Group->Actors.assign(Actors.begin(), Actors.end());
    FActorReference Reference;
    Reference.ReferenceType = Group;
    return Reference;
}

// Records which of its two events were called and in what order. The events are registered by name
// in the class registration below, so a node can call them on an actor whose C++ type it does not
// know.
class AStageTestClueActor : public AActor
{
    QS_CLASS(AStageTestClueActor, AActor)
public:
    AStageTestClueActor() { SetRootComponent(CreateDefaultSubobject<USceneComponent>("Root")); }
    void EnableVFX() { Calls.push_back("EnableVFX"); }
    void DisableVFX() { Calls.push_back("DisableVFX"); }
    std::vector<FString> Calls;
};

// The smallest pawn that has an ability system. Nodes reach it through IAbilitySystemInterface,
// which is why the interface is also named in the class registration below.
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
        // Installed before the engine starts and removed after it has ended, so the game instance
        // is created with the double in the place of the real quest runtime.
        FServiceDoubles::Install({UTestQuestSystem::StaticClass()}, {UQuestSystemInterface::StaticClass()});
        FEngineTest::SetUp();
        Device = FAkAudioDevice::Get();
        // The audio device is reached through a static Get and is not made anew for a test. The
        // reset drops the posts and values that earlier tests left in it.
        Device->ResetForTests();
    }
    void TearDown() override
    {
        FEngineTest::TearDown();
        FServiceDoubles::Uninstall();
    }
    UTestQuestSystem* Quests() const { return Cast<UTestQuestSystem>(GameInstance()->GetSubsystem<UQuestSystemInterface>()); }
    FActorReference ReferenceTo(std::vector<AActor*> Actors) const { return StageReferenceTo(World(), Actors); }
    // A plain actor has no root component, and its location is kept by the root. The root has to
    // be set first, or SetActorLocation would have nothing to move.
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
            // Counts up from 1, so 0 stays free to mean "no id yet". A node that already has an id
            // keeps it, which lets a test start a second controller for the same node.
            Node->GUID = ++LastGuid;
        }
        auto* Controller = NewObject<TController>(World());
        Controller->Node = Node;
        Controller->Owner = Node;
        // Listed under the node's runtime id, which is how the node's later activations and
        // wake-ups find it. The listing comes before Start, so the controller can already be found
        // by whatever Start sets off.
        Quests()->WaitControllers.emplace_back(Node->GetRuntimeId(), Controller);
        FQuestRunContext Context{World(), GameInstance()};
        Controller->Start(Context);
        return Controller;
    }
    // Drives one activation and returns what the node wrote. Non-negative numbers are the outputs
    // fired, in order. A -1 means that the node stays and waits, and 2147483647, the largest
    // int32, that it ends through no output.
    static std::vector<int32> Activate(UQuestNode* Node, int32 Input, EQuestActivationMode Mode = EQuestActivationMode::Normal)
    {
        FQuestRunContext Context{Node->GetWorld(), nullptr, Mode};
        FQuestNodeActivation Activation(Node, Input);
        Node->Activate(Context, nullptr, Activation);
        return {Activation.Result.begin(), Activation.Result.end()};
    }
    // A wake-up uses the same activation type, but its number is the wake code instead of an input
    // index. Tests call this by hand because the double records wake-ups without delivering them.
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
    // An infinite event does not end on its own, so in a test that uses it the end of a sound has
    // to come from stopping it.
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
    // The two managers share their pin layout: input 0 starts and input 1 stops, output 0 is
    // Finished and output 1 is Stopped. One table can therefore cover both.
    const std::pair<UQuestNode*, const char*> Cases[] = {{Vfx, "No vfx specified"}, {Sfx, "No sfx specified"}};
    for (const auto& [Node, Report] : Cases)
    {
        FLogCapture Log;
        EXPECT_THAT(Activate(Node, 0), ElementsAre(0)) << Report << ": Finished, ending";
        EXPECT_TRUE(Log.Contains(Report));
        // There is no controller and nothing plays, yet Stop still fires Stopped. A quest that
        // waits on that output goes on.
        EXPECT_THAT(Activate(Node, 1), ElementsAre(1)) << Report << ": Stopped, ending";
    }
}

TEST_F(QuestEffectSoundLightNodeTest, TheParticleManagerSpawnsOnEveryActorAtItsRootWithTheMeshAndFinishesWhenTheLastEffectEnds)
{
    auto* System = NewObject<UNiagaraSystem>(World(), nullptr, FName("NS_QuestGlow"));
    auto* Mesh = NewObject<UStaticMesh>(World(), nullptr, FName("SM_Relic"));
    AActor* Placed = SpawnAt(FVector(100, 20, 0));
    // Has no root component and so no place of its own. Its effect is expected at the origin, the
    // second entry of Expected.
    AActor* Rootless = World()->SpawnActor<AActor>();
    auto* Node = NewObject<UQuestNodeVfxManager>(World());
    Node->VfxToPlay = TSoftObjectPtr<UNiagaraSystem>(System);
    Node->ParameterMesh = TSoftObjectPtr<UStaticMesh>(Mesh);
    Node->ActorRef = ReferenceTo({Placed, Rootless});
    EXPECT_THAT(Activate(Node, 0), ElementsAre(-1)) << "waits; the runtime made no controller";
    // The load belongs to the controller's Start, not to the activation above, so nothing is
    // requested until this line.
    auto* Controller = StartController<UQuestNodeVfxManager_Controller>(Node);
    EXPECT_TRUE(Quests()->WakeUps.empty()) << "the load completes on a later frame";
    Loop.TickFrames(2);
    ASSERT_THAT(Quests()->WakeUps, ElementsAre(UQuestNodeVfxManager::WakeLoaded));
    // The effects are spawned while the node handles WakeLoaded, so the controller's list is empty
    // before this call.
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
        // Spawned inactive and without auto-destroy. That leaves room to set the mesh parameter
        // before the effect is activated by hand, and the component stays until the controller has
        // seen it complete.
        EXPECT_FALSE(Spawn->bAutoActivate);
        EXPECT_EQ(Spawn->PoolingMethod, ENCPoolMethod::None);
        EXPECT_TRUE(Spawn->bPreCullCheck);
        EXPECT_EQ(Effect->GetResetCount(), 1) << "activated with reset";
        // The mesh travels inside a data interface object set as a parameter, because a particle
        // system takes a mesh that way. The source mode makes it use DefaultMesh and nothing else.
        const auto* Interface = Cast<UNiagaraDataInterfaceStaticMesh>(Effect->GetObjectParameter(FName("User.SMToDis")));
        ASSERT_NE(Interface, nullptr);
        EXPECT_EQ(Interface->SourceMode, ENDIStaticMesh_SourceMode::DefaultMeshOnly);
        EXPECT_EQ(Interface->DefaultMesh, Mesh);
    }
    UNiagaraComponent* First = Controller->VfxInstances[0].Get();
    UNiagaraComponent* Second = Controller->VfxInstances[1].Get();
    // Completed in the reverse of the spawn order, to show that the node waits for the last effect
    // to end, whichever one that is.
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
        // Both passes share the double, so the wake-ups of the first mode are dropped before the
        // second begins. The exact comparison at the end of the pass relies on it.
        Quests()->WakeUps.clear();
        auto* Controller = StartController<UQuestNodeVfxManager_Controller>(Node);
        Loop.TickFrames(2);
        Wake(Node, UQuestNodeVfxManager::WakeLoaded);
        ASSERT_EQ(Controller->VfxInstances.size(), 1u);
        UNiagaraComponent* Effect = Controller->VfxInstances[0].Get();
        EXPECT_THAT(Activate(Node, 1), ElementsAre(1)) << "Stopped, ending";
        // Stop empties the list at once in both modes. The node no longer follows the effect, even
        // when its particles live on for a while.
        EXPECT_TRUE(Controller->VfxInstances.empty());
        const bool bWornOut = Mode == EVfxStopMode::UntilWornOut;
        EXPECT_FALSE(Effect->IsActive());
        // UntilWornOut deactivates the component but leaves its particles and the component alive.
        // Immediately destroys it together with its particles.
        EXPECT_EQ(Effect->HasLiveParticles(), bWornOut);
        EXPECT_EQ(Effect->IsBeingDestroyed(), !bWornOut);
        // Ends what is left of the effect. In the UntilWornOut pass this is what finally destroys
        // the component, and in both passes it shows that an effect the controller has let go of
        // raises no WakeAllEnded.
        Effect->Complete();
        EXPECT_TRUE(Effect->IsBeingDestroyed()) << "gone once its last particle died";
        EXPECT_THAT(Quests()->WakeUps, ElementsAre(UQuestNodeVfxManager::WakeLoaded)) << "a removed effect wakes nothing";
    }
}

TEST_F(QuestEffectSoundLightNodeTest, AnAssetThatDoesNotLoadOrHasNoActorLeavesTheManagerWaiting)
{
    auto* Vfx = NewObject<UQuestNodeVfxManager>(World());
    // The pointer is set but leads to nothing. It passes the check for a missing asset, which ends
    // the node at once, and fails later in the load, which leaves the node waiting.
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
    // The effect of this node does load, and what it lacks is an actor to play on. The wake-up
    // arrives, the node reports the empty group and goes on waiting.
    Nobody->ActorRef = ReferenceTo({});
    StartController<UQuestNodeVfxManager_Controller>(Nobody);
    Loop.TickFrames(2);
    FLogCapture Log;
    EXPECT_THAT(Wake(Nobody, UQuestNodeVfxManager::WakeLoaded), ElementsAre(-1));
    EXPECT_TRUE(Log.Contains("No Actor found!"));
}

TEST_F(QuestEffectSoundLightNodeTest, SoundStopFadesEverySoundOutKeepsTheNodeAndFinishesOnceBothEnded)
{
    // Turned on before anything is posted. The stop actions checked below are read from this call
    // log.
    Device->SetCallLogEnabled(true);
    auto* Node = NewObject<UQuestNodeSfxManager>(World());
    Node->SfxToPlay = TSoftObjectPtr<UAkAudioEvent>(InfiniteEvent());
    Node->ActorRef = ReferenceTo({SpawnAt(FVector(10, 0, 0)), SpawnAt(FVector(20, 0, 0))});
    // Given in seconds here, while the device takes milliseconds, so 2.0 appears as 2000 in the
    // call log.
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
        // Asking for the end-of-event callback is how the controller learns that a sound is over.
        // Without this flag it could not tell when the last one ended.
        EXPECT_EQ(Post->CallbackMask, uint32(AK_EndOfEvent));
        ASSERT_TRUE(Post->Component.IsValid());
        // The node's bStopWhenAttachedToDestroyed has been handed on to the sound component, so
        // here a sound would outlive its actor.
        EXPECT_FALSE(Post->Component->StopWhenOwnerDestroyed);
        EXPECT_EQ(Post->Component->GetOwner(), Instance.Actor.Get());
    }

    // Stopped fires at once while the node itself stays, because the sounds still need their fade.
    // Finished follows when both have ended.
    EXPECT_THAT(Activate(Node, 1), ElementsAre(1, -1)) << "Stopped, staying for the fades";
    Loop.TickFrames(3);
    std::vector<float> Transitions;
    for (const FAkAudioDevice::FCall& Call : Device->GetCallLog())
    {
        // Narrows the log to stop actions on a single playing id and keeps their transition times,
        // which tell a fade apart from an immediate stop.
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
    // The group is kept in a variable of its own, so that the test can add an actor to the
    // reference after the node has started.
    Node->ActorRef.ReferenceType = Group;
    StartController<UQuestNodeManageFocusableSoundClue_Controller>(Node);
    EXPECT_THAT(Activate(Node, 0), ElementsAre(0, -1)) << "Out, staying";
    EXPECT_THAT(Activate(Node, 0, EQuestActivationMode::Restore), ElementsAre(-1)) << "no Out when restored";
    // One call, although the controller was started once and the node activated twice. Neither
    // activation enables the actors again.
    EXPECT_THAT(First->Calls, ElementsAre("EnableVFX")) << "the controller watches once";
    // Joins after the first actor was enabled, and no frame passes before Stop. Its record
    // therefore shows DisableVFX without an EnableVFX before it: disabling resolves the reference
    // anew instead of remembering whom it enabled.
    Group->Actors.push_back(Later);
    EXPECT_THAT(Activate(Node, 1), ElementsAre(2147483647)) << "ends through no output";
    EXPECT_THAT(First->Calls, ElementsAre("EnableVFX", "DisableVFX"));
    EXPECT_THAT(Later->Calls, ElementsAre("DisableVFX"));
}

TEST_F(QuestEffectSoundLightNodeTest, PostProcessCountsItsTagSoTwoInsAndOneStopLeaveItPresent)
{
    // The tag is added at run time, as no tag table of the game lists it. The same tag object is
    // then used for the node and for the counts below.
    const FGameplayTag Tag = UGameplayTagsManager::Get().AddTag("Test.PostProcess.Haze", "", EGameplayTagSourceType::DataTable, FName("StageTests"));
    auto* Node = NewObject<UQuestNodePostProcess>(World());
    Node->EffectTag = Tag;
    // Input 1 would normally answer with output 1. With no player to take the tag from, the node
    // goes on through Out instead.
    EXPECT_THAT(Activate(Node, 1), ElementsAre(0)) << "without a player: Out";
    AStageTestPlayerPawn* Player = PossessPlayer();
    // Each In adds one count and each Stop takes one away: 1, 2, then 1, then 0. Two quests that
    // ask for the same look can so end it independently of each other.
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
    // The flag tells whether the effect type has a class path. Types with an empty path are
    // accepted by the node but have nothing to apply.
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
    // The loop below leaves EffectType at its default and tries applying as well as removing. The
    // player is there, so a missing player is not what keeps the node from acting.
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
    // The light is a soft reference that is already loaded, so the change can be seen at once on
    // the root component.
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
    // The request is stored together with the node that made it. That key is what lets the same
    // node find and withdraw its own request later.
    ASSERT_EQ(SlowMotion->GetActiveSlowdowns().size(), 1u);
    EXPECT_EQ(SlowMotion->GetActiveSlowdowns()[0].first, Slowdown);
    EXPECT_FLOAT_EQ(SlowMotion->GetActiveSlowdowns()[0].second.TargetTimeDilation, 0.25f);
    // A dilation of exactly 1 is not kept as one more request. The entry made under this node is
    // removed, and the list is empty again.
    Slowdown->TargetTimeDilation = 1.0f;
    EXPECT_THAT(Activate(Slowdown, 0), ElementsAre(0));
    EXPECT_TRUE(SlowMotion->GetActiveSlowdowns().empty());
}

// --- the notices and the camera fade ---

namespace
{
// Needs one more double than its base. SetUp cannot call the base version, because the whole set
// of doubles has to be installed before the engine starts, so it repeats the steps and goes
// straight to FEngineTest::SetUp. TearDown is inherited.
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
    // The rows run in order and share one fact. Large raises it and causes one update. Small is
    // lower, so fact and count stay. Hide sets 0 and causes the second update, and hiding again
    // changes nothing and causes none.
    const FStep Steps[] = {
        {0, EQuestTimeProgressionType::Large, int32(EQuestTimeProgressionType::Large), 1},
        {0, EQuestTimeProgressionType::Small, int32(EQuestTimeProgressionType::Large), 1},
        {1, EQuestTimeProgressionType::Small, 0, 2},
        {1, EQuestTimeProgressionType::Small, 0, 2},
    };
    for (const FStep& Step : Steps)
    {
        Node->TimeProgressionType = Step.Type;
        // Input and output share their index in this node: 0 shows and answers Shown, 1 hides and
        // answers Hidden.
        EXPECT_THAT(Activate(Node, Step.Input), ElementsAre(Step.Input)) << "Shown or Hidden, ending";
        EXPECT_EQ(Facts->FactGetInt(TAG_System_ManualTriggerNotice), Step.Fact);
        EXPECT_EQ(Middleman()->TriggerNoticeUpdates, Step.Updates);
    }
}

TEST_F(QuestNoticeNodeTest, TheCameraFadeFinishesOnItsOwnTimerAndAFadeOfNoTimeEndsAtOnce)
{
    auto* Node = NewObject<UQuestNodeFadeCamera>(World());
    Node->FadeDirection = ECameraFadeDirection::Hide;
    // With no time to wait, no controller is needed and both outputs come from the one activation.
    // A restored node leaves out the Out it had already fired.
    Node->Duration = 0.0f;
    EXPECT_THAT(Activate(Node, 0), ElementsAre(0, 1)) << "Out and Finished";
    EXPECT_THAT(Activate(Node, 0, EQuestActivationMode::Restore), ElementsAre(1)) << "only Finished when restored";
    EXPECT_TRUE(Node->LocksSaving());

    Node->Duration = 0.5f;
    // The timer runs from this Start and not from the activation below. After 0.3 seconds the fade
    // of 0.5 is still running, after 0.6 it is over.
    auto* Controller = StartController<UQuestNodeFadeCamera_Controller>(Node);
    EXPECT_THAT(Activate(Node, 0), ElementsAre(0, -1)) << "Out, waiting";
    Loop.TickSeconds(0.3);
    EXPECT_TRUE(Quests()->WakeUps.empty());
    Loop.TickSeconds(0.3);
    EXPECT_THAT(Quests()->WakeUps, ElementsAre(UQuestNodeFadeCamera::WakeFinished)) << "without a front end all the same";
    EXPECT_THAT(Wake(Node, UQuestNodeFadeCamera::WakeFinished), ElementsAre(1));

    FQuestRunContext Context{World(), GameInstance()};
    // The same controller is started a second time and stopped before its half second is up. The
    // following second would be long enough for a forgotten timer to fire.
    Controller->Start(Context);
    Controller->Stop(Context);
    Loop.TickSeconds(1.0);
    EXPECT_EQ(Quests()->WakeUps.size(), 1u) << "a stopped fade wakes nothing";
}

TEST_F(QuestNoticeNodeTest, TheTextBoxAndTheNextPhaseVideoSkipFireOut)
{
    // No front end is set up in this fixture, so the text box has nothing to be shown on and the
    // node goes on at once.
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
    // Strictly greater, because a span is added whatever the time is. The exact amount is left
    // open, as the clock moves by whole segments.
    EXPECT_GT(Clock->GetCurrentTime(), Before);
    auto* Set = NewObject<UQuestNodeSetGameTime>(World());
    Set->DayTime = FDayTime{0, 30, 0};
    Before = Clock->GetCurrentTime();
    EXPECT_THAT(Activate(Set, 0), ElementsAre(0));
    // Greater or equal, because the asked time of day may lie in the segment the clock is already
    // in, in which case it does not move.
    EXPECT_GE(Clock->GetCurrentTime(), Before) << "a time of day already passed today is tomorrow's, never back";
}

TEST_F(QuestEffectSoundLightNodeTest, AJumpOfASizeTheSettingsDoNotListFiresOutAndFinishedAndALoadOnlyFinished)
{
    auto* Node = NewObject<UQuestNodeAddGameTimeByType>(World());
    // The settings have no jump of this size, so there is no time to add and nothing to wait for.
    // Both outputs come from one activation, and a restored node gives Finished alone.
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
        // The refused time leaves no countdown behind under the node's key, so the valid start
        // below finds the key free.
        EXPECT_FALSE(Timers->HasRegisterElapsedTimeCallback(Node->GetTimerKey()));
    }
    Node->TotalTime = 0.5f;
    auto* First = StartController<UQuestNodeSimpleTimer_Controller>(Node);
    Loop.TickSeconds(0.25);
    // The second start comes 0.25 seconds into a countdown of 0.5. By the check below 0.6 seconds
    // have passed since the first start and 0.35 since this one. The wake-up has already come, so
    // the first countdown ran on and was not begun again.
    StartController<UQuestNodeSimpleTimer_Controller>(Node);
    // The controller's timer id is the key of the node and not one of its own. That is why a
    // second controller for the node meets the running countdown.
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
    // A bare object serves as the preset, since the test compares nothing but the pointer that
    // reaches the world state.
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
    // The offset is compared with its value before the activation, so the test does not depend on
    // where the game starts it.
    const int32 Before = Clock->GetMainGoalOffset();
    EXPECT_THAT(Activate(Days, 0), ElementsAre(0));
    EXPECT_EQ(Clock->GetMainGoalOffset(), Before + 3);

    auto* Hud = World()->GetSubsystem<UHUDManagerSubsystem>();
    ASSERT_NE(Hud, nullptr);
    auto* Display = NewObject<UQuestNodeSetTimeDisplayOption>(World());
    Display->NewTimeDisplayOption = ETimeDisplayOption::TimeOnly;
    EXPECT_THAT(Activate(Display, 0), ElementsAre(0));
    // Read back from the HUD subsystem, which keeps the option. The node needs no widget on the
    // screen to set it.
    EXPECT_EQ(Hud->GetTimeDisplayOption(), ETimeDisplayOption::TimeOnly);
}

TEST_F(QuestEffectSoundLightNodeTest, LockingTheWorldTakesTheRegionsIndexByTagAndUnlockingSets255)
{
    auto* Regions = World()->GetSubsystem<URegionsSubsystem>();
    ASSERT_NE(Regions, nullptr);
    const FGameplayTag Tag = UGameplayTagsManager::Get().AddTag("Test.Region.Nowhere", "", EGameplayTagSourceType::DataTable, FName("StageTests"));
    auto* Lock = NewObject<ULockWorldToRegionQuestNode>(World());
    Lock->Region = Tag;
    // Puts in a value that differs from the expected one, so a node that did nothing would be
    // noticed. The same is done again before unlocking.
    Regions->SetLockedRegionIndex(3);
    EXPECT_THAT(Activate(Lock, 0), ElementsAre(0));
    // The tag belongs to no region, so the expected index is whatever the lookup answers for it
    // and not a number written here. Both sides are compared as bytes.
    EXPECT_EQ(uint8(Regions->GetLockedRegionIndex()), Regions->GetRegionIndexByTag(Tag));
    Regions->SetLockedRegionIndex(3);
    EXPECT_THAT(Activate(NewObject<UUnlockWorldFromRegionQuestNode>(World()), 0), ElementsAre(0));
    // 255 is the largest value of a byte and marks that the world is locked to no region.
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
    // With a target the node still ends through Out here, and it keeps the place it resolved in
    // its own Location.
    Create->TargetRef = ReferenceTo({Target});
    EXPECT_THAT(Activate(Create, 0), ElementsAre(0)) << "Success unconnected: Out, ending";
    EXPECT_TRUE(Create->Location.Equals(FVector(5000, 0, 0)));
    auto* Controller = StartController<UQuestNodeCreateStreamingSource_Controller>(Create);
    // The source itself is made by the controller's Start, which keeps its id. The id has to be
    // valid before it is compared, as two invalid ids would be equal.
    ASSERT_TRUE(Controller->StreamingActorGuid.IsValid());
    EXPECT_EQ(WorldState->GetStreamingStatusNear(Target->GetActorLocation()).SourceGuid, Controller->StreamingActorGuid);

    auto* Destroy = NewObject<UQuestNodeDestroyStreamingSources>(World());
    // Removal goes by place: the node resolves the same actor and takes away the source that
    // stands there. It needs no knowledge of the node that created it.
    Destroy->TargetRef = ReferenceTo({Target});
    EXPECT_THAT(Activate(Destroy, 0), ElementsAre(0));
    EXPECT_FALSE(WorldState->GetStreamingStatusNear(Target->GetActorLocation()).SourceGuid.IsValid());
    {
        FLogCapture Log;
        // The second pass finds the place empty and reports it, which also shows that the first
        // one removed the source for good.
        Activate(Destroy, 0);
        EXPECT_TRUE(Log.Contains("| No Streaming Actor found at given location"));
    }
    // Made through the world state directly and far from the target, so it is tied to no node. It
    // is gone after an activation with an empty reference, which is not limited to one place.
    const FGuid Other = WorldState->CreateStreamingSource(FVector(-3000, 0, 0));
    ASSERT_TRUE(Other.IsValid());
    Destroy->TargetRef = FActorReference{};
    EXPECT_THAT(Activate(Destroy, 0), ElementsAre(0)) << "no target: every quest streaming source goes";
    EXPECT_FALSE(WorldState->GetStreamingStatusNear(FVector(-3000, 0, 0)).SourceGuid.IsValid());
    // Closes the play begun by hand above, as the double of the quest runtime does not do it
    // either.
    WorldState->OnEndPlay();
}

// --- the nodes that show something and wait: videos, inspections, readables, title cards ---

namespace
{
// The quest runtime's double, making each waiting node's controller as the runtime does (listed, not started).
class UShowingTestQuests : public UTestQuestSystem
{
    QS_CLASS(UShowingTestQuests, UTestQuestSystem)
public:
    // Called when a node begins to wait. It makes the controller, ties it to the node and lists it
    // under the runtime id, so the node's later wake-ups find it. Entries stay listed until a test
    // clears them, even after the node has ended.
    UQuestNodeController* CreateWaitController(FQuestRunContext& Context, UQuestGraphInstance*, IQuestWaitableInterface* Waitable) override
    {
        auto* Node = Cast<UQuestNode>(Waitable->GetWaitableObject());
        // The context's world is used when there is one, otherwise that of the node. A test can
        // put its own controller class in the place of the one the node names.
        auto* Controller = NewObject<UQuestNodeController>(Context.World ? Context.World : Node->GetWorld(),
                                                           ControllerClass ? ControllerClass : Waitable->GetControllerClass());
        Controller->Node = Node;
        Controller->Owner = Node;
        Controller->RuntimeId = Waitable->GetRuntimeId();
        WaitControllers.emplace_back(Waitable->GetRuntimeId(), Controller);
        return Controller;
    }
    // Made instead of the node's own controller class when set.
    UClass* ControllerClass = nullptr;
};

// Holds back the kinds it is told to and remembers who waits for them.
class UShowingTestBlocks : public UQuestBlockSystemInterface
{
    QS_CLASS(UShowingTestBlocks, UQuestBlockSystemInterface)
    QS_SERVICE_DOUBLE()
public:
    void OnBeginPlay() override {}
    void OnEndPlay() override {}
    // A kind may proceed unless the test has listed it as blocked. The check reads the set anew
    // each time, so lifting a block works at once.
    bool CanProceed(FQuestBlockCheckKind Kind) const override { return Blocked.count(Kind) == 0; }
    void RegisterWaiter(uint64 Key, FQuestBlockCheckKind Kind, TDelegate<void()> Callback) override { Waiters.push_back({Key, Kind, std::move(Callback)}); }
    void UnregisterWaiter(uint64 Key) override
    {
        // Removes the first waiter with this key and ignores a key that is not there, so a node
        // may unregister more than once.
        const auto It = std::find_if(Waiters.begin(), Waiters.end(), [Key](const FWaiter& Waiter) { return Waiter.Key == Key; });
        if (It != Waiters.end())
        {
            Waiters.erase(It);
        }
    }
    // Lifts every block and calls the waiters, as the service does on the tick after.
    void LiftAll()
    {
        // The blocks go first, so a waiter that asks CanProceed again from its callback is let
        // through.
        Blocked.clear();
        // Works on a copy, since a callback may unregister its waiter and so erase from Waiters
        // while the loop is still running over it.
        const std::vector<FWaiter> Called = Waiters;
        for (const FWaiter& Waiter : Called)
        {
            Waiter.Callback.ExecuteIfBound();
        }
    }
    struct FWaiter
    {
        uint64 Key = 0;
        FQuestBlockCheckKind Kind = 0;
        TDelegate<void()> Callback;
    };
    std::set<FQuestBlockCheckKind> Blocked;
    std::vector<FWaiter> Waiters;
};

// Writes down what it is asked instead of fading. Its lines make the order of an immediate fade
// and a timed one visible, and the answer true tells the caller that the fade was taken on.
class UShowingTestFadeOverlay : public UFadeOverlay
{
    QS_CLASS(UShowingTestFadeOverlay, UFadeOverlay)
public:
    bool StartFade(float ToAlpha, float Duration, const FLinearColor&, bool) override
    {
        Asked.push_back(QS::Printf("fade to %.0f over %.2f", ToAlpha, Duration));
        return true;
    }
    void SetManualFade(float Amount, const FLinearColor&) override { Asked.push_back(QS::Printf("at once %.0f", Amount)); }
    std::vector<FString> Asked;
};

// An investigated object whose inspection the test drives: it records the requests and raises the events.
class UShowingTestInvestigation : public UInvestigationComponent
{
    QS_CLASS(UShowingTestInvestigation, UInvestigationComponent)
public:
    void CalcInvestigationCamera(float, FMinimalViewInfo&) override {}
    // Notes whether the inspection was asked for as cancellable and takes on the inspecting state.
    // It raises no event: the test decides when the start is announced.
    void StartInvestigation(bool bInCancellable) override
    {
        Asked.push_back(bInCancellable ? "start cancellable" : "start");
        bCancellable = bInCancellable;
        InvestigationState = EInvestigationState::Inspecting;
    }
    // Completing and cancelling are recorded and nothing more. A node that asks for the end has to
    // wait until the test raises the completion, which lets a test look at the time in between.
    void CompleteInvestigation() override { Asked.push_back("complete"); }
    void CancelInvestigation() override { Asked.push_back("cancel"); }
    void AllowLeaving() override
    {
        Asked.push_back("allow leaving");
        bCancellable = true;
    }
    void OnCancellableStateChanged() override { Asked.push_back("cancellable changed"); }
    // Raises the native and the script event together, so it does not matter which of the two the
    // node listens to.
    void RaiseStarted() { Broadcast(OnInvestigationStartedNative, OnInvestigationStarted); }
    void RaiseCompleted() { Broadcast(OnInvestigationCompletedNative, OnInvestigationCompleted); }
    std::vector<FString> Asked;
};

// The open world's records as the test sets them: states by record id, and every request made.
class UShowingTestJournal : public UOpenWorldJournalInterface
{
    QS_CLASS(UShowingTestJournal, UOpenWorldJournalInterface)
    QS_SERVICE_DOUBLE()
public:
    // A record without a stored state answers None, which is how an untouched record can be told
    // from one that was set.
    EMappinState GetMappinInstanceState(const FGuid& Guid) const override
    {
        const auto It = States.find(Guid);
        return It == States.end() ? EMappinState::None : It->second;
    }
    // Stores the state and writes a readable line with the record's name, the state and the key.
    // Later queries see the change, and tests compare the lines in order.
    void SetMappinInstanceState(const FOpenWorldContentMappin& Record, EMappinState State, FName Key) override
    {
        States[Record.Id] = State;
        Asked.push_back(QS::Printf("%s %s '%s'", Record.Name.c_str(), StaticEnum<EMappinState>()->GetNameStringByValue(int64(State)).c_str(), Key.ToString().c_str()));
    }
    // Records the request for a whole type without changing the stored states, since a type is not
    // resolved to its records here.
    void SetMappinStateForAllOfType(EMappinType Type, EMappinState State, FName Key) override
    {
        Asked.push_back(QS::Printf("all %s %s '%s'", StaticEnum<EMappinType>()->GetNameStringByValue(int64(Type)).c_str(), StaticEnum<EMappinState>()->GetNameStringByValue(int64(State)).c_str(), Key.ToString().c_str()));
    }
    // Visits group by group in the order of the content asset, which fixes the order of the lines
    // in Asked. With no content set, it visits nothing.
    void ForEachContentMappin(const std::function<void(const FOpenWorldContentMappin&)>& Visit) const override
    {
        if (!Content)
        {
            return;
        }
        for (const FOpenWorldContentGroup& Group : Content->Groups)
        {
            for (const FOpenWorldContentMappin& Record : Group.Mappins)
            {
                Visit(Record);
            }
        }
    }
    // This and the next two answer a fixed value whatever they are asked, as the tests here do not
    // rely on them.
    FGuid GetIdForObjectPath(const FString&) const override { return FGuid(); }
    EMappinState GetMappinState(FMappinInstanceId) const override { return EMappinState::Regular; }
    bool IsContentMappinRecorded(const FGuid&) const override { return false; }
    UOpenWorldContent* Content = nullptr;
    std::map<FGuid, EMappinState> States;
    std::vector<FString> Asked;
};

class QuestShowingNodeTest : public FEngineTest
{
protected:
    void SetUp() override
    {
        std::vector<const UClass*> Replaced = {UQuestSystemInterface::StaticClass(), UQuestBlockSystemInterface::StaticClass(), UOpenWorldJournalInterface::StaticClass()};
        // Classes in Absent are replaced without a double being given for them, so the game goes
        // without those services.
        Replaced.insert(Replaced.end(), Absent.begin(), Absent.end());
        FServiceDoubles::Install({UShowingTestQuests::StaticClass(), UShowingTestBlocks::StaticClass(), UShowingTestJournal::StaticClass()}, Replaced);
        // The hub's tabs, registered when the hub starts.
        auto* Tabs = NewObject<UDataTable>(GetTransientPackage(), UDataTable::StaticClass(), FName("DT_ShowingTestTabs"));
        // The table is made in the transient package because the world does not exist yet, and it
        // has to be in the hub settings before FEngineTest::SetUp starts the hub that reads it.
        Tabs->SetRowStruct(FHubTabRow::StaticStruct());
        for (const char* Tab : {"Test.Hub.Map", "Test.Hub.Journal", "Test.Hub.Skills"})
        {
            FHubTabRow Row;
            // Adds the tag as well as writing it to the row, so the tests can later ask for these
            // three tags by name.
            Row.TabTag = UGameplayTagsManager::Get().AddTag(Tab, "", EGameplayTagSourceType::DataTable, FName("ShowingTests"));
            Tabs->AddRow(FName(Tab), Row);
        }
        ChangeDefaults<UVantrelHUBSettings>()->HubTabTable = TSoftObjectPtr<UDataTable>(Tabs);
        FEngineTest::SetUp();
        APlayerController* Controller = World()->GetFirstPlayerController();
        // The front end is put together by hand, with a widget tree, a root overlay and one layer.
        // No designed widget asset is needed for the nodes to find what they look for.
        Frontend = CreateWidget<UUIFrontend>(Controller);
        Frontend->WidgetTree = NewObject<UWidgetTree>(Frontend);
        auto* Root = NewObject<UOverlay>(Frontend->WidgetTree, nullptr, FName("RootOverlay"));
        Frontend->WidgetTree->RootWidget = Root;
        GameLayer = NewObject<UCommonActivatableWidgetStack>(Frontend->WidgetTree, nullptr, FName("GameStack"));
        Root->AddChild(GameLayer);
        // Registered under the game layer's tag, so a widget pushed to that layer lands in this
        // stack. Player() reads the video from there.
        Frontend->RegisterLayer(TAG_UI_Layer_Game, GameLayer);
        Overlay = NewObject<UShowingTestFadeOverlay>(Frontend);
        // The recording overlay takes the place of the real one, so a fade a node asks for becomes
        // a line in Asked.
        Frontend->FadeOverlay = Overlay;
        Frontend->AddToViewport(1000);
        // Nodes find the front end through the local player's UI manager. Setting the pointer here
        // is enough to provide it, and tests set it to null to see how a node does without one.
        Controller->GetLocalPlayer()->GetSubsystem<UUIManagerSubsystem>()->ActiveFrontendWidget = Frontend;
        // The plain video player class is named as the default, as the settings would name a
        // designed widget.
        ChangeDefaults<UVantrelUISettings>()->DefaultVideoPlayerWidget = TSoftClassPtr<UQSActivatableWidget>(UActivatableVideoPlayer::StaticClass());
    }
    void TearDown() override
    {
        FEngineTest::TearDown();
        FServiceDoubles::Uninstall();
    }
    UShowingTestQuests* Quests() const { return Cast<UShowingTestQuests>(GameInstance()->GetSubsystem<UQuestSystemInterface>()); }
    UShowingTestBlocks* Blocks() const { return Cast<UShowingTestBlocks>(World()->GetSubsystem<UQuestBlockSystemInterface>()); }
    template <typename TNode>
    TNode* MakeNode()
    {
        auto* Node = NewObject<TNode>(World());
        // Each node gets an id of its own. Controllers are found by runtime id, so two nodes
        // sharing an id would get hold of each other's controller.
        Node->GUID = ++LastGuid;
        return Node;
    }
    // The length is given as a number on the source, and the tests time their ticks against it.
    UMediaSource* Video(double Seconds) const
    {
        auto* Source = NewObject<UMediaSource>(World());
        Source->FilePath = "Movies/Oath.mp4";
        Source->DurationSeconds = Seconds;
        return Source;
    }
    // The result reads as in the fixture above, but here an activation also brings about the
    // node's controller through the double, so no separate start is needed before it.
    static std::vector<int32> Activate(UQuestNode* Node, int32 Input, EQuestActivationMode Mode = EQuestActivationMode::Normal)
    {
        FQuestRunContext Context{Node->GetWorld(), nullptr, Mode};
        FQuestNodeActivation Activation(Node, Input);
        Node->Activate(Context, nullptr, Activation);
        return {Activation.Result.begin(), Activation.Result.end()};
    }
    // Hands the node the wake-ups recorded so far, in order, as the runtime would; answers each one's outputs.
    std::vector<std::vector<int32>> DeliverWakeUps(UQuestNodeWaitingBase_TEMP* Node)
    {
        std::vector<std::vector<int32>> Results;
        // The codes are copied and the list emptied before the first one is delivered. A wake-up
        // that the node raises while it handles one is then kept for the next call and is not lost
        // or mixed into this round.
        const std::vector<int32> Codes = Quests()->WakeUps;
        Quests()->WakeUps.clear();
        for (int32 Code : Codes)
        {
            FQuestRunContext Context{Node->GetWorld(), nullptr};
            FQuestNodeActivation Activation(Node, Code);
            Node->OnWakeUp(Context, nullptr, Activation);
            Results.push_back({Activation.Result.begin(), Activation.Result.end()});
        }
        return Results;
    }
    void Seconds(double Value) { Loop.TickSeconds(Value); }
    // Null when the stack is empty or its active widget is no video player, which the tests use to
    // show that nothing plays.
    UActivatableVideoPlayer* Player() const { return Cast<UActivatableVideoPlayer>(GameLayer->GetActiveWidget()); }

    UUIFrontend* Frontend = nullptr;
    UCommonActivatableWidgetStack* GameLayer = nullptr;
    UShowingTestFadeOverlay* Overlay = nullptr;
    int64 LastGuid = 0;
    // Services the test's game goes without.
    std::vector<const UClass*> Absent;
};

// Hears the HUD progress bar's events.
class UShowingTestBarListener : public UObject
{
    QS_CLASS(UShowingTestBarListener, UObject)
public:
    // Each handler adds a line with its own first word, so one list shows which events came, with
    // what value and in what order.
    void Toggled(bool bEnabled) { Heard.push_back(bEnabled ? "shown" : "hidden"); }
    void Text(const FText& Text) { Heard.push_back("text " + Text.ToString()); }
    void Set(float Percentage) { Heard.push_back(QS::Printf("set %.0f", Percentage)); }
    void Subtract(float Percentage) { Heard.push_back(QS::Printf("minus %.0f", Percentage)); }
    // Whoever follows the experience block reads its maker as the block is set.
    void BlockChanged(FGameplayTag)
    {
        // Reads both facts at the moment of the notice and not afterwards, so the line proves what
        // was already written when the block changed. The maker is printed in hexadecimal.
        Heard.push_back(QS::Printf("blocked %d by %x", Facts->FactGetInt(TAG_Gamestate_Player_ExperienceBlocked),
                                   unsigned(Facts->FactGetInt(TAG_Gamestate_Player_ExperienceBlockedSource))));
    }
    std::vector<FString> Heard;
    UFactsDB* Facts = nullptr;
};

// Hears the front end's HUD subtitle lines.
class UShowingTestSubtitleListener : public UObject
{
    QS_CLASS(UShowingTestSubtitleListener, UObject)
public:
    // Keeps the text together with its fade time, rounded to one decimal, so one comparison covers
    // both arguments.
    void Line(FText Subtitle, float TimeToFade) { Heard.push_back(QS::Printf("%s %.1f", Subtitle.ToString().c_str(), TimeToFade)); }
    std::vector<FString> Heard;
};

class QuestShowingNodeWithoutMusicTest : public QuestShowingNodeTest
{
protected:
    // Filled in the constructor, because the framework constructs the fixture before it calls
    // SetUp, which is where Absent is read.
    QuestShowingNodeWithoutMusicTest() { Absent = {UAudioMusicSubsystem::StaticClass()}; }
};

// Outputs of the transition video: Out 0, Video Started 1, Video Ended 2, All Ended 3.
using VV = std::vector<std::vector<int32>>;
} // namespace

QS_IMPLEMENT_CLASS(UShowingTestQuests, "QuillstoneTests")
QS_IMPLEMENT_CLASS(UShowingTestBlocks, "QuillstoneTests")
QS_IMPLEMENT_CLASS(UShowingTestFadeOverlay, "QuillstoneTests")
QS_IMPLEMENT_CLASS(UShowingTestInvestigation, "QuillstoneTests")
QS_IMPLEMENT_CLASS(UShowingTestJournal, "QuillstoneTests")
QS_IMPLEMENT_CLASS(UShowingTestBarListener, "QuillstoneTests")
QS_IMPLEMENT_CLASS(UShowingTestSubtitleListener, "QuillstoneTests")

// The runtime holds the save lock for a waiting node only when its class records the hook and the node answers true.
TEST(QuestPresentationSaveLocking, TheSevenPresentationNodesLockSavingWhileTheyWaitAndTheShortOnesDoNot)
{
    const struct
    {
        const UClass* Class;
        bool bLocks;
    } Cases[] = {
        {UQuestNodePlayVideoWithTransition::StaticClass(), true},
        {UQuestNodePlayVideo::StaticClass(), true},
        {UQuestNodeInspectObject::StaticClass(), true},
        {UQuestNodeShowReadable::StaticClass(), true},
        {UQuestNodeFadeCamera::StaticClass(), true},
        {UQuestNodeShowTitleCard::StaticClass(), true},
        {UQuestNodeDisplayTextBox::StaticClass(), true},
        {UQuestNodeDisplayHUDSubtitle::StaticClass(), false},
        {UQuestNodeShowTriggerNotice::StaticClass(), false},
        {UQuestNodeSkipVideoNextPhaseTransition::StaticClass(), false},
    };
    for (const auto& Case : Cases)
    {
        // The class default object is asked, so no world and no running quest are needed for this
        // check.
        const auto* Node = Cast<UQuestNode>(Case.Class->GetDefaultObject());
        ASSERT_NE(Node, nullptr) << Case.Class->GetName();
        // The hook mask records which virtuals a class overrides. Both parts have to be true: a
        // node that answers true without the recorded hook would not be asked.
        const bool bHooked = (UNodeBase::GetOverriddenHooks(Case.Class) & UNodeBase::OverridesLocksSaving) != 0;
        EXPECT_EQ(bHooked && Node->LocksSaving(), Case.bLocks) << Case.Class->GetName();
    }
}

TEST_F(QuestShowingNodeTest, ATransitionVideoReportsItsStartAndItsEndsInTheOrderOfItsEndTransition)
{
    const FGameplayTag Look = UGameplayTagsManager::Get().AddTag("Test.PostProcess.Dawn", "", EGameplayTagSourceType::DataTable, FName("ShowingTests"));
    // The look at the end of a video is a tag on the player's ability system, so the player needs
    // a pawn that has one.
    auto* Pawn = World()->SpawnActor<AStageTestPlayerPawn>();
    World()->GetFirstPlayerController()->Possess(Pawn);
    UPostProcessSubsystem* PostProcess = World()->GetSubsystem<UPostProcessSubsystem>();
    ASSERT_NE(PostProcess, nullptr);

    // A plain end: "Video Ended", "All Ended" and "Out" together.
    auto* Plain = MakeNode<UQuestNodePlayVideoWithTransition>();
    Plain->MediaSource = Video(2.0);
    EXPECT_TRUE(Plain->LocksSaving());
    EXPECT_THAT(Activate(Plain, 0), ElementsAre(-1)) << "the video opens on a later frame";
    Seconds(0.1);
    EXPECT_EQ(DeliverWakeUps(Plain), (VV{{1, -1}})) << "Video Started, waiting";
    Seconds(2.1);
    // Three outputs in the one wake-up that ends the node. Video Ended comes first and Out last,
    // so what hangs on the later pins finds the earlier ones already fired.
    EXPECT_EQ(DeliverWakeUps(Plain), (VV{{2, 3, 0}}));

    // A post-process end: "Video Ended" first, "All Ended" with "Out" after the look's blend-out.
    auto* Dawn = MakeNode<UQuestNodePlayVideoWithTransition>();
    Dawn->MediaSource = Video(1.0);
    Dawn->EndTransition = EVideoPlaybackTransitionType::PostProcess;
    // The end look is given by name and not as a tag. It has to be the name of a registered tag,
    // which was added at the top of this test.
    Dawn->EndPostProcessName = Look.GetTagName();
    Activate(Dawn, 0);
    // Long enough for the start and the end of a video of 1 second, so two wake-ups are waiting.
    // The second gives Video Ended with -1, because the node still waits for the look to blend
    // out.
    Seconds(1.2);
    EXPECT_EQ(DeliverWakeUps(Dawn), (VV{{1, -1}, {2, -1}}));
    EXPECT_EQ(Pawn->Abilities->GetTagCount(Look), 1) << "the end look is on the player";
    // Asked for without insisting that the tag exists, as it may not be registered when this test
    // runs alone. An empty tag is as little the awaited look as the real one.
    PostProcess->OnPostProcessBlendOutStarted.Broadcast(FGameplayTag::RequestGameplayTag("Test.PostProcess.Haze", false));
    EXPECT_TRUE(Quests()->WakeUps.empty()) << "another look's blend-out is not this one's";
    // The test raises the blend-out itself. Just this tag moves the node on, to All Ended and Out.
    PostProcess->OnPostProcessBlendOutStarted.Broadcast(Look);
    EXPECT_EQ(DeliverWakeUps(Dawn), (VV{{3, 0}}));

    // A fade end on a 10 s video: the screen starts covering 1.5 s before its end.
    auto* Dusk = MakeNode<UQuestNodePlayVideoWithTransition>();
    Dusk->MediaSource = Video(10.0);
    Dusk->EndTransition = EVideoPlaybackTransitionType::Fade;
    Dusk->FadeOutTime = 1.5f;
    // Drops what the earlier videos asked of the overlay, so the list below belongs to this one.
    Overlay->Asked.clear();
    Activate(Dusk, 0);
    Loop.TickFrames(1);
    Quests()->WakeUps.clear();
    // The cover begins 10 - 1.5 = 8.5 seconds into the video. At 8.4 nothing has been asked yet,
    // and 0.2 later it has.
    Seconds(8.4);
    EXPECT_TRUE(Overlay->Asked.empty());
    Seconds(0.2);
    // The screen is first set clear at once and then covered over the fade time, so the fade does
    // not start from whatever was left on the overlay.
    EXPECT_THAT(Overlay->Asked, ElementsAre("at once 0", "fade to 1 over 1.50"));
}

TEST_F(QuestShowingNodeTest, ATransitionVideoThatCannotPlayOrIsRestoredFiresEverythingAndABlockedOneWaitsUnderItsKey)
{
    FLogCapture Log;
    auto* Missing = MakeNode<UQuestNodePlayVideoWithTransition>();
    // Without media all four outputs fire in one activation, so no branch of the quest is left
    // waiting for a video that cannot come.
    EXPECT_THAT(Activate(Missing, 0), ElementsAre(1, 2, 3, 0));
    EXPECT_TRUE(Log.Contains("No valid media source provided."));
    auto* Restored = MakeNode<UQuestNodePlayVideoWithTransition>();
    Restored->MediaSource = Video(1.0);
    // The same list as above without Out, which a restored node does not fire.
    EXPECT_THAT(Activate(Restored, 0, EQuestActivationMode::Restore), ElementsAre(1, 2, 3));
    EXPECT_EQ(Player(), nullptr) << "a restored video plays nothing";

    auto* Blocked = MakeNode<UQuestNodePlayVideoWithTransition>();
    Blocked->MediaSource = Video(1.0);
    // Kind 0 is the one this node asks for. While it is held back the node opens no video and
    // registers itself as a waiter.
    Blocks()->Blocked = {0};
    EXPECT_THAT(Activate(Blocked, 0), ElementsAre(-1));
    EXPECT_EQ(Player(), nullptr);
    ASSERT_EQ(Blocks()->Waiters.size(), 1u);
    // The key is made from the node's full path, so each node waits under its own key and can take
    // exactly its own entry away again.
    EXPECT_EQ(Blocks()->Waiters[0].Key, QuestNodeFullPathKey(Blocked, 0));
    EXPECT_EQ(Blocks()->Waiters[0].Kind, 0);
    // Calls the stored callback, which records a wake-up for the node. The video is not opened
    // before that wake-up is delivered below.
    Blocks()->LiftAll();
    EXPECT_EQ(DeliverWakeUps(Blocked), (VV{{-1}})) << "woken at -2, it starts and waits";
    // The node has taken its waiter away, so a later lifting would not start the video a second
    // time.
    EXPECT_TRUE(Blocks()->Waiters.empty());
    EXPECT_NE(Player(), nullptr) << "the video is on the game layer";
}

TEST_F(QuestShowingNodeTest, ADialogueClosesTheVideoWhichEndsTheNode)
{
    auto* Node = MakeNode<UQuestNodePlayVideoWithTransition>();
    Node->MediaSource = Video(5.0);
    Activate(Node, 0);
    Seconds(0.1);
    // Uses up the wake-up of the video's start, so the next delivery holds just what the
    // interruption causes.
    DeliverWakeUps(Node);
    FLogCapture Log;
    // The notice alone is enough, no dialogue has to run. The video closes itself, and the node
    // ends with the same three outputs as after a full playback.
    World()->GetSubsystem<UCinematicSubsystem>()->OnDialogueStarted.Broadcast();
    EXPECT_TRUE(Log.Contains("Video interrupted by cinematic dialogue."));
    EXPECT_EQ(DeliverWakeUps(Node), (VV{{2, 3, 0}})) << "the cut video ends the node";
}

TEST_F(QuestShowingNodeTest, APlainVideoWaitsForItsEndAndEndsAtOnceWhenItCannotPlay)
{
    // The switch lives in the process and not in the world, so a new fixture does not bring movies
    // back. When the tests run in another order, this one would otherwise fail for a reason
    // outside it.
    if (QuillstoneCVars::IsQuestMoviePlaybackDisabled())
    {
        GTEST_SKIP() << "an earlier test of this process turned quest movies off";
    }
    auto* Node = MakeNode<UQuestNodePlayVideo>();
    EXPECT_TRUE(Node->LocksSaving());
    FLogCapture Log;
    // This node has a single output, 0, for every way it can end: no media, a restore, a finished
    // video or one that failed to play.
    EXPECT_THAT(Activate(Node, 0), ElementsAre(0));
    EXPECT_TRUE(Log.Contains("No valid media source provided."));
    Node->MediaSource = Video(1.0);
    EXPECT_THAT(Activate(Node, 0, EQuestActivationMode::Restore), ElementsAre(0));
    EXPECT_THAT(Activate(Node, 0), ElementsAre(-1));
    Seconds(1.2);
    EXPECT_EQ(DeliverWakeUps(Node), (VV{{0}}));

    // Without a front end the video cannot play.
    World()->GetFirstPlayerController()->GetLocalPlayer()->GetSubsystem<UUIManagerSubsystem>()->ActiveFrontendWidget = nullptr;
    auto* Lost = MakeNode<UQuestNodePlayVideo>();
    Lost->MediaSource = Video(1.0);
    // The media is valid, but there is no front end to show it. The node notices that within the
    // activation and does not wait for an end that would not come.
    EXPECT_THAT(Activate(Lost, 0), ElementsAre(0));
    EXPECT_TRUE(Log.Contains("Video failed to play"));
}

// Turns quest movies off for the rest of the process, as the console command does: keep it last of the video tests.
TEST_F(QuestShowingNodeTest, APlainVideoPlaysNothingOnceQuestMoviesAreTurnedOff)
{
    FConsoleManager::Get().ProcessLine("DisableQuestMoviePlayback");
    auto* Node = MakeNode<UQuestNodePlayVideo>();
    // The source is valid and the front end is there, so the console command alone accounts for
    // the immediate finish.
    Node->MediaSource = Video(1.0);
    EXPECT_THAT(Activate(Node, 0), ElementsAre(0));
    EXPECT_EQ(Player(), nullptr);
}

TEST_F(QuestShowingNodeTest, AnInspectionGivesOneOutputPerSpotNameAndKeepsTheCancelPermissionInTheHelper)
{
    AActor* Chest = World()->SpawnActor<AActor>();
    Chest->SetRootComponent(NewObject<USceneComponent>(Chest));
    auto* Investigation = NewObject<UShowingTestInvestigation>(Chest);
    // The component has to be listed on the actor, as the node is given the actor by reference and
    // looks for the investigation component on it.
    Chest->AddOwnedComponent(Investigation);
    // The name A appears twice on purpose. Outputs and wake codes go by unique names, so three
    // spots make two of each.
    for (const char* Spot : {"A", "B", "A"})
    {
        FInvestigationPointData Point;
        Point.PointName = FName(Spot);
        Investigation->InvestigationPoints.push_back(Point);
    }
    auto* Node = MakeNode<UQuestNodeInspectObject>();
    Node->bIsCancellable = false;
    // The pins are added in the order the node numbers them. Enable Cancel becomes input 2 after
    // the two fixed inputs, and A and B become outputs 4 and 5 after the four fixed outputs.
    Node->AddInputPin(FName("Enable Cancel"));
    Node->AddOutputPin(FName("A"));
    Node->AddOutputPin(FName("B"));
    auto* Group = NewObject<UStageTestActorsReference>(World());
    Group->Actors = {Chest};
    Node->ObjectToInspectRef.ReferenceType = Group;
    EXPECT_TRUE(Node->LocksSaving());

    EXPECT_THAT(Activate(Node, 0), ElementsAre(0, -1)) << "Out, waiting";
    EXPECT_THAT(Investigation->Asked, ElementsAre("start"));
    Investigation->RaiseStarted();
    Investigation->OnSpotInspected.Broadcast(FName("B"));
    Investigation->OnSpotInspected.Broadcast(FName("A"));
    Investigation->OnSpotInspected.Broadcast(FName("C"));
    // Spot codes run downward from -3 in the order of the unique names, so the second name gives
    // -4. The name C belongs to no spot and wakes nothing, and -100 stands for the start.
    EXPECT_THAT(Quests()->WakeUps, ElementsAre(-100, -4, -3)) << "the unique names A (-3) and B (-4) only";
    // The codes turn into outputs in the order they were raised: -100 into 3, then -4 into 5 and
    // -3 into 4. Each answer ends in -1, so the inspection goes on.
    EXPECT_EQ(DeliverWakeUps(Node), (VV{{3, -1}, {5, -1}, {4, -1}})) << "Started, then B and A, each keeping the node";

    EXPECT_THAT(Activate(Node, 2), ElementsAre(-1)) << "Enable Cancel fires nothing";
    // The component is first allowed to be left and then told that the state has changed, so what
    // hears the change already finds the permission in place.
    EXPECT_THAT(Investigation->Asked, ElementsAre("start", "allow leaving", "cancellable changed"));
    UQuestHelperInterface* Helper = GameInstance()->GetSubsystem<UQuestHelperInterface>();
    ASSERT_NE(Helper, nullptr);
    EXPECT_TRUE(Helper->IsInspectionCancellable(Node->GetNodeKey())) << "kept for the save";

    // The request goes to the component, and the node keeps waiting. Finished comes with the
    // completion the component reports and not with this input.
    EXPECT_THAT(Activate(Node, 1), ElementsAre(-1)) << "End Inspection waits for the component";
    Investigation->RaiseCompleted();
    EXPECT_EQ(DeliverWakeUps(Node), (VV{{1}})) << "Finished";
    Investigation->RaiseStarted();
    EXPECT_TRUE(Quests()->WakeUps.empty()) << "unbound once it ended";

    // Started again after a load, the saved permission makes the inspection cancellable.
    Quests()->WaitControllers.clear();
    Investigation->Asked.clear();
    Activate(Node, 0);
    EXPECT_THAT(Investigation->Asked, ElementsAre("start cancellable"));

    auto* Nothing = MakeNode<UQuestNodeInspectObject>();
    EXPECT_THAT(Activate(Nothing, 0), ElementsAre(0)) << "no component: Out ends the node";
    // The node has no pin with this index. It ends without firing anything instead of waiting.
    EXPECT_THAT(Activate(Nothing, 5), ElementsAre(2147483647));
}

TEST_F(QuestShowingNodeTest, AReadableWaitsForItsCloseUnlessItWasReadAndWaitsForKindThreeBlocks)
{
    auto* Letter = NewObject<UReadableDataAsset>(World(), nullptr, FName("RD_QuestLetter"));
    Letter->ReadableID = FName("RD_QuestLetter");
    auto* Node = MakeNode<UQuestNodeShowReadable>();
    Node->ReadableDataAsset = TSoftObjectPtr<UReadableDataAsset>(Letter);
    UGlossarySubsystem* Glossary = GameInstance()->GetSubsystem<UGlossarySubsystem>();
    ASSERT_NE(Glossary, nullptr);
    EXPECT_TRUE(Node->LocksSaving());

    Blocks()->Blocked = {3};
    // Out fires although the readable is held back. The block delays the showing and not the part
    // of the quest that hangs on Out.
    EXPECT_THAT(Activate(Node, 0), ElementsAre(0, -1));
    ASSERT_EQ(Blocks()->Waiters.size(), 1u);
    EXPECT_EQ(Blocks()->Waiters[0].Kind, 3);
    EXPECT_EQ(Blocks()->Waiters[0].Key, QuestNodeFullPathKey(Node, 0));
    Loop.TickFrames(2);
    EXPECT_EQ(Glossary->GetShowedReadable(), nullptr) << "held back";
    Blocks()->LiftAll();
    // The wake-up after the block fires no output. It lets the node ask the glossary to show the
    // readable, which takes until a later frame.
    EXPECT_EQ(DeliverWakeUps(Node), (VV{{-1}}));
    Loop.TickFrames(2);
    EXPECT_EQ(Glossary->GetShowedReadable(), Letter);
    auto* Other = NewObject<UReadableDataAsset>(World(), nullptr, FName("RD_Other"));
    Other->ReadableID = FName("RD_Other");
    // The close is announced by asset id, and the node compares that id with its own readable, so
    // closing another one leaves it waiting.
    Glossary->OnReadableClosed.Broadcast(Other->GetPrimaryAssetId());
    EXPECT_TRUE(Quests()->WakeUps.empty()) << "another readable's close";
    Glossary->OnCloseReadable(Letter);
    EXPECT_EQ(DeliverWakeUps(Node), (VV{{1}})) << "Closed";

    // Marks the letter as read in the glossary. The node below is a new one, so what it skips on
    // is the glossary's record and not something it remembers itself.
    Glossary->RegisterReadableIDAsViewed(Letter->ReadableID);
    auto* Again = MakeNode<UQuestNodeShowReadable>();
    Again->ReadableDataAsset = Node->ReadableDataAsset;
    EXPECT_THAT(Activate(Again, 0), ElementsAre(0, 1)) << "read before: Out and Closed together";
    // Skipping is what the node does unless told otherwise. Switched off, it shows a readable
    // again that was read before and waits for its close.
    Again->bSkipIfRead = false;
    EXPECT_THAT(Activate(Again, 0), ElementsAre(0, -1));
}

TEST_F(QuestShowingNodeTest, ATitleCardFinishesWhenTheCardHasFadedOutAndWithoutACardAtOnce)
{
    auto* Card = CreateWidget<UTitleCardWidget>(World()->GetFirstPlayerController());
    Card->AddToViewport(0);
    Frontend->TitleCard = Card;
    auto* Node = MakeNode<UQuestNodeShowTitleCard>();
    Node->TitleText = FText::FromString("Chapter One");
    // In, hold and out add up to 0 + 0.5 + 0.5 = 1 second. At 0.8 the card is still fading out, at
    // 1.2 it is gone.
    Node->FadeInDuration = 0.0f;
    Node->HoldDuration = 0.5f;
    Node->FadeOutDuration = 0.5f;
    EXPECT_TRUE(Node->LocksSaving());
    EXPECT_THAT(Activate(Node, 0), ElementsAre(0, -1));
    EXPECT_TRUE(Card->IsShowingTitle());
    Seconds(0.8);
    EXPECT_TRUE(Quests()->WakeUps.empty());
    Seconds(0.4);
    EXPECT_EQ(DeliverWakeUps(Node), (VV{{1}})) << "Finished";

    // Without a card there is nothing that could report its end, so the node gives both outputs in
    // one activation.
    Frontend->TitleCard = nullptr;
    EXPECT_THAT(Activate(Node, 0), ElementsAre(0, 1)) << "no card to wait for";
}

TEST_F(QuestShowingNodeTest, AHUDSubtitleGoesToTheFrontEndsSubtitleEventAndAnEmptyOneIsReported)
{
    auto* Listener = NewObject<UShowingTestSubtitleListener>(World());
    // The listener hooks onto the front end's event, so the test sees what a subtitle widget would
    // be given and needs no widget.
    Frontend->TriggerHUDSubtitle.Add(TScriptDelegate<void(FText, float)>::Create(Listener, FName("Line"), &UShowingTestSubtitleListener::Line));
    auto* Node = MakeNode<UQuestNodeDisplayHUDSubtitle>();
    Node->Subtitle = FText::FromString("The bells are silent");
    Node->TimeToFade = 2.5f;
    EXPECT_THAT(Activate(Node, 0), ElementsAre(0));
    EXPECT_THAT(Listener->Heard, ElementsAre("The bells are silent 2.5"));

    Node->Subtitle = FText();
    {
        FLogCapture Log;
        EXPECT_THAT(Activate(Node, 0), ElementsAre(0)) << "the quest goes on";
        EXPECT_TRUE(Log.Contains("Display HUD Subtitle: No Subtitle Provided."));
    }
    // Still one line from before: the empty subtitle was reported to the log and not sent on as an
    // empty text.
    EXPECT_EQ(Listener->Heard.size(), 1u) << "nothing shown";

    Node->Subtitle = FText::FromString("Unheard");
    // The listener is still bound to the front end, but the node can no longer find it through the
    // UI manager. The quest goes on all the same.
    World()->GetFirstPlayerController()->GetLocalPlayer()->GetSubsystem<UUIManagerSubsystem>()->ActiveFrontendWidget = nullptr;
    EXPECT_THAT(Activate(Node, 0), ElementsAre(0)) << "no front end to show it";
    EXPECT_EQ(Listener->Heard.size(), 1u);
}

// --- the interpolated clock, time skipping, open-world mappins, data layers and population areas ---

TEST_F(QuestShowingNodeTest, AnInterpolatedSpanWaitsForTheClocksFinishAndAChangeMadeAtOnceEndsTheNode)
{
    auto* Clock = GameInstance()->GetSubsystem<UTimeSystemInterface>();
    ASSERT_NE(Clock, nullptr);
    auto* Add = MakeNode<UQuestNodeAddGameTimeWithInterpolation>();
    // Its set twin adds its time as a span too.
    auto* Set = MakeNode<UQuestNodeSetGameTimeWithInterpolation>();
    // Both nodes are handled through the one base type, which is why the second needs the cast: an
    // initializer list takes a single element type.
    for (UQuestNodeAddGameTimeWithInterpolation* Node : {Add, static_cast<UQuestNodeAddGameTimeWithInterpolation*>(Set)})
    {
        SCOPED_TRACE(Node->GetClass()->GetName());
        Node->DayTime = FDayTime{1, 0, 0};
        Node->Speed = 3600.0f;
        const int64 Before = Clock->GetCurrentTime();
        EXPECT_THAT(Activate(Node, 0), ElementsAre(0, -1)) << "Out, waiting for the interpolation";
        // The clock keeps to whole time segments: it jumps by the span's nearest.
        EXPECT_GT(Clock->GetCurrentTime(), Before) << "the clock jumps at once";
        // One frame is not enough for the shown time to catch up with the clock, so this tells the
        // jump of the clock apart from the finish the node waits for.
        Loop.TickFrames(1);
        EXPECT_TRUE(Quests()->WakeUps.empty()) << "the shown time still runs";
        Seconds(3.0);
        EXPECT_EQ(DeliverWakeUps(Node), (VV{{1}})) << "Finished";
        // The runtime stops an ended node's controller.
        FQuestRunContext Context{World(), GameInstance()};
        // The double does not end nodes, so this is done by hand. A controller left running would
        // also hear the finish of the next node's interpolation and record a wake-up of its own.
        Node->FindWaitController(Node)->Stop(Context);
        EXPECT_THAT(Activate(Node, 0, EQuestActivationMode::Restore), ElementsAre(1));
    }
    // A speed of 0 means no interpolation. No finish would be announced later, so the node may not
    // wait for one.
    Add->Speed = 0.0f;
    EXPECT_THAT(Activate(Add, 0), ElementsAre(0, 1)) << "made at once: Out and Finished together";
}

TEST_F(QuestShowingNodeTest, TimeSkipShowsOrHidesEveryTimeSkipPointUnderItsKey)
{
    auto* Journal = Cast<UShowingTestJournal>(GameInstance()->GetSubsystem<UOpenWorldJournalInterface>());
    ASSERT_NE(Journal, nullptr);
    auto* Clock = GameInstance()->GetSubsystem<UTimeSystemInterface>();
    auto* Node = MakeNode<UQuestNodeEnableTimeSkip>();
    Node->bEnableTimeSkip = true;
    EXPECT_THAT(Activate(Node, 0), ElementsAre(0));
    EXPECT_TRUE(Clock->IsTimeSkipEnabled());
    Node->bEnableTimeSkip = false;
    Activate(Node, 0);
    EXPECT_FALSE(Clock->IsTimeSkipEnabled());
    // Both requests carry the same key. Showing and hiding are so two settings of one source and
    // not two sources beside each other.
    EXPECT_THAT(Journal->Asked, ElementsAre("all TimeSkip Regular 'TimeSkipKey'", "all TimeSkip Invisible 'TimeSkipKey'"));
}

TEST_F(QuestShowingNodeTest, OpenWorldMappinNodesChangeTheirContentsRecordsAndReportWhatTheContentLacks)
{
    auto* Journal = Cast<UShowingTestJournal>(GameInstance()->GetSubsystem<UOpenWorldJournalInterface>());
    ASSERT_NE(Journal, nullptr);
    // Builds a record whose id is one small number in the first part of the guid, so that the
    // states below can name it by the same number.
    auto Record = [](const char* Name, uint32 Id, const char* Type) {
        FOpenWorldContentMappin Made;
        Made.Id = FGuid(Id, 0, 0, 0);
        Made.Name = Name;
        Made.MappinType = FName(Type);
        return Made;
    };
    auto* Content = NewObject<UOpenWorldContent>(World());
    Content->Groups = {{FGuid(100, 0, 0, 0), "Camps", {Record("Camp", 1, "TimeSkip"), Record("Ruin", 2, "TimeSkip")}},
                       {FGuid(200, 0, 0, 0), "Wells", {Record("Well", 3, "TimeSkip"), Record("Inn", 4, "Village")}}};
    // Its group and record are not part of the journal's content. The two cases "of another asset"
    // use their ids, 300 and 5, to name something that exists but not in the asset they point to.
    auto* Elsewhere = NewObject<UOpenWorldContent>(World());
    Elsewhere->Groups = {{FGuid(300, 0, 0, 0), "Far", {Record("Tower", 5, "TimeSkip")}}};
    Journal->Content = Content;

    // From Invisible to Regular for time-skip points: the locked one and the village stay.
    Journal->States = {{FGuid(1, 0, 0, 0), EMappinState::Invisible}, {FGuid(2, 0, 0, 0), EMappinState::Locked},
                       {FGuid(3, 0, 0, 0), EMappinState::Invisible}, {FGuid(4, 0, 0, 0), EMappinState::Invisible}};
    auto* OfType = MakeNode<UQuestNodeChangeOpenWorldMappinsOfTypeStateFromTo>();
    OfType->MappinType = EMappinType::TimeSkip;
    OfType->OldState = EMappinState::Invisible;
    OfType->NewState = EMappinState::Regular;
    EXPECT_THAT(Activate(OfType, 0), ElementsAre(0));
    EXPECT_THAT(Journal->Asked, ElementsAre("Camp Regular 'None'", "Well Regular 'None'")) << "with no source";

    struct FCase
    {
        const char* Name;
        // A function rather than a node, so each node is made when its case runs and its set-up
        // stands next to what is expected of it.
        std::function<UQuestNode*()> Make;
        const char* Report;
        std::vector<FString> Asked;
    };
    const FCase Cases[] = {
        {"content", [&] {
             // Names the whole asset, so all four records change, whatever their type or the state
             // they had.
             auto* Node = MakeNode<UQuestNodeChangeOpenWorldMappinState>();
             Node->OpenWorldContent = Content;
             Node->NewState = EMappinState::Completed;
             return Node;
         }, nullptr, {"Camp Completed 'None'", "Ruin Completed 'None'", "Well Completed 'None'", "Inn Completed 'None'"}},
        {"no content", [&] { return MakeNode<UQuestNodeChangeOpenWorldMappinState>(); }, "Missing Open World Content asset.", {}},
        {"group", [&] {
             auto* Node = MakeNode<UQuestNodeChangeGroupOpenWorldMappinState>();
             Node->GroupRow.OpenWorldContent = Content;
             // The group with id 200 holds Well and Inn. No new state is set, and the expected
             // lines show that it is Regular by default.
             Node->GroupRow.GroupGuid = FGuid(200, 0, 0, 0);
             return Node;
         }, nullptr, {"Well Regular 'None'", "Inn Regular 'None'"}},
        {"group of another asset", [&] {
             auto* Node = MakeNode<UQuestNodeChangeGroupOpenWorldMappinState>();
             Node->GroupRow.OpenWorldContent = Content;
             // A valid id that this asset does not contain is reported as an invalid group, while
             // an id that was not set at all has a message of its own in the next case.
             Node->GroupRow.GroupGuid = FGuid(300, 0, 0, 0);
             return Node;
         }, "Invalid group.", {}},
        {"no group guid", [&] {
             auto* Node = MakeNode<UQuestNodeChangeGroupOpenWorldMappinState>();
             Node->GroupRow.OpenWorldContent = Content;
             return Node;
         }, "Invalid group guid.", {}},
        {"single", [&] {
             auto* Node = MakeNode<UQuestNodeChangeSingleOpenWorldMappinState>();
             Node->MappinRow.OpenWorldContent = Content;
             Node->MappinRow.MappinGuid = FGuid(2, 0, 0, 0);
             Node->NewState = EMappinState::Unknown;
             return Node;
         }, nullptr, {"Ruin Unknown 'None'"}},
        {"single of another asset", [&] {
             auto* Node = MakeNode<UQuestNodeChangeSingleOpenWorldMappinState>();
             Node->MappinRow.OpenWorldContent = Content;
             Node->MappinRow.MappinGuid = FGuid(5, 0, 0, 0);
             return Node;
         }, "Invalid mappin.", {}},
    };
    for (const FCase& Case : Cases)
    {
        SCOPED_TRACE(Case.Name);
        // The lines are dropped between the cases, but the stored states are not. The nodes here
        // set their state regardless of the old one, so the order of the cases does not matter.
        Journal->Asked.clear();
        FLogCapture Log;
        // Output 0 is expected in every case, the failing ones included. A wrong record is
        // reported and does not hold up the quest.
        EXPECT_THAT(Activate(Case.Make(), 0), ElementsAre(0));
        EXPECT_EQ(Journal->Asked, Case.Asked);
        if (Case.Report)
        {
            EXPECT_TRUE(Log.Contains(Case.Report));
        }
    }
}

TEST_F(QuestShowingNodeTest, ManagingLayersFiresBothOutputsAndAnEmptyPopulationAreaIsReported)
{
    auto* Layers = MakeNode<UQuestNodeManageLayer>();
    Layers->Layers = {FActorDataLayer{FName("DL_Fair")}};
    Layers->NewState = EDataLayerRuntimeState::Activated;
    EXPECT_THAT(Activate(Layers, 0), ElementsAre(0, 1)) << "Out and Finished in one activation";

    auto* Areas = MakeNode<UQuestNodeManagePopulationArea>();
    // One entry with its soft pointer left empty, which is what the node reports before it goes
    // on.
    Areas->PopulationAreas.resize(1);
    FLogCapture Log;
    EXPECT_THAT(Activate(Areas, 0), ElementsAre(0));
    EXPECT_TRUE(Log.Contains("SoftObjectPtr not set"));
}

// --- music, sound-engine records, experience and the HUD's progress bar ---

TEST_F(QuestShowingNodeTest, MusicNodesChangeTheStacksAndBranchOnExactlyTheirTag)
{
    auto& Tags = UGameplayTagsManager::Get();
    // Calm.Night is a child of Calm, and all three share the parent Test.Music. The pairs are
    // chosen so that a comparison that also accepted parents or children would give itself away.
    const FGameplayTag Calm = Tags.AddTag("Test.Music.Calm", "", EGameplayTagSourceType::DataTable, FName("ShowingTests"));
    const FGameplayTag CalmNight = Tags.AddTag("Test.Music.Calm.Night", "", EGameplayTagSourceType::DataTable, FName("ShowingTests"));
    const FGameplayTag Chase = Tags.AddTag("Test.Music.Chase", "", EGameplayTagSourceType::DataTable, FName("ShowingTests"));
    auto* Music = GameInstance()->GetSubsystem<UAudioMusicSubsystem>();
    ASSERT_NE(Music, nullptr);
    // Starts from an empty stack, so the first Pop meets the empty case and the comparison of the
    // whole stack further down is exact.
    Music->ClearExplicitStack();

    auto* Pop = MakeNode<UQuestNodeAudioPopMusicState>();
    EXPECT_THAT(Activate(Pop, 0), ElementsAre(0)) << "an empty stack is the service's to handle";
    auto* Push = MakeNode<UQuestNodeAudioPushMusicState>();
    Push->MusicTag = CalmNight;
    EXPECT_THAT(Activate(Push, 0), ElementsAre(0));
    Push->MusicTag = Chase;
    Activate(Push, 0);
    auto* Replace = MakeNode<UQuestNodeAudioReplaceExplicitMusicState>();
    Replace->MusicTag = Calm;
    EXPECT_THAT(Activate(Replace, 0), ElementsAre(0));
    // Pushed were CalmNight and then Chase. Replace exchanged the top entry alone, so Chase became
    // Calm and CalmNight stayed below it.
    EXPECT_EQ(Music->GetExplicitStack(), (std::vector<FGameplayTag>{CalmNight, Calm}));

    auto* Peek = MakeNode<UQuestNodeAudioBranchComparePeekExplicitMusicState>();
    auto* Contains = MakeNode<UQuestNodeAudioBranchContainsExplicitState>();
    auto* Macro = MakeNode<UQuestNodeAudioBranchCompareMusicMacroState>();
    Music->SetMacroMusicState(Chase);
    // The expected tag is read back from the service and not assumed to be the one just set, as
    // the service decides what its macro state is.
    const FGameplayTag MacroNow = Music->GetMacroMusicState();
    struct FCase
    {
        UQuestNode* Node;
        // Points to the MusicTag of the case's own node. The three node types have no common
        // member for it, and through the pointer one loop can set them all.
        FGameplayTag* Tag;
        FGameplayTag Asked;
        int32 Output;
    };
    // Peek looks at the top entry, so CalmNight misses although it is in the stack. Contains
    // searches all entries, so CalmNight is found and Chase, which was replaced, is not. The
    // parent Test.Music matches nothing, since the tags have to be equal.
    const FCase Cases[] = {
        {Peek, &Peek->MusicTag, Calm, 0},         {Peek, &Peek->MusicTag, CalmNight, 1},
        {Contains, &Contains->MusicTag, CalmNight, 0}, {Contains, &Contains->MusicTag, Chase, 1},
        {Contains, &Contains->MusicTag, FGameplayTag::RequestGameplayTag("Test.Music", false), 1},
        {Macro, &Macro->MusicTag, MacroNow, 0},   {Macro, &Macro->MusicTag, CalmNight, 1},
    };
    for (const FCase& Case : Cases)
    {
        *Case.Tag = Case.Asked;
        EXPECT_THAT(Activate(Case.Node, 0), ElementsAre(Case.Output)) << Case.Node->GetClass()->GetName() << " " << Case.Asked.ToString();
    }
}

TEST_F(QuestShowingNodeWithoutMusicTest, WithoutAMusicServiceTheBranchesFireNothingAndTheActionsGoOn)
{
    ASSERT_EQ(GameInstance()->GetSubsystem<UAudioMusicSubsystem>(), nullptr);
    for (UQuestNode* Branch : std::initializer_list<UQuestNode*>{MakeNode<UQuestNodeAudioBranchCompareMusicMacroState>(),
                                                                 MakeNode<UQuestNodeAudioBranchComparePeekExplicitMusicState>(),
                                                                 MakeNode<UQuestNodeAudioBranchContainsExplicitState>()})
    {
        // Without the service the question has no answer, so the branch takes neither output and
        // stays. The action nodes below have nothing to decide and go on.
        EXPECT_THAT(Activate(Branch, 0), ElementsAre(-1)) << Branch->GetClass()->GetName();
    }
    EXPECT_THAT(Activate(MakeNode<UQuestNodeAudioPopMusicState>(), 0), ElementsAre(0));
    EXPECT_THAT(Activate(MakeNode<UQuestNodeAudioPushMusicState>(), 0), ElementsAre(0));
}

TEST_F(QuestShowingNodeTest, SoundEngineRecordsPostSetAndRememberWhatTheyNameAndForgetWhatTheyReplace)
{
    FAkAudioDevice* Device = FAkAudioDevice::Get();
    ASSERT_NE(Device, nullptr);
    Device->ResetForTests();
    auto* Persistency = World()->GetSubsystem<UOstraAudioPersistencySubsystem>();
    ASSERT_NE(Persistency, nullptr);

    // Events: the replaced persistent one is forgotten first; without a reference the post is global.
    auto* Old = NewObject<UAkAudioEvent>(World(), nullptr, FName("Play_OldHum"));
    auto* Bell = NewObject<UAkAudioEvent>(World(), nullptr, FName("Play_QuestBell"));
    // Stands for a sound that an earlier quest left to be remembered. The assertion below makes
    // sure it is there, so the empty list after the activation means that the node removed it.
    Persistency->AddPersistentEvent(Old, 7);
    ASSERT_EQ(Persistency->GetPersistentEvents().size(), 1u);
    auto* Post = MakeNode<UQuestNodePostAkEvents>();
    FPostEventData Record;
    Record.AkEvent = TSoftObjectPtr<UAkAudioEvent>(Bell);
    Record.RemovesOtherPersistent = true;
    Record.OtherPersistent = TSoftObjectPtr<UAkAudioEvent>(Old);
    // The second record is empty and names no event. It is skipped and does not disturb the first,
    // which leaves exactly one post.
    Post->EventData = {Record, FPostEventData()};
    EXPECT_THAT(Activate(Post, 0), ElementsAre(0)) << "a record whose event does not load is skipped";
    EXPECT_TRUE(Persistency->GetPersistentEvents().empty());
    ASSERT_EQ(Device->GetPosts().size(), 1u);
    EXPECT_EQ(Device->GetPosts()[0].Event, Bell);
    EXPECT_EQ(Device->GetPosts()[0].Component.Get(), nullptr) << "global";

    // States: both replaced persistent states are forgotten before the new one is set and remembered.
    auto State = [this](const char* Name, const char* Value) {
        // All states made here belong to the one group, so setting a new one takes the place of
        // the old. They differ by their value name.
        auto* Made = NewObject<UAkStateValue>(World(), nullptr, FName(Name));
        Made->GroupName = FName("QuestMood");
        Made->ValueName = FName(Value);
        return Made;
    };
    UAkStateValue* Calm = State("Calm", "Calm");
    UAkStateValue* Tense = State("Tense", "Tense");
    UAkStateValue* Grim = State("Grim", "Grim");
    Persistency->AddPersistentState(Calm);
    Persistency->AddPersistentState(Tense);
    auto* SetState = MakeNode<UQuestNodeSetAkState>();
    FSetStateData StateRecord;
    StateRecord.StateValue = TSoftObjectPtr<UAkStateValue>(Grim);
    StateRecord.IsPersistent = true;
    StateRecord.RemovesOtherPersistent = true;
    // A state record takes a list of states to forget, where an event record names a single one.
    // Both are gone afterwards, and the new one is the sole entry.
    StateRecord.OtherPersistent = {TSoftObjectPtr<UAkStateValue>(Calm), TSoftObjectPtr<UAkStateValue>(Tense)};
    SetState->StateData = {StateRecord, FSetStateData()};
    EXPECT_THAT(Activate(SetState, 0), ElementsAre(0));
    EXPECT_EQ(Device->GetState(FName("QuestMood")), FName("Grim"));
    ASSERT_EQ(Persistency->GetPersistentStates().size(), 1u);
    // The service keeps ids and not names, so the expected value is put through the same
    // conversion.
    EXPECT_EQ(Persistency->GetPersistentStates()[0].Second, FAkAudioDevice::GetIDFromString("Grim"));

    // Switches and game parameters: a reference that resolves to nothing sets them globally; an actor without a
    // sound object of its own gets an emitter that takes them.
    auto* Surface = NewObject<UAkSwitchValue>(World(), nullptr, FName("Surface_Mud"));
    Surface->GroupName = FName("Surface");
    Surface->ValueName = FName("Mud");
    // Resolves to nobody. For switches this means a global setting, read below with the invalid
    // object id.
    auto* Nobody = NewObject<UStageTestActorsReference>(World());
    AActor* Cart = World()->SpawnActor<AActor>();
    Cart->SetRootComponent(NewObject<USceneComponent>(Cart));
    auto* CartOnly = NewObject<UStageTestActorsReference>(World());
    CartOnly->Actors = {Cart};
    auto* Switches = MakeNode<UQuestNodeSetAkSwitches>();
    FSetSwitchData Global;
    Global.SwitchValue = TSoftObjectPtr<UAkSwitchValue>(Surface);
    Global.Actor.ReferenceType = Nobody;
    FSetSwitchData OnCart;
    OnCart.Actor.ReferenceType = CartOnly;
    // The second record names group and state as plain names and has no value object, which is the
    // other way to fill in such a record.
    OnCart.SwitchGroup = FName("Wheel");
    OnCart.SwitchState = FName("Squeak");
    Switches->SwitchData = {Global, OnCart};
    EXPECT_THAT(Activate(Switches, 0), ElementsAre(0));
    EXPECT_EQ(Device->GetSwitch(FAkAudioDevice::GetIDFromString("Surface"), AK_INVALID_GAME_OBJECT), FAkAudioDevice::GetIDFromString("Mud"));
    // The cart had no sound component before. The node has made one for it, since a switch on an
    // actor needs an emitter to hold it.
    const UAkComponent* CartEmitter = Cart->FindComponentByClass<UAkComponent>();
    ASSERT_NE(CartEmitter, nullptr);
    EXPECT_EQ(CartEmitter->GetSwitch(FName("Wheel")), FName("Squeak")) << "by group and state without a value object";

    auto* Tension = NewObject<UAkRtpc>(World(), nullptr, FName("QuestTension"));
    auto* Parameters = MakeNode<UQuestNodeSetAkRTPCValues>();
    FSetRTPCValueData Everywhere;
    // A parameter can be given as an asset, whose name is then the parameter's, or as a plain name
    // like CartSpeed in the second record.
    Everywhere.RTPCValue = TSoftObjectPtr<UAkRtpc>(Tension);
    Everywhere.Value = 0.75f;
    FSetRTPCValueData Cartwise;
    Cartwise.Actor.ReferenceType = CartOnly;
    Cartwise.RTPC = FName("CartSpeed");
    Cartwise.Value = 3.0f;
    Parameters->RTCPValueData = {Everywhere, Cartwise};
    EXPECT_THAT(Activate(Parameters, 0), ElementsAre(0));
    EXPECT_FLOAT_EQ(Device->GetRTPCValue(FName("QuestTension")), 0.75f);
    // Read on the emitter found earlier, so the parameter node used the component that was already
    // on the cart.
    EXPECT_FLOAT_EQ(Device->GetRTPCValue(FName("CartSpeed"), CartEmitter), 3.0f) << "on the cart's emitter";
}

TEST_F(QuestShowingNodeTest, BlockingExperienceKeepsTheLastBlockersIdAndTheProgressBarNodeRaisesItsEvents)
{
    UFactsDB* Facts = Quests()->GetFactsDB();
    auto* First = MakeNode<UQuestNodeBlockXp>();
    auto* Second = MakeNode<UQuestNodeBlockXp>();
    // Two ids that differ in both halves. The fact holds 32 bits, and of the first id 0x11 would
    // remain, of the second 0x22.
    First->GUID = 0x1234567800000011LL;
    Second->GUID = 0x7654321000000022LL;
    auto* Follower = NewObject<UShowingTestBarListener>(World());
    Follower->Facts = Facts;
    // The follower listens to the block and reads the source from inside the notice, which is how
    // the order of the two writes can be seen.
    Facts->AddFactObserver(TAG_Gamestate_Player_ExperienceBlocked,
                           FFactObserverDelegate::Create(Follower, FName("BlockChanged"), &UShowingTestBarListener::BlockChanged));
    EXPECT_THAT(Activate(First, 0), ElementsAre(0));
    EXPECT_THAT(Activate(Second, 0), ElementsAre(0));
    EXPECT_EQ(Facts->FactGetInt(TAG_Gamestate_Player_ExperienceBlocked), 1);
    EXPECT_EQ(Facts->FactGetInt(TAG_Gamestate_Player_ExperienceBlockedSource), 0x22) << "the low half of the last node's id";
    First->Option = EBlockXpOption::Unblock;
    Activate(First, 0);
    // Unblocking sets the block to 0 whoever set it: this is the first node, while the last to
    // block was the second. The source is left as it was, which is why the last line below still
    // names 22.
    EXPECT_EQ(Facts->FactGetInt(TAG_Gamestate_Player_ExperienceBlocked), 0);
    EXPECT_THAT(Follower->Heard, ElementsAre("blocked 1 by 11", "blocked 1 by 22", "blocked 0 by 22")) << "the maker is written before the block";

    auto* Listener = NewObject<UShowingTestBarListener>(World());
    UCombatSubsystem* Combat = World()->GetSubsystem<UCombatSubsystem>();
    ASSERT_NE(Combat, nullptr);
    // One listener takes all four events, so their order across the kinds is kept in a single
    // list.
    Combat->OnHUDProgressBarToggled.Add(TScriptDelegate<void(bool)>::Create(Listener, FName("Toggled"), &UShowingTestBarListener::Toggled));
    Combat->OnHUDProgressBarTextSet.Add(TScriptDelegate<void(const FText&)>::Create(Listener, FName("Text"), &UShowingTestBarListener::Text));
    Combat->OnHUDProgressBarPercentageSet.Add(TScriptDelegate<void(float)>::Create(Listener, FName("Set"), &UShowingTestBarListener::Set));
    Combat->OnHUDProgressBarPercentageSubtracted.Add(TScriptDelegate<void(float)>::Create(Listener, FName("Subtract"), &UShowingTestBarListener::Subtract));
    auto* Bar = MakeNode<UQuestNodeHUDProgressBarManager>();
    Bar->bChangeText = true;
    Bar->Text = FText::FromString("Candles lit");
    // With bEnable left at its default the bar is shown first, then come the text and the
    // percentage, so the text arrives at a bar that is already there.
    Bar->bSubtractPercentage = true;
    Bar->PercentageToSubtract = 25;
    EXPECT_THAT(Activate(Bar, 0), ElementsAre(0));
    Bar->bEnable = false;
    Bar->bChangeText = false;
    // bSubtractPercentage is still set from the first pass. With both switches on, the list shows
    // "set 40" and no second "minus 25".
    Bar->bChangePercentage = true;
    Bar->Percentage = 40;
    Activate(Bar, 0);
    EXPECT_THAT(Listener->Heard, ElementsAre("shown", "text Candles lit", "minus 25", "hidden", "set 40")) << "a set wins over a subtraction";
}

// --- panel conditions ---

TEST_F(QuestShowingNodeTest, AReadableViewedBeforeTheWaitHoldsAtOnceAndALaterViewWakesTheNode)
{
    auto* Letter = NewObject<UReadableDataAsset>(World(), nullptr, FName("RD_WaitLetter"));
    Letter->ReadableID = FName("RD_WaitLetter");
    auto* Node = MakeNode<UQuestNodeShowReadable>();
    // The condition needs a node to sit in and to wake, and its kind does not matter here. The
    // readable node is not activated in this test.
    auto* Condition = NewObject<UQuestConditionReadableType>(Node);
    Condition->ReadableAsset = TSoftObjectPtr<UReadableDataAsset>(Letter);
    UGlossarySubsystem* Glossary = GameInstance()->GetSubsystem<UGlossarySubsystem>();
    EXPECT_FALSE(Condition->EvaluateCondition());
    auto* Controller = NewObject<UQuestConditionReadableType_Controller>(World());
    Controller->Owner = Condition;
    Controller->Node = Node;
    FQuestRunContext Context{World(), GameInstance()};
    Controller->Start(Context);
    Glossary->RegisterReadableIDAsViewed(FName("RD_Other"));
    EXPECT_TRUE(Quests()->WakeUps.empty()) << "another readable";
    // Viewing is reported by id. The controller compares it with the id of the condition's asset
    // and wakes the node with -1.
    Glossary->RegisterReadableIDAsViewed(Letter->ReadableID);
    EXPECT_THAT(Quests()->WakeUps, ElementsAre(-1));
    Controller->Stop(Context);
    Glossary->RegisterReadableIDAsViewed(Letter->ReadableID);
    EXPECT_EQ(Quests()->WakeUps.size(), 1u) << "stopped";

    // A new condition without a controller, so there is no latch it could answer from. It holds
    // because it asks the glossary whether the readable was viewed.
    auto* Later = NewObject<UQuestConditionReadableType>(Node);
    Later->ReadableAsset = Condition->ReadableAsset;
    EXPECT_TRUE(Later->EvaluateCondition()) << "viewed before the wait";
}

TEST_F(QuestShowingNodeTest, AHubConditionReadsTheHubsStateAndTabAndWakesOnATabChange)
{
    UHUBManagerSubystem* Hub = GameInstance()->GetSubsystem<UHUBManagerSubystem>();
    ASSERT_NE(Hub, nullptr);
    const FGameplayTag Map = UGameplayTagsManager::Get().AddTag("Test.Hub.Map", "", EGameplayTagSourceType::DataTable, FName("ShowingTests"));
    auto* Node = MakeNode<UQuestNodeShowReadable>();
    // Makes a condition on the map tab. With bAnyTab the tab is left aside and the state of the
    // hub as a whole decides.
    auto Make = [&](EHubPanelConditionType Until, bool bAnyTab) {
        auto* Condition = NewObject<UQuestConditionGameHUBType>(Node);
        Condition->PauseUntil = Until;
        Condition->bAnyTab = bAnyTab;
        Condition->TabTag = Map;
        return Condition;
    };
    // The four checks below rest on a hidden hub, so the test stops here if it starts in another
    // state.
    ASSERT_EQ(Hub->GetHubState(), EHubState::Hidden);
    EXPECT_TRUE(Make(EHubPanelConditionType::Closed, true)->EvaluateCondition());
    EXPECT_TRUE(Make(EHubPanelConditionType::Closed, false)->EvaluateCondition()) << "its tab is not active in a closed hub";
    EXPECT_FALSE(Make(EHubPanelConditionType::Opened, true)->EvaluateCondition());
    EXPECT_FALSE(Make(EHubPanelConditionType::Opened, false)->EvaluateCondition());

    UQuestConditionGameHUBType* Closed = Make(EHubPanelConditionType::Closed, false);
    auto* Controller = NewObject<UQuestConditionGameHUBType_Controller>(World());
    Controller->Owner = Closed;
    Controller->Node = Node;
    FQuestRunContext Context{World(), GameInstance()};
    Controller->Start(Context);
    // The hub is still hidden, so the condition for the closed tab holds when the notice of a tab
    // change makes the controller look again.
    Hub->NotifyTabActivated(Map);
    EXPECT_THAT(Quests()->WakeUps, ElementsAre(-1));
    Controller->Stop(Context);
    Hub->NotifyTabActivated(Map);
    EXPECT_EQ(Quests()->WakeUps.size(), 1u);
}

namespace
{
// The designer's hub: the page switcher alone.
class UShowingTestHubScreen : public UQSHUBWidgetBase
{
    QS_CLASS(UShowingTestHubScreen, UQSHUBWidgetBase)
protected:
    void NativeOnInitialized() override
    {
        // The tree and its switcher are in place before the base class initializes itself, so the
        // base already finds the switcher it puts its pages into.
        WidgetTree = NewObject<UWidgetTree>(this);
        HubSwitcher = WidgetTree->ConstructWidget<UCommonActivatableWidgetSwitcher>();
        WidgetTree->RootWidget = HubSwitcher;
        UQSHUBWidgetBase::NativeOnInitialized();
    }
};
} // namespace

QS_IMPLEMENT_CLASS(UShowingTestHubScreen, "QuillstoneTests")

TEST_F(QuestShowingNodeTest, AHubConditionOnATabCountsItClosedWhileTheOpenHubShowsAnotherTab)
{
    UHUBManagerSubystem* Hub = GameInstance()->GetSubsystem<UHUBManagerSubystem>();
    ASSERT_NE(Hub, nullptr);
    // The hub takes its widget class from the settings when it is shown, so this has to be set
    // before TryShowHUB.
    ChangeDefaults<UVantrelHUBSettings>()->DefaultHUBWidgetClass = TSoftClassPtr<UQSHUBWidgetBase>(UShowingTestHubScreen::StaticClass());
    // The hub opens on the game menu layer, which the fixture does not have. Without this stack
    // there would be no place to show it.
    auto* Menus = NewObject<UCommonActivatableWidgetStack>(Frontend->WidgetTree, nullptr, FName("GameMenuStack"));
    Cast<UOverlay>(Frontend->WidgetTree->RootWidget)->AddChild(Menus);
    Frontend->RegisterLayer(TAG_UI_Layer_GameMenu, Menus);
    const FGameplayTag Map = FGameplayTag::RequestGameplayTag("Test.Hub.Map");
    const FGameplayTag Journal = FGameplayTag::RequestGameplayTag("Test.Hub.Journal");
    ASSERT_TRUE(Hub->TryShowHUB(World()->GetFirstPlayerController(), Journal));
    // Showing takes some frames. The loop ends as soon as the hub is shown and gives up after
    // five, so a failure ends in the assertion below and not in an endless wait.
    for (int32 Frame = 0; Frame < 5 && Hub->GetHubState() != EHubState::Shown; ++Frame)
    {
        Loop.Tick();
    }
    ASSERT_EQ(Hub->GetHubState(), EHubState::Shown);
    ASSERT_TRUE(Hub->IsTabActive(Journal));

    auto* Node = MakeNode<UQuestNodeShowReadable>();
    auto Make = [&](EHubPanelConditionType Until, bool bAnyTab, const FGameplayTag& Tab) {
        auto* Condition = NewObject<UQuestConditionGameHUBType>(Node);
        Condition->PauseUntil = Until;
        Condition->bAnyTab = bAnyTab;
        Condition->TabTag = Tab;
        return Condition;
    };
    const struct
    {
        EHubPanelConditionType Until;
        bool bAnyTab;
        FGameplayTag Tab;
        // The open hub shows the journal. On its own tab a condition treats Map as closed and
        // Journal as opened. With any tab, the tag is ignored: Closed fails and Opened holds,
        // although Map is not the tab in view.
        bool bHolds;
    } Cases[] = {
        {EHubPanelConditionType::Closed, false, Map, true},
        {EHubPanelConditionType::Closed, false, Journal, false},
        {EHubPanelConditionType::Closed, true, Map, false},
        {EHubPanelConditionType::Opened, false, Map, false},
        {EHubPanelConditionType::Opened, false, Journal, true},
        {EHubPanelConditionType::Opened, true, Map, true},
    };
    for (const auto& Case : Cases)
    {
        EXPECT_EQ(Make(Case.Until, Case.bAnyTab, Case.Tab)->EvaluateCondition(), Case.bHolds)
            << int(Case.Until) << " any " << Case.bAnyTab << " " << Case.Tab.ToString();
    }

    // Waiting for the journal to close, the node wakes when the open hub moves to another tab, not on the way in.
    auto* Controller = NewObject<UQuestConditionGameHUBType_Controller>(World());
    Controller->Owner = Make(EHubPanelConditionType::Closed, false, Journal);
    Controller->Node = Node;
    FQuestRunContext Context{World(), GameInstance()};
    Controller->Start(Context);
    // The hub screen reports each tab it activates.
    Hub->NotifyTabActivated(Journal);
    // The awaited tab was reported as activated, which is the opposite of closed, so the
    // controller lets the notice pass.
    EXPECT_TRUE(Quests()->WakeUps.empty());
    Hub->NotifyTabActivated(Map);
    EXPECT_THAT(Quests()->WakeUps, ElementsAre(-1));
    Controller->Stop(Context);
}

TEST_F(QuestShowingNodeTest, HubAndPanelManagersLockAndEnableTheListedOrAllButTheListed)
{
    UHUBManagerSubystem* Hub = GameInstance()->GetSubsystem<UHUBManagerSubystem>();
    ASSERT_NE(Hub, nullptr);
    const FGameplayTag Map = FGameplayTag::RequestGameplayTag("Test.Hub.Map");
    const FGameplayTag Journal = FGameplayTag::RequestGameplayTag("Test.Hub.Journal");
    const FGameplayTag Skills = FGameplayTag::RequestGameplayTag("Test.Hub.Skills");
    auto* Node = MakeNode<UQuestNodeHUBManager>();
    // Lists the journal as the exception, so the other two of the three tabs are locked.
    Node->OperationType = EHubOperationType::LockAllTabsExcept;
    Node->TabTags.AddTag(Journal);
    EXPECT_THAT(Activate(Node, 0), ElementsAre(0));
    EXPECT_TRUE(Hub->BP_IsTabLocked(Map));
    EXPECT_TRUE(Hub->BP_IsTabLocked(Skills));
    EXPECT_FALSE(Hub->BP_IsTabLocked(Journal)) << "only the listed tab is left enabled";
    EXPECT_TRUE(Hub->GetBlockedTabs().empty()) << "visibility works on the locked list";

    // Now the listed tab itself is the target. With bModifyVisibility off, the node works on the
    // blocked list, which is separate from the locked list used before.
    Node->OperationType = EHubOperationType::LockTabs;
    Node->bModifyVisibility = false;
    Activate(Node, 0);
    EXPECT_THAT(Hub->GetBlockedTabs(), ElementsAre(Journal)) << "without visibility the blocked list";
    // Works on the locked list again: the tabs not listed are released and the listed one is
    // locked. From Map and Skills the list turns to Journal alone.
    Node->OperationType = EHubOperationType::EnableAllTabsExcept;
    Node->bModifyVisibility = true;
    Activate(Node, 0);
    EXPECT_THAT(Hub->GetLockedTabs(), ElementsAre(Journal));

    auto* Panel = World()->GetSubsystem<UActiveAbilitiesUISubsystem>();
    ASSERT_NE(Panel, nullptr);
    auto* Abilities = MakeNode<UQuestNodeActiveAbilitiesPanelManager>();
    Abilities->OperationType = EActiveAbilitiesPanelOperationType::EnableAllFunctionalitiesExcept;
    // The panel manager follows the same pattern: everything is enabled except what is listed, and
    // the listed functionality ends up locked.
    Abilities->ActiveAbilitiesFunctionalityTypes = {EActiveAbilitiesFunctionalityType::QuickSlotAssignmentBinding};
    EXPECT_THAT(Activate(Abilities, 0), ElementsAre(0));
    EXPECT_THAT(Panel->GetLockedFunctionalities(), ElementsAre(EActiveAbilitiesFunctionalityType::QuickSlotAssignmentBinding));
    // A value the operation enum does not name, as stale data might hold. The list keeps the entry
    // from the activation before.
    Abilities->OperationType = EActiveAbilitiesPanelOperationType(9);
    EXPECT_THAT(Activate(Abilities, 0), ElementsAre(0)) << "an unknown operation changes nothing";
    EXPECT_EQ(Panel->GetLockedFunctionalities().size(), 1u);

    auto* Notifications = World()->GetSubsystem<UNotificationSubsystem>();
    ASSERT_NE(Notifications, nullptr);
    auto* Regions = MakeNode<UQuestNodeSetRegionEnteredNotificationsBlocked>();
    EXPECT_THAT(Activate(Regions, 0), ElementsAre(0));
    EXPECT_TRUE(Notifications->bRegionEnteredNotificationsBlocked);
}

TEST_F(QuestShowingNodeTest, EnablingAnObjectivesMappinCanHideItsOtherMappinsAndTheQuestStartFollowsItsSwitch)
{
    auto* Mappins = GameInstance()->GetSubsystem<UMappinSystemInterface>();
    ASSERT_NE(Mappins, nullptr);
    auto* Quest = NewObject<UQuest>(World(), nullptr, FName("Q_ShowingErrand"));
    FObjective Objective;
    Objective.Id = FGuid(7, 7, 7, 7);
    Objective.Mappins.resize(3);
    // The objective is copied into the quest together with the ids of its three mappins, so the
    // ids can be read from the local objective afterwards.
    Quest->Objectives = {Objective};
    const FGuid Shown = Objective.Mappins[1].Id;
    auto* Node = MakeNode<UQuestNodeEnableMappin>();
    Node->ObjectiveAndMappin.Quest = Quest;
    Node->ObjectiveAndMappin.ObjectiveGuid = Objective.Id;
    Node->ObjectiveAndMappin.MappinGuid = Shown;
    Node->bDisableOtherMappinsFromObjective = true;
    EXPECT_THAT(Activate(Node, 0), ElementsAre(0));
    // The answer is an optional, so "enabled" and "disabled" can both be told from "nothing set
    // for this mappin".
    EXPECT_EQ(Mappins->FindQuestMappinEnabled(Shown), std::optional<bool>(true));
    EXPECT_EQ(Mappins->FindQuestMappinEnabled(Objective.Mappins[0].Id), std::optional<bool>(false));
    EXPECT_EQ(Mappins->FindQuestMappinEnabled(Objective.Mappins[2].Id), std::optional<bool>(false));

    Node->bEnable = false;
    Node->ObjectiveAndMappin.MappinGuid = Objective.Mappins[0].Id;
    // Turns one of the other mappins on by hand. The node still has
    // bDisableOtherMappinsFromObjective set, and this entry shows that the switch plays no part
    // when the node hides a mappin.
    Mappins->SetQuestMappinEnabled(Objective.Id, Objective.Mappins[2].Id, true);
    Activate(Node, 0);
    EXPECT_EQ(Mappins->FindQuestMappinEnabled(Objective.Mappins[2].Id), std::optional<bool>(true)) << "hiding one leaves the others";

    auto* Start = MakeNode<UQuestNodeEnableQuestStartMappin>();
    Start->Quest = Quest;
    Start->bEnable = false;
    EXPECT_THAT(Activate(Start, 0), ElementsAre(0));
    // The state of a quest start is a number and not a flag; a start that has been switched off is
    // stored as 2.
    EXPECT_EQ(Mappins->FindQuestStartMappinState(Quest->GetId()), std::optional<uint8>(2));
}

namespace
{
class UShowingTestBlockShadowstep : public UGameplayEffect
{
    QS_CLASS(UShowingTestBlockShadowstep, UGameplayEffect)
public:
    // Infinite, so the effect stays on until it is removed. Its count then tells directly whether
    // the power is blocked.
    UShowingTestBlockShadowstep() { DurationPolicy = EGameplayEffectDurationType::Infinite; }
};
} // namespace
QS_IMPLEMENT_CLASS(UShowingTestBlockShadowstep, "QuillstoneTests")

TEST_F(QuestShowingNodeTest, VampirePowersFollowTheirGuardsThroughBlockingEffectsAndTheMagicTag)
{
    auto* Pawn = World()->SpawnActor<AStageTestPlayerPawn>();
    World()->GetFirstPlayerController()->Possess(Pawn);
    auto* Development = GameInstance()->GetSubsystem<UCharacterDevelopmentSubsystem>();
    ASSERT_NE(Development, nullptr);
    // The service is given the ability system by hand, as the plain test pawn does not report
    // itself to it.
    Development->SetPlayerAbilitySystemComponent(Pawn->Abilities);
    ChangeDefaults<UVantrelCharacterDevelopmentSettings>()->ShadowstepDisabledEffectClass =
        TSoftClassPtr<UGameplayEffect>(UShowingTestBlockShadowstep::StaticClass());
    // Counts the blocking effects on the player at the time of the call. The logic is inverse: 1
    // means that the power is locked, 0 that it is free.
    auto Blocked = [&] { return Pawn->Abilities->GetGameplayEffectCount(UShowingTestBlockShadowstep::StaticClass(), nullptr); };

    auto* Node = MakeNode<UQuestNodeVampireAbilitiesManager>();
    // The wish to lock is there but its bModify switch is not, so the node has to leave the power
    // alone.
    Node->bIsShadowstepUnlocked = false;
    EXPECT_THAT(Activate(Node, 0), ElementsAre(0));
    EXPECT_EQ(Blocked(), 0) << "without its guard nothing changes";
    Node->bModifyIsShadowstepUnlocked = true;
    Activate(Node, 0);
    EXPECT_EQ(Blocked(), 1) << "locked: the blocking effect is on";
    Node->bIsShadowstepUnlocked = true;
    Activate(Node, 0);
    EXPECT_EQ(Blocked(), 0) << "unlocked: the effect is gone";

    // bIsMagicUnlocked is still false, so this is a lock without an earlier grant. The count stays
    // at 0 and does not fall below it.
    Node->bModifyIsMagicUnlocked = true;
    Activate(Node, 0);
    EXPECT_EQ(Pawn->Abilities->GetTagCount(TAG_Effect_AllowMagicInVampireForm), 0) << "a lock without the tag changes nothing";
    Node->bIsMagicUnlocked = true;
    Activate(Node, 0);
    Activate(Node, 0);
    // Grants add up, unlike the blocking effect above. It takes as many locks as there were grants
    // to remove the tag, and after the one below a count of 1 is left.
    EXPECT_EQ(Pawn->Abilities->GetTagCount(TAG_Effect_AllowMagicInVampireForm), 2) << "one count per grant";
    Node->bIsMagicUnlocked = false;
    Activate(Node, 0);
    EXPECT_EQ(Pawn->Abilities->GetTagCount(TAG_Effect_AllowMagicInVampireForm), 1);
}

// --- character development, the fog form, anti-gravity, the looting popup and the chapel ---

namespace
{
class UShowingTestTraitLevel : public UGameplayEffect
{
    QS_CLASS(UShowingTestTraitLevel, UGameplayEffect)
public:
    UShowingTestTraitLevel() { DurationPolicy = EGameplayEffectDurationType::Infinite; }
};

// Hears the notices of trait levels becoming available.
class UShowingTestTraitListener : public UObject
{
    QS_CLASS(UShowingTestTraitListener, UObject)
public:
    // Writes the trait's id and level, with "shown" when a notification was asked for. The third
    // argument is not kept, as no test compares it.
    void LevelAvailable(UTraitAsset* Trait, int32 Level, bool, bool bShowNotification)
    {
        Heard.push_back(QS::Printf("%s %d%s", Trait->Skill_ID.ToString().c_str(), Level, bShowNotification ? " shown" : ""));
    }
    std::vector<FString> Heard;
};

// The player's vampire state as the test sets it; counts the requests to restore it.
class AStageTestVampirePawn : public AStageTestPlayerPawn, public ICharacterVampireStateProvider
{
    QS_CLASS(AStageTestVampirePawn, AStageTestPlayerPawn)
public:
    bool IsVampire() const override { return true; }
    bool IsHungerHigh() const override { return false; }
    // With a bar length of 1 the fraction 0.25 is less than the 0.5 at the start of the night. The
    // pawn so meets the condition under which a level up restores its blood.
    float GetBloodFraction() const override { return BloodFraction; }
    float GetBloodSegmentsAtNightStart() const override { return NightStartSegments; }
    // Counts the request and changes no value, so the condition stays met and a second restore
    // would be noticed.
    void ResetBloodSegmentsOnNightStart() override { ++Restores; }
    float GetBloodBarLength() const override { return 1.0f; }
    float BloodFraction = 0.25f;
    float NightStartSegments = 0.5f;
    int32 Restores = 0;
};

// Notes the enabled trees after each change the development service announces.
class UShowingTestTreeListener : public UObject
{
    QS_CLASS(UShowingTestTreeListener, UObject)
public:
    void Changed()
    {
        const FCharDevPersistentData& Data = Development->GetPersistentData();
        const std::pair<int32, int32> Trees{Data.EnabledModes, Data.EnabledAbilityTypes};
        // The service may announce more than one change with the same trees. A pair is noted only
        // when it differs from the last one, which leaves one entry for each real switch.
        if (Seen.empty() || Seen.back() != Trees)
        {
            Seen.push_back(Trees);
        }
    }
    UCharacterDevelopmentSubsystem* Development = nullptr;
    std::vector<std::pair<int32, int32>> Seen;
};

class UShowingTestFogForm : public UGameplayEffect
{
    QS_CLASS(UShowingTestFogForm, UGameplayEffect)
public:
    UShowingTestFogForm() { DurationPolicy = EGameplayEffectDurationType::Infinite; }
};

// A video that opens at once: its start is told before the front end's request returns.
class UShowingTestInstantVideo_Controller : public UQuestNodePlayVideoWithTransition_Controller
{
    QS_CLASS(UShowingTestInstantVideo_Controller, UQuestNodePlayVideoWithTransition_Controller)
public:
    // Does not call the base, so no video is opened. The start is reported from inside Start,
    // which runs during the node's activation, and the end is left to the test.
    void Start(FQuestRunContext&) override { OnVideoStarted(2.0f); }
};

class UShowingTestLootPopup : public UQSActivatableWidget
{
    QS_CLASS(UShowingTestLootPopup, UQSActivatableWidget)
};

// Differs from its base in nothing but its class, which is what the looting test needs to see
// whether subclasses are taken for the looting popup.
class UShowingTestLootPopupVariant : public UShowingTestLootPopup
{
    QS_CLASS(UShowingTestLootPopupVariant, UShowingTestLootPopup)
};

class QuestProgressionNodeTest : public QuestShowingNodeTest
{
protected:
    FActorReference ReferenceTo(std::vector<AActor*> Actors) const { return StageReferenceTo(World(), Actors); }
    UCharacterDevelopmentSubsystem* Development() const { return GameInstance()->GetSubsystem<UCharacterDevelopmentSubsystem>(); }
    // Makes a trait with the given number of levels, all with the same effect, and adds it to the
    // development service. The level list and MaxTraitLevel are kept equal, so each level up to
    // the maximum has its data.
    UTraitAsset* MakeTrait(const char* Id, int32 Levels, ECharacterDevelopmentAbilityType Type = ECharacterDevelopmentAbilityType::Combat)
    {
        auto* Trait = NewObject<UTraitAsset>(GameInstance(), nullptr, FName(Id));
        Trait->Skill_ID = FName(Id);
        Trait->SkillTree = ECharacterDevelopmentMode::Shared;
        Trait->SkillType = Type;
        for (int32 Level = 0; Level < Levels; ++Level)
        {
            FTraitLevel Data;
            Data.LevelEffect = TSubclassOf<UGameplayEffect>(UShowingTestTraitLevel::StaticClass());
            Trait->Levels.push_back(Data);
        }
        Trait->MaxTraitLevel = Levels;
        Development()->AddTrait(Trait);
        return Trait;
    }
    void RaiseTo(UTraitAsset* Trait, int32 Level)
    {
        // Goes up one level at a time from the one after the current level. For a trait that is
        // already at the wanted level or above it, the loop does nothing.
        for (int32 Next = Development()->GetTraitLevel(Trait) + 1; Next <= Level; ++Next)
        {
            Development()->UnlockTrait(Trait, Next, false, false, false, true);
        }
    }
    // A condition of the node, with its controller listed under the condition's id and started.
    template <typename TController, typename TCondition>
    TController* Watch(TCondition* Condition, UQuestNode* Node)
    {
        auto* Controller = NewObject<TController>(World());
        Controller->Owner = Condition;
        Controller->Node = Node;
        // Listed under the condition's runtime id and not the node's. EvaluateCondition finds its
        // controller there and can answer from the latch, so conditions used together need
        // different ids.
        Quests()->WaitControllers.emplace_back(Condition->GetRuntimeId(), Controller);
        FQuestRunContext Context{World(), GameInstance()};
        Controller->Start(Context);
        return Controller;
    }
    template <typename TController>
    void Unwatch(TController* Controller)
    {
        // Stops the controller but leaves it in the list, so the condition can still find it
        // afterwards.
        FQuestRunContext Context{World(), GameInstance()};
        Controller->Stop(Context);
    }
};
} // namespace

QS_IMPLEMENT_CLASS(UShowingTestTraitLevel, "QuillstoneTests")
QS_IMPLEMENT_CLASS(UShowingTestTraitListener, "QuillstoneTests")
QS_IMPLEMENT_CLASS(AStageTestVampirePawn, "QuillstoneTests", [](auto& C) { C.template Interface<ICharacterVampireStateProvider>(); })
QS_IMPLEMENT_CLASS(UShowingTestTreeListener, "QuillstoneTests")
QS_IMPLEMENT_CLASS(UShowingTestFogForm, "QuillstoneTests")
QS_IMPLEMENT_CLASS(UShowingTestInstantVideo_Controller, "QuillstoneTests")
QS_IMPLEMENT_CLASS(UShowingTestLootPopup, "QuillstoneTests")
QS_IMPLEMENT_CLASS(UShowingTestLootPopupVariant, "QuillstoneTests")

TEST(QuestCharacterDevelopmentManager, ASkillTargetStopsAtTheMaximumAndAnAdditiveOneGoesOneAboveAReachedLevel)
{
    struct
    {
        // The braces give, in this order: to the maximum, the target level, additive, and whether
        // a notice is shown. In the last row the target is 0 and has no say, because the first
        // flag asks for the maximum of 4.
        FTraitUpgradeConfig Config;
        int32 Current;
        int32 Max;
        int32 Target;
    } Cases[] = {
        {{false, 2, true, false}, 3, 5, 4},  // reached: one above
        {{false, 2, false, false}, 3, 5, 3}, // reached, not additive: stays
        {{false, 4, false, false}, 1, 3, 3}, // capped by the maximum
        {{false, 5, true, false}, 5, 5, 5},  // additive at the maximum
        {{true, 0, false, false}, 1, 4, 4},  // to the maximum
    };
    for (const auto& Case : Cases)
    {
        EXPECT_EQ(UQuestNodeCharacterDevelopmentManager::TargetTraitLevel(Case.Config, Case.Current, Case.Max), Case.Target)
            << "level " << Case.Current << " toward " << Case.Config.TargetLevel;
    }
}

TEST_F(QuestProgressionNodeTest, TheCharacterDevelopmentManagerRaisesSkillsOneLevelAtATimeAndOnlyWhatItsGuardsAllow)
{
    UTraitAsset* Zeal = MakeTrait("Zeal", 5);
    UTraitAsset* Ward = MakeTrait("Ward", 5);
    // Raised before the listener is bound, so its list holds what the node does and not these
    // first three levels.
    RaiseTo(Zeal, 3);
    RaiseTo(Ward, 3);
    auto* Listener = NewObject<UShowingTestTraitListener>(World());
    Development()->OnTraitLevelAvailable.AddUnique(TScriptDelegate<void(UTraitAsset*, int32, bool, bool)>::Create(
        Listener, FName("LevelAvailable"), &UShowingTestTraitListener::LevelAvailable));

    auto* Node = MakeNode<UQuestNodeCharacterDevelopmentManager>();
    // Both skills aim at level 2, which each has already passed with 3. They differ in the
    // additive flag alone.
    Node->SkillsToUnlock[Zeal] = {false, 2, true, true};
    Node->SkillsToUnlock[Ward] = {false, 2, false, true};
    EXPECT_THAT(Activate(Node, 0), ElementsAre(0));
    EXPECT_EQ(Development()->GetTraitLevel(Zeal), 3) << "without its guard nothing changes";

    Node->bUnlockSkills = true;
    Activate(Node, 0);
    EXPECT_EQ(Development()->GetTraitLevel(Zeal), 4) << "additive: one above the reached level";
    EXPECT_EQ(Development()->GetTraitLevel(Ward), 3) << "not additive: stays";
    // Takes Ward out, so the next activation concerns Zeal alone. Zeal goes from 4 to its maximum
    // of 5, this time without a notice.
    Node->SkillsToUnlock.erase(Ward);
    Node->SkillsToUnlock[Zeal] = {true, 0, false, false};
    Activate(Node, 0);
    EXPECT_EQ(Development()->GetTraitLevel(Zeal), 5);
    EXPECT_THAT(Listener->Heard, ElementsAre("Zeal 4 shown", "Zeal 5")) << "one step per level, each with its config's notice";

    // Unblocking: set, added to or opened to the maximum (the service unblocks once the trait has loaded, a frame on).
    Node->bUnlockSkills = false;
    Node->bUnblockSkills = true;
    const struct
    {
        FTraitUnblockConfig Config;
        int32 Unblocked;
    } Unblocks[] = {{{ETraitUnblockType::SetLevel, 2}, 2}, {{ETraitUnblockType::AddLevels, 2}, 4}, {{ETraitUnblockType::ToMaxLevel, 0}, 5}};
    // The rows build on each other for the same trait. The unblocked level is set to 2, raised by
    // 2 to 4 and then opened to the maximum of 5.
    for (const auto& Unblock : Unblocks)
    {
        Node->SkillsToUnblock[Ward] = Unblock.Config;
        Activate(Node, 0);
        Loop.TickFrames(1);
        EXPECT_EQ(Development()->GetTraitUnblockedLevel(Ward->Skill_ID), Unblock.Unblocked) << int32(Unblock.Config.Type);
    }
}

TEST_F(QuestProgressionNodeTest, TheCharacterDevelopmentManagerSetsLevelTreesAndQuickSlotsAndRestoresTheNightsBloodAfterALevelUp)
{
    auto* Pawn = World()->SpawnActor<AStageTestVampirePawn>();
    World()->GetFirstPlayerController()->Possess(Pawn);
    Development()->SetPlayerAbilitySystemComponent(Pawn->Abilities);
    auto* Levels = NewObject<UDataTable>(GameInstance());
    Levels->SetRowStruct(FLevelUpXPRequirementRow::StaticStruct());
    // Requirements for the levels 2 to 4, where each level would bring 2 trait points. Level 1 has
    // no row, as it is where the player starts.
    for (int32 Level = 2; Level <= 4; ++Level)
    {
        FLevelUpXPRequirementRow Row;
        Row.Level = Level;
        Row.LevelUpXPRequirement = 100;
        Row.LevelUpTraitPointReward = 2;
        Levels->AddRow(FName("Level" + std::to_string(Level)), Row);
    }
    // The table is put in directly and the maps are built by hand, which skips the loading of the
    // settings' own table.
    Development()->LoadedLevelUpXPRequirementTable = Levels;
    Development()->BuildRowMaps();
    Development()->PlayerLevelCap = 10;
    const int32 PointsBefore = Development()->GetTraitPointAmount();

    auto* Node = MakeNode<UQuestNodeCharacterDevelopmentManager>();
    Node->bIncreasePlayerLevel = true;
    // Two levels up from 1. Without bDontAddTraitPoints that would bring 2 x 2 = 4 points, so an
    // unchanged amount shows that the switch works.
    Node->TargetPlayerLevel = 3;
    Node->bDontAddTraitPoints = true;
    Node->bModifyEnabledTrees = true;
    Node->bHuman = false;
    Node->bCombatFocus = false;
    Node->bModifyVampireAbilitiesTreeEnabled = true;
    Node->bVampireAbilities = false;
    EXPECT_THAT(Activate(Node, 0), ElementsAre(0));
    EXPECT_EQ(Development()->GetCurrentLevel(), 3);
    EXPECT_EQ(Development()->GetTraitPointAmount(), PointsBefore) << "no trait points with bDontAddTraitPoints";
    // One restore for the whole rise of two levels, not one for each.
    EXPECT_EQ(Pawn->Restores, 1) << "a level up with less blood than the night started with restores it";
    // Human and CombatFocus were switched off above. Vampire and Shared were left at the node's
    // defaults, which enable them.
    EXPECT_FALSE(Development()->GetCharacterDevelopmentMode(ECharacterDevelopmentMode::Human));
    EXPECT_TRUE(Development()->GetCharacterDevelopmentMode(ECharacterDevelopmentMode::Vampire));
    EXPECT_TRUE(Development()->GetCharacterDevelopmentMode(ECharacterDevelopmentMode::Shared));
    EXPECT_FALSE(Development()->GetCharacterDevelopmentMode(ECharacterDevelopmentMode::CombatFocus));
    EXPECT_FALSE(Development()->GetCharacterDevelopmentAbilitiesMode(ECharacterDevelopmentAbilityType::Vampire));
    EXPECT_TRUE(Development()->GetCharacterDevelopmentAbilitiesMode(ECharacterDevelopmentAbilityType::Combat)) << "its guard is not set";

    // Quick slots: the key is the form byte over the slot index; vampire abilities stay out of the day's set and
    // magic ones out of the night's.
    UTraitAsset* Strike = MakeTrait("Strike", 1, ECharacterDevelopmentAbilityType::Combat);
    UTraitAsset* Bite = MakeTrait("Bite", 1, ECharacterDevelopmentAbilityType::Vampire);
    UTraitAsset* Spark = MakeTrait("Spark", 1, ECharacterDevelopmentAbilityType::Magic);
    UTraitAsset* Unequipped = MakeTrait("Unequipped", 1);
    // Changes a copy and hands it back, so the rest of the stored progress is kept.
    FCharDevPersistentData Data = Development()->GetPersistentData();
    Data.UserEquippedTraits.Add(ECharacterDevelopmentAbilityType::Combat, std::vector<FName>{FName("Strike")});
    Data.UserEquippedTraits.Add(ECharacterDevelopmentAbilityType::Vampire, std::vector<FName>{FName("Bite")});
    // Spark stands second in its list, which gives it slot index 1. Its key shows that the index
    // comes from the place among the equipped traits and not from the order in which the node
    // lists its abilities.
    Data.UserEquippedTraits.Add(ECharacterDevelopmentAbilityType::Magic, std::vector<FName>{FName("Other"), FName("Spark")});
    Development()->SetPersistentData(Data);
    auto* Bind = MakeNode<UQuestNodeCharacterDevelopmentManager>();
    Bind->bBindQuickslots = true;
    Bind->AbilitesToBindToQuickslot = {Strike, Bite, Spark, Unequipped};
    Activate(Bind, 0);
    EXPECT_EQ(Pawn->Restores, 1) << "no level up and the night's segments unchanged: the blood is left as it is";
    auto* Quickslots = GameInstance()->GetSubsystem<UCharacterDevelopmentQuickslotSubsystem>();
    ASSERT_GE(Quickslots->Presets.size(), 2u);
    // Collects the keys of the four slots and leaves out those that are not above 0. A set is
    // enough, as the test asks which abilities are bound and not to which direction.
    auto Held = [](const FQuickslotPreset& Preset) {
        std::set<int32> Keys;
        for (int32 Key : {Preset.Left, Preset.Top, Preset.Right, Preset.Bottom})
        {
            if (Key > 0)
            {
                Keys.insert(Key);
            }
        }
        return Keys;
    };
    // Strike is combat at index 0, so 1 x 256 + 0 = 0x100. Spark is magic at index 1, so 4 x 256 +
    // 1 = 0x401, and Bite is vampire at index 0, 0x200. Unequipped is in no list and gets no slot.
    EXPECT_EQ(Held(Quickslots->Presets[0]), (std::set<int32>{0x100, 0x401})) << "day";
    EXPECT_EQ(Held(Quickslots->Presets[1]), (std::set<int32>{0x100, 0x200})) << "night";
}

TEST_F(QuestProgressionNodeTest, TheTreesAreSwitchedHumanVampireSharedCombatFocusThenCombatVampireMagicAbilities)
{
    FCharDevPersistentData Data = Development()->GetPersistentData();
    // Starts with every tree off, so that each switch changes the pair and leaves an entry in the
    // listener.
    Data.EnabledModes = 0;
    Data.EnabledAbilityTypes = 0;
    Development()->SetPersistentData(Data);
    auto* Listener = NewObject<UShowingTestTreeListener>(World());
    Listener->Development = Development();
    Development()->OnExperienceChanged.AddUnique(TScriptDelegate<void()>::Create(Listener, FName("Changed"), &UShowingTestTreeListener::Changed));

    auto* Node = MakeNode<UQuestNodeCharacterDevelopmentManager>();
    // The guards are set and the values are left at their defaults, which enable the trees. The
    // expected list shows seven switches from one activation.
    Node->bModifyEnabledTrees = true;
    Node->bModifyCombatAbilitiesTreeEnabled = true;
    Node->bModifyVampireAbilitiesTreeEnabled = true;
    Node->bModifyMagicAbilitiesTreeEnabled = true;
    EXPECT_THAT(Activate(Node, 0), ElementsAre(0));
    // (trees, ability trees) after each switch: flags 2, 4, 1, 8, then 1, 2, 4.
    EXPECT_THAT(Listener->Seen, ElementsAre(std::pair(2, 0), std::pair(6, 0), std::pair(7, 0), std::pair(15, 0), std::pair(15, 1), std::pair(15, 3),
                                            std::pair(15, 7)));
}

TEST_F(QuestProgressionNodeTest, TheFogFormIsTakenOffAndPutOnAgainThroughThePlayersGrantingEffect)
{
    auto* Config = NewObject<UPlayerCharacterAbilityConfig>(GameInstance());
    Config->GrantFogFormEffect = TSubclassOf<UGameplayEffect>(UShowingTestFogForm::StaticClass());
    // The effect that grants the fog form comes from the player's ability config. It is put into
    // the settings before the player is spawned.
    ChangeDefaults<UPlayerConfigSettings>()->PlayerAbilityConfig = TSoftObjectPtr<UCharacterAbilityConfig>(Config);
    auto* Player = World()->SpawnActor<AQuillstonePlayerCharacter>();
    World()->GetFirstPlayerController()->Possess(Player);
    UAbilitySystemComponent* Abilities = Player->GetAbilitySystemComponent();
    ASSERT_NE(Abilities, nullptr);
    auto FogForms = [&] { return Abilities->GetGameplayEffectCount(UShowingTestFogForm::StaticClass(), nullptr); };

    auto* Node = MakeNode<UQuestNodeVampireAbilitiesManager>();
    // The value without its bModify switch changes nothing, as with the other powers of this node.
    Node->bIsFogFormUnlocked = true;
    Activate(Node, 0);
    EXPECT_EQ(FogForms(), 0) << "without its guard";
    Node->bModifyIsFogFormUnlocked = true;
    Activate(Node, 0);
    EXPECT_THAT(Activate(Node, 0), ElementsAre(0));
    // Two activations in a row leave one effect. A single lock is therefore enough to take the
    // form away, unlike the counted magic tag.
    EXPECT_EQ(FogForms(), 1) << "a second grant does not stack";
    Node->bIsFogFormUnlocked = false;
    Activate(Node, 0);
    EXPECT_EQ(FogForms(), 0);
}

TEST_F(QuestProgressionNodeTest, AntiGravityStartsWhereThePlayerStandsOrAtAPickedPointOnTheSurfaceBelowIt)
{
    struct
    {
        int32 Random;
        int32 Count;
        // The expected indices fit the low 15 bits times the count, divided by 32768 and rounded
        // down. 32767 of 3 gives 2, 16383 of 2 gives 0 and 16384 gives 1. 32768 has none of those
        // bits set and gives 0, so the index stays below the count.
        int32 Index;
    } Picks[] = {{0, 3, 0}, {32767, 3, 2}, {16383, 2, 0}, {16384, 2, 1}, {32768 + 32767, 4, 3}, {32768, 4, 0}};
    for (const auto& Pick : Picks)
    {
        EXPECT_EQ(UQuestNodeActivateAntigrav::PickPointIndex(Pick.Random, Pick.Count), Pick.Index) << Pick.Random << " of " << Pick.Count;
    }

    auto* Node = MakeNode<UQuestNodeActivateAntigrav>();
    // Leaves the controller without a pawn. The node reports it and goes on through Out.
    World()->GetFirstPlayerController()->UnPossess();
    {
        FLogCapture Log;
        EXPECT_THAT(Activate(Node, 0), ElementsAre(0));
        EXPECT_TRUE(Log.Contains("No player pawn found"));
    }
    auto* Player = World()->SpawnActor<ACharacter>(nullptr, FTransform(FVector(1000, 0, 100)));
    // A half height of 90, which is the number the expected landing height is made from.
    Player->GetCapsuleComponent()->SetCapsuleSize(30.0f, 90.0f);
    World()->GetFirstPlayerController()->Possess(Player);
    // Turned away from zero, so that the reset of the view after the teleport can be seen.
    World()->GetFirstPlayerController()->SetControlRotation(FRotator(-20, 45, 0));

    Node->bTeleport = true;
    Node->TargetRef = ReferenceTo({World()->SpawnActor<AActor>()});
    {
        FLogCapture Log;
        EXPECT_THAT(Activate(Node, 0), ElementsAre(0));
        EXPECT_TRUE(Log.Contains("No matching actor found")) << "an actor that is no teleport point";
    }
    // The box is centred at -50 with a half extent of 50, so its upper face lies at height 0. It
    // reaches 500 to each side of the origin.
    auto* Floor = Cast<UBoxComponent>(World()->SpawnActor<AActor>()->AddComponentByClass(UBoxComponent::StaticClass()));
    Floor->SetBoxExtent(FVector(500, 500, 50));
    Floor->SetWorldTransform(FTransform(FVector(0, 0, -50)));
    auto* Point = World()->SpawnActor<AQuestTeleportPoint>(nullptr, FTransform(FRotator(0, 90, 0), FVector(0, 0, 300)));
    Node->TargetRef = ReferenceTo({Point});
    EXPECT_THAT(Activate(Node, 0), ElementsAre(0));
    // The capsule rests on the floor with its centre at 90, and the node adds another half height
    // of 90, which makes 180. The point itself at 300 is only where the search downward begins.
    EXPECT_NEAR(Player->GetActorLocation().Z, 180.0, 1.0) << "the capsule's landing on the floor, raised by its half height";
    EXPECT_NEAR(Player->GetActorLocation().X, 0.0, 1.0);
    EXPECT_NEAR(Player->GetActorRotation().Yaw, 90.0, 0.1) << "facing the point's way";
    EXPECT_EQ(World()->GetFirstPlayerController()->GetControlRotation(), FRotator()) << "the view starts afresh";

    // At X 3000 the floor does not reach this far, so the search finds no surface and the player
    // is put at the point's own height.
    auto* Above = World()->SpawnActor<AQuestTeleportPoint>(nullptr, FTransform(FVector(3000, 0, 2000)));
    Node->TargetRef = ReferenceTo({Above});
    Activate(Node, 0);
    EXPECT_NEAR(Player->GetActorLocation().Z, 2000.0, 1.0) << "nothing below: the point itself";
}

TEST_F(QuestProgressionNodeTest, ATransitionVideoThatStartsInsideItsActivationKeepsWaitingWithVideoStarted)
{
    // The double now makes this controller for every node that waits, so it is set before the node
    // is activated.
    Quests()->ControllerClass = UShowingTestInstantVideo_Controller::StaticClass();
    auto* Node = MakeNode<UQuestNodePlayVideoWithTransition>();
    Node->MediaSource = Video(2.0);
    // The start is told while the activation is still running. It is therefore part of this
    // result, and had it also been recorded as a wake-up, Video Started would fire twice.
    EXPECT_THAT(Activate(Node, 0), ElementsAre(1, -1)) << "Video Started, waiting, in the same activation";
    EXPECT_TRUE(Quests()->WakeUps.empty()) << "told once, by the activation";
    auto* Controller = Cast<UShowingTestInstantVideo_Controller>(Node->FindWaitController(Node));
    ASSERT_NE(Controller, nullptr);
    // The end reported by hand now comes as a normal wake-up, with the same three outputs as for a
    // video that opened later.
    Controller->OnVideoFinished(true);
    EXPECT_EQ(DeliverWakeUps(Node), (VV{{2, 3, 0}}));
}

TEST_F(QuestProgressionNodeTest, TheLootingConditionsFollowOnlyTheLootingClassItselfAndTheMomentsLatch)
{
    ChangeDefaults<UVantrelWorldSettings>()->LootingPopupWidgetClass = TSoftClassPtr<UQSActivatableWidget>(UShowingTestLootPopup::StaticClass());
    APlayerController* PlayerController = World()->GetFirstPlayerController();
    UUIManagerSubsystem* UIManager = PlayerController->GetLocalPlayer()->GetSubsystem<UUIManagerSubsystem>();
    auto* Node = MakeNode<UQuestNodeShowReadable>();
    auto Make = [&](ELootingPanelConditionType Until) {
        auto* Condition = NewObject<UQuestConditionLootingPanelType>(Node);
        Condition->PauseUntil = Until;
        // Gives each condition its own id, taken from what it waits for. The controllers are
        // listed by that id, so with equal ids one condition would read the latch of another.
        Condition->ConditionId = int32(Until);
        return Condition;
    };
    UQuestConditionLootingPanelType* Closed = Make(ELootingPanelConditionType::Closed);
    UQuestConditionLootingPanelType* Opened = Make(ELootingPanelConditionType::Opened);
    UQuestConditionLootingPanelType* OnOpen = Make(ELootingPanelConditionType::OnOpen);
    // Opened and Closed describe a state that can change again, so they are not final. OnOpen
    // waits for a moment and is final, since what has happened stays true.
    EXPECT_FALSE(Opened->IsFinal());
    EXPECT_TRUE(OnOpen->IsFinal());
    EXPECT_TRUE(Closed->EvaluateCondition());
    // Started before the first popup appears, as the moment can be caught only while the
    // controller is listening.
    auto* Watching = Watch<UQuestConditionLootingPanelType_Controller>(OnOpen, Node);

    auto* Variant = CreateWidget<UShowingTestLootPopupVariant>(PlayerController);
    Variant->ActivateWidget();
    UIManager->RegisterActivePopup(Variant);
    // The comparison is for the exact class, so the variant counts neither for the state nor for
    // the moment, although it is derived from the looting popup.
    EXPECT_FALSE(Opened->EvaluateCondition()) << "a subclass of the looting popup is another panel";
    EXPECT_FALSE(OnOpen->EvaluateCondition());
    EXPECT_TRUE(Quests()->WakeUps.empty());

    auto* Looting = CreateWidget<UShowingTestLootPopup>(PlayerController);
    Looting->ActivateWidget();
    UIManager->RegisterActivePopup(Looting);
    EXPECT_TRUE(Opened->EvaluateCondition());
    EXPECT_FALSE(Closed->EvaluateCondition());
    // One wake-up, from the looting popup. The variant registered before it left none.
    EXPECT_THAT(Quests()->WakeUps, ElementsAre(-1));
    Looting->DeactivateWidget();
    EXPECT_TRUE(Closed->EvaluateCondition());
    EXPECT_TRUE(OnOpen->EvaluateCondition()) << "latched: still true after the panel closed";
    // Clears the latch by force. The panel is closed by now, so nothing sets it again and the
    // condition no longer holds.
    OnOpen->ForceEvaluatingConditionToFalse();
    EXPECT_FALSE(OnOpen->EvaluateCondition());
    Unwatch(Watching);

    // The closing moment, heard through the removal of the popup.
    UQuestConditionLootingPanelType* OnClose = Make(ELootingPanelConditionType::OnClose);
    Watch<UQuestConditionLootingPanelType_Controller>(OnClose, Node);
    // The controller is already listening here. The list is emptied so that the check after the
    // reopening speaks of this controller alone.
    Quests()->WakeUps.clear();
    Looting->ActivateWidget();
    UIManager->RegisterActivePopup(Looting);
    EXPECT_TRUE(Quests()->WakeUps.empty()) << "opening is not the awaited moment";
    // This removes the popup through the manager, where the earlier part closed the widget itself.
    // The removal is also heard as the closing.
    UIManager->DeactivateAllPopups();
    EXPECT_TRUE(OnClose->EvaluateCondition());
    EXPECT_THAT(Quests()->WakeUps, ElementsAre(-1));
}

TEST_F(QuestProgressionNodeTest, TheChapelConditionsReadThePanelAndWidgetAndAnUnsetPanelNeverCountsAsClosed)
{
    UChapelSystemInterface* Chapels = World()->GetSubsystem<UChapelSystemInterface>();
    ASSERT_NE(Chapels, nullptr);
    const FGameplayTag Wait = UGameplayTagsManager::Get().AddTag("Test.Chapel.Wait", "", EGameplayTagSourceType::DataTable, FName("ShowingTests"));
    const FGameplayTag Travel = UGameplayTagsManager::Get().AddTag("Test.Chapel.Travel", "", EGameplayTagSourceType::DataTable, FName("ShowingTests"));
    auto* Node = MakeNode<UQuestNodeShowReadable>();
    auto Make = [&](EChapelPanelConditionType Until, FGameplayTag Panel) {
        auto* Condition = NewObject<UQuestConditionChapelPanelType>(Node);
        Condition->PauseUntil = Until;
        Condition->PanelTag = Panel;
        // The conditions Unset and Closed wait for the same thing, so what they wait for would
        // give both one id. The extra 10 for an unset panel keeps their controllers apart.
        Condition->ConditionId = int32(Until) + (Panel.IsValid() ? 0 : 10);
        return Condition;
    };
    UQuestConditionChapelPanelType* Unset = Make(EChapelPanelConditionType::Closed, FGameplayTag());
    UQuestConditionChapelPanelType* Opened = Make(EChapelPanelConditionType::Opened, Wait);
    UQuestConditionChapelPanelType* Closed = Make(EChapelPanelConditionType::Closed, Wait);
    // No panel is named, so there is nothing whose closing could be stated. The condition with a
    // tag next to it holds, because that panel is not open.
    EXPECT_FALSE(Unset->EvaluateCondition()) << "an unset panel tag never holds";
    EXPECT_TRUE(Closed->EvaluateCondition());
    EXPECT_FALSE(Opened->EvaluateCondition());
    EXPECT_TRUE(Make(EChapelPanelConditionType::ChapelWidgetClosed, Wait)->EvaluateCondition());
    EXPECT_FALSE(Make(EChapelPanelConditionType::ChapelWidgetOpened, Wait)->EvaluateCondition());

    auto* WatchingUnset = Watch<UQuestConditionChapelPanelType_Controller>(Unset, Node);
    auto* WatchingOpened = Watch<UQuestConditionChapelPanelType_Controller>(Opened, Node);
    // The notice is for the travel panel. Neither controller takes it: one waits for another panel
    // and the other has none.
    Chapels->NotifyPanelActiveChanged(Travel, true);
    EXPECT_TRUE(Quests()->WakeUps.empty()) << "another panel";
    Chapels->NotifyPanelActiveChanged(Wait, true);
    EXPECT_TRUE(Opened->EvaluateCondition());
    // Two controllers were listening and one wake-up came, so the condition without a panel stayed
    // silent here as well.
    EXPECT_THAT(Quests()->WakeUps, ElementsAre(-1)) << "only the awaited panel's opening";
    Unwatch(WatchingOpened);
    Unwatch(WatchingUnset);
    Chapels->NotifyPanelActiveChanged(Wait, false);
    EXPECT_EQ(Quests()->WakeUps.size(), 1u) << "stopped";

    // The widget's moments: shown, and the dialogue's result that closes it.
    Quests()->WakeUps.clear();
    auto* Shown = Watch<UQuestConditionChapelPanelType_Controller>(Make(EChapelPanelConditionType::ChapelWidgetOpened, Wait), Node);
    auto* Result = Watch<UQuestConditionChapelPanelType_Controller>(Make(EChapelPanelConditionType::ChapelWidgetClosed, Wait), Node);
    Chapels->OnChapelWidgetShownDelegate.Broadcast();
    // The widget's closing has no notice of its own in this test. The result of the dialogue is
    // taken for it, and the choice it carries does not have to match anything.
    Chapels->OnChapelDialogueResult.Broadcast(EChapelDialogueResult::TimeSkip);
    // One wake-up from each controller, as both sit on the same node. The latches below show that
    // each caught its own moment.
    EXPECT_THAT(Quests()->WakeUps, ElementsAre(-1, -1));
    EXPECT_TRUE(Shown->IsLatched());
    EXPECT_TRUE(Result->IsLatched());
    Unwatch(Shown);
    Unwatch(Result);
    Chapels->OnChapelWidgetShownDelegate.Broadcast();
    EXPECT_EQ(Quests()->WakeUps.size(), 2u) << "stopped";
}
