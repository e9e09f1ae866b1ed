/*
 * Gives the game's characters their abilities, life and death, torch, held object, interaction
 * state and cinematic behaviour. Begin play grants abilities and effects, subscribes to tags,
 * attributes, difficulty, inventory, attitude and time, and then applies the states kept in the
 * actor stub; end play removes those subscriptions through the stored handles and weakly held
 * sources. Much of the state lives as tags on the ability system component: the dead tag drives
 * death and resurrection, and torch, blocking and cinematic state are tags too. Changes that
 * affect interaction are gathered into one refresh on the next tick.
 */
#include "Characters/QuillstoneCharacterBase.h"
#include "Quest/QuestNodeSetNpcLevel.h"
#include "Abilities/CharacterAbilityConfig.h"
#include "Abilities/GameplayEffectTypes.h"
#include "Abilities/QuillstoneAbilitySystemComponent.h"
#include "ActorStub.h"
#include "ActorStubPS.h"
#include "ActorStubComponent.h"
#include "ActorStubSystemInterface.h"
#include "Animation/AnimMontage.h"
#include "OstraAIStub.h"
#include "Animation/AnimInstance.h"
#include "Animation/MotionWarpingComponent.h"
#include "Animation/SkeletalMeshComponent.h"
#include "Audio/AkComponent.h"
#include "Audio/AudioCharacterBaseComponent.h"
#include "CharacterBaseAttributeSet.h"
#include "Characters/Components/QSCharacterGapSqueezeComponent.h"
#include "Characters/Components/WoundContainerComponent.h"
#include "Characters/QuillstoneCharacterMovement.h"
#include "Cinematic/CinematicSubsystem.h"
#include "Components/OVAudioComponent.h"
#include "Core/Random.h"
#include "SkinnedDecalSampler.h"
#include "FactsDB.h"
#include "InventoryComponent.h"
#include "Framework/CapsuleComponent.h"
#include "Framework/GameInstance.h"
#include "Framework/NiagaraComponent.h"
#include "Framework/World.h"
#include "NewGamePlus/NewGamePlusSystemInterface.h"
#include "NewGamePlusConfig.h"
#include "Object/ClassRegistration.h"
#include "OstraAIBlueprintFunctionLibrary.h"
#include "OstraAIBoard.h"
#include "OstraAIStub.h"
#include "OstraAITags.h"
#include "VantrelWorldTags.h"
#include "QuestSystemInterface.h"
#include "StatsConfig.h"
#include "TimeSystem/TimeSystemInterface.h"
#include "VantrelAbilityTags.h"
#include "VantrelCharacterTags.h"
#include "VantrelEffectTags.h"
#include "VantrelQuestSettings.h"
#include "VantrelStatsSettings.h"
#include "AI/AIController.h"
#include "CommunityRow.h"
#include "Components/CombatComponentBase.h"
#include "Definitions/CommunityNPCDefinitionBase.h"
#include "GameFramework/QuillstonePlayerControllerBase.h"
#include "GameplayVisibilitySubsystem.h"
#include "LootBags/LootBagSubsystem.h"
#include "PopulationSystemInterface.h"
#include "Regions/RegionsSubsystem.h"
#include "Subsystems/CharacterDevelopmentSubsystem.h"

#include <cmath>

QS_IMPLEMENT_STRUCT(FQuillstoneCharacterBaseState, "Quillstone", [](auto& S) { QS_PROPERTY(S, bTorchEnabled); })

QS_IMPLEMENT_CLASS(AQuillstoneCharacterBase, "Quillstone", [](auto& C) {
    // The interfaces are registered so that casts to them work for other systems, which see the
    // character only as a source of tags, abilities, levels or an ID.
    C.template Interface<IAbilitySystemInterface>();
    C.template Interface<IGameplayTagAssetInterface>();
    C.template Interface<ICharacterAbilitiesInterface>();
    C.template Interface<IPersistentIDProvider>();
    C.template Interface<IGuardAreaReceiver>();
    C.template Interface<IInventoryLevelProvider>();
    QS_PROPERTY(C, SprintBlockingTags);
    QS_PROPERTY(C, RunBlockingTags);
    QS_PROPERTY(C, JumpBlockingTags);
    QS_PROPERTY(C, CharacterAbilityConfig);
    QS_PROPERTY(C, bExhaustionAffectsHealth);
    C.template Function<&AQuillstoneCharacterBase::OnAnimInstanceInitialized>("OnAnimInstanceInitialized");
})

namespace
{
// The stub record's persisted pawn states (EActorStubRecordFlag).
constexpr uint16 FlagHostile = uint16(EActorStubRecordFlag::HostileToPlayer);
constexpr uint16 FlagImmortal = uint16(EActorStubRecordFlag::Immortal);
constexpr uint16 FlagInvulnerable = uint16(EActorStubRecordFlag::Invulnerable);
constexpr uint16 FlagRandomizedChatter = uint16(EActorStubRecordFlag::RandomizedChatter);
constexpr uint16 FlagTorch = uint16(EActorStubRecordFlag::TorchLit);
// This flag is missing from the order below because it only qualifies the torch flag: set alone,
// it lights nothing.
constexpr uint16 FlagTorchOnlyAtNight = uint16(EActorStubRecordFlag::TorchOnlyAtNight);
constexpr uint16 FlagWantUnconscious = uint16(EActorStubRecordFlag::WantUnconscious);
// The order in which the flags apply: attitude before the protections, unconsciousness before chatter and light.
constexpr uint16 PersistedFlagOrder[] = {FlagHostile, FlagImmortal, FlagInvulnerable, FlagWantUnconscious, FlagRandomizedChatter, FlagTorch};

// What a dead character's capsule turns into, so that the living walk through it.
const FName DeadPawnProfile("DeadPawn");
// The loot of a death (ELootGenerationSource).
constexpr uint8 LootSourceDeath = 1;
// The population shows a presented pawn again after this many frames.
constexpr int32 SpawnPresentationUnhideFrames = 2;

UGameInstance* GetGameInstanceOf(const AActor& Actor)
{
    // An actor outside a world has no game instance, so callers get null and skip the subsystem
    // they wanted.
    const UWorld* World = Actor.GetWorld();
    return World ? World->GetGameInstance() : nullptr;
}

const UTimeSystemInterface* TorchClockOf(const AActor& Actor)
{
    const UGameInstance* GameInstance = GetGameInstanceOf(Actor);
    return GameInstance ? GameInstance->GetSubsystem<UTimeSystemInterface>() : nullptr;
}
} // namespace

void FQuillstoneCharacterBaseState::StoreState(ACinematicCharacter* Character)
{
    const auto* Base = Cast<AQuillstoneCharacterBase>(Character);
    // A character of another class, or one without the torch tag, stores false.
    bTorchEnabled = Base && Base->HasTorch();
}

void FQuillstoneCharacterBaseState::ApplyState(ACinematicCharacter* Character) const
{
    if (auto* Base = Cast<AQuillstoneCharacterBase>(Character))
    {
        Base->EnableTorch(bTorchEnabled);
    }
}

FInstancedStruct FQuillstoneCharacterBaseState::GetClearedState() const { return FInstancedStruct::Make(FQuillstoneCharacterBaseState()); }

