/*
 * Carries the behaviour shared by loot containers: prompt, lock, theft risk, highlight, looting
 * panel and item effects. BeginPlay binds handlers to the inventory and interactable components,
 * and EndPlay undoes this. Inventory events refresh two item flags, which drive the highlight and
 * the effects; derived classes choose the anchor by overriding the TrySpawn methods. Targeting the
 * container sets its hold time and, if it is stealable, starts listening for risk changes.
 * Triggering it requests the panel asynchronously, and the panel is filled only if there is still
 * something to loot.
 */
#include "Interactable/LootContainer/LootContainerBase.h"
#include "Interactable/LootContainer/LootPanelInterface.h"
#include "UI/CommonActivatableWidget.h"
#include "UISystem/Widgets/UIFrontend.h"
#include "VantrelWorldTags.h"
#include "Focusable/InteractableComponent.h"
#include "InventoryComponent.h"
#include "InventorySubsystem.h"
#include "Items/ItemBaseDataAsset.h"
#include "Items/ItemPlainDataAssets.h"
#include "OstraAIEvent.h"
#include "OstraAIStub.h"
#include "OstraAISubsystem.h"
#include "OstraAITags.h"
#include "PersistencyComponent.h"
#include "Regions/RegionsSubsystem.h"
#include "VantrelStringTableLoader.h"
#include "VantrelWorldSettings.h"
#include "Audio/AkAudioType.h"
#include "Audio/AkComponent.h"
#include "Audio/AkGameplayStatics.h"
#include "Framework/GameInstance.h"
#include "Framework/NiagaraComponent.h"
#include "Framework/Pawn.h"
#include "Framework/PlayerController.h"
#include "Framework/StaticMeshComponent.h"
#include "Framework/World.h"
#include "Object/ClassRegistration.h"

QS_IMPLEMENT_STRUCT(FLootPanelSettings, "VantrelWorld", [](auto& S) {
    QS_PROPERTY(S, bIsStealing);
    QS_PROPERTY(S, bAllowExtraPoliceSpawning);
})

QS_IMPLEMENT_ABSTRACT_CLASS(ULootPanelInterface, "VantrelWorld")

QS_IMPLEMENT_ABSTRACT_CLASS(ALootContainerBase, "VantrelWorld", [](auto& C) {
    C.template Interface<IStealableVolumeAffectable>();
    C.template Interface<IInventoryLevelProvider>();
    QS_PROPERTY(C, InteractableComponent);
    QS_PROPERTY(C, PersistencyComponent);
    QS_PROPERTY(C, InventoryComponent);
    QS_PROPERTY(C, bIsStealable);
    QS_PROPERTY(C, bAllowExtraPoliceSpawning);
    QS_PROPERTY(C, StealableVolumeAffection);
    QS_PROPERTY(C, AudioEventOnOpen);
    QS_PROPERTY(C, bLocked);
    QS_PROPERTY(C, UnlockItem);
})

namespace
{
// Gives null when the world, its first controller or that controller's pawn is absent, so callers
// need a single check.
const APawn* PlayerPawnOf(const UWorld* World)
{
    const APlayerController* Controller = World ? World->GetFirstPlayerController() : nullptr;
    return Controller ? Controller->GetPawn() : nullptr;
}
} // namespace

ALootContainerBase::ALootContainerBase() { PrimaryActorTick.bCanEverTick = false; }

bool ALootContainerBase::IsStealable()
{
    const USceneComponent* Root = GetRootComponent();
    // The volume test uses the root component's position and falls back to the actor location when
    // there is no root.
    return IsStealableAt(bIsStealable, StealableVolumeAffection, Root ? Root->GetComponentLocation() : GetActorLocation());
}

int32 ALootContainerBase::GetRegionLevel() const
{
    const UWorld* World = GetWorld();
    const URegionsSubsystem* Regions = World ? World->GetSubsystem<URegionsSubsystem>() : nullptr;
    const USceneComponent* Root = GetRootComponent();
    // Level 0 is the answer when no region subsystem can be reached.
    return Regions ? Regions->GetLevelForPosition(int32(ENpcLevelKind::Creature), Root ? Root->GetComponentLocation() : GetActorLocation()) : 0;
}

