/*
 * Ties a game character's stub, definition, animation layers, movement, look-at targets and
 * ragdoll together. Each tick first compares the mesh's anim instance with the cached one and, on
 * a change, rebuilds the linked layers and runs waiting callbacks; later layer calls go through
 * that cache. Look-at targets are updated after the base tick, and only while the population level
 * counts as visible. Socket positions come from the definition class's default object. A ragdoll
 * runs as a chain of one-shot timers that ends by freezing the mesh, and EndPlay releases effects,
 * audio emitters, the timer handle and the delegate.
 */
#include "Characters/QuillstoneCommonCharacterBase.h"
#include "ActorStub.h"
#include "ActorStubComponent.h"
#include "Core/StringUtils.h"
#include "Animation/OstraCharacterAnimInstance.h"
#include "Animation/SkeletalMeshComponent.h"
#include "Camera/OstraCameraSettings.h"
#include "Characters/LookAt/QuillstoneLookAtTargets.h"
#include "Characters/QuillstoneCharacterMovement.h"
#include "Settings/CinematicSettings.h"
#include "Components/CombatComponentBase.h"
#include "Components/OVAudioComponent.h"
#include "Core/ConsoleManager.h"
#include "Definitions/PawnDefinitionBase.h"
#include "Definitions/VantrelNPCDefinition.h"
#include "Characters/QuillstoneCharacterSocketConfig.h"
#include "AI/AIController.h"
#include "Framework/Controller.h"
#include "Framework/GameplayStatics.h"
#include "Framework/NiagaraComponent.h"
#include "Framework/PrimitiveComponent.h"
#include "Framework/World.h"
#include "Abilities/AbilitySystemComponent.h"
#include "Abilities/AbilitySystemInterface.h"
#include "Framework/PlayerController.h"
#include "InventoryComponent.h"
#include "NPCCombatComponent.h"
#include "OstraAIStub.h"
#include "OstraAITags.h"
#include "PersistentIDProvider.h"
#include "Object/ClassRegistration.h"
#include "VantrelCharacterTags.h"

#include <algorithm>
#include <bit>
#include <cstring>

QS_IMPLEMENT_STRUCT(FQuillstoneComponentReference, "Quillstone", [](auto& S) { QS_PROPERTY(S, ComponentProperty); })

QS_IMPLEMENT_CLASS(AQuillstoneCommonCharacterBase, "Quillstone", [](auto& C) {
    C.template Interface<IActorStubInterface>();
    C.template Interface<IDefinedNPCInterface>();
    C.template Interface<ICreatureInterface>();
    C.template Interface<IPopulationVisibilityInterface>();
    C.template Interface<IBudgetedMovementInterface>();
    C.template Interface<IQsRagdollHandlerInterface>();
    C.template Interface<ICharacterStateOverrideInterface>();
    C.template Interface<IOstraAudioCharacterInterface>();
    C.template Interface<IQuillstoneLookAtCharacterInterface>();
    C.template Interface<IOstraCharacterInterface>();
    C.template Interface<IFocusAbilityTargetable>();
    C.template Interface<IFocusAbilityHpBarProvider>();
    QS_PROPERTY(C, AkRootComponentRef);
    QS_PROPERTY(C, AkHeadComponentRef);
    QS_PROPERTY(C, PawnDefinition);
    QS_PROPERTY(C, DefaultMovementProfile);
    QS_PROPERTY(C, DefaultAnimLayer);
    QS_PROPERTY(C, AdditionalAnimLayers);
    QS_PROPERTY(C, LookSourceSocketTag);
    QS_PROPERTY(C, LookTargetSocketTag);
    QS_PROPERTY(C, FocusedSocketTag);
    QS_PROPERTY(C, RagdollTimerRate);
    QS_PROPERTY(C, RagdollMinDuration);
    QS_PROPERTY(C, RagdollMaxDuration);
    QS_PROPERTY(C, RagdollVelocityThreshold);
})

namespace
{
// Every game character walks with the game's movement component (named here: the static names of the character may
// not exist yet while statics start).
const bool bMovementClassSet = ACharacter::SetDefaultSubobjectClass<AQuillstoneCommonCharacterBase, UQuillstoneCharacterMovement>(FName("CharMoveComp"));

// The longest movement tick interval of a budgeted character, in seconds, until locomotion declares its variable.
constexpr float DefaultMaxMovementTickInterval = 0.5f;
} // namespace

// Maps a seed to a repeatable fraction from 0 up to but not including 1. Seed 0, for instance,
// advances to 907633515; shifted right by 9 that is 1772721, and divided by 2^23 it gives about
// 0.2113.
float FirstRandomStreamFraction(int32 Seed)
{
    // The arithmetic is unsigned so that overflow wraps in a defined way; the same product on a
    // signed integer would be undefined behaviour for large seeds.
    const uint32 Advanced = uint32(Seed) * 196314165u + 907633515u;
    // The top 23 bits become the mantissa of a float in [1, 2).
    const uint32 Bits = 0x3F800000u | (Advanced >> 9);
    return std::bit_cast<float>(Bits) - 1.0f;
}

