/*
 * Tests the lootable containers: their prompts and interaction states, the signals they send when
 * opened or targeted, the looting panel they push, and the extra highlights and effects they
 * manage. Chests are spawned with deferred construction, because much of their state is decided
 * when play begins and has to be configured before that. Doubles for the AI, New Game Plus and
 * front end record what a container asks of them or supply its answers. A chest's storage belongs
 * to its persistent guid and outlives the actor, so tests that need fresh contents use a different
 * seed.
 */
#include "AIDoubles.h"
#include "ProgressionDoubles.h"
#include "PresentationDoubles.h"
#include "UISystem/UIManagerSubsystem.h"
#include "VantrelWorldTags.h"
#include "Framework/NiagaraComponent.h"
#include "Framework/StaticMeshComponent.h"
#include "Framework/LocalPlayer.h"
#include "Framework/PlayerController.h"
#include "Audio/AkAudioType.h"
#include "Audio/AkComponent.h"
#include "Audio/AkSoundEngine.h"
#include "DoorTestTypes.h"
#include "OstraAITags.h"
#include "Focusable/InteractableComponent.h"
#include "Interactable/LootContainer/ChildActorLootContainer.h"
#include "Interactable/LootContainer/FloatingLootContainer.h"
#include "Interactable/LootContainer/LootBagContainer.h"
#include "Interactable/LootContainer/LootPanelInterface.h"
#include "UI/CommonActivatableWidget.h"
#include "Interactable/LootContainer/MeshLootContainer.h"
#include "Interactable/LootContainer/PlayerStorageActor.h"
#include "Object/ClassRegistration.h"
#include "InventoryComponent.h"
#include "Items/ItemBaseDataAsset.h"
#include "InventorySubsystem.h"
#include "VantrelWorldSettings.h"

#include <gtest/gtest.h>

// A player storage whose blueprint names its prompt.
class ANamedStorage : public APlayerStorageActor
{
    QS_CLASS(ANamedStorage, APlayerStorageActor)
public:
    FText GetStorageInteractionPrompt() override { return FText::FromString("Open the stash"); }
};
QS_IMPLEMENT_CLASS(ANamedStorage, "VantrelWorldTests")

// A looting panel that keeps what it was set up with.
class ULootPanelDouble : public UCommonActivatableWidget, public ILootPanelInterface
{
    QS_CLASS(ULootPanelDouble, UCommonActivatableWidget)
public:
    // Stores its arguments and counts the calls, so a test can tell a panel that was never set up
    // from one set up with empty values, and notice a second setup.
    void SetupLootingPanel(UInventoryComponent* Inventory, const FLootPanelSettings& Settings) override
    {
        ShownInventory = Inventory;
        Shown = Settings;
        ++Setups;
    }
    UInventoryComponent* ShownInventory = nullptr;
    FLootPanelSettings Shown;
    int32 Setups = 0;
};
// Besides the C++ inheritance, the interface is also listed in the class registration.
QS_IMPLEMENT_CLASS(ULootPanelDouble, "VantrelWorldTests", [](auto& C) { C.template Interface<ILootPanelInterface>(); })