AQuillstoneCharacterBase::AQuillstoneCharacterBase()
{
    // Default subobjects exist from construction on, before begin play grants abilities or death
    // generates loot.
    AbilitySystemComponent = CreateDefaultSubobject<UQuillstoneAbilitySystemComponent>("AbilitySystemComponent");
    GapSqueezeComponent = CreateDefaultSubobject<UQSCharacterGapSqueezeComponent>("GapSqueeze");
    InventoryComponent = CreateDefaultSubobject<UInventoryComponent>("Inventory Component");
    MotionWarpingComponent = CreateDefaultSubobject<UMotionWarpingComponent>("MotionWarpingComponent");
    SkinnedDecalSampler = CreateDefaultSubobject<USkinnedDecalSampler>("SkinnedDecalSampler");
    // The decals take part in saving, so the flag is set on the component itself.
    SkinnedDecalSampler->EnableSaveGame = true;
    WoundContainerComponent = CreateDefaultSubobject<UWoundContainerComponent>("Wound Container Component");
    HeldObjectRoot = CreateDefaultSubobject<USceneComponent>("HeldObjectRoot");
    if (USkeletalMeshComponent* Mesh = GetMesh())
    {
        // Under the mesh the root follows the body until AttachToHand moves it to a weapon socket.
        HeldObjectRoot->SetupAttachment(Mesh);
    }
    // The class is looked up by the subobject's name, which lets a derived character put its own
    // attribute set in place of the base one.
    CharacterAttributeSet = CreateDefaultSubobject<UCharacterBaseAttributeSet>(
        "CharacterAttributeSet", GetDefaultSubobjectClass(FName("CharacterAttributeSet"), UCharacterBaseAttributeSet::StaticClass()));
    AkComponent = CreateDefaultSubobject<UAkComponent>("Ak Component");
    AkComponent->SetupAttachment(GetRootComponent());
    AudioCharacterBaseComponent = CreateDefaultSubobject<UAudioCharacterBaseComponent>("Audio Character Base Component");

    if (UCapsuleComponent* Capsule = GetCapsuleComponent())
    {
        // Radius 42 and half height 96, so the capsule stands 192 units tall.
        Capsule->SetCapsuleSize(42.0f, 96.0f);
    }
    // With the controller's rotation ignored, the character faces where it moves. The rate below
    // gives a half turn in a third of a second.
    bUseControllerRotationPitch = false;
    bUseControllerRotationYaw = false;
    bUseControllerRotationRoll = false;
    if (UCharacterMovementComponent* Movement = GetCharacterMovement())
    {
        Movement->bOrientRotationToMovement = true;
        Movement->RotationRate = FRotator(0.0, 540.0, 0.0);
        Movement->JumpZVelocity = 600.0f;
        Movement->AirControl = 0.2f;
    }
}

UAbilitySystemComponent* AQuillstoneCharacterBase::GetAbilitySystemComponent() const { return AbilitySystemComponent; }

void AQuillstoneCharacterBase::SetGuardAreaFlag(bool bActive)
{
    // The combat component is optional: a character without one ignores guard areas.
    if (UNPCCombatComponent* Combat = FindComponentByClass<UNPCCombatComponent>())
    {
        Combat->SetGuardAreaFlag(bActive);
    }
}

void AQuillstoneCharacterBase::SetGuardArea(UObject* GuardArea)
{
    if (UNPCCombatComponent* Combat = FindComponentByClass<UNPCCombatComponent>())
    {
        Combat->SetGuardArea(GuardArea);
    }
}

int32 AQuillstoneCharacterBase::GetInventoryLevel() const
{
    // The attribute is a float and is cut, not rounded: 7.9 gives level 7. Without abilities the
    // level is 0.
    return AbilitySystemComponent ? int32(AbilitySystemComponent->GetNumericAttribute(UCharacterBaseAttributeSet::GetLevelAttribute())) : 0;
}

int32 AQuillstoneCharacterBase::GetLootBaseLevel(EInventoryType InventoryType) const
{
    const UGameInstance* GameInstance = GetGameInstanceOf(*this);
    const auto* Development = GameInstance ? GameInstance->GetSubsystem<UCharacterDevelopmentSubsystem>() : nullptr;
    // Inventories other than the regular kind take the level from the character development
    // subsystem. Regular ones, and all of them when that subsystem is absent, use the character's
    // own level.
    if (InventoryType != EInventoryType::Regular && Development)
    {
        return Development->GetCurrentLevel();
    }
    return GetInventoryLevel();
}

int32 AQuillstoneCharacterBase::GetRegionLevel() const
{
    const UWorld* World = GetWorld();
    const URegionsSubsystem* Regions = World ? World->GetSubsystem<URegionsSubsystem>() : nullptr;
    // The level belongs to the place where the character stands now, so it can change as the
    // character moves; 0 means no region data.
    return Regions ? Regions->GetRegionLevelForPosition(GetActorLocation()) : 0;
}

int32 AQuillstoneCharacterBase::GetPersistentID() const
{
    const auto* Provider = Cast<IPersistentIDProvider>(StubComponent);
    // The ID belongs to the stub component, not to the pawn; 0 means that there is none.
    return Provider ? Provider->GetPersistentID() : 0;
}

void AQuillstoneCharacterBase::GetOwnedGameplayTags(FGameplayTagContainer& OutTags) const
{
    // Tags the caller already had in the container are dropped, also when there is no ability
    // component to fill it.
    OutTags.Reset();
    if (AbilitySystemComponent)
    {
        AbilitySystemComponent->GetOwnedGameplayTags(OutTags);
    }
}

UAnimInstance* AQuillstoneCharacterBase::GetCharacterAnimInstance() const
{
    const USkeletalMeshComponent* Mesh = GetMesh();
    return Mesh ? Mesh->GetAnimInstance() : nullptr;
}

float AQuillstoneCharacterBase::GetAnimCurveValue(FName CurveName) const
{
    const UAnimInstance* AnimInstance = GetCharacterAnimInstance();
    // A character without an animation instance reads 0, the same as a curve that has no effect.
    return AnimInstance ? AnimInstance->GetCurveValue(CurveName) : 0.0f;
}

UAudioCharacterCommonBaseComponent* AQuillstoneCharacterBase::GetAudioCharacterCommonBaseComponent() const { return AudioCharacterBaseComponent; }

void AQuillstoneCharacterBase::PostInitializeComponents()
{
    AQuillstoneCommonCharacterBase::PostInitializeComponents();
    // The typed pointer is null when the character uses another movement class.
    OstraCharacterMovement = Cast<UQuillstoneCharacterMovement>(GetCharacterMovement());
}

// --- begin play ---

void AQuillstoneCharacterBase::BeginPlay()
{
    AQuillstoneCommonCharacterBase::BeginPlay();
    // Bound before the grants, so that a run-blocking tag brought by a default effect or ability
    // already raises the event.
    BindRunBlockingTagEvents();
    GrantStartupAbilitiesAndEffects();
    BindDifficulty();
    // Bound after the default effects and the difficulty, so the changes these make to the
    // attributes while the character is being set up are not broadcast as gameplay changes.
    BindAttributeChangeEvents();
    BindDeathTagEvent();
    HandOverAttributeSettings();
    PushDefaultMovementProfile();
    RefreshAnimInstance();
    // The stub's states come after the abilities because they add tags and effects to an ability
    // system that must already know its owner.
    ApplyPersistedStubStates();
    BindFocusState();
    SubscribeToTime();
    StartSpawnPresentation();
}

void AQuillstoneCharacterBase::BindRunBlockingTagEvents()
{
    if (!AbilitySystemComponent)
    {
        return;
    }
    for (const FGameplayTag& Tag : RunBlockingTags)
    {
        const FDelegateHandle Handle =
            AbilitySystemComponent->RegisterGameplayTagEvent(Tag).AddUObject(this, &AQuillstoneCharacterBase::OnRunBlockingTagChanged);
        // Tag and handle are kept together because unregistering needs both.
        TagBindings.push_back({Tag, Handle});
    }
}

void AQuillstoneCharacterBase::GrantStartupAbilitiesAndEffects()
{
    if (!AbilitySystemComponent)
    {
        return;
    }
    // Owner and avatar are both this character. This has to be set before any effect or ability is
    // given, since those act on the actor named here.
    AbilitySystemComponent->InitAbilityActorInfo(this, this);
    ApplyDefaultEffects();
    GiveDefaultAbilities();
    GrantDefaultAbilitiesWithLevels();
    AddDefaultTags();
}

void AQuillstoneCharacterBase::ApplyEffectToSelf(TSubclassOf<UGameplayEffect> EffectClass)
{
    const UGameplayEffect* Effect = EffectClass.GetDefaultObject();
    // An unset class has no default object and is passed over, so callers need not test their
    // config entries.
    if (AbilitySystemComponent && Effect)
    {
        AbilitySystemComponent->ApplyGameplayEffectToSelf(Effect, 1.0f, AbilitySystemComponent->MakeEffectContext());
    }
}

