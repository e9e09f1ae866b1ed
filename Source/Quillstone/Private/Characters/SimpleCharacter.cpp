#include "Characters/SimpleCharacter.h"
#include "AI/AIController.h"
#include "AI/BlackboardComponent.h"
#include "AI/EnvQuery.h"
#include "Abilities/AbilitySystemComponent.h"
#include "Abilities/AbilitySystemInterface.h"
#include "ActorStub.h"
#include "Characters/CreatureMeshLoading.h"
#include "Characters/CreaturePetting.h"
#include "Content/StreamableManager.h"
#include "Characters/QuillstoneCharacterMovement.h"
#include "Framework/CapsuleComponent.h"
#include "Framework/CharacterMovementComponent.h"
#include "InventoryComponent.h"
#include "Core/ConsoleManager.h"
#include "Definitions/SimpleCharacterDefinition.h"
#include "Framework/PlayerController.h"
#include "Framework/MinimalViewInfo.h"
#include "Animation/SkeletalMeshComponent.h"
#include "Framework/World.h"
#include "Object/ClassRegistration.h"
#include "OstraAIStub.h"
#include "OstraAISubsystem.h"
#include "Tags/GameplayTagContainer.h"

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
    InteractableComponent->SetupAttachment(GetCapsuleComponent());
    InteractableComponent->bEverMoves = true;
}

void ASimpleCharacter::BeginPlay()
{
    Super::BeginPlay();
    if (InteractableComponent)
    {
        InteractableComponent->StateQuery.BindUObject(this, &ASimpleCharacter::GetInteractableState);
        InteractableComponent->PromptQuery.BindUObject(this, &ASimpleCharacter::GetInteractionPrompt);
        InteractableComponent->PromptLocationQuery.BindUObject(this, &ASimpleCharacter::GetInteractionLocation);
        InteractableComponent->OnInteractionStarted.AddUObject(this, &ASimpleCharacter::OnInteractionStarted);
    }
    LoadCreatureMeshAndAnimClass(*this, PendingCharacterMesh, PendingAnimClass, AssetLoadHandle);
    ScaleCreatureBody(*this);
    UWorld* World = GetWorld();
    const auto* AIStub = Cast<UOstraAIStub>(GetStub());
    const IConsoleVariable* AISwitch = FConsoleManager::Get().FindVariable("ov.ai.Subsystem");
    if (World && GetStub() && (!AIStub || !AIStub->HasAIDefinition() || !AISwitch || AISwitch->GetInt() <= 0))
    {
        World->GetTimerManager().SetTimer(ScareCheckTimer, FTimerDelegate::CreateWeakLambda(this, [this] { CheckScare(); }), 1.0f, true);
    }
}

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
    Super::EndPlay(Reason);
}

bool ASimpleCharacter::IsScareCheckRunning() const
{
    const UWorld* World = GetWorld();
    return World && const_cast<UWorld*>(World)->GetTimerManager().IsTimerActive(ScareCheckTimer);
}

UBlackboardComponent* ASimpleCharacter::GetBlackboard() const
{
    const auto* Controller = Cast<AAIController>(GetController());
    return Controller ? Controller->GetBlackboardComponent() : nullptr;
}

void ASimpleCharacter::CheckScare()
{
    UWorld* World = GetWorld();
    UOstraAISubsystem* AI = UOstraAISubsystem::Get();
    UOstraAIStub* PlayerStub = AI ? AI->GetPlayerStub() : nullptr;
    if (!World || !GetStub() || !PlayerStub)
    {
        return;
    }
    const double DistanceSquared = FVector::DistSquared(GetActorLocation(), PlayerStub->GetStubLocation());
    if (DistanceSquared > MaxScareCheckDistanceSquared)
    {
        return;
    }
    StubToRunAwayFrom.Reset();
    const bool bWithinScare = DistanceSquared < double(ScareDistance) * ScareDistance;
    if (bWithinScare && bShouldRunAwayOnlyFromAggressivePlayer)
    {
        // The player's recent combat activity comes with combat: until then only a kill or a bump is aggression.
        const auto* PlayerPawn = Cast<AQuillstoneCommonCharacterBase>(PlayerStub->GetSpawnedPawn());
        const auto* Abilities = PlayerPawn ? Cast<IAbilitySystemInterface>(const_cast<AQuillstoneCommonCharacterBase*>(PlayerPawn)) : nullptr;
        const UAbilitySystemComponent* PlayerAbilities = Abilities ? Abilities->GetAbilitySystemComponent() : nullptr;
        const FGameplayTag Killed = FGameplayTag::RequestGameplayTag("Character.State.HasRecentlyKilledSimpleCharacter", false);
        const bool bKilled = PlayerAbilities && Killed.IsValid() && PlayerAbilities->HasMatchingGameplayTag(Killed);
        if (bKilled || (bTreatBumpingAsAggression && DistanceSquared < 150.0 * 150.0))
        {
            StubToRunAwayFrom = PlayerStub;
        }
    }
    else if (bWithinScare)
    {
        StubToRunAwayFrom = PlayerStub;
    }
    // Frightening NPCs are found through the population's spatial index, which comes with the population.

    if (!bRunAwayQueryRunning && RunAwayQuery && StubToRunAwayFrom.IsValid())
    {
        RunAwayFromThreat(RunAwayQuery, false);
        return;
    }
    if (bScareTimeElapsed)
    {
        if (RunAwayMovementProfileHandle != 0)
        {
            PopMovementProfile(RunAwayMovementProfileHandle - 1);
            RunAwayMovementProfileHandle = 0;
        }
        if (UBlackboardComponent* Blackboard = GetBlackboard())
        {
            Blackboard->ClearValue("EscapeTargetActor");
        }
    }
}