AQuillstoneCommonCharacterBase::AQuillstoneCommonCharacterBase()
{
    StubComponent = CreateDefaultSubobject<UActorStubComponent>("Stub");
    // These are starting values; SetDefaultLookSourceSocketTag and SetDefaultLookTargetSocketTag
    // replace them with the definition's tags when they are called and a definition is set.
    LookSourceSocketTag = TAG_Character_Socket_EyesBone;
    LookTargetSocketTag = TAG_Character_Socket_EyesBone;
    if (UMeshComponent* Mesh = GetMeshComponent())
    {
        Mesh->SetLightingChannels(true, true, false);
    }
    // Tick has to run for this class: it is where a changed anim instance gets noticed and where
    // the look-at targets move on.
    PrimaryActorTick.bCanEverTick = true;
}

void AQuillstoneCommonCharacterBase::SetDefinitionClass(UClass* DefinitionClass)
{
    // A null class, or one that does not derive from the pawn definition base, clears the
    // definition; the previous one is not kept.
    PawnDefinition = DefinitionClass && DefinitionClass->IsChildOf(UPawnDefinitionBase::StaticClass()) ? DefinitionClass : nullptr;
}

void AQuillstoneCommonCharacterBase::SetPopulationVisibility(uint8 Level)
{
    PopulationVisibilityLevel = Level;
    // Levels 1 and 2 count as on screen; level 0 and those from 3 up do not. Tick skips the
    // look-at update while this is false.
    bVisibleOnScreen = Level == 1 || Level == 2;
}

namespace
{
// The locomotion plug-in's tick-interval limit, read at each budget change.
const FConsoleVariableHandle CommonCharacterMaxTickInterval("ov.Movement.MaxTickInterval");
} // namespace

void AQuillstoneCommonCharacterBase::SetMovementBudget(float Budget)
{
    auto* Movement = Cast<UQuillstoneCharacterMovement>(GetCharacterMovement());
    if (!Movement)
    {
        return;
    }
    Movement->SetMovementBudget(Budget, CommonCharacterMaxTickInterval.GetFloat(DefaultMaxMovementTickInterval));
}

float AQuillstoneCommonCharacterBase::GetMovementBudget() const
{
    const auto* Movement = Cast<UQuillstoneCharacterMovement>(GetCharacterMovement());
    // A character with another kind of movement component reports a full budget, since
    // SetMovementBudget leaves such a component unthrottled.
    return Movement ? Movement->GetMovementBudget() : 1.0f;
}

void AQuillstoneCommonCharacterBase::AppendDebugText(FString& InOutText) const
{
    InOutText += QS::Printf("MovQ: %.2f, V: %u", GetMovementBudget(), unsigned(PopulationVisibilityLevel));
}

UActorStub* AQuillstoneCommonCharacterBase::GetStub() const { return StubComponent ? StubComponent->GetStub() : nullptr; }

bool AQuillstoneCommonCharacterBase::ShouldSkipPersistedStates() const
{
    const UActorStub* Stub = GetStub();
    return Stub && Stub->ShouldSkipPersistedStates();
}

// False for a dead stub and also for a missing one. IsAliveOrStubless is the variant that lets a
// character without a stub pass.
bool AQuillstoneCommonCharacterBase::IsStubAlive() const
{
    const UActorStub* Stub = GetStub();
    return Stub && !Stub->IsPawnDead();
}

bool AQuillstoneCommonCharacterBase::IsAliveOrStubless() const { return !GetStub() || IsStubAlive(); }

bool AQuillstoneCommonCharacterBase::CanApplyMovementModeState() const
{
    // A character without a stub (the player) always gets its movement back: vetoing it would leave it unable to
    // move after every dialogue.
    const UActorStub* Stub = GetStub();
    const auto* Agent = Cast<UOstraAIStub>(Stub);
    // A stub that is not an AI stub fails here, because the cast leaves Agent null while Stub is
    // set.
    return !Stub || (Agent && !Agent->IsPawnDead());
}

// --- anim instance ---

void AQuillstoneCommonCharacterBase::BindAnimInitialized(bool bBind)
{
    USkeletalMeshComponent* Mesh = GetMesh();
    if (!Mesh)
    {
        return;
    }
    // The old binding goes first in both directions, so binding twice in a row still leaves a
    // single call per initialization.
    if (AnimInitializedHandle.IsValid())
    {
        Mesh->OnAnimInitialized.Remove(AnimInitializedHandle);
        AnimInitializedHandle.Reset();
    }
    if (bBind)
    {
        AnimInitializedHandle = Mesh->OnAnimInitialized.AddUObject(this, &AQuillstoneCommonCharacterBase::OnAnimInstanceInitialized);
    }
}