class LootContainerTest : public FDoorTest
{
protected:
    // Pairs a double with the service class it stands in for. The base fixture's list is extended
    // rather than replaced, so its own doubles stay in force.
    std::vector<std::pair<const UClass*, const UClass*>> GetServiceDoubles() const override
    {
        auto Doubles = FDoorTest::GetServiceDoubles();
        Doubles.emplace_back(UTestAISubsystem::StaticClass(), UOstraAISubsystem::StaticClass());
        Doubles.emplace_back(UTestNewGamePlus::StaticClass(), UNewGamePlusSystemInterface::StaticClass());
        return Doubles;
    }
    UTestAISubsystem* AI() const { return World()->GetSubsystem<UTestAISubsystem>(); }
    // A chest with a persistent id, holding the quantity of keys (none: empty), set up by Configure before it plays.
    AMeshLootContainer* SpawnChest(int32 Keys, const std::function<void(AMeshLootContainer&)>& Configure = {}, uint32 GuidSeed = 1)
    {
        FActorSpawnParameters Params;
        // Holds back the start of play until FinishSpawning, which leaves room to set the guid,
        // the items and the lock on the finished object first.
        Params.bDeferConstruction = true;
        auto* Chest = Cast<AMeshLootContainer>(World()->SpawnActor(AMeshLootContainer::StaticClass(), FTransform(FVector(0, 0, 0)), Params));
        // The seed is the only part that varies. Two chests with the same seed share one
        // persistent storage, even if the first was destroyed before the second was spawned.
        Chest->PersistentActorGuid = FGuid(0xC4E57, GuidSeed, 3, 3);
        if (Keys > 0)
            Chest->InventoryComponent->InventoryItems[Key()] = FInventoryItem{Key(), Keys, 0};
        // Runs after the guid and the items are set, so a test can override either of them.
        if (Configure)
            Configure(*Chest);
        Chest->FinishSpawning(FTransform(FVector(0, 0, 0)));
        return Chest;
    }
    FItemHandle KeyHandle() const { return GameInstance()->GetSubsystem<UInventorySubsystem>()->GetItemHandle(Key(), 0); }
};

// Two results are read for each combination: the prompt text and whether the player can interact.
// They are not tied together, as the last case shows.
TEST_F(LootContainerTest, TheLockAndTheStealingDecideThePromptAndWhetherThePlayerCanOpenIt)
{
    struct FCase
    {
        const char* What;
        bool bLocked;
        bool bWithUnlockItem;
        bool bStealable;
        bool bPlayerHasKey;
        FString Prompt;
        EInteractableState State;
    };
    // A locked chest stays Visible, so it can be looked at but not opened, unless the player holds
    // its key item. Without a key item there is nothing to name: the prompt stays "Loot", yet the
    // state is Visible even for a player with a key.
    const FCase Cases[] = {
        {"open to loot", false, false, false, false, "Loot", EInteractableState::Interactable},
        {"stealable", false, false, true, false, "Steal", EInteractableState::Interactable},
        {"locked, key held", true, true, false, true, "Open with Cellar Key", EInteractableState::Interactable},
        {"locked, no key", true, true, false, false, "Locked: needs Cellar Key", EInteractableState::Visible},
        {"locked without a key item", true, false, false, true, "Loot", EInteractableState::Visible},
    };
    uint32 Seed = 1;
    for (const FCase& Case : Cases)
    {
        SpawnPlayer(FVector(0, 0, 3000), Case.bPlayerHasKey);
        // The lock and stealing flags are set before play begins, and the seed goes up with each
        // case so that no chest picks up the storage of an earlier one.
        AMeshLootContainer* Chest = SpawnChest(1, [&](AMeshLootContainer& C) {
            C.bLocked = Case.bLocked;
            C.UnlockItem = Case.bWithUnlockItem ? Key() : nullptr;
            C.bIsStealable = Case.bStealable;
        }, Seed++);
        EXPECT_EQ(Chest->InteractableComponent->GetPrompt().ToString(), Case.Prompt) << Case.What;
        EXPECT_EQ(Chest->InteractableComponent->GetInteractionState(), Case.State) << Case.What;
        EXPECT_EQ(Chest->MakeLootPanelSettings().bIsStealing, Case.bStealable) << Case.What;
    }
}