void AQuillstoneCharacterBase::ApplyDefaultEffects()
{
    // The flag sits on the ability component, so a repeated call does not stack the effects a
    // second time. Without a config it stays unset, and a later call can still do the work.
    if (!AbilitySystemComponent || !CharacterAbilityConfig || AbilitySystemComponent->bDefaultEffectsApplied)
    {
        return;
    }
    AbilitySystemComponent->bDefaultEffectsApplied = true;
    // The list is copied into a member, which then holds what this character was actually given.
    DefaultEffects = CharacterAbilityConfig->DefaultEffects;
    if (const UStatsConfig* Stats = GetDefault<UVantrelStatsSettings>()->GetStatsConfig())
    {
        // The permanent parameters come first, so the character's own effects are applied on top
        // of them.
        ApplyEffectToSelf(Stats->PermanentParametersEffectClass);
    }
    for (const TSubclassOf<UGameplayEffect>& Effect : DefaultEffects)
    {
        ApplyEffectToSelf(Effect);
    }
}

void AQuillstoneCharacterBase::GiveDefaultAbilities()
{
    if (!AbilitySystemComponent || !CharacterAbilityConfig || AbilitySystemComponent->bDefaultAbilitiesGranted)
    {
        return;
    }
    // Set before the loop, so that granting an ability cannot lead back in here and grant the list
    // twice.
    AbilitySystemComponent->bDefaultAbilitiesGranted = true;
    DefaultAbilities = CharacterAbilityConfig->DefaultAbilities;
    for (const TSubclassOf<UGameplayAbility>& Ability : DefaultAbilities)
    {
        if (Ability.Get())
        {
            // These abilities have no level of their own and start at 1, with no input bound to
            // them; the character is the source object.
            AbilitySystemComponent->GiveAbility(FGameplayAbilitySpec(Ability, 1, INDEX_NONE, this));
        }
    }
}

void AQuillstoneCharacterBase::GrantDefaultAbilitiesWithLevels()
{
    if (!AbilitySystemComponent || !CharacterAbilityConfig)
    {
        return;
    }
    // Here each entry brings its own level, unlike the plain list that starts at 1.
    for (const auto& [Ability, Level] : CharacterAbilityConfig->DefaultAbilitiesWithLevels)
    {
        if (Ability.Get())
        {
            AbilitySystemComponent->GiveAbility(FGameplayAbilitySpec(Ability, Level, INDEX_NONE, this));
        }
    }
}

void AQuillstoneCharacterBase::AddDefaultTags()
{
    // These tags come last among the grants and before the dead tag is watched, so a dead tag
    // among them would not run the death handling.
    if (AbilitySystemComponent && CharacterAbilityConfig && !CharacterAbilityConfig->DefaultTags.IsEmpty())
    {
        AbilitySystemComponent->AddLooseGameplayTags(CharacterAbilityConfig->DefaultTags);
    }
}

void AQuillstoneCharacterBase::BindDifficulty()
{
    UWorld* World = GetWorld();
    UCombatSubsystem* Combat = World ? World->GetSubsystem<UCombatSubsystem>() : nullptr;
    if (!Combat)
    {
        return;
    }
    // A difficulty without an entry applies no difficulty effect.
    if (const FCombatDifficultyEntry* Entry = Combat->GetCurrentDifficultyEntry())
    {
        // The present difficulty is applied by hand because the delegate below reports later
        // changes, not the current value.
        ApplyDifficulty(*Entry);
    }
    // The source is stored so that UnbindAll can remove the handle from the very subsystem it was
    // added to.
    DifficultySource = Combat;
    CombatDifficultyHandle = Combat->OnRPGDifficultyChanged.AddUObject(this, &AQuillstoneCharacterBase::ApplyDifficulty);
}

TSubclassOf<UGameplayEffect> AQuillstoneCharacterBase::GetDifficultyEffectClass() const { return GetDefault<UVantrelStatsSettings>()->DifficultyEffect; }

void AQuillstoneCharacterBase::ApplyDifficulty(const FCombatDifficultyEntry& Entry)
{
    if (!AbilitySystemComponent)
    {
        return;
    }
    // The previous difficulty goes first, or a change from one setting to another would leave both
    // multipliers in force. It also goes when no effect class is configured.
    AbilitySystemComponent->RemoveActiveEffectsWithTags(FGameplayTagContainer(TAG_Effect_Difficulty));
    const TSubclassOf<UGameplayEffect> EffectClass = GetDifficultyEffectClass();
    if (!EffectClass.Get())
    {
        return;
    }
    float Damage = Entry.DamageMultiplier;
    float Health = Entry.HealthMultiplier;
    const UWorld* World = GetWorld();
    const UGameInstance* GameInstance = World ? World->GetGameInstance() : nullptr;
    const UNewGamePlusSystemInterface* NewGamePlus = GameInstance ? GameInstance->GetSubsystem<UNewGamePlusSystemInterface>() : nullptr;
    const UStatsConfig* Stats = GetDefault<UVantrelStatsSettings>()->GetStatsConfig();
    // New game plus multiplies on top of the difficulty: a damage multiplier of 1.5 with an enemy
    // multiplier of 1.2 gives 1.8. Without a config the difficulty's own values stand.
    if (NewGamePlus && NewGamePlus->IsNewGamePlus() && Stats && Stats->NewGamePlusConfig)
    {
        Damage *= Stats->NewGamePlusConfig->EnemyDamageMultiplier;
        Health *= Stats->NewGamePlusConfig->EnemyHealthMultiplier;
    }
    const FGameplayEffectSpecHandle Spec = AbilitySystemComponent->MakeOutgoingSpec(EffectClass, 1.0f, AbilitySystemComponent->MakeEffectContext());
    if (!Spec.IsValid())
    {
        return;
    }
    // The effect is one shared class, and its numbers are passed per application under these tags.
    // Melee, unarmed and magic damage share one multiplier, while health has its own.
    Spec.Data->SetSetByCallerMagnitude(TAG_Stats_MeleeDamageMultiplier, Damage);
    Spec.Data->SetSetByCallerMagnitude(TAG_Stats_UnarmedDamageMultiplier, Damage);
    Spec.Data->SetSetByCallerMagnitude(TAG_Stats_MagicDamageMultiplier, Damage);
    Spec.Data->SetSetByCallerMagnitude(TAG_Stats_HealthBase, Health);
    AbilitySystemComponent->ApplyGameplayEffectSpecToSelf(*Spec.Data);
}

void AQuillstoneCharacterBase::BindAttributeChangeEvents()
{
    if (!AbilitySystemComponent)
    {
        return;
    }
    // Turns an attribute change into a broadcast of one of this class's events, chosen by a
    // pointer to member. The new value comes first and the old one second. The handle is stored
    // with its attribute for UnbindAll.
    const auto Forward = [this](const FGameplayAttribute& Attribute, TMulticastDelegate<void(float, float)> AQuillstoneCharacterBase::*Event) {
        const FDelegateHandle Handle = AbilitySystemComponent->GetGameplayAttributeValueChangeDelegate(Attribute).AddWeakLambda(
            this, [this, Event](const FOnAttributeChangeData& Change) { (this->*Event).Broadcast(Change.NewValue, Change.OldValue); });
        AttributeBindings.emplace_back(Attribute, Handle);
    };
    // Health does not use Forward because it goes through BroadcastHealthChanged.
    AttributeBindings.emplace_back(UCharacterBaseAttributeSet::GetHealthAttribute(),
                                   AbilitySystemComponent->GetGameplayAttributeValueChangeDelegate(UCharacterBaseAttributeSet::GetHealthAttribute())
                                       .AddWeakLambda(this, [this](const FOnAttributeChangeData& Change) { BroadcastHealthChanged(Change.NewValue, Change.OldValue); }));
    // Damage is filtered by OnDamageChanged, so it cannot be passed on unseen like the attributes
    // below.
    AttributeBindings.emplace_back(UCharacterBaseAttributeSet::GetDamageAttribute(),
                                   AbilitySystemComponent->GetGameplayAttributeValueChangeDelegate(UCharacterBaseAttributeSet::GetDamageAttribute())
                                       .AddUObject(this, &AQuillstoneCharacterBase::OnDamageChanged));
    Forward(UCharacterBaseAttributeSet::GetDealtDamageAttribute(), &AQuillstoneCharacterBase::OnDealtDamageChanged);
    Forward(UCharacterBaseAttributeSet::GetStaminaAttribute(), &AQuillstoneCharacterBase::OnStaminaChanged);
    Forward(UCharacterBaseAttributeSet::GetBloodHealthRestorationAttribute(), &AQuillstoneCharacterBase::OnBloodHealthRestorationChanged);
}

