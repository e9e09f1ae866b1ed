/*
 * Runs a small creature that flees, can be petted and leaves loot when it dies. BeginPlay binds
 * the prompt, the clock and, in some setups, a repeating scare check. That check picks a stub to
 * flee from and starts an environment query, whose result feeds the blackboard, the escape move
 * and a movement profile; a later check undoes these once the minimum scare time has passed. Death
 * stops the timers, destroys the controller, turns the body into a ragdoll and may create a
 * lootable inventory.
 */
#include "Characters/SimpleCharacter.h"
#include "AI/AIController.h"
#include "Audio/AudioSimpleCharacterBaseComponent.h"
#include "AI/BlackboardComponent.h"
#include "AI/EnvironmentQuery/EnvQuery.h"
#include "AI/QuillstoneAIControllerBase.h"
#include "Components/CombatComponentBase.h"
#include "Definitions/VantrelGenericCharacterDefinition.h"
#include "Framework/PlayerCameraManager.h"
#include "OstraSpatialQueryRequest.h"
#include "OstraSpatialSubsystem.h"
#include "OstraSpatialSystemTags.h"
#include "Abilities/AbilitySystemComponent.h"
#include "Abilities/AbilitySystemInterface.h"
#include "ActorStub.h"
#include "Characters/CharacterViewTarget.h"
#include "Characters/CreatureMeshLoading.h"
#include "Characters/CreaturePetting.h"
#include "Content/StreamableManager.h"
#include "Characters/QuillstoneCharacterMovement.h"
#include "Framework/CapsuleComponent.h"
#include "Framework/CharacterMovementComponent.h"
#include "InventoryComponent.h"
#include "Core/ConsoleManager.h"
#include "Definitions/SimpleCharacterDefinition.h"
#include "Framework/GameInstance.h"
#include "Framework/PlayerController.h"
#include "LootBags/LootBagSubsystem.h"
#include "Framework/MinimalViewInfo.h"
#include "Animation/SkeletalMeshComponent.h"
#include "Framework/World.h"
#include "Object/ClassRegistration.h"
#include "OstraAIStub.h"
#include "OstraAISubsystem.h"
#include "Tags/GameplayTagContainer.h"
#include "TimeSystem/TimeSystemInterface.h"

namespace
{
// The AI plug-in's switch: with it off, creatures check for scares themselves.
const FConsoleVariableHandle SimpleCharacterAISwitch("ov.ai.Subsystem");
} // namespace

QS_IMPLEMENT_CLASS(ASimpleCharacter, "Quillstone", [](auto& C) {
    C.Config("Game");
    QS_PROPERTY(C, RunAwayQuery);
    QS_PROPERTY(C, RunAwayQueryFallback);
    QS_PROPERTY(C, MinimumScareTime);
    QS_PROPERTY(C, InteractableComponent);
})

namespace
{
// Beyond this distance from the player a creature is never scared (compared as squares).
constexpr double MaxScareCheckDistanceSquared = 2.5e7;
} // namespace

ASimpleCharacter::ASimpleCharacter()
{
    InteractableComponent = CreateDefaultSubobject<UInteractableComponent>("Interactable Component");
    // The prompt rides on the capsule while the creature lives; EnableRagdoll later moves it to a
    // socket on the mesh.
    InteractableComponent->SetupAttachment(GetCapsuleComponent());
    InteractableComponent->bEverMoves = true;
    AudioSimpleCharacterComponent = CreateDefaultSubobject<UAudioSimpleCharacterBaseComponent>("Audio Simple Character Component");
}

UAudioCharacterCommonBaseComponent* ASimpleCharacter::GetAudioCharacterCommonBaseComponent() const { return AudioSimpleCharacterComponent; }

void ASimpleCharacter::PostInitializeComponents()
{
    Super::PostInitializeComponents();
    // The character base caches its locomotion movement; the creature, built on the common base, needs it too for
    // its movement profiles.
    OstraCharacterMovement = Cast<UQuillstoneCharacterMovement>(GetCharacterMovement());
}