// Disabling is one-way. It happens at the start for a storage already known to be empty, or later
// when the last item leaves, and putting an item back does not undo it.
TEST_F(LootContainerTest, AnEmptyInventoryDisablesTheContainerForGood)
{
    SpawnPlayer(FVector(0, 0, 3000), false);
    // An inventory counts as empty once its loot was generated; its storage outlives the chest.
    AMeshLootContainer* Empty = SpawnChest(0, {}, 1);
    Empty->InventoryComponent->GenerateAndCommitLoot(ELootGenerationSource::Default);
    Empty->Destroy();
    // The same seed as the destroyed chest, so this one finds a storage whose loot was already
    // generated and came out empty. With a new seed it would not yet count as empty.
    Empty = SpawnChest(0, {}, 1);
    EXPECT_EQ(Empty->InteractableComponent->GetInteractionState(), EInteractableState::Disabled) << "empty at game-ready";

    AMeshLootContainer* Chest = SpawnChest(2, {}, 2);
    // Commits the two configured keys first; until loot has been generated, an inventory without
    // items does not count as empty, and the last removal would prove nothing.
    Chest->InventoryComponent->GenerateAndCommitLoot(ELootGenerationSource::Default);
    ASSERT_EQ(Chest->InteractableComponent->GetInteractionState(), EInteractableState::Interactable);
    Chest->InventoryComponent->RemoveItem(KeyHandle(), 1);
    EXPECT_EQ(Chest->InteractableComponent->GetInteractionState(), EInteractableState::Interactable) << "one key left";
    Chest->InventoryComponent->RemoveItem(KeyHandle(), 1);
    EXPECT_EQ(Chest->InteractableComponent->GetInteractionState(), EInteractableState::Disabled) << "emptied";
    Chest->InventoryComponent->TryAddItem(KeyHandle(), 1, true);
    EXPECT_EQ(Chest->InteractableComponent->GetInteractionState(), EInteractableState::Disabled) << "not enabled again";
}

// Pooled bags exist in the world while unused, so an inactive one must be hidden and without
// collision. The proxy's storage id decides this at the start: 0 is a free bag, anything else,
// such as 17, belongs to a record.
TEST_F(LootContainerTest, APooledBagIsActiveOnlyWhileItsProxyShowsAStorage)
{
    struct FCase
    {
        const char* What;
        int32 StorageId;
        bool bActive;
    };
    const FCase Cases[] = {{"a free bag", 0, false}, {"a bag of a record", 17, true}};
    for (const FCase& Case : Cases)
    {
        FActorSpawnParameters Params;
        Params.bDeferConstruction = true;
        auto* Bag = Cast<ALootBagContainer>(World()->SpawnActor(ALootBagContainer::StaticClass(), FTransform(), Params));
        // Set before FinishSpawning, since the bag looks at the id when it starts.
        Bag->GetProxyInventory()->ProxyStorageId = Case.StorageId;
        Bag->FinishSpawning(FTransform());
        EXPECT_EQ(Bag->IsActive(), Case.bActive) << Case.What;
        EXPECT_EQ(Bag->IsHidden(), !Case.bActive) << Case.What;
        EXPECT_EQ(Bag->GetActorEnableCollision(), Case.bActive) << Case.What;
    }
    auto* Bag = World()->SpawnActor<ALootBagContainer>();
    Bag->SetActive(true);
    EXPECT_FALSE(Bag->IsHidden());
    Bag->Destroy();
    EXPECT_FALSE(Bag->IsActive()) << "deactivated at its end of play";
}

TEST_F(LootContainerTest, OpeningAStealableContainerTellsTheAIAndItsRiskFollowsThePlayersPunishment)
{
    auto* PlayerStub = NewObject<UTestAIStub>(World());
    // The AI double hands out this stub as the player's, which lets the test recognise it in the
    // queued event and change its risk directly.
    AI()->PlayerStub = PlayerStub;
    AMeshLootContainer* Chest = SpawnChest(1, {}, 1);
    AMeshLootContainer* Stolen = SpawnChest(1, [](AMeshLootContainer& C) { C.bIsStealable = true; }, 2);

    Chest->OnInteractionTriggered();
    EXPECT_TRUE(AI()->Queued.empty()) << "looting is no theft";
    // Just one event is queued, carrying the opened tag and the player's stub, so the AI can tell
    // who did it. The plain chest before it must not queue any.
    Stolen->OnInteractionTriggered();
    ASSERT_EQ(AI()->Queued.size(), 1u);
    EXPECT_EQ(AI()->Queued[0].Event.EventTag, TAG_OstraAI_Event_Item_Opened);
    EXPECT_EQ(AI()->Queued[0].Stub.Get(), PlayerStub);

    EXPECT_EQ(Stolen->InteractableComponent->GetInteractionRiskType(), EInteractionRiskType::None);
    // Nothing is opened or targeted again after this change, so the risk has to be read from the
    // stub at the time of asking and not stored earlier.
    PlayerStub->bAtRiskOfPunishment = true;
    EXPECT_EQ(Stolen->InteractableComponent->GetInteractionRiskType(), EInteractionRiskType::Dangerous);
    EXPECT_EQ(Chest->InteractableComponent->GetInteractionRiskType(), EInteractionRiskType::None) << "not stealable";
}