void AQuillstoneCharacterBase::OnDamageChanged(const FOnAttributeChangeData& Change)
{
    // Only the hit of an instant effect counts, as the damage rises from nothing.
    const UGameplayEffect* Effect = Change.GEModData ? Change.GEModData->EffectSpec.Def : nullptr;
    // A rise from 0 to 25 by an instant effect passes; a change from 25 back to 0, one from 10 to
    // 25, or one made by a lasting effect does not. Written as a negated comparison, the test also
    // turns away a value that is not a number.
    if (!Effect || Effect->DurationPolicy != EGameplayEffectDurationType::Instant || !(Change.NewValue > 0.0f) || Change.OldValue != 0.0f)
    {
        return;
    }
    // The two events without values fire before the one that carries the amount.
    OnInstantDamageReceived.Broadcast();
    InstantDamageReceivedEvent.Broadcast();
    OnInstantDamageChanged.Broadcast(Change.NewValue, Change.OldValue);
}

void AQuillstoneCharacterBase::BindDeathTagEvent()
{
    if (!AbilitySystemComponent)
    {
        return;
    }
    // NewOrRemoved limits the event to the first count and the last, so OnDeadTagChanged can read
    // a count of 0 as a return to life.
    const FDelegateHandle Handle = AbilitySystemComponent->RegisterGameplayTagEvent(TAG_Character_State_Dead, EGameplayTagEventType::NewOrRemoved)
                                       .AddUObject(this, &AQuillstoneCharacterBase::OnDeadTagChanged);
    TagBindings.push_back({TAG_Character_State_Dead, Handle});
}

void AQuillstoneCharacterBase::OnDeadTagChanged(FGameplayTag Tag, int32 NewCount)
{
    // The event fires as the tag appears and as it goes; a second count of a death is no second death.
    if (NewCount == 0)
    {
        OnResurrection();
        return;
    }
    // The character's own hook runs first, then outside listeners, and only then HandleDeath makes
    // loot, changes the collision and releases the controller. Listeners therefore still see the
    // character as it was when it died.
    OnDeath();
    OnDied.Broadcast();
    HandleDeath();
}

void AQuillstoneCharacterBase::HandOverAttributeSettings()
{
    if (CharacterAttributeSet)
    {
        // The attribute set cannot read the character's property by itself, so the value is copied
        // once at begin play; a later change of the property does not reach it.
        CharacterAttributeSet->bExhaustionAffectsHealth = bExhaustionAffectsHealth;
    }
}

void AQuillstoneCharacterBase::PushDefaultMovementProfile()
{
    if (DefaultMovementProfile)
    {
        // Pushed as the first entry of this class, so profiles pushed later lie on top of it.
        PushMovementProfile(DefaultMovementProfile);
    }
}

void AQuillstoneCharacterBase::OnAssignedToStub(UActorStub* Stub)
{
    // The persisted states are read from the bound stub, so it is bound first.
    if (StubComponent && Stub)
    {
        StubComponent->SetStub(Stub);
    }
    // BeginPlay calls this as well. Whichever comes first, the states are applied once a stub is
    // there, and a call without one returns early.
    ApplyPersistedStubStates();
}

void AQuillstoneCharacterBase::ApplyPersistedStubStates()
{
    const UActorStub* Stub = GetStub();
    // A subclass can opt out through ShouldSkipPersistedStates.
    if (!Stub || ShouldSkipPersistedStates())
    {
        return;
    }
    const uint16 Flags = Stub->GetRecordFlags();
    // The loop goes through the fixed order, not the bits. A record with the torch and hostile
    // flags set turns hostile first and lights the torch afterwards.
    for (const uint16 Flag : PersistedFlagOrder)
    {
        if (Flags & Flag)
        {
            ApplyPersistedStubFlag(Flag, Flags);
        }
    }
    // The level a quest gave the NPC, kept in its record through saves: its agent takes it and its statistics follow.
    if (const uint8 QuestLevel = Stub->PersistentRecord ? Stub->PersistentRecord->QuestLevel : 0; QuestLevel != 0)
    {
        UQuestNodeSetNpcLevel::ApplyLevelToAgent(const_cast<UActorStub*>(Stub), QuestLevel);
        if (UNPCCombatComponent* Combat = FindComponentByClass<UNPCCombatComponent>())
        {
            // The agent's level is set above, so the combat component must refresh afterwards to
            // pick it up.
            Combat->RefreshLevel();
        }
    }
}

void AQuillstoneCharacterBase::ApplyPersistedStubFlag(uint16 Flag, uint16 AllFlags)
{
    // Removing the effects with the tag first keeps a single copy in force when the states are
    // applied again.
    const auto Protect = [this](FGameplayTag EffectTag, TSubclassOf<UGameplayEffect> EffectClass) {
        if (AbilitySystemComponent)
        {
            AbilitySystemComponent->RemoveActiveEffectsWithTags(FGameplayTagContainer(EffectTag));
            ApplyEffectToSelf(EffectClass);
        }
    };
    switch (Flag)
    {
    case FlagHostile:
        if (UNPCCombatComponent* Combat = FindComponentByClass<UNPCCombatComponent>())
        {
            // Without a combat component there is nowhere to keep an attitude, and the flag has no
            // effect.
            Combat->SetAttitude(ECharacterAttitude::Hostile);
        }
        break;
    case FlagImmortal:
        Protect(TAG_Effect_Immortality, GetDefault<UVantrelQuestSettings>()->ImmortalityEffectClass);
        break;
    case FlagInvulnerable:
        Protect(TAG_Effect_Invulnerability, GetDefault<UVantrelQuestSettings>()->InvulnerabilityEffectClass);
        break;
    case FlagWantUnconscious:
        if (AbilitySystemComponent)
        {
            AbilitySystemComponent->AddLooseGameplayTag(TAG_OstraAI_Flag_WantUnconscious);
        }
        break;
    case FlagRandomizedChatter:
        SetRandomizedChatterEnabled(true);
        break;
    case FlagTorch:
        // Without a game clock nothing says it is day: the night-only torch burns as a plain one.
        SetTorchEnabled(true, (AllFlags & FlagTorchOnlyAtNight) != 0 && TorchClockOf(*this));
        break;
    default:
        break;
    }
}

void AQuillstoneCharacterBase::BindFocusState()
{
    // The character's focus state is its interactable's state hook; a subclass that binds its own replaces it.
    UInteractableComponent* Interactable = FindComponentByClass<UInteractableComponent>();
    // Without an interactable nothing can show the focus state, so inventory and attitude are not
    // watched either.
    if (!Interactable)
    {
        return;
    }
    FocusSource = Interactable;
    // The weak binding keeps a destroyed character from being asked for its state. Each query
    // computes the state afresh through QueryInteractableState.
    Interactable->StateOverride = TDelegate<bool(EInteractableState&)>::CreateWeakLambda(this, [this](EInteractableState& OutState) { return QueryInteractableState(OutState); });
    if (InventoryComponent)
    {
        InventorySource = InventoryComponent;
        // What a body holds changes how it can be interacted with, so changes of its contents are
        // followed.
        InventoryHandle = InventoryComponent->OnInventoryContentsChanged.AddUObject(this, &AQuillstoneCharacterBase::OnInventoryContentsChanged);
    }
    if (UNPCCombatComponent* Combat = FindComponentByClass<UNPCCombatComponent>())
    {
        AttitudeSource = Combat;
        // The attitude likewise decides between needing focus, being visible and being disabled.
        AttitudeHandle = Combat->OnAttitudeChanged.AddUObject(this, &AQuillstoneCharacterBase::OnAttitudeChanged);
    }
}

void AQuillstoneCharacterBase::SubscribeToTime()
{
    const UWorld* World = GetWorld();
    UGameInstance* GameInstance = World ? World->GetGameInstance() : nullptr;
    UTimeSystemInterface* Clock = GameInstance ? GameInstance->GetSubsystem<UTimeSystemInterface>() : nullptr;
    if (!Clock)
    {
        return;
    }
    // The clock belongs to the game instance and outlives the character, so its handle is kept and
    // removed at end play.
    TimeSource = Clock;
    // The times themselves are ignored; the change merely asks for a refresh.
    TimeSystemHandle = Clock->AddOnDayTimeChanged(TDelegate<void(int64, int64)>::CreateWeakLambda(this, [this](int64, int64) { RequestInteractionRefresh(); }));
}