FLootPanelSettings ALootContainerBase::MakeLootPanelSettings()
{
    FLootPanelSettings Settings;
    // Stealability is worked out when the panel is set up, not when the interaction was triggered,
    // so the panel gets the state of that moment.
    Settings.bIsStealing = IsStealable();
    Settings.bAllowExtraPoliceSpawning = AllowsExtraPoliceSpawning(bAllowExtraPoliceSpawning, StealableVolumeAffection);
    return Settings;
}

bool ALootContainerBase::PlayerHoldsUnlockItem() const
{
    const APawn* Player = PlayerPawnOf(GetWorld());
    // Each lookup depends on the one before, so a missing pawn, unlock item, inventory or
    // subsystem ends in the invalid handle and the answer false.
    const UInventoryComponent* Inventory = Player && UnlockItem ? Player->FindComponentByClass<UInventoryComponent>() : nullptr;
    UInventorySubsystem* Items = Inventory ? UInventorySubsystem::Get(this) : nullptr;
    // The key is looked up at level 0 and a count of one is enough. Nothing is consumed here; this
    // is only a question.
    const FItemHandle Handle = Items ? Items->GetItemHandle(UnlockItem, 0) : InvalidItemHandle;
    return Handle != InvalidItemHandle && Inventory->HasItem(Handle, 1, false) == EInventoryResult::Success;
}

// Returns false, with OutPrompt untouched, when the string tables cannot be reached. A locked
// container names its unlock item in the text, and the wording depends on whether the player
// carries it; otherwise the choice is between stealing and looting.
bool ALootContainerBase::GetContainerPrompt(FText& OutPrompt)
{
    const UGameInstance* Instance = GetGameInstance();
    const auto* Loader = Instance ? Instance->GetSubsystem<UVantrelStringTableLoader>() : nullptr;
    if (!Loader)
    {
        return false;
    }
    const FName Table = Loader->GetInteractionStringTable().TableId;
    // UnlockItem must be set beyond this point, because its name is formatted into the pattern.
    if (!bLocked || !UnlockItem)
    {
        OutPrompt = FText::FromStringTable(Table, IsStealable() ? "ContainerSteal" : "ContainerLoot");
        return true;
    }
    const FText Pattern = FText::FromStringTable(Table, PlayerHoldsUnlockItem() ? "ContainerLockedHasItem" : "ContainerLockedNoItem");
    OutPrompt = FText::FormatOrdered(Pattern, {UnlockItem->GetItemName()});
    return true;
}

bool ALootContainerBase::GetContainerState(EInteractableState& OutState) const
{
    const APawn* Player = PlayerPawnOf(GetWorld());
    // OutState is read before it is written: a container already disabled, for instance because it
    // is empty, must not be turned back into a visible one by the lock. False means the incoming
    // state stands.
    if (OutState == EInteractableState::Disabled || !bLocked || !Player || !Player->FindComponentByClass<UInventoryComponent>())
    {
        return false;
    }
    // Without the key the container stays Visible rather than Disabled, so the player can still be
    // shown what it needs.
    OutState = PlayerHoldsUnlockItem() ? EInteractableState::Interactable : EInteractableState::Visible;
    return true;
}

EInteractionRiskType ALootContainerBase::GetContainerRiskType()
{
    const UOstraAISubsystem* AI = UOstraAISubsystem::Get();
    // Taking from a container that is not stealable carries no risk, so the player's stub is
    // looked up only for theft.
    if (!IsStealable() || !AI)
    {
        return EInteractionRiskType::None;
    }
    const UOstraAIStub* Player = AI->FindPlayerStub();
    return Player && Player->IsAtRiskOfPunishment() ? EInteractionRiskType::Dangerous : EInteractionRiskType::None;
}

bool ALootContainerBase::GetContainerHighlightType(EFocusHighlightType& OutType) const
{
    if (!bHasCatalystItem && !bHasQuestItem)
    {
        return false;
    }
    // A quest container that its quest has not enabled yet gets no highlight, even if it holds a
    // quest item or catalyst.
    if (InteractableComponent && InteractableComponent->InteractableType == EInteractableType::Quest && !InteractableComponent->IsEnabledFromQuest())
    {
        return false;
    }
    OutType = EFocusHighlightType::Important;
    return true;
}