void ASimpleCharacter::BeginPlay()
{
    Super::BeginPlay();
    if (InteractableComponent)
    {
        CreaturePetting::BindInteractable(*this, *InteractableComponent);
        InteractableComponent->HighlightTypeOverride = TDelegate<bool(EFocusHighlightType&)>::CreateWeakLambda(this, [this](EFocusHighlightType& Out) {
            // A creature whose blood may be drunk shows as prey.
            if (!IsDrinkable())
            {
                // Returning false leaves Out untouched, so no override is supplied.
                return false;
            }
            Out = EFocusHighlightType::Hostile;
            return true;
        });
    }
    LoadCreatureMeshAndAnimClass(*this, PendingCharacterMesh, PendingAnimClass, AssetLoadHandle);
    ScaleCreatureBody(*this);
    UWorld* World = GetWorld();
    const auto* AIStub = Cast<UOstraAIStub>(GetStub());
    // The creature polls for itself when its stub is not an AI stub, has no AI definition, or the
    // switch is 0 or lower. With an AI definition and the switch at 1, no timer starts; without a
    // stub none starts either, as CheckScare needs one.
    if (World && GetStub() && (!AIStub || !AIStub->HasAIDefinition() || SimpleCharacterAISwitch.GetInt(0) <= 0))
    {
        World->GetTimerManager().SetTimer(ScareCheckTimer, FTimerDelegate::CreateWeakLambda(this, [this] { CheckScare(); }), 1.0f, true);
    }
    if (DefaultMovementProfile)
    {
        PushMovementProfile(DefaultMovementProfile);
    }
    // A locomotion instance links the default layer and the additional ones, and links them again whenever it
    // initialises anew.
    RefreshAnimInstance();
    UGameInstance* GameInstance = World ? World->GetGameInstance() : nullptr;
    if (UTimeSystemInterface* Clock = GameInstance ? GameInstance->GetSubsystem<UTimeSystemInterface>() : nullptr)
    {
        TimeSource = Clock;
        // A change in the time of day makes the interactable refresh. The returned listener is
        // kept together with the clock, because EndPlay needs both to unsubscribe.
        TimeSystemListener = Clock->AddOnDayTimeChanged(TDelegate<void(int64, int64)>::CreateWeakLambda(this, [this](int64, int64) {
            if (InteractableComponent)
            {
                InteractableComponent->NotifyInteractableUpdated();
            }
        }));
    }
    if (InteractableComponent)
    {
        InteractableComponent->NotifyInteractableUpdated();
    }
}

// Undoes what BeginPlay registered: prompt bindings, timers and the clock subscription. If the
// clock no longer resolves, the removal is skipped and both references are simply forgotten. The
// base class runs last, after the creature's own hooks are gone.
void ASimpleCharacter::EndPlay(EEndPlayReason Reason)
{
    if (InteractableComponent)
    {
        InteractableComponent->RemoveBindingsOf(this);
    }
    if (UWorld* World = GetWorld())
    {
        World->GetTimerManager().ClearTimer(ScareCheckTimer);
        World->GetTimerManager().ClearTimer(ScareTimeTimer);
    }
    if (auto* Clock = Cast<UTimeSystemInterface>(TimeSource.Get()))
    {
        Clock->RemoveOnDayTimeChanged(TimeSystemListener);
    }
    TimeSource.Reset();
    TimeSystemListener.Reset();
    Super::EndPlay(Reason);
}

// True only between the start of the repeating timer in BeginPlay and its clearing in Die or
// EndPlay; it stays false for creatures that never got that timer.
bool ASimpleCharacter::IsScareCheckRunning() const
{
    const UWorld* World = GetWorld();
    return World && const_cast<UWorld*>(World)->GetTimerManager().IsTimerActive(ScareCheckTimer);
}

// Gives null when there is no controller or it is not an AI controller, so callers test the result
// before use.
UBlackboardComponent* ASimpleCharacter::GetBlackboard() const
{
    const auto* Controller = Cast<AAIController>(GetController());
    return Controller ? Controller->GetBlackboardComponent() : nullptr;
}