void AQuillstoneCharacterBase::StartSpawnPresentation()
{
    const UClass* Definition = PawnDefinition.Get();
    // Only pawns made from a pawn definition are presented, and further down the community row
    // must ask for an animated or automatic spawn.
    if (!Definition || !Definition->IsChildOf(UPawnDefinitionBase::StaticClass()))
    {
        return;
    }
    const UActorStub* Stub = GetStub();
    const FCommunityRow* Row = Stub ? Stub->GetCommunityRow() : nullptr;
    if (!Row || (Row->SpawnStyle != ESpawnStyle::Animation && Row->SpawnStyle != ESpawnStyle::Auto))
    {
        return;
    }
    UGameInstance* GameInstance = GetGameInstanceOf(*this);
    const auto* Visibility = GameInstance ? GameInstance->GetSubsystem<UGameplayVisibilitySubsystem>() : nullptr;
    // With gameplay hidden, for example, nobody would see the montage, so the pawn simply appears.
    if (!Visibility || !Visibility->IsGameplayVisible())
    {
        return;
    }
    // The world needs no test here: the game instance above was reached through it.
    UWorld* World = GetWorld();
    UPopulationSystemInterface* Population = World->GetSubsystem<UPopulationSystemInterface>();
    if (!Population)
    {
        return;
    }
    // Nothing is loaded here: a row's montage that is not loaded yet gives no presentation rather than the
    // definition's.
    UAnimMontage* Montage = nullptr;
    // The row's own montage takes precedence; the definition's is used when the row names none and
    // the definition is a community one.
    if (!Row->SpawnMontage.IsNull())
    {
        Montage = Row->SpawnMontage.Get();
    }
    else if (Definition->IsChildOf(UCommunityNPCDefinitionBase::StaticClass()))
    {
        Montage = static_cast<const UCommunityNPCDefinitionBase*>(Definition->GetDefaultObject())->SpawnMontage.Get();
    }
    UAnimInstance* AnimInstance = GetCharacterAnimInstance();
    if (!Montage || !AnimInstance)
    {
        return;
    }
    OnSpawnPresentationStarted();
    // The montage starts with no blend in, so its first pose is taken at once, and the call
    // returns the length that times the end of the presentation.
    const float Length = AnimInstance->Montage_PlayWithBlendIn(Montage, FAlphaBlend(0.0f), 1.0f, EMontagePlayReturnType::MontageLength, 0.0f, true);
    // The pawn is hidden after the montage has started, and the population system is told straight
    // away to show it again, so it does not stay hidden.
    SetActorHiddenInGame(true);
    Population->QueuePawnUnhide(Stub->GetStubId(), SpawnPresentationUnhideFrames);
    // Nothing cancels the presentation's end; a character that is gone by then misses it.
    FTimerHandle Handle;
    World->GetTimerManager().SetTimer(Handle, FTimerDelegate::CreateWeakLambda(this, [this]() { OnSpawnPresentationFinished(); }), Length, false);
}

void AQuillstoneCharacterBase::RequestInteractionRefresh()
{
    UWorld* World = GetWorld();
    // Several requests in one frame share a refresh: after an inventory change and an attitude
    // change the second call finds the timer active and returns.
    if (!World || World->GetTimerManager().IsTimerActive(InteractionRefreshTimer))
    {
        return;
    }
    InteractionRefreshTimer = World->GetTimerManager().SetTimerForNextTick(FTimerDelegate::CreateWeakLambda(this, [this]() {
        // Cleared before the refresh, so that a request made during it can book the next tick.
        InteractionRefreshTimer.Invalidate();
        if (!IsActorBeingDestroyed())
        {
            RefreshInteractionState();
        }
    }));
}

void AQuillstoneCharacterBase::RefreshInteractionState()
{
    // The test is repeated here because the method can also be called directly, without the timer.
    if (IsActorBeingDestroyed())
    {
        return;
    }
    if (UInteractableComponent* Interactable = FindComponentByClass<UInteractableComponent>())
    {
        Interactable->NotifyInteractableUpdated();
    }
}

bool AQuillstoneCharacterBase::QueryInteractableState(EInteractableState& OutState) const
{
    // The dead are settled in this branch, which answers in every case. Attitude, drinking and the
    // disabled flag matter to the living alone.
    if (!IsAlive())
    {
        const UInteractableComponent* Interactable = FindComponentByClass<UInteractableComponent>();
        // Its own state, not the hook's, which is this very query.
        const EInteractableState Own = Interactable ? Interactable->GetDefaultInteractionState() : EInteractableState::None;
        if (Interactable && Interactable->IsQuestImportantInteractable() && (Own == EInteractableState::Interactable || Own == EInteractableState::NeedsFocus))
        {
            OutState = Own == EInteractableState::NeedsFocus ? EInteractableState::NeedsFocus : EInteractableState::Disabled;
        }
        else if (InventoryComponent && !InventoryComponent->IsEmpty())
        {
            OutState = EInteractableState(InventoryComponent->LootState + 1);
        }
        else
        {
            OutState = EInteractableState::None;
        }
        return true;
    }
    // Set before the tests, so a disabled character answers with None.
    OutState = EInteractableState::None;
    if (bInteractionDisabled)
    {
        return true;
    }
    const UNPCCombatComponent* Combat = FindComponentByClass<UNPCCombatComponent>();
    if (const UOstraAIStub* Agent = Combat ? Combat->GetAIStub() : nullptr)
    {
        const EOstraAIAttitude Attitude = Agent->GetAttitudeTowards(GetPlayerAIStub());
        // When the attitude towards the player is counted, it settles the state whatever its
        // value: friendly needs focus, hostile is visible and the rest are disabled. When it is
        // not, only hostility decides and the other attitudes go on to the drink test.
        if (Agent->IsAttitudeTowardsPlayerCounted())
        {
            OutState = Attitude == EOstraAIAttitude::Friendly  ? EInteractableState::NeedsFocus
                       : Attitude == EOstraAIAttitude::Hostile ? EInteractableState::Visible
                                                               : EInteractableState::Disabled;
            return true;
        }
        if (Attitude == EOstraAIAttitude::Hostile)
        {
            OutState = EInteractableState::Visible;
            return true;
        }
    }
    if (IsDrinkable())
    {
        OutState = EInteractableState::Visible;
        return true;
    }
    // False means that the character made no decision, even though OutState holds None by now;
    // callers must look at the return value first.
    return false;
}

// --- end play ---

void AQuillstoneCharacterBase::UnbindAll()
{
    // Each block removes a handle only while its source still exists, then resets both. The lists
    // are empty afterwards as well, so a second call finds nothing to undo.
    if (AbilitySystemComponent)
    {
        for (const FBinding& Binding : TagBindings)
        {
            AbilitySystemComponent->UnregisterGameplayTagEvent(Binding.Handle, Binding.Tag);
        }
        for (const auto& [Attribute, Handle] : AttributeBindings)
        {
            AbilitySystemComponent->GetGameplayAttributeValueChangeDelegate(Attribute).Remove(Handle);
        }
    }
    // Cleared outside the test, so no stale handles remain even if the ability component is gone.
    TagBindings.clear();
    AttributeBindings.clear();
    if (UNPCCombatComponent* Combat = AttitudeSource.Get())
    {
        Combat->OnAttitudeChanged.Remove(AttitudeHandle);
    }
    AttitudeSource.Reset();
    AttitudeHandle.Reset();
    if (UInventoryComponent* Inventory = InventorySource.Get())
    {
        Inventory->OnInventoryContentsChanged.Remove(InventoryHandle);
    }
    InventorySource.Reset();
    InventoryHandle.Reset();
    // A subclass may have put its own hook in place of this one, so it is unbound only if it still
    // belongs to this character.
    if (UInteractableComponent* Interactable = FocusSource.Get(); Interactable && Interactable->StateOverride.IsBoundToObject(this))
    {
        Interactable->StateOverride.Unbind();
    }
    FocusSource.Reset();
    if (auto* Clock = Cast<UTimeSystemInterface>(TimeSource.Get()))
    {
        Clock->RemoveOnDayTimeChanged(TimeSystemHandle);
    }
    TimeSource.Reset();
    TimeSystemHandle.Reset();
    if (UWorld* World = GetWorld())
    {
        // A refresh booked for the next tick would otherwise reach a character that has left play.
        World->GetTimerManager().ClearTimer(InteractionRefreshTimer);
    }
    InteractionRefreshTimer.Invalidate();
    if (UCombatSubsystem* Combat = DifficultySource.Get())
    {
        Combat->OnRPGDifficultyChanged.Remove(CombatDifficultyHandle);
    }
    DifficultySource.Reset();
    CombatDifficultyHandle.Reset();
}