// Listening for risk changes is limited to the time a stealable container is targeted. An ordinary
// chest neither asks for a hold nor listens.
TEST_F(LootContainerTest, ATargetedStealableContainerAsksForTheHoldAndFollowsThePlayersRiskUntilUntargeted)
{
    AI()->PlayerStub = NewObject<UTestAIStub>(World());
    AMeshLootContainer* Chest = SpawnChest(1, {}, 1);
    AMeshLootContainer* Stolen = SpawnChest(1, [](AMeshLootContainer& C) { C.bIsStealable = true; }, 2);
    Chest->InteractableComponent->SetTargeted(true);
    EXPECT_EQ(Chest->InteractableComponent->HoldDuration, 0.0f);
    EXPECT_TRUE(AI()->CountListeners(TAG_OstraAI_Event_RiskOfPunishment_Changed) == 0);

    Stolen->InteractableComponent->SetTargeted(true);
    EXPECT_EQ(Stolen->InteractableComponent->HoldDuration, GetDefault<UVantrelWorldSettings>()->InteractionHoldDuration);
    ASSERT_EQ(AI()->CountListeners(TAG_OstraAI_Event_RiskOfPunishment_Changed), 1u);
    int32 Updates = 0;
    // Bound after targeting, so updates caused by the targeting itself are not counted and the one
    // delivered event gives exactly 1.
    Stolen->InteractableComponent->OnInteractableUpdated.AddLambda([&] { ++Updates; });
    FOstraAIEvent RiskChanged;
    RiskChanged.EventTag = TAG_OstraAI_Event_RiskOfPunishment_Changed;
    AI()->Deliver(RiskChanged);
    EXPECT_EQ(Updates, 1);
    Stolen->InteractableComponent->SetTargeted(false);
    // The listener must be gone as soon as the target is lost; otherwise each container the player
    // ever looked at would go on reacting to risk changes.
    EXPECT_TRUE(AI()->CountListeners(TAG_OstraAI_Event_RiskOfPunishment_Changed) == 0);
}

// The prompt comes from the overridden GetStorageInteractionPrompt, so a storage type changes its
// text without touching the interaction component.
TEST_F(LootContainerTest, ThePlayerStoragesPromptIsTheOneItsBlueprintNames)
{
    auto* Storage = World()->SpawnActor<ANamedStorage>();
    EXPECT_EQ(Storage->InteractableComponent->GetPrompt().ToString(), "Open the stash");
    EXPECT_EQ(Storage->GetRootComponent(), Storage->DefaultSceneRoot);
}

TEST_F(LootContainerTest, EachContainerKindCarriesItsComponentsUnderTheirNames)
{
    struct FCase
    {
        UClass* Class;
        std::vector<FString> Names;
    };
    // The order matters as well as the names: the vectors are compared element by element, and the
    // first name must be that of the root component. The bag has a proxy inventory and no
    // persistency component, as its contents belong to a record.
    const FCase Cases[] = {
        {AMeshLootContainer::StaticClass(), {"Mesh", "Interaction", "Persistency", "Inventory"}},
        {AChildActorLootContainer::StaticClass(), {"Root", "ChildActor", "Interaction", "Persistency", "Inventory"}},
        {ALootBagContainer::StaticClass(), {"Mesh", "Interaction", "Inventory_Proxy"}},
    };
    for (const FCase& Case : Cases)
    {
        AActor* Container = World()->SpawnActor(Case.Class, FTransform());
        std::vector<FString> Names;
        for (UActorComponent* Component : Container->GetComponents())
            Names.push_back(Component->GetName());
        EXPECT_EQ(Names, Case.Names) << Case.Class->GetName();
        EXPECT_EQ(Container->GetRootComponent()->GetName(), Case.Names[0]) << Case.Class->GetName();
    }
}