void ALootContainerBase::RefreshItemFlags()
{
    // Both flags are cleared before the early return, so a container without inventory or
    // subsystem does not keep old answers.
    bHasCatalystItem = false;
    bHasQuestItem = false;
    UInventorySubsystem* Items = InventoryComponent ? UInventorySubsystem::Get(this) : nullptr;
    if (!Items)
    {
        return;
    }
    InventoryComponent->ForEachItem([&](UItemBaseDataAsset& Item, int32, uint8 Level) {
        // The flags add up over all items: one match is enough, and later items cannot clear it.
        // The quest lookup is skipped once a quest item is found.
        bHasCatalystItem = bHasCatalystItem || Item.IsA<UItemCatalystDataAsset>();
        bHasQuestItem = bHasQuestItem || Items->IsQuestItem(Items->GetItemHandle(&Item, Level));
    });
}

void ALootContainerBase::DisableWhenEmpty()
{
    if (!InteractableComponent)
    {
        return;
    }
    // This only ever disables. A container that is refilled is not enabled again here, but
    // listeners are notified in both cases.
    if (InventoryComponent && InventoryComponent->IsEmpty())
    {
        InteractableComponent->SetState(EInteractableState::Disabled, false);
    }
    InteractableComponent->NotifyInteractableUpdated();
}

void ALootContainerBase::OnInventoryReady()
{
    // Runs before the flags are refreshed and does not depend on them; it looks at the inventory
    // itself.
    DisableWhenEmpty();
    RefreshItemFlags();
    const UVantrelWorldSettings* Settings = GetDefault<UVantrelWorldSettings>();
    // The settings' references load together on first use: the effect is ready once the getter answers.
    if (bHasCatalystItem && (LoadedNecrospeakVFX = Settings->GetNecrospeakLootContainerNiagaraSystem()) && HasActorBegunPlay())
    {
        TrySpawnNecrospeakVFX();
    }
    // The assignment inside the condition stores the system for TrySpawnQuestVFX to read, and a
    // null result skips the spawn. Containers without a quest item never ask for the asset.
    if (bHasQuestItem && (LoadedQuestItemVFX = Settings->GetQuestLootContainerNiagaraSystem()))
    {
        TrySpawnQuestVFX();
    }
}

// Takes effects away once the last matching item has gone. It does not spawn any; that happens
// from OnInventoryReady.
void ALootContainerBase::OnInventoryContentsChanged()
{
    RefreshItemFlags();
    if (!bHasCatalystItem)
    {
        RemoveEffect(SpawnedNecrospeakVFX);
    }
    if (!bHasQuestItem)
    {
        RemoveEffect(SpawnedQuestItemVFX);
    }
    DisableWhenEmpty();
}

// Attaches the effect to the root but places it at the anchor, by converting the anchor's world
// pose into the root's space. With an unrotated, unscaled root at (100, 0, 0) and the anchor at
// (100, 0, 50), the relative location is (0, 0, 50). Returns null when the system, root or anchor
// is missing, which leaves the caller's pointer empty and a later attempt possible.
UNiagaraComponent* ALootContainerBase::SpawnEffectAt(UNiagaraSystem* System, const USceneComponent* Anchor)
{
    USceneComponent* Root = GetRootComponent();
    if (!System || !Root || !Anchor)
    {
        return nullptr;
    }
    const FTransform RootPose = Root->GetComponentTransform();
    const FVector Location = RootPose.InverseTransformPosition(Anchor->GetComponentLocation());
    // The inverse root rotation comes first, which leaves only the difference: a root yawed by 90
    // degrees and an anchor by 120 give 30.
    const FRotator Rotation = (RootPose.GetRotation().Inverse() * Anchor->GetComponentQuat()).Rotator();
    UNiagaraComponent* Effect =
        UNiagaraFunctionLibrary::SpawnSystemAttached(System, Root, NAME_None, Location, Rotation, EAttachLocation::KeepRelativeOffset, false, false);
    if (Effect)
    {
        // The spawn call is told not to activate the effect, so it has to be started here.
        Effect->Activate();
    }
    return Effect;
}