void AQuillstoneCharacterBase::EndPlay(EEndPlayReason Reason)
{
    // The subscriptions go before the event, so listeners that change tags or inventory in
    // response no longer trigger this character's handlers.
    UnbindAll();
    EndPlayEvent.Broadcast();
    AQuillstoneCommonCharacterBase::EndPlay(Reason);
}

void AQuillstoneCharacterBase::Destroyed()
{
    // The held object is an actor of its own and would stay in the world without its holder.
    ClearHeldObject();
    AQuillstoneCommonCharacterBase::Destroyed();
}

void AQuillstoneCharacterBase::Tick(float DeltaSeconds)
{
    // Refreshed every frame, since a change of mesh or animation class replaces the instance.
    RefreshAnimInstance();
    const UCharacterMovementComponent* Movement = GetCharacterMovement();
    if (bSendSpeedToAudio && AudioCharacterBaseComponent && Movement)
    {
        // A character a cinematic drives is heard at full pace, whatever its movement says.
        const UWorld* World = GetWorld();
        const UCinematicSubsystem* Cinematics = World ? World->GetSubsystem<UCinematicSubsystem>() : nullptr;
        const bool bDriven = Cinematics && Cinematics->IsCharacterInCinematicDialogueOrCutscene(this);
        // The speed is read before the base tick. A driven character sends 800 even when its
        // velocity is 0, because the cinematic moves it without the movement component.
        AudioCharacterBaseComponent->SetCharacterSpeed(bDriven ? 800.0 : Movement->Velocity.Size());
    }
    if (bSendAltitudeToAudio && AudioCharacterBaseComponent)
    {
        // The audio gets a hundredth of the height: a Z of 12000 is sent as 120.
        AudioCharacterBaseComponent->SetCharacterAltitude(GetActorLocation().Z * 0.01);
    }
    AQuillstoneCommonCharacterBase::Tick(DeltaSeconds);
}

// --- life ---

bool AQuillstoneCharacterBase::IsAlive() const { return !AbilitySystemComponent || !AbilitySystemComponent->HasMatchingGameplayTag(TAG_Character_State_Dead); }

// Without an ability component there are no blocking tags and running is allowed, just as IsAlive
// answers true in that case.
bool AQuillstoneCharacterBase::CanRun() const { return !AbilitySystemComponent || !AbilitySystemComponent->HasAnyMatchingGameplayTags(RunBlockingTags); }

bool AQuillstoneCharacterBase::IsVanished() const { return AbilitySystemComponent && AbilitySystemComponent->HasMatchingGameplayTag(TAG_Character_State_Vanished); }

void AQuillstoneCharacterBase::HandleDeath()
{
    if (UWorld* World = GetWorld())
    {
        // Put off to the next tick, so that the code which caused the death can finish with
        // controller and combat component still in place. The weak lambda drops the work if the
        // character is gone by then.
        World->GetTimerManager().SetTimerForNextTick(FTimerDelegate::CreateWeakLambda(this, [this]() {
            if (AController* Controller = GetController())
            {
                Controller->UnPossess();
            }
            if (UCombatComponentBase* Combat = FindComponentByClass<UCombatComponentBase>())
            {
                Combat->Deactivate();
            }
        }));
    }
    // Loot is made before the refresh is requested, so the refreshed state already sees what the
    // body holds.
    GenerateLoot(LootSourceDeath);
    RequestInteractionRefresh();
    if (UCapsuleComponent* Capsule = GetCapsuleComponent(); Capsule && bSwitchCapsuleProfileOnDeath)
    {
        // The old profile has to be read before it is overwritten; OnResurrection puts it back.
        CapsuleProfileBeforeDeath = Capsule->GetCollisionProfileName();
        Capsule->SetCollisionProfileName(DeadPawnProfile);
    }
    if (UActorStub* Stub = GetStub(); Stub && !Stub->IsPawnDead())
    {
        // The stub is written only when it disagrees, so a pawn whose stub is already dead does
        // not report a second death.
        Stub->SetPawnDead(true);
    }
    const UWorld* World = GetWorld();
    const UGameInstance* GameInstance = World ? World->GetGameInstance() : nullptr;
    if (FactTagOnDeath.IsValid() && GameInstance)
    {
        const UQuestSystemInterface* Quests = GameInstance->GetSubsystem<UQuestSystemInterface>();
        if (UFactsDB* Facts = Quests ? Quests->GetFactsDB() : nullptr)
        {
            // The fact counts deaths: a value of 2 becomes 3, so characters that share a tag add
            // to the same number.
            Facts->FactSetInt(FactTagOnDeath, Facts->FactGetInt(FactTagOnDeath) + 1);
        }
    }
    if (UCinematicSubsystem* Cinematics = World ? World->GetSubsystem<UCinematicSubsystem>() : nullptr)
    {
        Cinematics->CancelGameplayDialoguesForCharacter(this, false, -1, {});
    }
    // The effect its definition attached goes out with the character when the definition says so.
    DeactivateSpawnedVFXOnDeath();
    // An AI controller lets go at once, while another kind, such as a player's, keeps the pawn
    // until the next tick's lambda.
    if (auto* AIController = Cast<AAIController>(GetController()))
    {
        AIController->UnPossess();
    }
}

void AQuillstoneCharacterBase::OnResurrection()
{
    // Only a stub still marked as dead is changed, the mirror of the test in HandleDeath.
    if (UActorStub* Stub = GetStub(); Stub && Stub->IsPawnDead())
    {
        Stub->SetPawnDead(false);
    }
    // A profile of None means that no death has stored one, and the capsule is left as it is.
    if (UCapsuleComponent* Capsule = GetCapsuleComponent(); Capsule && bSwitchCapsuleProfileOnDeath && !CapsuleProfileBeforeDeath.IsNone())
    {
        Capsule->SetCollisionProfileName(CapsuleProfileBeforeDeath);
    }
}

void AQuillstoneCharacterBase::GenerateLoot(uint8 GenerationSource)
{
    // The tag lets a character die without leaving loot; a missing ability component does not
    // prevent it.
    if (!InventoryComponent || (AbilitySystemComponent && AbilitySystemComponent->HasMatchingGameplayTag(TAG_Character_State_DontGenerateloot)))
    {
        return;
    }
    InventoryComponent->GenerateBrokenLoot();
    InventoryComponent->GenerateAndCommitLoot(ELootGenerationSource(GenerationSource));
    UGameInstance* GameInstance = GetGameInstanceOf(*this);
    if (ULootBagSubsystem* LootBags = GameInstance ? GameInstance->GetSubsystem<ULootBagSubsystem>() : nullptr)
    {
        // Recorded last, because the loot has to be in the inventory by then.
        LootBags->RecordGeneratedLootForStorage(this);
    }
}

void AQuillstoneCharacterBase::RemoveCombatOnlyEffects()
{
    if (AbilitySystemComponent)
    {
        // Two tags in one container: effects with either of them are removed in a single pass.
        FGameplayTagContainer Tags(TAG_Effect_CombatOnlyEffect);
        Tags.AddTag(TAG_Character_Buff_ActiveAbility);
        AbilitySystemComponent->RemoveActiveEffectsWithTags(Tags);
    }
}

namespace
{
// One count of the first blocking tag while blocked.
void SetBlockedByFirstTag(UAbilitySystemComponent* Abilities, const FGameplayTagContainer& BlockingTags, bool bBlocked)
{
    // With no blocking tags configured there is nothing to set, and the block has no effect.
    if (!Abilities || BlockingTags.IsEmpty())
    {
        return;
    }
    const FGameplayTag Blocking = BlockingTags.GetByIndex(0);
    if (bBlocked)
    {
        // Calling twice with true leaves one count, so a single call with false is enough to undo
        // both.
        if (Abilities->GetTagCount(Blocking) == 0)
        {
            Abilities->AddLooseGameplayTag(Blocking);
        }
    }
    else if (Abilities->GetTagCount(Blocking) > 0)
    {
        Abilities->RemoveLooseGameplayTag(Blocking);
    }
}
} // namespace