// Brings the cache in line with the mesh's current anim instance and returns it. When nothing
// changed it leaves early, which keeps the call in Tick cheap and keeps the layers from being
// rebuilt. Without a mesh it answers with whatever was cached last.
UAnimInstance* AQuillstoneCommonCharacterBase::RefreshAnimInstance()
{
    USkeletalMeshComponent* Mesh = GetMesh();
    if (!Mesh)
    {
        return CachedAnimInstance.Get();
    }
    UAnimInstance* Current = Mesh->GetAnimInstance();
    if (CachedAnimInstance.Get() == Current)
    {
        return Current;
    }
    if (DefaultAnimLayer.Get() && Cast<UOstraCharacterAnimInstance>(CachedAnimInstance.Get()))
    {
        BindAnimInitialized(false);
    }
    // The cache must be set before the layers are pushed, because PushLinkedAnimLayers works on
    // the cached instance and would otherwise address the old one.
    CachedAnimInstance = Current;
    // While the character mesh is overridden, the cache still follows the mesh, but no layers are
    // linked, no change is broadcast and the pending callbacks keep waiting.
    if (!bOverrideCharacterMesh)
    {
        auto* Locomotion = Cast<UOstraCharacterAnimInstance>(Current);
        if (DefaultAnimLayer.Get() && Locomotion)
        {
            BindAnimInitialized(true);
            // The stack is emptied first so that the default layer is pushed before the additional
            // ones, which follow in array order at the same priority of 0.
            Locomotion->UnlinkAllAnimLayers();
            PushLinkedAnimLayers(DefaultAnimLayer, 0, false);
            for (const TSubclassOf<UAnimInstance>& Layer : AdditionalAnimLayers)
            {
                if (Layer.Get())
                {
                    PushLinkedAnimLayers(Layer, 0, false);
                }
            }
        }
        OnAnimInstanceChanged.Broadcast();
        // The broadcast above also reports the loss of an instance, but the callbacks wait until
        // there is one to work with.
        if (Current)
        {
            // Newest first; a callback may add another, which runs on a later refresh.
            while (!PendingAnimInstanceCallbacks.empty())
            {
                // Moved out and popped before it runs, so that the callback may change the vector
                // without destroying the function being executed.
                auto Callback = std::move(PendingAnimInstanceCallbacks.back());
                PendingAnimInstanceCallbacks.pop_back();
                if (Callback)
                {
                    Callback(*this);
                }
            }
        }
    }
    return CachedAnimInstance.Get();
}

void AQuillstoneCommonCharacterBase::OnAnimInstanceInitialized()
{
    // Refreshing first means a new instance has its stack built before the links are renewed. If
    // the same instance was merely initialized again, the refresh returns early and the loop below
    // does the relinking.
    auto* AnimInstance = Cast<UOstraCharacterAnimInstance>(RefreshAnimInstance());
    if (!AnimInstance)
    {
        return;
    }
    // A copy: linking may run the layers' hooks, which must not change the walk. Highest index first.
    const std::vector<FOstraStackedLinkedAnimLayers> Layers = AnimInstance->GetLinkedAnimLayers();
    for (auto It = Layers.rbegin(); It != Layers.rend(); ++It)
    {
        AnimInstance->LinkAnimClassLayers(It->LinkedAnimLayersClass);
    }
}

int32 AQuillstoneCommonCharacterBase::PushLinkedAnimLayers(TSubclassOf<UAnimInstance> LayerClass, uint8 Priority, bool bOverridePriority)
{
    auto* AnimInstance = Cast<UOstraCharacterAnimInstance>(CachedAnimInstance.Get());
    // The returned handle is what PopLinkedAnimLayersByHandle takes. It is -1 when the cached
    // instance is not a locomotion one, in which case nothing was pushed.
    return AnimInstance ? AnimInstance->PushLinkedAnimLayers(LayerClass, Priority, bOverridePriority) : -1;
}

bool AQuillstoneCommonCharacterBase::PopLinkedAnimLayers(TSubclassOf<UAnimInstance> LayerClass)
{
    auto* AnimInstance = Cast<UOstraCharacterAnimInstance>(CachedAnimInstance.Get());
    return AnimInstance && AnimInstance->PopLinkedAnimLayers(LayerClass);
}

bool AQuillstoneCommonCharacterBase::PopLinkedAnimLayersByHandle(int32 Handle)
{
    auto* AnimInstance = Cast<UOstraCharacterAnimInstance>(CachedAnimInstance.Get());
    return AnimInstance && AnimInstance->PopLinkedAnimLayersByHandle(Handle);
}

// --- movement ---

int32 AQuillstoneCommonCharacterBase::PushMovementProfile(UOstraCharacterMovementProfile* Profile)
{
    // Without the movement component the handle is -1 and no profile is pushed; PushRotationMode
    // follows the same convention.
    return OstraCharacterMovement ? OstraCharacterMovement->PushMovementProfile(Profile) : -1;
}

bool AQuillstoneCommonCharacterBase::PopMovementProfile(int32 Handle) { return OstraCharacterMovement && OstraCharacterMovement->PopMovementProfile(Handle); }

int32 AQuillstoneCommonCharacterBase::PushRotationMode(EOstraRotationMode Mode, uint8 Priority)
{
    return OstraCharacterMovement ? OstraCharacterMovement->PushRotationMode(Mode, Priority) : -1;
}

bool AQuillstoneCommonCharacterBase::PopRotationMode(int32 Handle) { return OstraCharacterMovement && OstraCharacterMovement->PopRotationMode(Handle); }

bool AQuillstoneCommonCharacterBase::GetLockToNavMesh() const { return OstraCharacterMovement && OstraCharacterMovement->GetLockToNavMesh(); }

// --- life cycle ---