void ASimpleCharacter::RunAwayFromThreat(UEnvQuery* Query, bool bFallback)
{
    UWorld* World = GetWorld();
    if (!World || !Query)
    {
        return;
    }
    FEnvQueryRequest Request(Query, this);
    Request.SetFloatParam("RunAwayDonutRadius", 2.0f * ScareDistance);
    if (!Request.Execute(EEnvQueryRunMode::SingleResult,
                         [Weak = TWeakObjectPtr<ASimpleCharacter>(this), bFallback](const FEnvQueryResult& Result) {
                             if (ASimpleCharacter* Self = Weak.Get())
                             {
                                 Self->OnRunAwayQueryFinished(Result, bFallback);
                             }
                         }))
    {
        return;
    }
    bScareTimeElapsed = false;
    bRunAwayQueryRunning = true;
    World->GetTimerManager().SetTimer(ScareTimeTimer, FTimerDelegate::CreateWeakLambda(this, [this] { bScareTimeElapsed = true; }), MinimumScareTime,
                                      false);
}

void ASimpleCharacter::OnRunAwayQueryFinished(const FEnvQueryResult& Result, bool bFallback)
{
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
    if (UBlackboardComponent* Blackboard = GetBlackboard())
    {
        Blackboard->SetValueAsObject("EscapeTargetActor", this);
        Blackboard->SetValueAsVector("EscapeWaypointLocation", Result.Location);
    }
    if (RunAwayMovementProfileHandle == 0 && RunAwayMovementProfile)
    {
        // Kept one above the movement's handle, so that 0 stays "none".
        const int32 Handle = PushMovementProfile(RunAwayMovementProfile);
        RunAwayMovementProfileHandle = Handle >= 0 ? Handle + 1 : 0;
    }
}

void ASimpleCharacter::SetDefinitionClass(UClass* DefinitionClass)
{
    Super::SetDefinitionClass(DefinitionClass);
    UsedDefinition = PawnDefinition;
}

UClass* ASimpleCharacter::GetDefinitionClass() const
{
    UClass* Definition = UsedDefinition.Get();
    return Definition && Definition->IsChildOf(USimpleCharacterDefinition::StaticClass()) ? Definition : nullptr;
}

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
        const FVector WorldScale = InteractableComponent->GetComponentScale();
        InteractableComponent->AttachToComponent(Body, false, InteractionAttachSocketName);
        const FVector SocketScale = Body->GetSocketTransform(InteractionAttachSocketName).GetScale3D();
        const auto Relative = [](double World, double Socket) { return Socket != 0.0 ? World / Socket : World; };
        InteractableComponent->SetRelativeScale3D(
            FVector(Relative(WorldScale.X, SocketScale.X), Relative(WorldScale.Y, SocketScale.Y), Relative(WorldScale.Z, SocketScale.Z)));
    }
}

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
        Inventory->GenerateAndCommitLoot(ELootGenerationSource::CharacterDeath);
        InventoryComponent = Inventory;
    }
    if (UActorStub* Stub = GetStub(); Stub && !Stub->IsPawnDead())
    {
        Stub->SetPawnDead(true);
    }
    bIsDead = true;
    OnDied.Broadcast(ValueA, ValueB);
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
    const bool bLootable = InventoryComponent && InventoryComponent->CanBeLooted() && !InventoryComponent->IsEmpty();
    return bLootable || CanBePetted() ? EInteractableState::Interactable : EInteractableState::Disabled;
}

void ASimpleCharacter::CalcCamera(float DeltaTime, FMinimalViewInfo& OutResult)
{
    // The focus abilities' own view of a target comes with the focus abilities.
    const UWorld* World = GetWorld();
    const APlayerController* Controller = World ? World->GetFirstPlayerController() : nullptr;
    const APawn* Player = Controller ? Controller->GetPawn() : nullptr;
    const FVector Target = GetActorLocation();
    const FVector Direction = Player ? (Target - Player->GetActorLocation()).GetSafeNormal() : GetActorForwardVector();
    OutResult.Rotation = Direction.Rotation();
    OutResult.Location = Target - Direction * 100.0;
    OutResult.DesiredFOV = 60.0f;
}