void AQuillstoneCharacterBase::SetSprintBlocked(bool bBlocked) { SetBlockedByFirstTag(AbilitySystemComponent, SprintBlockingTags, bBlocked); }

void AQuillstoneCharacterBase::SetJumpBlocked(bool bBlocked) { SetBlockedByFirstTag(AbilitySystemComponent, JumpBlockingTags, bBlocked); }

// --- torch ---

bool AQuillstoneCharacterBase::HasTorch() const { return AbilitySystemComponent && AbilitySystemComponent->GetTagCount(TAG_Traversal_Torch) > 0; }

bool AQuillstoneCharacterBase::SetTorchEnabled(bool bEnabled, bool bOnlyAtNight)
{
    if (!AbilitySystemComponent)
    {
        return false;
    }
    bool bLit = bEnabled;
    if (bLit && bOnlyAtNight)
    {
        const UWorld* World = GetWorld();
        const UGameInstance* GameInstance = World ? World->GetGameInstance() : nullptr;
        const UTimeSystemInterface* Clock = GameInstance ? GameInstance->GetSubsystem<UTimeSystemInterface>() : nullptr;
        // Night is read once, at the time of the call; a torch lit at night is not put out here at
        // dawn. With no clock the night-only torch stays dark.
        bLit = Clock && Clock->IsNight();
    }
    // The count is set outright, not added to, so repeated calls cannot stack it and one call puts
    // the torch out. HasTorch reads this count.
    AbilitySystemComponent->SetLooseGameplayTagCount(TAG_Traversal_Torch, bLit ? 1 : 0);
    // True means that the request was handled, not that the torch burns: a night-only torch in
    // daylight also returns true.
    return true;
}

// --- held object, decals, claws ---

void AQuillstoneCharacterBase::AttachToHand(UClass* ActorClass, bool bLeftHand, const FTransform& Offset)
{
    // The hand is emptied first in every case, so passing no class is a way of putting the object
    // away.
    ClearHeldObject();
    UWorld* World = GetWorld();
    if (!World || !ActorClass)
    {
        return;
    }
    FActorSpawnParameters Params;
    Params.Owner = this;
    AActor* Held = World->SpawnActor(ActorClass, GetActorTransform(), Params);
    if (!Held)
    {
        return;
    }
    // Remembered before anything is attached, so ClearHeldObject can destroy an object that has no
    // root component too.
    HeldObject = Held;
    if (USkeletalMeshComponent* Mesh = GetMesh())
    {
        HeldObjectRoot->AttachToComponent(Mesh, false, FName(bLeftHand ? "weapon_l" : "weapon_r"));
    }
    // The offset is set after the root has moved to the socket, which makes it relative to the
    // hand and not to the old parent.
    HeldObjectRoot->SetRelativeTransform(Offset);
    if (USceneComponent* HeldRoot = Held->GetRootComponent())
    {
        HeldRoot->AttachToComponent(HeldObjectRoot, false);
    }
}

void AQuillstoneCharacterBase::ClearHeldObject()
{
    // An object already being destroyed is not destroyed again; the reference is dropped either
    // way.
    if (AActor* Held = HeldObject.Get(); Held && !Held->IsActorBeingDestroyed())
    {
        Held->Destroy();
    }
    HeldObject.Reset();
}

FVector AQuillstoneCharacterBase::SpawnSkinnedDecalFromPoint(const FVector& Point, float Size, int32 MinIndex, int32 MaxIndex)
{
    const USkeletalMeshComponent* Mesh = GetMesh();
    // The decal sticks to the bone nearest to the point. With no mesh or no bone found, the
    // actor's own location is used and the socket stays empty.
    const FName Socket = Mesh ? Mesh->FindClosestBone(Point, nullptr, true) : NAME_None;
    const FVector Location = Socket.IsNone() || !Mesh ? GetActorLocation() : Mesh->GetSocketLocation(Socket);
    FVector Direction = Location - Point;
    // A point lying on the bone gives no usable direction, so the tiny vector is left as it is and
    // not scaled up.
    if (Direction.SizeSquared() > 1e-8)
    {
        Direction = Direction.GetSafeNormal();
    }
    int32 Index = MinIndex;
    if (MaxIndex > MinIndex)
    {
        // Fifteen random bits scaled by the range's size, capped at the range.
        const int32 Range = MaxIndex - MinIndex;
        // With indices 2 to 5 the range is 3: a random value of 16384 gives 16384 * 4 / 32768 = 2,
        // so index 4, and 32767 gives 3, so index 5. The product is formed in 64 bits so that a
        // wide range cannot overflow. When the maximum is not above the minimum, the minimum is
        // used.
        Index = MinIndex + std::min(int32(int64(FMath::Rand()) * (Range + 1) / (FMath::RandMax + 1)), Range);
    }
    if (SkinnedDecalSampler)
    {
        // The index picks the sub-image; the sampler chooses the slot.
        SkinnedDecalSampler->SpawnDecal(Location, Direction.Rotation().Quaternion(), Socket, Size, Index, -1, false);
    }
    return Location;
}

void AQuillstoneCharacterBase::AddMovementInput(const FVector& WorldDirection, float ScaleValue, bool bForce)
{
    if (!bForce)
    {
        const float Influence = GetAnimCurveValue(FName("Combat_Root_Influence"));
        // The curve hands the movement over to the animation: at 0.25 the input keeps 0.75 of its
        // scale, and at 1 none is left. A value that is not finite counts as 0, or it would spoil
        // the input vector. Forced input skips all this.
        ScaleValue *= 1.0f - FMath::Clamp(std::isfinite(Influence) ? Influence : 0.0f, 0.0f, 1.0f);
    }
    AQuillstoneCommonCharacterBase::AddMovementInput(WorldDirection, ScaleValue, bForce);
}

namespace
{
// The controller's yaw only: 0 without a controller.
FRotator GetControlYaw(const APawn& Pawn)
{
    const AController* Controller = Pawn.GetController();
    // Pitch and roll are left out so that looking up or down does not tilt the input off the
    // ground plane.
    return FRotator(0.0, Controller ? Controller->GetControlRotation().Yaw : 0.0, 0.0);
}
} // namespace

void AQuillstoneCharacterBase::MoveForward(float Value)
{
    if (auto* Movement = Cast<UQuillstoneCharacterMovement>(GetCharacterMovement()))
    {
        // The raw axis value is stored even when it is 0, so the movement component also learns
        // that the stick was released.
        Movement->ForwardAxisValue = Value;
    }
    AddMovementInput(GetControlYaw(*this).RotateVector(FVector(1.0, 0.0, 0.0)), Value, false);
}

void AQuillstoneCharacterBase::MoveRight(float Value)
{
    if (auto* Movement = Cast<UQuillstoneCharacterMovement>(GetCharacterMovement()))
    {
        Movement->RightAxisValue = Value;
    }
    // With a controller yaw of 90 the right vector (0, 1, 0) turns to (-1, 0, 0), so right is
    // meant as the view sees it, not as the body stands.
    AddMovementInput(GetControlYaw(*this).RotateVector(FVector(0.0, 1.0, 0.0)), Value, false);
}

void AQuillstoneCharacterBase::SetActorHiddenInGame(bool bNewHidden)
{
    if (bNewHidden != IsHidden())
    {
        // Sent before the base class applies the change, so a listener that asks IsHidden still
        // gets the old value and should use the argument.
        OnActorHiddenInGameChanged.Broadcast(bNewHidden);
    }
    if (UCombatComponentBase* Combat = FindComponentByClass<UCombatComponentBase>())
    {
        // Unlike the event, the combat component is told on every call, changed or not.
        Combat->OnOwnerHiddenInGameChanged(bNewHidden);
    }
    AQuillstoneCommonCharacterBase::SetActorHiddenInGame(bNewHidden);
}

void AQuillstoneCharacterBase::Restart()
{
    AQuillstoneCommonCharacterBase::Restart();
    if (auto* Player = Cast<AQuillstonePlayerControllerBase>(GetController()))
    {
        // The controller is asked after the base restart, when this pawn is the one it controls.
        Player->ReapplyInputMappings();
    }
}

void AQuillstoneCharacterBase::SetMaterialOverlay(UMaterialInterface* Material, bool)
{
    if (UMeshComponent* Mesh = GetMeshComponent())
    {
        Mesh->SetOverlayMaterial(Material);
    }
}