void AQuillstoneCommonCharacterBase::ResolveAudioEmitter(const FQuillstoneComponentReference& Reference, TWeakObjectPtr<UOVAudioComponent>& OutEmitter,
                                                         float OcclusionInterval)
{
    // An unset or unresolved reference returns without touching OutEmitter, so an emitter found by
    // an earlier construction run stays in place.
    if (Reference.ComponentProperty.IsNone())
    {
        return;
    }
    auto* Emitter = Cast<UOVAudioComponent>(FindComponentByName(Reference.ComponentProperty));
    if (!Emitter)
    {
        return;
    }
    OutEmitter = Emitter;
    Emitter->SetOcclusionRefreshInterval(OcclusionInterval);
    Emitter->SetObstructionComplexity(EAkObstructionComplexity::SingleEmitterRay);
    Emitter->SetObstructionEnabled(true);
}

void AQuillstoneCommonCharacterBase::OnConstruction(const FTransform& Transform)
{
    ACinematicCharacter::OnConstruction(Transform);
    // The head refreshes a little more often than the root, so that their occlusion checks fall on different frames.
    ResolveAudioEmitter(AkRootComponentRef, AkRootComponent, 0.41f);
    ResolveAudioEmitter(AkHeadComponentRef, AkHeadComponent, 0.37f);
}

// Picks a body scale that stays the same for the same id and the same bounds, because the id seeds
// the random fraction. With bounds of 0.9 and 1.1, a fraction of 0.25 gives 0.9 + 0.2 * 0.25 =
// 0.95.
void AQuillstoneCommonCharacterBase::DrawCharacterScale()
{
    const auto* Provider = Cast<IPersistentIDProvider>(StubComponent);
    const int32 PersistentId = Provider ? Provider->GetPersistentID() : 0;
    const UActorStub* Stub = GetStub();
    // A stub component without an id of its own answers with its stub's.
    const int32 Seed = PersistentId != 0 ? PersistentId : (Stub ? int32(Stub->GetStubId()) : 0);
    // A seed of 0 means that no id was found, and the character then keeps its plain size of 1
    // rather than a drawn one.
    CharacterScale = Seed != 0 ? BodyScaleMin + (BodyScaleMax - BodyScaleMin) * FirstRandomStreamFraction(Seed) : 1.0f;
}

void AQuillstoneCommonCharacterBase::BeginPlay()
{
    // Drawn before the base class begins play, so that code running from there already sees the
    // final scale.
    DrawCharacterScale();
    ACinematicCharacter::BeginPlay();
}

void AQuillstoneCommonCharacterBase::SpawnMeshAttachedParticleSystem(UNiagaraSystem* System, bool bDeactivateOnDeath)
{
    UNiagaraComponent* Effect = UNiagaraFunctionLibrary::SpawnSystemAttached(System, GetMesh(), NAME_None, FVector(), FRotator(), EAttachLocation::KeepRelativeOffset,
                                                                             false, false, ENCPoolMethod::ManualRelease, true);
    // Holds one effect, the latest spawned; DeactivateSpawnedVFXOnDeath and EndPlay act on that
    // one. A failed spawn stores null, which both of them check for.
    SpawnedVFX = Effect;
    if (Effect)
    {
        Effect->Activate();
    }
    bDeactivateSpawnedVFXOnDeath = bDeactivateOnDeath;
}

void AQuillstoneCommonCharacterBase::EndPlay(EEndPlayReason Reason)
{
    if (UNiagaraComponent* Effect = SpawnedVFX.Get())
    {
        Effect->Deactivate();
    }
    SpawnedVFX.Reset();
    for (TWeakObjectPtr<UOVAudioComponent>* Emitter : {&AkRootComponent, &AkHeadComponent})
    {
        UOVAudioComponent* Component = Emitter->Get();
        // The references are weak, and a component already on its way out is left to its own
        // teardown instead of being released here.
        if (Component && !Component->IsBeingDestroyed())
        {
            Component->Release();
        }
    }
    if (UWorld* World = GetWorld())
    {
        // Stops a pending CheckRagdoll, which would otherwise still be scheduled for a character
        // that has left play.
        World->GetTimerManager().ClearTimer(RagdollTimerHandle);
    }
    // Done while the mesh can still be reached through this character, before the base class ends
    // play.
    BindAnimInitialized(false);
    ACinematicCharacter::EndPlay(Reason);
}

