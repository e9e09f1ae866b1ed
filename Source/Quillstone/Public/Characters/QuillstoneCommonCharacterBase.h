#pragma once
// The root of every game character: the binding to its NPC stub and definition, the hookup of its locomotion anim
// instance, the game's movement component, the random body scale of an NPC, a ragdoll that settles or times out,
// the two sound emitters (root and head), and the answers through which the population, the creature database,
// audio and the cinematics talk to characters without knowing their class.
#include "ActorStubInterface.h"
#include "BudgetedMovementInterface.h"
#include "Characters/LookAt/QuillstoneLookAtCharacterInterface.h"
#include "Characters/LookAt/QuillstoneLookAtTargetList.h"
#include "Character/OstraCharacterInterface.h"
#include "Character/OstraCharacterMovementProfile.h"
#include "Cinematic/CharacterStateOverrideInterface.h"
#include "Cinematic/CinematicCharacter.h"
#include "Core/Delegate.h"
#include "Creatures/CreatureInterface.h"
#include "Definitions/DefinedNPCInterface.h"
#include "FocusAbilityTargetable.h"
#include "Focusable/InteractableComponent.h"
#include "Framework/TimerManager.h"
#include "Object/SubclassOf.h"
#include "Object/WeakObjectPtr.h"
#include "OstraAudioCharacterInterface.h"
#include "PopulationVisibilityInterface.h"
#include "QsRagdollHandlerInterface.h"
#include "Tags/GameplayTagContainer.h"

#include <functional>
#include <vector>

class AQuillstoneCommonCharacterBase;
enum class EVisibilityBasedAnimTickOption : uint8;
class UAnimInstance;
class UAudioCharacterCommonBaseComponent;
class UActorStub;
class UActorStubComponent;
class UInventoryComponent;
class UNiagaraComponent;
class UNiagaraSystem;
class UOVAudioComponent;
class UOstraLocomotionConditionSet;
class UOstraAIStub;
class UNiagaraComponent;
class UNiagaraSystem;
class UPawnDefinitionBase;
class UQuillstoneCharacterSocketConfig;
class UQuillstoneCharacterMovement;


// Names one component of the actor by its sub-object name (none: no component).
struct FQuillstoneComponentReference
{
    QS_STRUCT(FQuillstoneComponentReference)
    FName ComponentProperty;
};

// The float in [0, 1) that the first draw of a random stream seeded with Seed gives: the seed is advanced once
// (seed x 196314165 + 907633515) and its top 23 bits make the fraction.
float FirstRandomStreamFraction(int32 Seed);