// Takes the pointer by reference and nulls it, so the spawn guards in derived classes see a free
// slot and a second removal does nothing.
void ALootContainerBase::RemoveEffect(UNiagaraComponent*& Effect)
{
    if (Effect)
    {
        Effect->Deactivate();
        Effect->DestroyComponent();
        Effect = nullptr;
    }
}

void ALootContainerBase::OnInteractionTriggered()
{
    // The looting panel: no front end (a headless run), no panel.
    if (UUIFrontend* Frontend = UUIFrontend::GetFrontend(this))
    {
        const TSoftClassPtr<UCommonActivatableWidget> PanelClass(GetDefault<UVantrelWorldSettings>()->LootingPopupWidgetClass.ToSoftObjectPath());
        // The widget class loads asynchronously and the container may be destroyed meanwhile, so
        // the callback holds it weakly and checks before use.
        Frontend->PushWidgetClassAsync(TAG_UI_Layer_GameMenu, true, PanelClass,
                                       [Weak = TWeakObjectPtr<ALootContainerBase>(this)](EWidgetPushStage Stage, UCommonActivatableWidget* Widget) {
                                           // Only the Created stage is handled, so the panel is
                                           // set up once and other stages pass by.
                                           if (ALootContainerBase* Container = Weak.Get(); Container && Stage == EWidgetPushStage::Created)
                                           {
                                               Container->OnLootWidgetCreated(Widget);
                                           }
                                       });
    }
    UOstraAISubsystem* AI = UOstraAISubsystem::Get();
    // Opening is reported to the AI only when it counts as theft.
    if (AI && IsStealable())
    {
        FOstraAIEvent Event;
        Event.EventTag = TAG_OstraAI_Event_Item_Opened;
        AI->QueueEvent(AI->FindPlayerStub(), Event);
    }
    bool bCreated = false;
    // Without an audio event or a root the audio component is not even looked up.
    UAkComponent* Emitter = AudioEventOnOpen && GetRootComponent() ? UAkGameplayStatics::GetAkComponent(GetRootComponent(), bCreated) : nullptr;
    if (Emitter)
    {
        Emitter->PostAkEvent(AudioEventOnOpen);
    }
}

void ALootContainerBase::OnLootWidgetCreated(UUserWidget* Widget)
{
    // The container can have been emptied between the trigger and the arrival of the widget. An
    // active panel is then closed instead of being shown with nothing in it.
    if (!InventoryComponent || InventoryComponent->IsEmpty())
    {
        if (auto* Activatable = Cast<UCommonActivatableWidget>(Widget); Activatable && Activatable->IsActivated())
        {
            Activatable->DeactivateWidget();
        }
        return;
    }
    if (auto* Panel = Cast<ILootPanelInterface>(Widget))
    {
        Panel->SetupLootingPanel(InventoryComponent, MakeLootPanelSettings());
    }
}

// Losing the target stops the risk listener. Gaining it refreshes the hold time, because
// stealability can differ from the last time the player looked.
void ALootContainerBase::OnTargetedChanged()
{
    if (!InteractableComponent)
    {
        return;
    }
    if (!InteractableComponent->IsTargeted())
    {
        StopRiskListener();
        return;
    }
    const bool bStealable = IsStealable();
    // Theft, or an interaction that shows a time cost, needs the configured hold; plain looting
    // gets 0 and no hold.
    InteractableComponent->HoldDuration =
        bStealable || InteractableComponent->DisplayedTimeSegmentCost != 0 ? GetDefault<UVantrelWorldSettings>()->InteractionHoldDuration : 0.0f;
    UOstraAISubsystem* AI = bStealable ? UOstraAISubsystem::Get() : nullptr;
    // The handle check prevents a second registration when targeting is reported again while a
    // listener is active.
    if (AI && !RiskListenerHandle.IsValid())
    {
        const FGameplayTagContainer RiskChanged(TAG_OstraAI_Event_RiskOfPunishment_Changed);
        RiskListenerHandle = AI->RegisterTagListener(this, RiskChanged, [Weak = TWeakObjectPtr<ALootContainerBase>(this)](const FOstraAIEvent&) {
            if (ALootContainerBase* Container = Weak.Get(); Container && Container->InteractableComponent)
            {
                // The prompt's risk marker depends on the player's current risk, so a change has
                // to refresh it while the container stays targeted.
                Container->InteractableComponent->NotifyInteractableUpdated();
            }
        });
    }
}