void AQuillstoneCommonCharacterBase::SetCreatureType(FName InCreatureType, FGameplayTag IdentificationTag)
{
    // The interface is looked for on the object itself, so the tags are handled only for
    // characters whose class provides an ability system. The type name is stored either way.
    const auto* Owner = Cast<IAbilitySystemInterface>(this);
    UAbilitySystemComponent* Abilities = Owner ? Owner->GetAbilitySystemComponent() : nullptr;
    const auto TypeTag = [](FName Type) {
        // A type named Wolf asks for the tag Creature.Type.Wolf. The false argument makes an
        // unregistered name yield an invalid tag without raising an error, and the checks below
        // skip such a tag.
        return Type.IsNone() ? FGameplayTag() : FGameplayTag::RequestGameplayTag(FName(FString("Creature.Type.") + Type.ToString()), false);
    };
    if (Abilities)
    {
        // The old tag is removed before the new one is added. Loose tags are counted, so setting
        // the same type twice ends with the same count instead of a higher one.
        if (const FGameplayTag Previous = TypeTag(CreatureType); Previous.IsValid() && Abilities->HasMatchingGameplayTag(Previous))
        {
            Abilities->RemoveLooseGameplayTag(Previous);
        }
        if (const FGameplayTag Next = TypeTag(InCreatureType); Next.IsValid())
        {
            Abilities->AddLooseGameplayTag(Next);
        }
        // Added only when absent, so that repeated calls do not raise its count. Unlike the type
        // tag, it is not taken away when the type changes later.
        if (IdentificationTag.IsValid() && !Abilities->HasMatchingGameplayTag(IdentificationTag))
        {
            Abilities->AddLooseGameplayTag(IdentificationTag);
        }
    }
    // Stored last because the removal above still needs the previous type.
    CreatureType = InCreatureType;
}

void AQuillstoneCommonCharacterBase::DeactivateSpawnedVFXOnDeath()
{
    if (UNiagaraComponent* Effect = SpawnedVFX.Get(); Effect && bDeactivateSpawnedVFXOnDeath)
    {
        Effect->Deactivate();
    }
}

void AQuillstoneCommonCharacterBase::Tick(float DeltaSeconds)
{
    // A plain common character takes over its mesh's instance here (the character base already has by now).
    RefreshAnimInstance();
    ACinematicCharacter::Tick(DeltaSeconds);
    // Off-screen characters keep their list of targets but do not advance it; adding and removing
    // targets works regardless of visibility.
    if (bVisibleOnScreen)
    {
        UpdateLookAtTargets(DeltaSeconds);
    }
}

// --- look-at list ---

namespace
{
double WorldSeconds(const AActor& Actor)
{
    const UWorld* World = Actor.GetWorld();
    return World ? World->GetTimeSeconds() : 0.0;
}
} // namespace

int32 AQuillstoneCommonCharacterBase::AddLookAtTarget(const FInstancedStruct& Target) { return LookAtTargets.AddLookAtTarget(Target, WorldSeconds(*this)); }

bool AQuillstoneCommonCharacterBase::RemoveLookAtTarget(int32 Handle) { return LookAtTargets.RemoveLookAtTarget(Handle); }

bool AQuillstoneCommonCharacterBase::RemoveLookAtTarget(const FInstancedStruct& Target) { return LookAtTargets.RemoveLookAtTarget(Target); }

void AQuillstoneCommonCharacterBase::UpdateLookAtTargets(float DeltaSeconds) { LookAtTargets.UpdateLookAtTargets(*this, WorldSeconds(*this), DeltaSeconds); }

void AQuillstoneCommonCharacterBase::SetLookAtActor(AActor* Actor) { LookAtTargets.SetLookAtActor(Actor, WorldSeconds(*this)); }

void AQuillstoneCommonCharacterBase::ModifyDesiredRotation(float DeltaSeconds, const FRotator& TargetDirection, const FRotator& DesiredRotation,
                                                           FRotator& OutRotation)
{
    LookAtTargets.ModifyDesiredRotation(*this, DeltaSeconds, TargetDirection, DesiredRotation, OutRotation);
}

FRotator AQuillstoneCommonCharacterBase::GetBaseAimRotation() const
{
    // An aim supplied by the look-at targets takes precedence over the base rotation; an empty
    // optional means that they have none to offer.
    if (const std::optional<FRotator> Aim = LookAtTargets.GetAimRotation(*this))
    {
        return *Aim;
    }
    return ACinematicCharacter::GetBaseAimRotation();
}

FRotator AQuillstoneCommonCharacterBase::GetLookAtFacing() const
{
    const USceneComponent* Root = GetRootComponent();
    return Root ? Root->GetComponentRotation() : FRotator::ZeroRotator();
}

FVector AQuillstoneCommonCharacterBase::GetLookAtPointOf(const AActor* Other) const { return Other ? GetFocusedLocation(Other) : FVector::ZeroVector(); }

bool AQuillstoneCommonCharacterBase::GetLookAtControlRotation(FRotator& OutRotation) const
{
    const AController* Owner = GetController();
    // On failure OutRotation is left as the caller passed it, so the return value has to be
    // checked before it is used.
    if (!Owner)
    {
        return false;
    }
    OutRotation = Owner->GetControlRotation();
    // The control rotation is passed on unchanged under ordinary gravity. With custom gravity it
    // is converted using the movement's gravity direction and transform.
    if (const UQuillstoneCharacterMovement* Movement = GetOstraCharacterMovement(); Movement && Movement->HasCustomGravity())
    {
        OutRotation = FQuillstoneControllerLookAtTarget::GetGravityLookRotation(OutRotation, Movement->GetGravityDirection(), Movement->GetWorldToGravityTransform(),
                                                                               GetDefault<UOstraCameraSettings>()->bUseActorUpForTPP);
    }
    return true;
}

double AQuillstoneCommonCharacterBase::GetLookAtObserverSpeed() const
{
    const UCharacterMovementComponent* Movement = GetCharacterMovement();
    // Horizontal speed only: a character falling straight down counts as standing still, as does
    // one without a movement component.
    return Movement ? Movement->Velocity.Size2D() : 0.0;
}