// Covers both outcomes of the created callback. A container with loot passes its inventory and
// settings to the panel; an empty one closes the panel without setting it up.
TEST_F(LootContainerTest, TheCreatedPanelIsSetUpWithTheInventoryOrClosedAgainForAnEmptyOne)
{
    AMeshLootContainer* Stolen = SpawnChest(1, [](AMeshLootContainer& C) {
        C.bIsStealable = true;
        C.bAllowExtraPoliceSpawning = true;
    }, 1);
    auto* Panel = NewObject<ULootPanelDouble>(World());
    Panel->ActivateWidget();
    Stolen->OnLootWidgetCreated(Panel);
    EXPECT_EQ(Panel->Setups, 1);
    EXPECT_EQ(Panel->ShownInventory, Stolen->InventoryComponent);
    EXPECT_TRUE(Panel->Shown.bIsStealing);
    EXPECT_TRUE(Panel->Shown.bAllowExtraPoliceSpawning);
    EXPECT_TRUE(Panel->IsActivated());

    AMeshLootContainer* Empty = SpawnChest(0, {}, 2);
    // Needed for the inventory to count as empty; a chest whose loot was not generated yet would
    // not take the closing path.
    Empty->InventoryComponent->GenerateAndCommitLoot(ELootGenerationSource::Default);
    auto* Closed = NewObject<ULootPanelDouble>(World());
    Closed->ActivateWidget();
    Empty->OnLootWidgetCreated(Closed);
    EXPECT_EQ(Closed->Setups, 0);
    EXPECT_FALSE(Closed->IsActivated()) << "nothing to loot";
}

TEST_F(LootContainerTest, OpeningPlaysTheContainersSoundAtItsPlace)
{
    auto* Creak = NewObject<UAkAudioEvent>(World());
    AMeshLootContainer* Chest = SpawnChest(1, [&](AMeshLootContainer& C) { C.AudioEventOnOpen = Creak; }, 1);
    // The audio device is shared and may already hold posts from earlier on, so the test counts
    // from here instead of expecting exactly one.
    const size_t Before = FAkAudioDevice::Get()->GetPosts().size();
    Chest->OnInteractionTriggered();
    const auto& Posts = FAkAudioDevice::Get()->GetPosts();
    ASSERT_EQ(Posts.size(), Before + 1);
    EXPECT_EQ(Posts.back().Event, Creak);
    ASSERT_TRUE(Posts.back().Component.IsValid());
    // The sound has to come from a component owned by the chest and placed at it, so that it is
    // heard from there.
    EXPECT_EQ(Posts.back().Component->GetOwner(), Chest);
    EXPECT_EQ(Posts.back().Component->GetComponentLocation(), Chest->GetActorLocation());
}

// The inventory does not know where it stands; it asks the container that owns it, which passes on
// the level given by the New Game Plus service for its region.
TEST_F(LootContainerTest, AContainersLootIsGeneratedAtTheRegionsLevelOfItsPlace)
{
    AMeshLootContainer* Chest = SpawnChest(1);
    auto* NewGamePlus = GameInstance()->GetSubsystem<UTestNewGamePlus>();
    ASSERT_NE(NewGamePlus, nullptr);
    NewGamePlus->bNewGamePlus = true;
    NewGamePlus->RegionsLevel = 23;
    EXPECT_EQ(Chest->InventoryComponent->GetRegionLevel(), 23) << "the inventory asks its container";
    // Switches the double back off, so its level no longer affects anything after this check.
    NewGamePlus->bNewGamePlus = false;
}