// Can be called without a listener. The handle is reset even if the AI subsystem has already gone,
// so a later targeting can register afresh.
void ALootContainerBase::StopRiskListener()
{
    if (UOstraAISubsystem* AI = RiskListenerHandle.IsValid() ? UOstraAISubsystem::Get() : nullptr)
    {
        AI->UnregisterTagListener(RiskListenerHandle);
    }
    RiskListenerHandle = FOstraAITagListenerHandle();
}

void ALootContainerBase::OnEnteredFocus()
{
    if (InteractableComponent)
    {
        // Applies the component's current interaction state again on focus, so that state is
        // evaluated afresh rather than left from earlier.
        InteractableComponent->SetState(InteractableComponent->GetInteractionState(), false);
    }
}

// Handlers are bound before the base call, so an event raised during Super::BeginPlay already
// reaches them.
void ALootContainerBase::BeginPlay()
{
    if (InventoryComponent)
    {
        InventoryComponent->OnPostGameReady.AddUObject(this, &ALootContainerBase::OnInventoryReady);
        InventoryComponent->OnInventoryContentsChanged.AddUObject(this, &ALootContainerBase::OnInventoryContentsChanged);
    }
    if (UInteractableComponent* Interactable = InteractableComponent)
    {
        using FHandler = decltype(Interactable->OnInteractionTriggered)::FDelegate;
        Interactable->OnInteractionTriggered.AddUnique(FHandler::Create(this, "OnInteractionTriggered", &ThisClass::OnInteractionTriggered));
        using FFocus = decltype(Interactable->OnEnteredFocus)::FDelegate;
        Interactable->OnEnteredFocus.AddUnique(FFocus::Create(this, "OnEnteredFocus", &ThisClass::OnEnteredFocus));
        Interactable->PromptOverride = TDelegate<bool(FText&)>::CreateWeakLambda(this, [this](FText& Out) { return GetContainerPrompt(Out); });
        // The override returns a bool and fills Out: false from GetContainerState leaves the state
        // as it was passed in.
        Interactable->StateOverride = TDelegate<bool(EInteractableState&)>::CreateWeakLambda(this, [this](EInteractableState& Out) { return GetContainerState(Out); });
        Interactable->RiskTypeOverride = TDelegate<EInteractionRiskType()>::CreateWeakLambda(this, [this] { return GetContainerRiskType(); });
        // The handle is kept because EndPlay removes this binding by handle, unlike the inventory
        // ones, which it removes by owner.
        TargetedHandle = Interactable->OnTargetedChangedNative.AddUObject(this, &ALootContainerBase::OnTargetedChanged);
        Interactable->HighlightTypeOverride =
            TDelegate<bool(EFocusHighlightType&)>::CreateWeakLambda(this, [this](EFocusHighlightType& Out) { return GetContainerHighlightType(Out); });
    }
    Super::BeginPlay();
}

void ALootContainerBase::EndPlay(EEndPlayReason Reason)
{
    Super::EndPlay(Reason);
    if (InventoryComponent)
    {
        InventoryComponent->OnPostGameReady.RemoveAll(this);
        InventoryComponent->OnInventoryContentsChanged.RemoveAll(this);
    }
    if (InteractableComponent)
    {
        InteractableComponent->OnInteractionTriggered.RemoveAll(this);
        InteractableComponent->OnEnteredFocus.RemoveAll(this);
        InteractableComponent->RemoveBindingsOf(this);
        InteractableComponent->OnTargetedChangedNative.Remove(TargetedHandle);
    }
    TargetedHandle.Reset();
    // Comes after the targeting handler is unbound, so no late targeting change can register a new
    // risk listener behind it.
    StopRiskListener();
    RemoveEffect(SpawnedNecrospeakVFX);
    RemoveEffect(SpawnedQuestItemVFX);
}