bool AQuillstoneCommonCharacterBase::IsLookAtTargetInView() const
{
    const auto* Movement = Cast<UOstraCharacterMovement>(GetCharacterMovement());
    // Without the locomotion movement component there is no field-of-view answer, and the target
    // counts as in view.
    return !Movement || Movement->GetTargetInFOV();
}

const AActor* AQuillstoneCommonCharacterBase::GetLookAtPlayerCharacter() const { return UGameplayStatics::GetPlayerPawn(this, 0); }

// Reads the cache, so it is null until RefreshAnimInstance has run and whenever the cached
// instance is of another class.
UOstraCharacterAnimInstance* AQuillstoneCommonCharacterBase::GetLocomotionAnimInstance() const { return Cast<UOstraCharacterAnimInstance>(CachedAnimInstance.Get()); }

// --- sockets ---

const UQuillstoneCharacterSocketConfig* AQuillstoneCommonCharacterBase::GetCharacterSocketConfig() const
{
    const UClass* Definition = PawnDefinition.Get();
    // The sockets are read from the class's default object, which is shared by the characters
    // using that definition, hence the const result. Other definition classes give null, and
    // socket lookups then fall back to the root location.
    const auto* NpcDefinition = Definition && Definition->IsChildOf(UVantrelNPCDefinition::StaticClass()) ? Cast<UVantrelNPCDefinition>(Definition->GetDefaultObject()) : nullptr;
    return NpcDefinition ? NpcDefinition->Sockets : nullptr;
}

FVector AQuillstoneCommonCharacterBase::GetCharacterSocketLocation(FGameplayTag SocketTag) const
{
    return UQuillstoneCharacterSocketConfig::GetCharacterSocketLocation(GetCharacterSocketConfig(), SocketTag, this);
}

FVector AQuillstoneCommonCharacterBase::GetFocusedLocation(const AActor* Other) const
{
    if (const auto* OtherCharacter = Cast<AQuillstoneCommonCharacterBase>(Other))
    {
        // This character's FocusedSocketTag wins over the other's own look target tag, but either
        // tag is resolved through the other character's socket config. A tag missing there leads
        // to the other's root location.
        return OtherCharacter->GetCharacterSocketLocation(FocusedSocketTag.IsValid() ? FocusedSocketTag : OtherCharacter->LookTargetSocketTag);
    }
    const USceneComponent* Root = Other ? Other->GetRootComponent() : nullptr;
    return Root ? Root->GetComponentLocation() : FVector::ZeroVector();
}

FVector AQuillstoneCommonCharacterBase::GetPawnViewLocation() const { return GetLookSourceLocation(); }

void AQuillstoneCommonCharacterBase::SetDefaultLookSourceSocketTag()
{
    // Without a definition the current tag stays, which is the eyes tag from the constructor
    // unless something has changed it.
    if (const UPawnDefinitionBase* Definition = PawnDefinition.GetDefaultObject())
    {
        LookSourceSocketTag = Definition->DefaultLookSourceSocketTag;
    }
}

void AQuillstoneCommonCharacterBase::SetDefaultLookTargetSocketTag()
{
    if (const UPawnDefinitionBase* Definition = PawnDefinition.GetDefaultObject())
    {
        LookTargetSocketTag = Definition->DefaultLookTargetSocketTag;
    }
}

// --- blood, focus ---

bool AQuillstoneCommonCharacterBase::IsDrinkable() const { return bBloodDrinkable && !IsHidden(); }

bool AQuillstoneCommonCharacterBase::IsBossCharacter() const
{
    const UClass* Definition = PawnDefinition.Get();
    // Only NPC definitions can mark a boss. A character whose definition derives from the base
    // class alone answers false, whatever its IsBoss would return.
    const auto* NpcDefinition =
        Definition && Definition->IsChildOf(UVantrelNPCDefinition::StaticClass()) ? Cast<UPawnDefinitionBase>(Definition->GetDefaultObject()) : nullptr;
    return NpcDefinition && NpcDefinition->IsBoss();
}

// Checks the cheap vetoes first: a stub that skips persisted states, then the blocking tags. After
// that the target needs a combat component, an ability system without the dead tag and an AI stub,
// and must not be friendly towards the player.
bool AQuillstoneCommonCharacterBase::IsValidFocusTarget() const
{
    if (ShouldSkipPersistedStates())
    {
        return false;
    }
    const auto* AbilityOwner = Cast<IAbilitySystemInterface>(this);
    const UAbilitySystemComponent* Abilities = AbilityOwner ? AbilityOwner->GetAbilitySystemComponent() : nullptr;
    // A missing ability system is passed over here, because the combat check further down rejects
    // it.
    if (Abilities)
    {
        FGameplayTagContainer Blocking(TAG_OstraAI_Flag_BloodDirnkingUnconscious);
        Blocking.AddTag(TAG_OstraAI_Flag_Unconscious);
        Blocking.AddTag(TAG_Creature_Identification_NotTargetableByAA);
        if (Abilities->HasAnyMatchingGameplayTags(Blocking))
        {
            return false;
        }
    }
    const UNPCCombatComponent* Combat = FindComponentByClass<UNPCCombatComponent>();
    // The combat component counts as alive while the ability system it shares with the character is not dead.
    if (!Combat || Combat->IsBeingDestroyed() || !Abilities || Abilities->HasMatchingGameplayTag(TAG_Character_State_Dead))
    {
        return false;
    }
    const UOstraAIStub* Stub = Combat->GetAIStub();
    if (!Stub)
    {
        return false;
    }
    // Without the player's agent the attitude counts as neutral.
    const UOstraAIStub* PlayerStub = GetPlayerAIStub();
    // Neutral and hostile targets are both accepted; friendly is the one attitude that rules a
    // target out.
    return !PlayerStub || Stub->GetAttitudeTowards(PlayerStub) != EOstraAIAttitude::Friendly;
}