// One pass of the scare check: choose a threat, start fleeing from it if no query is running, or
// else calm down once the scare time is over. It needs the world, the creature's own stub, the
// player's stub and the player's camera, and does nothing if one is absent.
void ASimpleCharacter::CheckScare()
{
    UWorld* World = GetWorld();
    UOstraAISubsystem* AI = UOstraAISubsystem::Get();
    UOstraAIStub* PlayerStub = AI ? AI->FindPlayerStub() : nullptr;
    const APlayerController* Controller = World ? World->GetFirstPlayerController() : nullptr;
    const APlayerCameraManager* Camera = Controller ? Controller->PlayerCameraManager : nullptr;
    if (!World || !GetStub() || !PlayerStub || !Camera)
    {
        return;
    }
    const FVector PlayerLocation = PlayerStub->GetStubLocation();
    const double DistanceSquared = FVector::DistSquared(GetActorLocation(), PlayerLocation);
    // Squares are compared to avoid a root. The limit of 2.5e7 stands for 5000 units: a player
    // 4000 away gives 1.6e7 and the check goes on, one 6000 away gives 3.6e7 and it ends here.
    if (DistanceSquared > MaxScareCheckDistanceSquared)
    {
        return;
    }
    StubToRunAwayFrom.Reset();
    const bool bWithinScare = DistanceSquared < double(ScareDistance) * ScareDistance;
    // Other stubs are searched only while the player is outside ScareDistance. A player inside it
    // decides the outcome alone: in the aggressive-only mode a calm player yields no threat, and
    // no other stub is looked for.
    if (!bWithinScare && bShouldRunAwayFromNPCs)
    {
        // What the player does not see does not frighten the creature.
        if (Camera->GetCameraForward().Dot((GetActorLocation() - PlayerLocation).GetSafeNormal()) < 0.0)
        {
            return;
        }
        StubToRunAwayFrom = FindFrighteningStub();
    }
    else if (bWithinScare && bShouldRunAwayOnlyFromAggressivePlayer)
    {
        if (IsAggressionTowardsCreatures(*PlayerStub, DistanceSquared))
        {
            StubToRunAwayFrom = PlayerStub;
        }
    }
    else if (bWithinScare)
    {
        StubToRunAwayFrom = PlayerStub;
    }

    // The running flag keeps a second query from starting while the first is still out. In that
    // case control falls through to the calming step, which acts only when the scare time has
    // elapsed.
    if (!bRunAwayQueryRunning && RunAwayQuery && StubToRunAwayFrom.IsValid())
    {
        RunAwayFromThreat(RunAwayQuery, false);
        return;
    }
    if (bScareTimeElapsed)
    {
        if (RunAwayMovementProfileHandle != 0)
        {
            // The stored value is one above the real handle, so a stored 1 pops handle 0.
            // Resetting it to 0 lets the next escape push the profile again.
            PopMovementProfile(RunAwayMovementProfileHandle - 1);
            RunAwayMovementProfileHandle = 0;
        }
        if (UBlackboardComponent* Blackboard = GetBlackboard())
        {
            Blackboard->ClearValue("EscapeTargetActor");
        }
    }
}

// Searches the spatial layer of actor stubs within ScareDistance of the creature's own stub. The
// result is the first match in the layer's visiting order, which need not be the nearest one.
UOstraAIStub* ASimpleCharacter::FindFrighteningStub() const
{
    UWorld* World = GetWorld();
    const UOstraSpatialSubsystem* Spatial = World ? World->GetSubsystem<UOstraSpatialSubsystem>() : nullptr;
    const UOstraSpatialLayer* Stubs = Spatial ? Spatial->FindLayer(TAG_OstraSpatialSystem_Layers_Population_ActorStubs) : nullptr;
    const UActorStub* Own = GetStub();
    if (!Stubs || !Own)
    {
        return nullptr;
    }
    FOstraSpatialQueryRequest Nearby;
    Nearby.Center = Own->GetStubLocation();
    Nearby.Distance = ScareDistance;
    UOstraAIStub* Found = nullptr;
    // Stops at the first stub whose definition frightens.
    Stubs->ForEachElement(Nearby, [Own, &Found](FOstraSpatialElement* Element) {
        auto* Stub = Cast<UOstraAIStub>(Element->GetProxyObject());
        // The creature's own stub lies at the centre of the search, so it is excluded before the
        // definition is looked at.
        const auto* Definition = Stub && Stub != Own ? Cast<UVantrelGenericCharacterDefinition>(Stub->GetNPCDefinition()) : nullptr;
        if (Definition && Definition->bIsScaryToSimpleCharacters)
        {
            Found = Stub;
        }
        // The callback's result says whether to continue: true until a match is stored, then
        // false.
        return !Found;
    });
    return Found;
}