void AQuillstoneCharacterBase::SetClawsExtended(bool bExtended)
{
    // A repeated call with the same value does not reach the hook, which therefore runs once per
    // change.
    if (bExtended != bClawsExtended)
    {
        bClawsExtended = bExtended;
        OnClawExtensionStateChanged(bExtended);
    }
}

// --- AI controller ---

void AQuillstoneCharacterBase::SpawnDefaultController()
{
    UWorld* World = GetWorld();
    // A pawn that already has a controller keeps it; with no controller class set, it stays
    // without one.
    if (GetController() || !World || !AIControllerClass.Get())
    {
        return;
    }
    FActorSpawnParameters Params;
    Params.Name = FName("Controller_" + GetName());
    Params.Instigator = this;
    // The controller goes into the pawn's own level, and the spawn may not be refused because
    // something overlaps the spot.
    Params.OverrideLevel = GetLevel();
    Params.SpawnCollisionHandlingOverride = ESpawnActorCollisionHandlingMethod::AlwaysSpawn;
    // Deferred, so that possession can happen between creating the controller and finishing its
    // spawn.
    AController* NewController = World->SpawnActorDeferred<AController>(AIControllerClass.Get(), GetActorTransform(), Params);
    if (!NewController)
    {
        return;
    }
    // The controller's begin play already sees its pawn.
    NewController->Possess(this);
    NewController->FinishSpawning(GetActorTransform());
}

// --- cinematics ---

void AQuillstoneCharacterBase::SetCinematicMode(bool bInCinematicMode)
{
    // Compared before the base class changes the mode; afterwards the two would be equal and no
    // change would be seen.
    const bool bChanged = bInCinematicMode != IsInCinematicMode();
    const UActorStub* Stub = bChanged ? GetStub() : nullptr;
    UWorld* World = GetWorld();
    if (auto* Stubs = Stub && World ? World->GetSubsystem<UActorStubSystemInterface>() : nullptr)
    {
        // The stub system is told on real changes only and before the base class acts.
        Stubs->SetStubInCinematic(Stub->GetStubId(), bInCinematicMode);
    }
    AQuillstoneCommonCharacterBase::SetCinematicMode(bInCinematicMode);
    if (bChanged && bInCinematicMode && SkinnedDecalSampler)
    {
        // On entering, the decals are brought up to date once, after the mode has been set.
        SkinnedDecalSampler->UpdateAllDecals();
    }
}

namespace
{
void SetCinematicObstruction(AQuillstoneCharacterBase& Character, bool bEnabled)
{
    UAkComponent* Head = Character.GetAudioCharacterHeadComponent();
    UAkComponent* Root = Character.GetAudioCharacterRootComponent();
    UAkComponent* Cinematic = Character.GetVoiceoverAudioComponent();
    // The cinematic emitter is one of the other two unless a subclass names its own.
    UAkComponent* OwnCinematic = Cinematic != Head && Cinematic != Root ? Cinematic : nullptr;
    // The third entry is null when the cinematic emitter is the head or the root, so it is not
    // handled twice.
    for (UAkComponent* Emitter : {Head, Root, OwnCinematic})
    {
        if (!Emitter)
        {
            continue;
        }
        Emitter->SetObstructionEnabled(bEnabled);
        if (!bEnabled)
        {
            // Switching obstruction off does not clear the amount already in force, so it is reset
            // too and the voice does not stay muffled during the scene.
            Emitter->ResetObstruction();
        }
    }
    if (Cinematic)
    {
        // During a cinematic the voice emitter may not be virtualised, so that its lines go on
        // sounding.
        Cinematic->SetCanBeVirtualised(bEnabled);
    }
}
} // namespace

void AQuillstoneCharacterBase::StartCinematic()
{
    // The tag is added when absent, so a second start without a stop leaves one count.
    if (AbilitySystemComponent && AbilitySystemComponent->GetTagCount(TAG_Character_State_IsInCinematic) == 0)
    {
        AbilitySystemComponent->AddLooseGameplayTag(TAG_Character_State_IsInCinematic);
    }
    // Combat effects end before the base class starts the scene, so they do not carry over into
    // it.
    RemoveCombatOnlyEffects();
    SetCinematicObstruction(*this, false);
    AQuillstoneCommonCharacterBase::StartCinematic();
}

void AQuillstoneCharacterBase::StopCinematic()
{
    AQuillstoneCommonCharacterBase::StopCinematic();
    if (AbilitySystemComponent && AbilitySystemComponent->GetTagCount(TAG_Character_State_IsInCinematic) > 0)
    {
        // The count is set to 0 instead of lowered by one, so no leftover count keeps the
        // character marked after the scene.
        AbilitySystemComponent->SetLooseGameplayTagCount(TAG_Character_State_IsInCinematic, 0);
    }
    if (UQuillstoneCharacterMovement* Movement = Cast<UQuillstoneCharacterMovement>(GetCharacterMovement()))
    {
        Movement->OnCinematicStopped();
    }
    // Undoes what StartCinematic did to the emitters.
    SetCinematicObstruction(*this, true);
}

UOVAudioComponent* AQuillstoneCharacterBase::GetVoiceoverAudioComponent() const
{
    UOVAudioComponent* Root = GetAudioCharacterRootComponent();
    // The root emitter is preferred and the head is the fallback; the result is null if neither
    // exists.
    return Root ? Root : GetAudioCharacterHeadComponent();
}

void AQuillstoneCharacterBase::OnDialoguePlaybackStarted(UCinematicDialogue* Dialogue, bool bWasStateKept)
{
    const UNPCCombatComponent* Combat = FindComponentByClass<UNPCCombatComponent>();
    // This hides bystanders: the dialogue does not bind the character, and its combat component
    // asks to be hidden. A character already in cinematic mode is left out, because finishing
    // would otherwise end a mode that this dialogue did not start.
    if (Dialogue && !Dialogue->BindsCharacter(this) && Combat && Combat->bHideDuringDialogue && !IsInCinematicMode())
    {
        SetCinematicMode(true);
        SetActorHiddenInGame(true);
        // Remembering the dialogue ties the later reappearance to it: if A hid the character, the
        // end of B changes nothing.
        HiddenForDialogue = Dialogue;
    }
    AQuillstoneCommonCharacterBase::OnDialoguePlaybackStarted(Dialogue, bWasStateKept);
}

void AQuillstoneCharacterBase::OnDialoguePlaybackFinished(UCinematicDialogue* Dialogue, bool bKeepDialogueState)
{
    // Only the dialogue that hid the character shows it again: a character in cinematic mode for another reason
    // stays in it.
    if (Dialogue && HiddenForDialogue.Get() == Dialogue)
    {
        HiddenForDialogue.Reset();
        // If something else has ended the cinematic mode in the meantime, visibility is left to it
        // as well.
        if (IsInCinematicMode())
        {
            SetCinematicMode(false);
            SetActorHiddenInGame(false);
        }
    }
    AQuillstoneCommonCharacterBase::OnDialoguePlaybackFinished(Dialogue, bKeepDialogueState);
}

void AQuillstoneCharacterBase::RegisterStatesToStore()
{
    AQuillstoneCommonCharacterBase::RegisterStatesToStore();
    AddStateToStore(FQuillstoneCharacterBaseState::StaticStruct());
}

// --- fixed state (small operations kept for the AI and quests) ---
bool AQuillstoneCharacterBase::HasFixedStateTag(const AActor* Actor)
{
    const auto* Character = Cast<AQuillstoneCharacterBase>(Actor);
    // Anything that is not a living character of this class, null included, answers false.
    if (!Character || !Character->IsAlive())
    {
        return false;
    }
    // The tag can sit in two places. The ability system is asked first, and the board of the
    // character's AI agent is consulted if it is not found there.
    if (Character->AbilitySystemComponent && Character->AbilitySystemComponent->HasMatchingGameplayTag(TAG_Dovor_IsCorvantSoldier))
    {
        return true;
    }
    const UOstraAIStub* Stub = UOstraAIBlueprintFunctionLibrary::GetAIStub(Character);
    const UOstraAIBoard* Board = Stub ? Stub->GetAIBoard() : nullptr;
    return Board && Board->Tags.HasTag(TAG_Dovor_IsCorvantSoldier);
}
// --- end fixed state ---