const UOstraAIStub* AQuillstoneCommonCharacterBase::GetPlayerAIStub() const
{
    // The player's agent is the stub its pawn is bound to.
    const UWorld* World = GetWorld();
    const APlayerController* Player = World ? World->GetFirstPlayerController() : nullptr;
    const APawn* PlayerPawn = Player ? Player->GetPawn() : nullptr;
    const UActorStubComponent* PlayerStubComponent = PlayerPawn ? PlayerPawn->FindComponentByClass<UActorStubComponent>() : nullptr;
    return PlayerStubComponent ? Cast<UOstraAIStub>(PlayerStubComponent->GetStub()) : nullptr;
}

namespace
{
// The actor-stub interface of the pawn's AI controller; null when the controller is no AI controller.
IActorStubInterface* GetAIControllerStubHooks(const APawn& Pawn)
{
    return Cast<IActorStubInterface>(Cast<AAIController>(Pawn.GetController()));
}
} // namespace

void AQuillstoneCommonCharacterBase::SetCinematicMode(bool bInCinematicMode)
{
    // Compared before the base call, which receives the new mode. Acting on real changes alone
    // keeps pushes and pops of the cinematic layer paired; entering twice would otherwise push it
    // twice.
    if (bInCinematicMode != IsInCinematicMode())
    {
        // The layer class is a soft reference and is loaded here, blocking until done. If none is
        // set, the layer step is skipped but the stub is still told about the mode.
        if (const TSubclassOf<UAnimInstance> Layer = GetDefault<UCinematicSettings>()->CinematicAnimLayerClass.LoadSynchronous())
        {
            if (bInCinematicMode)
            {
                PushLinkedAnimLayers(Layer);
            }
            else
            {
                PopLinkedAnimLayers(Layer);
            }
        }
        if (UActorStub* Stub = GetStub())
        {
            Stub->SetInCinematic(bInCinematicMode);
        }
    }
    ACinematicCharacter::SetCinematicMode(bInCinematicMode);
}

bool AQuillstoneCommonCharacterBase::BlockPawnsLater()
{
    IActorStubInterface* Controller = GetAIControllerStubHooks(*this);
    // The AI controller decides. A character steered by a player, or by nobody, answers false;
    // LetPawnsPassNow works the same way.
    return Controller && Controller->BlockPawnsLater();
}

bool AQuillstoneCommonCharacterBase::LetPawnsPassNow()
{
    IActorStubInterface* Controller = GetAIControllerStubHooks(*this);
    return Controller && Controller->LetPawnsPassNow();
}

bool AQuillstoneCommonCharacterBase::CanDisplayFocusAbilityHpBar() const
{
    const UNPCCombatComponent* Combat = FindComponentByClass<UNPCCombatComponent>();
    // Less strict than IsValidFocusTarget: the combat component has to be present and not being
    // destroyed, while death, tags and attitude are not considered.
    return Combat && !Combat->IsBeingDestroyed();
}

void AQuillstoneCommonCharacterBase::GetTargetPromptLocation(FVector& OutLocation) const
{
    const USceneComponent* Root = GetRootComponent();
    OutLocation = Root ? Root->GetComponentLocation() : FVector::ZeroVector();
}

void AQuillstoneCommonCharacterBase::SetIsFocusTargeted(bool bTargeted)
{
    if (UCombatComponentBase* Combat = FindComponentByClass<UCombatComponentBase>())
    {
        Combat->Events.OnTargetedByFocusStateChanged.Broadcast(bTargeted);
    }
}

void AQuillstoneCommonCharacterBase::EnablePostProcessMode(bool bRenderCustomDepth, int32 StencilValue)
{
    ForEachComponent<UPrimitiveComponent>([&](UPrimitiveComponent* Primitive) {
        if (Primitive->IsBeingDestroyed())
        {
            return;
        }
        // Saved once per enable and disable cycle. If the mode is enabled with stencil 1 and then
        // again with 2, the second call must not save 1 as the value to restore.
        if (!bHasSavedCustomDepth)
        {
            bSavedRenderCustomDepth = Primitive->bRenderCustomDepth;
            SavedCustomDepthStencilValue = Primitive->CustomDepthStencilValue;
            bHasSavedCustomDepth = true;
        }
        Primitive->SetRenderCustomDepth(bRenderCustomDepth);
        Primitive->SetCustomDepthStencilValue(StencilValue);
    });
}