// Three signs count, tried in turn: a tag on the player for a recent creature kill, combat
// activity less than one second ago, and, if bumping counts, a distance below 150 units. At 120
// units the last compares 14400 with 22500 and holds. Without a pawn only the distance test can
// succeed.
bool ASimpleCharacter::IsAggressionTowardsCreatures(const UOstraAIStub& PlayerStub, double DistanceSquared) const
{
    auto* PlayerPawn = PlayerStub.GetPawn();
    const auto* Abilities = Cast<IAbilitySystemInterface>(PlayerPawn);
    const UAbilitySystemComponent* PlayerAbilities = Abilities ? Abilities->GetAbilitySystemComponent() : nullptr;
    // Passing false makes a tag that is not registered come back invalid instead of raising an
    // error, hence the validity test below.
    const FGameplayTag Killed = FGameplayTag::RequestGameplayTag("Character.State.HasRecentlyKilledSimpleCharacter", false);
    if (PlayerAbilities && Killed.IsValid() && PlayerAbilities->HasMatchingGameplayTag(Killed))
    {
        return true;
    }
    const UCombatComponentBase* Combat = PlayerPawn ? PlayerPawn->FindComponentByClass<UCombatComponentBase>() : nullptr;
    const UWorld* World = GetWorld();
    if (Combat && World && World->GetTimeSeconds() - Combat->GetActivityTimes().LastCombatActivityTime < 1.0)
    {
        return true;
    }
    return bTreatBumpingAsAggression && DistanceSquared < 150.0 * 150.0;
}

// Starts one escape query and, once it is accepted, the minimum scare time. Both the main query
// from CheckScare and the fallback from OnRunAwayQueryFinished come through here, and bFallback
// travels with the request so that the completion knows which one it was.
void ASimpleCharacter::RunAwayFromThreat(UEnvQuery* Query, bool bFallback)
{
    UWorld* World = GetWorld();
    if (!World || !Query)
    {
        return;
    }
    FEnvQueryRequest Request(Query, this);
    // The search radius scales with the scare distance: a ScareDistance of 500 asks for 1000,
    // twice as far out as the range that frightens the creature.
    Request.SetFloatParam("RunAwayDonutRadius", 2.0f * ScareDistance);
    if (Request.Execute(EEnvQueryRunMode::SingleResult,
                        [Weak = TWeakObjectPtr<ASimpleCharacter>(this), bFallback](std::shared_ptr<FEnvQueryResult> Result) {
                            if (ASimpleCharacter* Self = Weak.Get())
                            {
                                Self->OnRunAwayQueryFinished(*Result, bFallback);
                            }
                        }) == INDEX_NONE)
    {
        // A request that could not start leaves the flags and the timer as they were, so a later
        // check can try again.
        return;
    }
    bScareTimeElapsed = false;
    bRunAwayQueryRunning = true;
    // Setting the same timer handle again restarts the countdown, so a fallback or a renewed
    // threat gets the full MinimumScareTime from its own start.
    World->GetTimerManager().SetTimer(ScareTimeTimer, FTimerDelegate::CreateWeakLambda(this, [this] { bScareTimeElapsed = true; }), MinimumScareTime,
                                      false);
}