// Walks one container through the life of its targets: present, empty, not loaded, loaded later,
// streamed out and destroyed. Targets that are available are highlighted at once, and the others
// are looked for again by a timer.
TEST_F(LootContainerTest, AFloatingContainerHighlightsItsTargetsOnceEveryWaitingOneHasLoadedAndAgainAfterTheyStreamOut)
{
    FActorSpawnParameters Named;
    // Fixed names give the actors predictable paths. A second actor spawned under the same name is
    // found by the soft pointer taken from the first.
    Named.Name = FName("FloatingTargetPile");
    AActor* Pile = World()->SpawnActor(AActor::StaticClass(), FTransform(FVector(50, 0, 0)), Named);
    Named.Name = FName("FloatingTargetShelf");
    AActor* Shelf = World()->SpawnActor(AActor::StaticClass(), FTransform(FVector(90, 0, 0)), Named);
    // The path is taken while the shelf exists. Destroying the shelf and stepping a frame then
    // leaves a pointer that names an actor but finds none, like one in a cell that is not loaded.
    const TSoftObjectPtr<AActor> ShelfPath{FSoftObjectPath(Shelf)};
    Shelf->Destroy();
    Step(0.02f);
    ASSERT_EQ(ShelfPath.Get(), nullptr) << "the shelf's cell is not loaded yet";

    FActorSpawnParameters Params;
    Params.bDeferConstruction = true;
    auto* Container = Cast<AFloatingLootContainer>(World()->SpawnActor(AFloatingLootContainer::StaticClass(), FTransform(), Params));
    Container->PersistentActorGuid = FGuid(0xF10A7, 1, 3, 3);
    Container->TargetHighlightActors = {TSoftObjectPtr<AActor>(Pile), TSoftObjectPtr<AActor>(), ShelfPath};
    Container->FinishSpawning(FTransform());
    // A reference to the component's own list, so the checks below see later changes without
    // fetching it again.
    const std::vector<AActor*>& Highlighted = Container->InteractableComponent->ExtraActorsToHighlight;
    // The pile does not have to wait for the shelf. The empty entry is neither highlighted nor
    // waited for, as nothing could ever load for it.
    EXPECT_EQ(Highlighted, std::vector<AActor*>{Pile});
    EXPECT_EQ(Container->GetWaitingTargets().size(), 1u) << "the empty entry is skipped";
    EXPECT_TRUE(World()->GetTimerManager().IsTimerActive(Container->WaitingTimer));

    // Long enough for the waiting timer to look again, with the shelf still missing, which must
    // change nothing.
    Step(0.3f);
    EXPECT_EQ(Highlighted.size(), 1u);
    // Named still carries the shelf's name, so this actor takes the path the container is waiting
    // for. Once it is found nothing is left to wait for, and the timer stops.
    Shelf = World()->SpawnActor(AActor::StaticClass(), FTransform(FVector(90, 0, 0)), Named);
    Step(0.3f);
    EXPECT_EQ(Highlighted, (std::vector<AActor*>{Pile, Shelf}));
    EXPECT_TRUE(Container->GetWaitingTargets().empty());
    EXPECT_FALSE(World()->GetTimerManager().IsTimerActive(Container->WaitingTimer));

    // Ends the pile's play with the reason used for streaming out. It leaves the highlights, since
    // the actor must not be used any more, and goes back to the waiting list.
    Pile->RouteEndPlay(EEndPlayReason::RemovedFromWorld);
    EXPECT_EQ(Highlighted, std::vector<AActor*>{Shelf});
    EXPECT_EQ(Container->GetWaitingTargets().size(), 1u) << "waits for the pile to stream in again";
    Shelf->Destroy();
    EXPECT_TRUE(Highlighted.empty());
    // The one waiting entry is the pile. The destroyed shelf leaves the highlights too but is not
    // added, or the timer would look for it forever.
    EXPECT_EQ(Container->GetWaitingTargets().size(), 1u) << "a destroyed target does not come back";

    // The pile is still being waited for here, so the container has to clear the timer itself when
    // it goes.
    Container->Destroy();
    EXPECT_FALSE(World()->GetTimerManager().IsTimerActive(Container->WaitingTimer));
}