// The interfaces follow the order in which the subsystems that ask them were declared.
class AQuillstoneCommonCharacterBase : public ACinematicCharacter,
                                       public IDefinedNPCInterface,
                                       public ICreatureInterface,
                                       public IPopulationVisibilityInterface,
                                       public IBudgetedMovementInterface,
                                       public IActorStubInterface,
                                       public IQsRagdollHandlerInterface,
                                       public ICharacterStateOverrideInterface,
                                       public IOstraAudioCharacterInterface,
                                       public IQuillstoneLookAtCharacterInterface,
                                       public IOstraCharacterInterface,
                                       public IFocusAbilityTargetable
{
    QS_CLASS(AQuillstoneCommonCharacterBase, ACinematicCharacter)
public:
    AQuillstoneCommonCharacterBase();

    // --- definition (IDefinedNPCInterface) ---
    void SetDefinitionClass(UClass* DefinitionClass) override;
    UClass* GetDefinitionClass() const override { return PawnDefinition.Get(); }

    // --- creature (ICreatureInterface) ---
    FName GetCreatureType() const override { return CreatureType; }
    // The creature type and its loose tags on the ability system: the previous type's "Creature.Type.<type>" goes,
    // the new type's and the identification tag (unless there already) come. Tags not declared are skipped.
    void SetCreatureType(FName InCreatureType, FGameplayTag IdentificationTag = FGameplayTag());

    // --- population visibility: visible on screen exactly at the levels 1 and 2 ---
    void SetPopulationVisibility(uint8 Level) override;
    bool GetPopulationVisibility() const override { return bVisibleOnScreen; }
    bool IsVisibleOnScreen() const { return bVisibleOnScreen; }
    uint8 GetPopulationVisibilityLevel() const { return PopulationVisibilityLevel; }

    // --- budgeted movement: the share of frames (0..1) the movement ticks on ---
    void SetMovementBudget(float Budget) override;
    // 1 (every frame) without the game's movement component.
    float GetMovementBudget() const;

    // --- actor stub hooks: the notifications do nothing, the queries answer what the character's AI controller
    // answers to them (false when it is no AI controller or does not answer them), the debug line is
    // "MovQ: <movement budget>, V: <population visibility level>" ---
    void RelaxCollisionsForSpawning() override {}
    void OnAssignedToStub(UActorStub* Stub) override {}
    bool BlockPawnsLater() override;
    bool LetPawnsPassNow() override;
    void AppendDebugText(FString& InOutText) const override;

    // --- cinematic character ---
    // A change of mode links (entering) or unlinks (leaving) the cinematic settings' anim layer on the locomotion
    // instance, and the stub follows the mode.
    void SetCinematicMode(bool bInCinematicMode) override;
    bool ShouldSkipPersistedStates() const override;
    bool IsStubAlive() const override;
    bool IsAliveOrStubless() const override;
    // The character's stub (null without one).
    UActorStub* GetStub() const;

    // --- audio emitters ---
    virtual UAudioCharacterCommonBaseComponent* GetAudioCharacterCommonBaseComponent() const { return nullptr; }
    UOVAudioComponent* GetAudioCharacterRootComponent() const override { return AkRootComponent.Get(); }
    UOVAudioComponent* GetAudioCharacterHeadComponent() const override { return AkHeadComponent.Get(); }
    // A restore puts back the movement mode of a character without a stub, or of one whose AI agent's pawn has not
    // died.
    bool CanApplyMovementModeState() const override;

    // --- anim instance ---
    UAnimInstance* GetAnimInstance() const { return CachedAnimInstance.Get(); }
    // Picks up a new anim instance of the mesh: links the default and additional layers into a locomotion instance,
    // broadcasts OnAnimInstanceChanged and runs the pending callbacks. Answers the cached instance.
    virtual UAnimInstance* RefreshAnimInstance();
    // Run once the mesh has an anim instance (at once on the next refresh that finds one), newest first.
    std::vector<std::function<void(AQuillstoneCommonCharacterBase&)>> PendingAnimInstanceCallbacks;
    TMulticastDelegate<void()> OnAnimInstanceChanged;
    // -1 without a locomotion anim instance.
    int32 PushLinkedAnimLayers(TSubclassOf<UAnimInstance> LayerClass, uint8 Priority = 0, bool bOverridePriority = false);
    bool PopLinkedAnimLayers(TSubclassOf<UAnimInstance> LayerClass);
    bool PopLinkedAnimLayersByHandle(int32 Handle);

    // --- movement ---
    UQuillstoneCharacterMovement* GetOstraCharacterMovement() const { return OstraCharacterMovement; }
    // -1 (false) without the game's movement component.
    int32 PushMovementProfile(UOstraCharacterMovementProfile* Profile);
    bool PopMovementProfile(int32 Handle);
    int32 PushRotationMode(EOstraRotationMode Mode, uint8 Priority);
    bool PopRotationMode(int32 Handle);
    bool GetLockToNavMesh() const;

    // --- body scale ---
    float GetCharacterScale() const { return CharacterScale; }
    EVisibilityBasedAnimTickOption GetCurrentVisAnimTickOption() const { return CurrentVisAnimTickOption; }
    // Whether any condition of the set matches the character's locomotion, against the owner's current tags: false
    // for a null set or without a locomotion anim instance. With bRefresh the instance first refreshes its ground
    // and air flags from the movement.
    virtual bool MatchAnyConditionFromSet(const UOstraLocomotionConditionSet* ConditionSet, bool bRefresh) const;
    void SetBodyScaleRange(float Min, float Max)
    {
        BodyScaleMin = Min;
        BodyScaleMax = Max;
    }

    // --- ragdoll ---
    // Hands the mesh to physics (simulate) and, when the definition allows the timeout, checks every
    // RagdollTimerRate seconds from RagdollMinDuration on until the body settles or RagdollMaxDuration passed.
    void StartRagdoll(bool bSimulate) override;
    bool IsRagdollFinished() const { return bRagdollFinished; }
    bool bAllowRagdollTimeout = false;
    float RagdollTimerRate = 0.1f;
    float RagdollMinDuration = 2.0f;
    float RagdollMaxDuration = 10.0f;
    float RagdollVelocityThreshold = 12.0f;

    // --- blood drinking and focus ---
    virtual bool IsDrinkable() const;
    virtual bool GetIsDrinkableFlag() const { return bBloodDrinkable; }
    void UpdateBloodDrinkableFlag(bool bDrinkable) { bBloodDrinkable = bDrinkable; }
    virtual EInteractableState GetInteractableState() const { return EInteractableState::Disabled; }

    // --- focus-ability targets ---
    // Whether focus abilities may target the character: not while its persisted states are skipped, nor while its
    // ability system carries an unconscious flag or "not targetable", nor without a living NPC combat component
    // with an AI agent, nor when that agent is friendly towards the player.
    bool IsValidFocusTarget() const override;
    // Passed on to the character's combat component.
    void SetIsFocusTargeted(bool bTargeted) override;
    // The AI agent of the player's pawn; null without one.
    const UOstraAIStub* GetPlayerAIStub() const;
    // A focus-ability health bar shows for a character with a live NPC combat component.
    bool CanDisplayFocusAbilityHpBar() const override;
    // Every type of focus ability may target the character.
    bool CanBeTargetedByAbilityType(EFocusAbilityType AbilityType) const override { return true; }
    bool IsBossCharacter() const override;
    // Highlights every primitive component; the settings the first one had before the first highlight are kept,
    // and the end of the highlight gives them to every component.
    void EnablePostProcessMode(bool bRenderCustomDepth, int32 StencilValue) override;
    void DisablePostProcessMode() override;
    // Where focus abilities aim: the actor's location.
    void GetTargetPromptLocation(FVector& OutLocation) const override;
    uint8 GetTargetPriority() const override { return 1; }

    // --- sockets the character looks from and is looked at by ---
    FGameplayTag GetLookSourceSocketTag() const { return LookSourceSocketTag; }
    void SetLookSourceSocketTag(FGameplayTag Tag) { LookSourceSocketTag = Tag; }
    FGameplayTag GetLookTargetSocketTag() const { return LookTargetSocketTag; }
    void SetLookTargetSocketTag(FGameplayTag Tag) { LookTargetSocketTag = Tag; }
    FGameplayTag GetFocusedSocketTag() const { return FocusedSocketTag; }
    void SetFocusedSocketTag(FGameplayTag Tag) { FocusedSocketTag = Tag; }
    void ClearFocusedSocketTag() { FocusedSocketTag = FGameplayTag(); }
    // From the definition's defaults; nothing without a pawn definition.
    void SetDefaultLookSourceSocketTag();
    void SetDefaultLookTargetSocketTag();
    // Where a socket of the character is; the actor's location until sockets are configured.
    FVector GetCharacterSocketLocation(FGameplayTag SocketTag) const;
    FVector GetLookSourceLocation() const { return GetCharacterSocketLocation(LookSourceSocketTag); }
    FVector GetLookTargetLocation() const { return GetCharacterSocketLocation(LookTargetSocketTag); }
    // The Sockets of the NPC definition that configured the character; none for other definitions.
    virtual const UQuillstoneCharacterSocketConfig* GetCharacterSocketConfig() const;

    // --- look-at list: the first target decides where the character looks and aims ---
    int32 AddLookAtTarget(const FInstancedStruct& Target) override;
    // False for an unknown handle.
    bool RemoveLookAtTarget(int32 Handle);
    // Removes the newest entry added from that same structure.
    bool RemoveLookAtTarget(const FInstancedStruct& Target) override;
    // Runs every tick while the character is visible on screen, so transient targets expire only then.
    virtual void UpdateLookAtTargets(float DeltaSeconds);
    bool HasLookAtTargets() const override { return LookAtTargets.HasLookAtTargets(); }
    // The actor target of the character interface; null only removes it.
    void SetLookAtActor(AActor* Actor) override;
    // The movement's rotation step; safe on the movement worker.
    void ModifyDesiredRotation(float DeltaSeconds, const FRotator& TargetDirection, const FRotator& DesiredRotation, FRotator& OutRotation) override;
    const FQuillstoneLookAtTargetList& GetLookAtTargets() const { return LookAtTargets; }
    // The first look-at target's aim, else the controller's or the pawn's own.
    FRotator GetBaseAimRotation() const override;

    // --- what the look-at targets ask of the character (reads, safe on the movement worker) ---
    FRotator GetLookAtFacing() const override;
    FVector GetLookAtOrigin() const override { return GetPawnViewLocation(); }
    FVector GetLookAtPointOf(const AActor* Other) const override;
    bool GetLookAtControlRotation(FRotator& OutRotation) const override;
    // Null here: only the player looks at its combat target.
    const AActor* GetCombatLookAtActor() const override { return nullptr; }
    double GetLookAtObserverSpeed() const override;
    // The locomotion movement's look-at verdict of this frame (in view without a locomotion movement).
    bool IsLookAtTargetInView() const override;
    const AActor* GetLookAtPlayerCharacter() const override;
    // Only road-following NPCs gather passers-by.
    bool GatherPasserbyCandidates(std::vector<TWeakObjectPtr<AActor>>&) const override { return false; }
    UOstraCharacterAnimInstance* GetLocomotionAnimInstance() const override;
    // The point of Other this character aims its focus at.
    FVector GetFocusedLocation(const AActor* Other) const;
    // The look source, without the engine's eye height.
    FVector GetPawnViewLocation() const override;

    // What a definition gives the character before its begin play: the movement profile pushed first and the
    // anim layers linked with the locomotion instance.
    void SetDefaultMovementAndLayers(UOstraCharacterMovementProfile* Profile, TSubclassOf<UAnimInstance> Layer,
                                     const std::vector<TSubclassOf<UAnimInstance>>& Additional)
    {
        DefaultMovementProfile = Profile;
        DefaultAnimLayer = Layer;
        AdditionalAnimLayers = Additional;
    }
    void SetUseAstralVFXOnDeath(bool bUse) { bUseAstralVFXOnDeath = bUse; }
    // The definition's effect on the mesh: spawned attached (pooled, released by hand) and activated; it is
    // deactivated at end play, and at death when bDeactivateOnDeath.
    void SpawnMeshAttachedParticleSystem(UNiagaraSystem* System, bool bDeactivateOnDeath);
    UNiagaraComponent* GetSpawnedVFX() const { return SpawnedVFX.Get(); }
    // At death: the attached effect goes out when its definition asked for that.
    void DeactivateSpawnedVFXOnDeath();

    bool GetOverrideCharacterMesh() const { return bOverrideCharacterMesh; }
    void SetOverrideCharacterMesh(bool bOverride) { bOverrideCharacterMesh = bOverride; }

    UActorStubComponent* StubComponent = nullptr;
    // Created by the character base; none here.
    UInventoryComponent* InventoryComponent = nullptr;
    // Sub-objects of this actor that serve as the root and head sound emitters.
    FQuillstoneComponentReference AkRootComponentRef;
    FQuillstoneComponentReference AkHeadComponentRef;

    // Resolves the sound emitters.
    void OnConstruction(const FTransform& Transform) override;
    // Draws the body scale, then the cinematic character's begin play.
    void BeginPlay() override;
    // Deactivates the attached effect, releases the sound emitters from the sound engine.
    void EndPlay(EEndPlayReason Reason) override;
    void Tick(float DeltaSeconds) override;

    // Bound to the mesh's anim initialisation: the locomotion instance links its layer stack again, highest first.
    void OnAnimInstanceInitialized();

protected:
    // Draws CharacterScale from the stub's persistent id.
    virtual void DrawCharacterScale();

    TSubclassOf<UPawnDefinitionBase> PawnDefinition;
    UOstraCharacterMovementProfile* DefaultMovementProfile = nullptr;
    TSubclassOf<UAnimInstance> DefaultAnimLayer;
    std::vector<TSubclassOf<UAnimInstance>> AdditionalAnimLayers;
    FGameplayTag LookSourceSocketTag;
    FGameplayTag LookTargetSocketTag;
    FGameplayTag FocusedSocketTag;
    bool bUseAstralVFXOnDeath = false;
    TWeakObjectPtr<UNiagaraComponent> SpawnedVFX;
    bool bDeactivateSpawnedVFXOnDeath = false;
    // Cached once the components are initialised (the character base).
    UQuillstoneCharacterMovement* OstraCharacterMovement = nullptr;
    float CharacterScale = 1.0f;
    TWeakObjectPtr<UOVAudioComponent> AkRootComponent;
    TWeakObjectPtr<UOVAudioComponent> AkHeadComponent;
    float BodyScaleMin = 0.0f;
    float BodyScaleMax = 0.0f;
    bool bVisibleOnScreen = true;
    // The visibility-based tick option the character's meshes use now (the humanoid keeps it).
    EVisibilityBasedAnimTickOption CurrentVisAnimTickOption = EVisibilityBasedAnimTickOption(4);
    bool bOverrideCharacterMesh = false;
    // The custom-depth settings from before a focus highlight.
    int32 SavedCustomDepthStencilValue = 0;
    bool bHasSavedCustomDepth = false;
    bool bSavedRenderCustomDepth = false;
    bool bBloodDrinkable = false;

private:
    void ResolveAudioEmitter(const FQuillstoneComponentReference& Reference, TWeakObjectPtr<UOVAudioComponent>& OutEmitter, float OcclusionInterval);
    void CheckRagdoll();
    void SettleRagdoll();
    void BindAnimInitialized(bool bBind);

    TWeakObjectPtr<UAnimInstance> CachedAnimInstance;
    FQuillstoneLookAtTargetList LookAtTargets;
    FName CreatureType;
    uint8 PopulationVisibilityLevel = 0;
    FDelegateHandle AnimInitializedHandle;
    float RagdollStartTime = 0.0f;
    FTimerHandle RagdollTimerHandle;
    bool bRagdollFinished = false;
};