void ASimpleCharacter::OnRunAwayQueryFinished(const FEnvQueryResult& Result, bool bFallback)
{
    // Cleared before the result is examined, because the fallback started below sets it again.
    bRunAwayQueryRunning = false;
    if (!Result.IsSuccessful())
    {
        // One fallback per failed main query: a fallback that fails too waits for the next scare check, so that
        // failing queries never chain without end.
        if (!bFallback && RunAwayQueryFallback)
        {
            RunAwayFromThreat(RunAwayQueryFallback, true);
        }
        return;
    }
    // The escape spot first: the controller's move goes to it.
    if (UBlackboardComponent* Blackboard = GetBlackboard())
    {
        Blackboard->SetValueAsObject("EscapeTargetActor", this);
        Blackboard->SetValueAsVector("EscapeWaypointLocation", Result.GetItemAsLocation(0));
    }
    if (auto* Controller = Cast<AQuillstoneAIControllerBase>(GetController()))
    {
        Controller->RequestEscapeMove();
    }
    // The profile is pushed once per scare, however many escapes follow before CheckScare pops it.
    // Without the test for 0, repeated escapes would stack profiles and only the last handle would
    // be remembered.
    if (RunAwayMovementProfileHandle == 0 && RunAwayMovementProfile)
    {
        // Kept one above the movement's handle, so that 0 stays "none".
        const int32 Handle = PushMovementProfile(RunAwayMovementProfile);
        // Handle 0 is stored as 1 and handle 3 as 4; a negative handle means nothing was pushed
        // and is stored as 0, so the next successful query tries again.
        RunAwayMovementProfileHandle = Handle >= 0 ? Handle + 1 : 0;
    }
}

void ASimpleCharacter::SetDefinitionClass(UClass* DefinitionClass)
{
    Super::SetDefinitionClass(DefinitionClass);
    // Read after the base call, so that the copy reflects whatever the base left in
    // PawnDefinition.
    UsedDefinition = PawnDefinition;
}

// Returns the class only if it derives from the simple character definition; otherwise null, which
// makes Die skip the loot.
UClass* ASimpleCharacter::GetDefinitionClass() const
{
    UClass* Definition = UsedDefinition.Get();
    return Definition && Definition->IsChildOf(USimpleCharacterDefinition::StaticClass()) ? Definition : nullptr;
}

// Unlike Die, which ignores a second call silently, this reports a hit on a dead creature through
// OnKilledWhileDead with the same two values.
void ASimpleCharacter::KillCreature(int64 ValueA, int64 ValueB)
{
    if (bIsDead)
    {
        OnKilledWhileDead.Broadcast(ValueA, ValueB);
        return;
    }
    Die(ValueA, ValueB);
}

void ASimpleCharacter::EnableRagdoll()
{
    StartRagdoll(true);
    // The prompt follows the body on the ground: snapped to the socket, its world scale kept.
    USkeletalMeshComponent* Body = GetMesh();
    if (InteractableComponent && Body)
    {
        // The world scale has to be read before attaching, since the new parent changes it.
        const FVector WorldScale = InteractableComponent->GetComponentScale();
        InteractableComponent->AttachToComponent(Body, false, InteractionAttachSocketName);
        const FVector SocketScale = Body->GetSocketTransform(InteractionAttachSocketName).GetScale3D();
        // Dividing by the socket's scale cancels it out: a world scale of 1 under a socket scale
        // of 2 becomes a relative 0.5, and 2 times 0.5 is 1 again. An axis with zero socket scale
        // keeps the world value, avoiding a division by zero.
        const auto Relative = [](double World, double Socket) { return Socket != 0.0 ? World / Socket : World; };
        InteractableComponent->SetRelativeScale3D(
            FVector(Relative(WorldScale.X, SocketScale.X), Relative(WorldScale.Y, SocketScale.Y), Relative(WorldScale.Z, SocketScale.Z)));
    }
}