void AQuillstoneCommonCharacterBase::DisablePostProcessMode()
{
    if (bHasSavedCustomDepth)
    {
        ForEachComponent<UPrimitiveComponent>([this](UPrimitiveComponent* Primitive) {
            if (!Primitive->IsBeingDestroyed())
            {
                Primitive->SetRenderCustomDepth(bSavedRenderCustomDepth);
                Primitive->SetCustomDepthStencilValue(SavedCustomDepthStencilValue);
            }
        });
    }
    // Cleared so that the next enable saves fresh values. Disabling without an earlier enable
    // changes no component.
    bHasSavedCustomDepth = false;
}

// --- ragdoll ---

void AQuillstoneCommonCharacterBase::StartRagdoll(bool bSimulate)
{
    USkeletalMeshComponent* Mesh = GetMesh();
    if (!Mesh)
    {
        return;
    }
    // Read before the mode and physics switches so that the same offset can be set again after
    // them.
    const FVector RelativeLocation = Mesh->GetRelativeLocation();
    if (bSimulate)
    {
        // The anim blueprint must stop driving the pose before physics takes it.
        Mesh->SetAnimationMode(EAnimationMode::AnimationSingleNode, true);
        Mesh->SetCollisionProfileName(FName("Ragdoll"));
        Mesh->SetAllBodiesSimulatePhysics(true);
        Mesh->SetSimulatePhysics(true);
        Mesh->WakeAllRigidBodies();
    }
    Mesh->SetRelativeLocation(RelativeLocation);
    UWorld* World = GetWorld();
    // Without the timeout nothing schedules CheckRagdoll, so the ragdoll goes on simulating until
    // other code stops it.
    if (bAllowRagdollTimeout && World)
    {
        RagdollStartTime = float(World->GetTimeSeconds());
        // A one-shot timer: the first check comes after the minimum duration, and CheckRagdoll
        // then rearms itself for as long as it is needed.
        World->GetTimerManager().SetTimer(RagdollTimerHandle, this, &AQuillstoneCommonCharacterBase::CheckRagdoll, RagdollMinDuration, false);
    }
}

void AQuillstoneCommonCharacterBase::CheckRagdoll()
{
    USkeletalMeshComponent* Mesh = GetMesh();
    UWorld* World = GetWorld();
    // If physics was switched off in the meantime the chain simply ends: the timer is not rearmed
    // and bRagdollFinished is not set here.
    if (!Mesh || !World || !Mesh->IsSimulatingPhysics())
    {
        return;
    }
    const float Speed = float(Mesh->GetPhysicsLinearVelocity().Size());
    // Finished when the body is slow enough or its time is up. With a start at 10 s and a maximum
    // of 5 s, a body still moving at 15 s is settled anyway. The time counts from StartRagdoll,
    // not from the first check.
    if (Speed < RagdollVelocityThreshold || RagdollMaxDuration <= float(World->GetTimeSeconds()) - RagdollStartTime)
    {
        bRagdollFinished = true;
        if (UCharacterMovementComponent* Movement = GetCharacterMovement())
        {
            Movement->SetComponentTickEnabled(false);
            Movement->StopMovementImmediately();
        }
        // The mesh is frozen on the next tick rather than inside this check, after the movement
        // component has been stopped.
        World->GetTimerManager().SetTimerForNextTick(FTimerDelegate::CreateUObject(this, &AQuillstoneCommonCharacterBase::SettleRagdoll));
        return;
    }
    // The floor of 0.1 s applies when the configured rate is smaller, so a rate of 0 gives at most
    // ten checks a second.
    World->GetTimerManager().SetTimer(RagdollTimerHandle, this, &AQuillstoneCommonCharacterBase::CheckRagdoll, std::max(RagdollTimerRate, 0.1f), false);
}

void AQuillstoneCommonCharacterBase::SettleRagdoll()
{
    if (USkeletalMeshComponent* Mesh = GetMesh())
    {
        Mesh->SetSimulatePhysics(false);
        // It keeps the pose it settled in.
        Mesh->bNoSkeletonUpdate = true;
        Mesh->SetAllBodiesSimulatePhysics(false);
        // Together with the disabled tick this leaves the settled body as a still picture: it no
        // longer collides, simulates or updates.
        Mesh->SetCollisionEnabled(ECollisionEnabled::NoCollision);
        Mesh->SetComponentTickEnabled(false);
    }
}

bool AQuillstoneCommonCharacterBase::MatchAnyConditionFromSet(const UOstraLocomotionConditionSet* ConditionSet, bool bRefresh) const
{
    UOstraCharacterAnimInstance* AnimInstance = GetLocomotionAnimInstance();
    // False can therefore mean that no condition matched or that there was nothing to match
    // against; callers cannot tell the two apart.
    if (!ConditionSet || !AnimInstance)
    {
        return false;
    }
    // The ground flags are renewed before the match, because the conditions would otherwise be
    // tested against the flags from the last refresh.
    if (bRefresh)
    {
        AnimInstance->RefreshGroundFlags();
    }
    return AnimInstance->MatchAnyConditionFromSetWithOwnerTags(ConditionSet);
}