TEST_F(LootContainerTest, OpeningPushesTheLootingPanelOntoTheGameMenuLayerAndSetsItUpWhenCreated)
{
    AMeshLootContainer* Chest = SpawnChest(1);
    // No front end (a headless run): nothing to push onto.
    Chest->OnInteractionTriggered();

    SpawnPlayer(FVector(0, 0, 300), false);
    ULocalPlayer* Player = World()->GetFirstPlayerController()->GetLocalPlayer();
    auto* Manager = Player ? Player->GetSubsystem<UUIManagerSubsystem>() : nullptr;
    ASSERT_NE(Manager, nullptr);
    auto* Frontend = NewObject<UTestFrontend>(World());
    // The container reaches the front end through the local player's UI manager, so the double is
    // placed there and the second opening has somewhere to push.
    Manager->ActiveFrontendWidget = Frontend;
    Chest->OnInteractionTriggered();
    ASSERT_EQ(Frontend->Pushes.size(), 1u);
    const UTestFrontend::FPush& Push = Frontend->Pushes[0];
    EXPECT_EQ(Push.LayerTag, TAG_UI_Layer_GameMenu);
    EXPECT_TRUE(Push.bSuspendInput);
    // Compares the paths, so the widget class does not have to be loaded for the check.
    EXPECT_EQ(Push.WidgetClass.ToSoftObjectPath(), GetDefault<UVantrelWorldSettings>()->LootingPopupWidgetClass.ToSoftObjectPath());

    auto* Panel = NewObject<ULootPanelDouble>(World());
    // Plays the part of the front end by calling the stored callback by hand, first with a stage
    // that must be ignored and then with the created stage, which sets the panel up once.
    Push.StateCallback(EWidgetPushStage::Pushed, Panel);
    EXPECT_EQ(Panel->Setups, 0) << "set up at the created stage only";
    Push.StateCallback(EWidgetPushStage::Created, Panel);
    EXPECT_EQ(Panel->Setups, 1);
    EXPECT_EQ(Panel->ShownInventory, Chest->InventoryComponent);
    // Takes the double out of the manager again, so nothing that runs afterwards pushes onto it.
    Manager->ActiveFrontendWidget = nullptr;
}

// The world settings name a quest-item effect for containers.
class LootContainerEffectsTest : public LootContainerTest
{
protected:
    // The effect comes from the world settings, so it is supplied through the configuration the
    // fixture starts with. The section is appended to the base fixture's Game text, which keeps
    // the settings already in it.
    std::map<FString, FString> GetConfig() const override
    {
        auto Config = LootContainerTest::GetConfig();
        Config["Game"] += "[/Script/VantrelWorld.VantrelWorldSettings]\nQuestLootContainerNiagaraSystem=/Game/Data/NS_RuneThread.NS_RuneThread\n";
        return Config;
    }
};

// The effect follows the contents: present from the start because keys are quest items, kept while
// at least one is inside, and destroyed with the last.
TEST_F(LootContainerEffectsTest, AQuestItemsEffectSitsAtTheMeshWhileTheItemIsInsideAndGoesWithIt)
{
    // Moving the mesh before play begins gives the effect's place something to follow; it is
    // checked against the mesh's actual world location and not a fixed number.
    AMeshLootContainer* Chest = SpawnChest(2, [](AMeshLootContainer& C) { C.StaticMeshComponent->SetRelativeLocation(FVector(0, 0, 40)); });
    ASSERT_TRUE(Chest->HasQuestItem()) << "keys are quest items";
    UNiagaraComponent* Effect = Chest->SpawnedQuestItemVFX;
    ASSERT_NE(Effect, nullptr);
    EXPECT_EQ(Effect->GetAsset(), GetDefault<UVantrelWorldSettings>()->GetQuestLootContainerNiagaraSystem());
    EXPECT_EQ(Effect->GetAttachParent(), Chest->GetRootComponent());
    EXPECT_TRUE(Effect->GetComponentLocation().Equals(Chest->StaticMeshComponent->GetComponentLocation(), 1e-6));
    EXPECT_TRUE(Effect->IsActive());
    EXPECT_EQ(Chest->SpawnedNecrospeakVFX, nullptr) << "no catalyst inside";

    const FItemHandle KeyHandle = GameInstance()->GetSubsystem<UInventorySubsystem>()->GetItemHandle(Key(), 0);
    Chest->InventoryComponent->RemoveItem(KeyHandle, 1);
    // The same component as before, not a new one, so removing an item does not restart the effect
    // as long as a quest item remains.
    EXPECT_EQ(Chest->SpawnedQuestItemVFX, Effect) << "one key is still inside";
    Chest->InventoryComponent->RemoveItem(KeyHandle, 1);
    EXPECT_EQ(Chest->SpawnedQuestItemVFX, nullptr);
    // Clearing the pointer is not enough: the component itself has to be destroyed, or the effect
    // would go on playing at an empty chest.
    EXPECT_TRUE(Effect->IsBeingDestroyed());
}