// Takes the creature out of play step by step and announces the death last, so listeners find the
// ragdoll, the loot and the stub's dead state already in place.
void ASimpleCharacter::Die(int64 ValueA, int64 ValueB)
{
    if (bIsDead)
    {
        return;
    }
    if (UCapsuleComponent* Capsule = GetCapsuleComponent())
    {
        Capsule->SetCollisionProfileName("DeadPawn");
    }
    if (UCharacterMovementComponent* Movement = GetCharacterMovement())
    {
        Movement->SetMovementMode(EMovementMode::MOVE_None);
    }
    if (UWorld* World = GetWorld())
    {
        World->GetTimerManager().ClearTimer(ScareCheckTimer);
        World->GetTimerManager().ClearTimer(ScareTimeTimer);
    }
    if (AController* Controller = GetController())
    {
        Controller->Destroy();
    }
    EnableRagdoll();
    const auto* Definition = Cast<USimpleCharacterDefinition>(GetDefinitionClass() ? GetDefinitionClass()->GetDefaultObject() : nullptr);
    // An inventory is created only if the definition offers a loot table or fixed items. With
    // neither, no loot component is added here.
    if (Definition && (Definition->LootTable || !Definition->InventoryItems.empty()))
    {
        // Fields first: the inventory takes its starting items when it registers.
        auto* Inventory = NewObject<UInventoryComponent>(this, UInventoryComponent::StaticClass(), FName("LootInventory"));
        Inventory->InventoryItems = Definition->InventoryItems;
        Inventory->LootTable = Definition->LootTable;
        Inventory->LootTableOptions = Definition->LootTableOptions;
        Inventory->bUseFallbackInventory = true;
        AddOwnedComponent(Inventory);
        Inventory->RegisterComponent();
        // Loot is generated after registration, so the starting items are in before it, and the
        // loot bag subsystem is told only once the contents exist.
        Inventory->GenerateAndCommitLoot(ELootGenerationSource::CharacterDeath);
        InventoryComponent = Inventory;
        const UGameInstance* GameInstance = GetWorld() ? GetWorld()->GetGameInstance() : nullptr;
        if (ULootBagSubsystem* LootBags = GameInstance ? GameInstance->GetSubsystem<ULootBagSubsystem>() : nullptr)
        {
            LootBags->RecordGeneratedLootForStorage(this);
        }
    }
    if (UActorStub* Stub = GetStub(); Stub && !Stub->IsPawnDead())
    {
        Stub->SetPawnDead(true);
    }
    DeactivateSpawnedVFXOnDeath();
    // Set before the broadcasts: a listener that calls KillCreature again gets OnKilledWhileDead
    // instead of a second death.
    bIsDead = true;
    OnDied.Broadcast(ValueA, ValueB);
    OnSimpleCharacterDiedEvent.Broadcast(FGameplayTag(), FGameplayTag());
}

bool ASimpleCharacter::CanBePetted() const { return CreaturePetting::CanBePetted(*this); }

FVector ASimpleCharacter::GetInteractionLocation() const
{
    return InteractableComponent ? InteractableComponent->GetComponentLocation() : GetActorLocation();
}

FText ASimpleCharacter::GetInteractionPrompt() const { return CreaturePetting::GetInteractionPrompt(*this); }

void ASimpleCharacter::OnInteractionStarted() { CreaturePetting::StartPetting(*this); }

EInteractableState ASimpleCharacter::GetInteractableState() const
{
    // An inventory that has been emptied no longer counts, so the prompt then depends on petting
    // alone.
    const bool bLootable = InventoryComponent && InventoryComponent->CanBeLooted() && !InventoryComponent->IsEmpty();
    return bLootable || CanBePetted() ? EInteractableState::Interactable : EInteractableState::Disabled;
}

// A focus ability's view takes precedence. Otherwise the view is built from the player's position
// and the creature's.
void ASimpleCharacter::CalcCamera(float DeltaTime, FMinimalViewInfo& OutResult)
{
    const UWorld* World = GetWorld();
    const FVector Root = GetActorLocation();
    if (CharacterViewTarget::CalcFocusAbilityView(World, Root, OutResult))
    {
        return;
    }
    const APawn* Player = CharacterViewTarget::FindPlayerPawn(World);
    // Without a player pawn, a point one unit behind the creature takes the player's place, which
    // still gives a usable direction along the creature's forward vector.
    CharacterViewTarget::CalcBehindView(Player ? Player->GetActorLocation() : Root - GetActorForwardVector(), Root, 100.0, 0.0f, OutResult);
}
