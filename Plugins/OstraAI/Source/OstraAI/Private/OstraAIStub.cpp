/*
 * Runs one AI agent behind an actor stub, from registration to its board, perception, services,
 * actions, weapons, combat and death. Initialize builds the board and what hangs on it, marks the
 * stub initialized and then starts the services. Tick drives actions, pending change flags,
 * services and the board in a fixed order. Deinitialize takes things down while the board still
 * exists and drops the board near the end. The board holds the shared mutable state. Actions enter
 * through BP_PerformAction and leave through TickActions, while events go out by SendEvent and are
 * handed on by ReceiveEventWithActions.
 */
#include "OstraAIStub.h"
#include "OstraAIStubEventDelivery.h"
#include "OstraAICombatBlueprintFunctionLibrary.h"
#include "LogicTree/OstraAILogicTreeExecutionContext.h"
#include "Reactions/OstraAISituationProcessor.h"
#include "OstraDebugServiceSubsystem.h"
#include "Cinematic/CinematicSubsystem.h"
#include "Params/OstraAIParams_Reaction.h"
#include "Reactions/OstraAIRunningReactionContext.h"
#include "CommunityRow.h"
#include "Definitions/CommunityNPCDefinitionBase.h"
#include "Definitions/DefinedNPCInterface.h"
#include "Actions/Fragments/OstraAIActionFragment_Montage.h"
#include "Animation/AnimMontage.h"
#include "OstraAIActionFragments.h"
#include "OstraAIBoard.h"
#include "OstraAIConfig.h"
#include "OstraAIConsoleVariables.h"
#include "OstraAIControllers.h"
#include "OstraAIDef.h"
#include "OstraGenericTree.h"
#include "OstraGenericTreePreparation.h"
#include "OstraAIPayloads.h"
#include "OstraAIService.h"
#include "OstraAIService_LogicTree.h"
#include "OstraAIStubEquipmentProxy.h"
#include "OstraAISubsystem.h"
#include "OstraAITags.h"
#include "OstraCharacterMovement.h"
#include "AI/AIController.h"
#include "AI/BrainComponent.h"
#include "AI/PathFollowingComponent.h"
#include "AI/Perception/AIPerceptionComponent.h"
#include "AI/Perception/AIPerceptionTypes.h"
#include "AI/Perception/AISenseConfig.h"
#include "AI/Perception/AISense_Sight.h"
#include "Core/StringUtils.h"
#include "Abilities/AbilitySystemComponent.h"
#include "Abilities/AbilitySystemInterface.h"
#include "Abilities/GameplayAbility.h"
#include "Animation/AnimInstance.h"
#include "Animation/SkeletalMeshComponent.h"
#include "Content/AssetManager.h"
#include "Content/StreamableManager.h"
#include "Core/Log.h"
#include "Framework/Character.h"
#include "Framework/Pawn.h"
#include "Framework/World.h"
#include "Object/ClassRegistration.h"

QS_IMPLEMENT_CLASS(UOstraAIStub, "OstraAI", [](auto& C) { QS_PROPERTY(C, Test_LogicTree); })
QS_IMPLEMENT_STRUCT(FCustomReactions, "OstraAI", [](auto& S) {
    QS_PROPERTY(S, Type);
    QS_PROPERTY(S, Reactions);
})
QS_IMPLEMENT_ABSTRACT_CLASS(UOstraAIStubReactionsConfig, "OstraAI", [](auto& C) {
    QS_PROPERTY(C, ReactionTypes);
    QS_PROPERTY(C, Reactions);
    QS_PROPERTY(C, CustomReactions);
})

const std::vector<FOstraAIHandledSituations>* UOstraAIStubReactionsConfig::FindReactions(const FGameplayTag& Type) const
{
    for (const FCustomReactions& Custom : CustomReactions)
    {
        // Custom entries are searched before the built-in list and the first match wins. A custom
        // entry for the community type therefore replaces Reactions instead of adding to it.
        if (Custom.Type == Type)
        {
            return &Custom.Reactions;
        }
    }
    return Type == TAG_OstraAI_ReactionType_Community ? &Reactions : nullptr;
}

namespace
{
UAnimInstance* AnimInstanceOf(const APawn* Pawn)
{
    const auto* Character = Cast<ACharacter>(Pawn);
    const USkeletalMeshComponent* Mesh = Character ? Character->GetMesh() : nullptr;
    return Mesh ? Mesh->GetAnimInstance() : nullptr;
}

const FOstraAICharacterState* FindLastState(const UOstraAIDef& Definition, const FGameplayTag& Tag)
{
    // The walk does not stop at a match, so the last entry with the tag wins: with the same tag at
    // index 1 and index 4, entry 4 is returned. The pointer refers into the definition's own list,
    // which lets BP_SetCharacterState compare states by address.
    const FOstraAICharacterState* Found = nullptr;
    for (const FOstraAICharacterState& State : Definition.CharacterStates)
    {
        if (State.Tag == Tag)
        {
            Found = &State;
        }
    }
    return Found;
}

FGameplayTag FirstTagUnder(const FGameplayTagContainer& Tags, const FGameplayTag& Parent)
{
    // Container order decides between several matches, and an invalid tag means that none matched.
    // BP_PerformAction uses this to derive a missing ActionTag, so the order in which tags were
    // added can matter to its callers.
    for (const FGameplayTag& Tag : Tags)
    {
        if (Tag.MatchesTag(Parent))
        {
            return Tag;
        }
    }
    return {};
}

bool HasTagUnder(const FGameplayTagContainer& Tags, const FGameplayTag& Parent) { return FirstTagUnder(Tags, Parent).IsValid(); }

const UCommunityNPCDefinitionBase* NPCDefinitionOf(const UOstraAIStub& Stub) { return Stub.GetNPCDefinition(); }
} // namespace

UOstraAIStub::UOstraAIStub() = default;

// --- the stub's record ---

uint8 UOstraAIStub::GetLevel() const
{
    // Zero means "not set" for the override, the stored level and the definition level alike. With
    // LevelOverride 0, StoredLevel 12 and DefinitionLevel 20 the result is 12; only with
    // StoredLevel at 0 as well does the 20 come through.
    if (LevelOverride > 0)
    {
        return LevelOverride;
    }
    return StoredLevel > 0 ? StoredLevel : GetDefinitionLevel();
}

uint8 UOstraAIStub::GetDefinitionLevel() const
{
    // A level computed below is returned but not stored here. Only RefreshLevelFromDefinition
    // writes DefinitionLevel, so until that runs each call computes the level again, at the stub's
    // current location.
    if (DefinitionLevel > 0)
    {
        return DefinitionLevel;
    }
    const FCommunityRow* CommunityRow = GetCommunityRow();
    // The community row's pawn definition is preferred, through its class default object. A row
    // without one, or with a class of another kind, falls back to the definition read from the
    // pawn; with neither, the level is 1.
    const UClass* RowDefinition = CommunityRow ? CommunityRow->PawnDefinition.Get() : nullptr;
    const auto* Definition = RowDefinition && RowDefinition->IsChildOf(UCommunityNPCDefinitionBase::StaticClass())
                                 ? Cast<UCommunityNPCDefinitionBase>(RowDefinition->GetDefaultObject())
                                 : GetNPCDefinition();
    if (!Definition)
    {
        return 1;
    }
    return Definition->ComputeNPCLevelForStub(*this, GetStubLocation(), CommunityRow ? CommunityRow->SpawnLevelSettings : FSpawnLevelSettings());
}

void UOstraAIStub::RefreshLevelFromDefinition()
{
    // The zero is required: GetDefinitionLevel returns any positive stored value at once, so
    // without the reset the old level would be assigned back to itself.
    DefinitionLevel = 0;
    DefinitionLevel = GetDefinitionLevel();
}

FVector UOstraAIStub::GetStubLocation() const
{
    // A live pawn is the authority on position because it moves. The base class answers only while
    // no pawn exists.
    const APawn* Spawned = Pawn.Get();
    return Spawned ? Spawned->GetActorLocation() : UActorStub::GetStubLocation();
}

float UOstraAIStub::GetStubYaw() const
{
    const APawn* Spawned = Pawn.Get();
    return Spawned ? float(Spawned->GetActorRotation().Yaw) : UActorStub::GetStubYaw();
}

// Flags go to the persistent record when there is one and to UnrecordedPawnStates otherwise, so a
// state set without a record is still kept on the stub.
void UOstraAIStub::SetPawnState(EActorStubRecordFlag Flag, bool bSet)
{
    (PersistentRecord ? PersistentRecord->Flags : UnrecordedPawnStates).Set(Flag, bSet);
}

// --- the population's hooks ---

bool UOstraAIStub::CanBeResolved() const { return !StateFlags.Has(EActorStubStateFlag::DespawnRequested) && UActorStub::CanBeResolved(); }

void UOstraAIStub::RefreshRegistration(bool bDespawn)
{
    // The flag is written before the base call because CanBeResolved reads it: whatever the base
    // class asks during the refresh already sees the new value.
    StateFlags.Set(EActorStubStateFlag::DespawnRequested, bDespawn);
    UActorStub::RefreshRegistration(bDespawn);
}

void UOstraAIStub::OnRegistered(const std::vector<UObject*>& Candidates)
{
    StateFlags |= EActorStubStateFlag::RegisteredWithAI;
    // Fills a cache from the first source that applies: a value already cached, then the row's
    // class, then the first candidate class of the right type. A row class ends the search even if
    // its default object does not cast, so candidates serve only rows that name no class.
    const auto Resolve = [&Candidates]<typename T>(const UClass* RowClass, T*& Cache) {
        if (Cache)
        {
            return;
        }
        if (RowClass)
        {
            Cache = Cast<T>(RowClass->GetDefaultObject());
            return;
        }
        for (UObject* Candidate : Candidates)
        {
            if (auto* Class = Cast<UClass>(Candidate); Class && Class->IsChildOf(T::StaticClass()))
            {
                Cache = Cast<T>(Class->GetDefaultObject());
                return;
            }
        }
    };
    const UOstraAIDef* Definition = CachedAIDefinition;
    Resolve(GetCommunityRow() ? GetCommunityRow()->AIDefinition.LoadSynchronous() : nullptr, Definition);
    CachedAIDefinition = Definition;
    Resolve(GetCommunityRow() ? GetCommunityRow()->AIReactions.Get() : nullptr, CachedAIReactions);
    UOstraAISubsystem* AI = UOstraAISubsystem::Get();
    // The lookup by id keeps a stub that the subsystem already knows from being registered a
    // second time.
    if (AI && !AI->FindStubById(GetStubId()))
    {
        AI->RegisterStub(this);
    }
}

void UOstraAIStub::OnPawnReady()
{
    if (UOstraAISubsystem* AI = UOstraAISubsystem::Get())
    {
        AI->OnStubInitialized(this);
    }
}

namespace
{
// The parameters of the board's running reaction when they are a reaction's; none otherwise.
const FOstraAIParams_Reaction* RunningReactionParamsOf(const UOstraAIBoard* Board)
{
    // Params can hold another parameter type, in which case GetPtr gives null. Callers treat that
    // the same as no running reaction.
    const FOstraAIRunningReactionContext* Running = Board ? Board->GetRunningReaction() : nullptr;
    return Running ? Running->Params.GetPtr<FOstraAIParams_Reaction>() : nullptr;
}

void AddLiveOnce(std::vector<TWeakObjectPtr<UOstraAIStub>>& Out, const TWeakObjectPtr<UOstraAIStub>& Stub, const UOstraAIStub* Self)
{
    // Drops dead references, the asking stub itself and anything already in Out. The duplicate
    // check is a linear search, which suits short lists of nearby agents.
    if (Stub.IsValid() && Stub.Get() != Self && std::find(Out.begin(), Out.end(), Stub) == Out.end())
    {
        Out.push_back(Stub);
    }
}
} // namespace

bool UOstraAIStub::QueryRunningReaction() const
{
    const FOstraAIParams_Reaction* Params = IsReady() ? RunningReactionParamsOf(AIBoard) : nullptr;
    return Params && Params->ReportsToActorStub();
}

bool UOstraAIStub::IsInteractionBlockedByReaction() const
{
    const FOstraAIParams_Reaction* Params = IsReady() ? RunningReactionParamsOf(AIBoard) : nullptr;
    return Params && Params->BlocksCharacterAvailability();
}

bool UOstraAIStub::IsLeaderOrFollowerOfPlayer() const
{
    return AIBoard && ((AIBoard->Leader.bLeaderModeEnabled && AIBoard->Leader.bWaitForPlayer) || AIBoard->Follower.bFollowerModeEnabled ||
                       AIBoard->Follower.bIsTemporaryFollower);
}

bool UOstraAIStub::IsAttitudeTowardsPlayerCounted() const { return IsReady() && HasAIDefinition(); }

bool UOstraAIStub::IsBusy() const { return IsReady() && AIBoard && AIBoard->GetActiveAction(FGameplayTag()) != nullptr; }

std::vector<TWeakObjectPtr<UOstraAIStub>> UOstraAIStub::GetSurroundings() const
{
    // Merges those this agent senses with those observing it. An agent present in both lists
    // appears once, and sensed agents come first. Without a board the result is empty.
    std::vector<TWeakObjectPtr<UOstraAIStub>> Near;
    if (!AIBoard)
    {
        return Near;
    }
    for (const TWeakObjectPtr<UOstraAIStub>& Stub : AIBoard->Sensed)
    {
        AddLiveOnce(Near, Stub, this);
    }
    for (const TWeakObjectPtr<UOstraAIStub>& Stub : AIBoard->Observers)
    {
        AddLiveOnce(Near, Stub, this);
    }
    return Near;
}

std::vector<TWeakObjectPtr<UOstraAIStub>> UOstraAIStub::GetAttackers() const
{
    std::vector<TWeakObjectPtr<UOstraAIStub>> Attackers;
    if (AIBoard)
    {
        for (UOstraAIStub* Attacker : AIBoard->GetAttackers())
        {
            Attackers.emplace_back(Attacker);
        }
    }
    return Attackers;
}

// --- definition and configuration ---

const UOstraAIDef* UOstraAIStub::GetAIDefinition() const
{
    // Filled on first use and kept, although the method is const. The first call may block on a
    // synchronous load; a row without a class leaves the cache null, so later calls try again.
    if (!CachedAIDefinition && GetCommunityRow())
    {
        if (UClass* Class = GetCommunityRow()->AIDefinition.LoadSynchronous())
        {
            CachedAIDefinition = Cast<UOstraAIDef>(Class->GetDefaultObject());
        }
    }
    return CachedAIDefinition;
}

// Also false while the AI system is disabled, even if a definition can be found. GetAIDefinition
// makes no such test, so the two are not interchangeable.
bool UOstraAIStub::HasAIDefinition() const { return UOstraAISubsystem::IsEnabled() && GetAIDefinition() != nullptr; }

UAIReactionsConfig* UOstraAIStub::GetReactionsConfig() const
{
    // An override set by ApplyReactionsConfig hides the row's config without erasing it. Once the
    // override is null again, the cached or row config is back in effect.
    if (OverridenCachedAIReactions)
    {
        return OverridenCachedAIReactions;
    }
    if (!CachedAIReactions && GetCommunityRow() && GetCommunityRow()->AIReactions)
    {
        CachedAIReactions = Cast<UAIReactionsConfig>(GetCommunityRow()->AIReactions.Get()->GetDefaultObject());
    }
    return CachedAIReactions;
}

FGameplayTag UOstraAIStub::ResolveReactionType(const FGameplayTag& RequestedType, const FGameplayTag& Default) const
{
    // Only this plug-in's kind lists reaction types: any other kind keeps only the community type.
    const UAIReactionsConfig* Any = GetReactionsConfig();
    // With no config at all even the community type is refused and the caller's Default comes
    // back.
    if (!Any)
    {
        return Default;
    }
    const auto* Config = Cast<UOstraAIStubReactionsConfig>(Any);
    return RequestedType == TAG_OstraAI_ReactionType_Community || (Config && Config->ReactionTypes.HasTagExact(RequestedType)) ? RequestedType : Default;
}

int32 UOstraAIStub::ForEachReactionOfType(const FGameplayTag& ReactionsType,
                                          const std::function<void(UOstraAISituationProcessor&, const FOstraAIHandledSituations&)>& Visit) const
{
    // Entries are found through the config in force at the time of the call. That is why a type
    // has to be unregistered before the config changes: afterwards this lookup would walk
    // different entries.
    const auto* Config = Cast<UOstraAIStubReactionsConfig>(GetReactionsConfig());
    const std::vector<FOstraAIHandledSituations>* Entries = Config ? Config->FindReactions(ReactionsType) : nullptr;
    const UWorld* World = Entries ? GetWorld() : nullptr;
    const UOstraAISubsystem* AI = World ? World->GetSubsystem<UOstraAISubsystem>() : nullptr;
    const UOstraAIReactionsController* Reactions = AI ? AI->GetReactionsController() : nullptr;
    if (!Reactions)
    {
        return 0;
    }
    for (const FOstraAIHandledSituations& Entry : *Entries)
    {
        // A disabled entry is walked as an empty container, so it makes no visits. The conditional
        // yields a temporary copy, which the range-for keeps alive for the whole loop.
        for (const FGameplayTag& Situation : Entry.bEnabled ? Entry.Situations : FGameplayTagContainer())
        {
            if (UOstraAISituationProcessor* Processor = Reactions->FindProcessor(Situation))
            {
                Visit(*Processor, Entry);
            }
        }
    }
    // Counts entries, not visits. Three entries with one disabled and two situations in each give
    // at most four visits, yet the result is 3. Zero comes back when the entries or the reactions
    // controller cannot be reached.
    return int32(Entries->size());
}

void UOstraAIStub::RegisterReactions(const FGameplayTag& ReactionsType, const FOstraAILogicTree_ExecutionContext* Context)
{
    // The type is recorded before the service test, so a call without a context still leaves it in
    // the list for ApplyReactionsConfig to walk. Nothing filters duplicates: a type registered
    // twice is listed twice.
    RegisteredReactionTypes.push_back(ReactionsType);
    FOstraAIService_LogicTree* Service = Context ? Context->GetService() : nullptr;
    if (!Service)
    {
        return;
    }
    const int32 Count =
        ForEachReactionOfType(ReactionsType, [Service](UOstraAISituationProcessor& Processor, const FOstraAIHandledSituations& Entry) { Processor.RegisterReaction(*Service, Entry); });
    if (CVarOstraAIRegistration.GetValueOnGameThread() > 0)
    {
        QS_LOG(LogOstraAI, Display, "%s registered %d reactions", GetName().c_str(), Count);
    }
    if (AIBoard && ReactionsType.IsValid())
    {
        AIBoard->AddTag(ReactionsType);
    }
}

void UOstraAIStub::UnregisterReactions(const FGameplayTag& ReactionsType, const FOstraAILogicTree_ExecutionContext* Context)
{
    // Removes one occurrence only, so a type that was registered twice stays listed after the
    // first call.
    if (auto Found = std::find(RegisteredReactionTypes.begin(), RegisteredReactionTypes.end(), ReactionsType); Found != RegisteredReactionTypes.end())
    {
        RegisteredReactionTypes.erase(Found);
    }
    const int32 Count =
        ForEachReactionOfType(ReactionsType, [this](UOstraAISituationProcessor& Processor, const FOstraAIHandledSituations& Entry) { Processor.UnregisterReaction(this, Entry); });
    if (CVarOstraAIRegistration.GetValueOnGameThread() > 0)
    {
        QS_LOG(LogOstraAI, Display, "%s unregistered %d reactions", GetName().c_str(), Count);
    }
    if (AIBoard && ReactionsType.IsValid())
    {
        AIBoard->RemoveTag(ReactionsType);
    }
}

void UOstraAIStub::ApplyReactionsConfig(UObject* Config)
{
    // Each unregistration removes its entry: walk a copy.
    const std::vector<FGameplayTag> Registered = RegisteredReactionTypes;
    for (const FGameplayTag& Type : Registered)
    {
        UnregisterReactions(Type, nullptr);
    }
    // Assigned last, because the unregistrations above must still find the old config's entries. A
    // Config that is not a UAIReactionsConfig leaves the override null and so brings the row's own
    // config back.
    OverridenCachedAIReactions = Cast<UAIReactionsConfig>(Config);
}

void UOstraAIStub::SwitchReactionsConfig(UOstraAIStub& Stub, UObject* Config)
{
    std::vector<FOstraAIService*> LogicTrees;
    if (Stub.Services.IsValid())
    {
        LogicTrees = OstraAIService::FindServicesOfType(Stub.Services, FOstraAIService_LogicTree::StaticStruct());
    }
    Stub.ApplyReactionsConfig(Config);
    // The refresh happens only when exactly one logic tree service exists; with none or several
    // the config is switched without it. The static_cast holds because the search returned only
    // services of that struct.
    if (LogicTrees.size() == 1)
    {
        static_cast<FOstraAIService_LogicTree*>(LogicTrees.front())->RefreshReactions();
    }
}

const UClass* UOstraAIStub::GetAIConfigClass() const
{
    const UOstraAIDef* Definition = GetAIDefinition();
    return Definition ? Definition->Config.Get() : nullptr;
}

AActor* UOstraAIStub::GetActor() const { return Pawn.Get(); }

AAIController* UOstraAIStub::GetAIController() const
{
    const APawn* Spawned = Pawn.Get();
    return Spawned ? Cast<AAIController>(Spawned->GetController()) : nullptr;
}

UAbilitySystemComponent* UOstraAIStub::GetAbilitySystemComponent() const { return AbilitySystemRef.Get(); }

UOstraCharacterMovement* UOstraAIStub::GetCharacterMovement() const { return MovementRef.Get(); }

bool UOstraAIStub::IsInitializedAndHasPawn() const
{
    const APawn* Spawned = GetPawn();
    // All conditions are needed: the pawn can outlive the agent's initialized phase, and an actor
    // being destroyed can still be reached through its pointer.
    return Spawned && IsValid(Spawned) && !Spawned->IsActorBeingDestroyed() && (StubState & StubStateInitialized) != 0;
}

double UOstraAIStub::WorldTime() const
{
    const UWorld* World = GetWorld();
    // Without a world the time is 0.0, so timestamps taken then compare as older than any positive
    // game time.
    return World ? World->GetTimeSeconds() : 0.0;
}

void UOstraAIStub::SendEvent(const FGameplayTag& EventTag, FInstancedStruct Payload)
{
    if (UOstraAISubsystem* AI = UOstraAISubsystem::Get())
    {
        AI->SendEvent(this, EventTag, std::move(Payload));
    }
}

// --- lifecycle ---

void UOstraAIStub::CreateBoard(const UOstraAIDef& Definition)
{
    UClass* BoardClass = Definition.AIBoardClass.Get();
    // A definition without a usable board class leaves AIBoard null. Initialize carries on
    // regardless, which is why its later steps test the board again.
    if (!BoardClass || !BoardClass->IsChildOf(UOstraAIBoard::StaticClass()))
    {
        return;
    }
    AIBoard = NewObject<UOstraAIBoard>(this, BoardClass);
    if (!AIBoard)
    {
        return;
    }
    AIBoard->AIStub = this;
    AIBoard->RegisterFragments();
    AIBoard->AddTags(Definition.Tags);
    // Location, tags and faction are first taken from the AI definition alone; a player's board
    // stops there and gets nothing from the NPC definition or the row.
    AIBoard->MoveLocation = GetStubLocation();
    AIBoard->Faction = Definition.FactionTag;
    if (IsPlayer())
    {
        return;
    }
    // Faction precedence: the row over the NPC definition over the AI definition.
    if (const UCommunityNPCDefinitionBase* NPCDefinition = NPCDefinitionOf(*this))
    {
        // Each layer overwrites the faction only with a valid tag, whereas tags from all layers
        // add up. With faction X in the AI definition, Y in the NPC definition and none in the
        // row, the board ends with Y and the tags of all three.
        if (NPCDefinition->AIFaction.IsValid())
        {
            AIBoard->Faction = NPCDefinition->AIFaction;
        }
        AIBoard->AddTags(NPCDefinition->AITags);
    }
    if (GetCommunityRow())
    {
        if (GetCommunityRow()->AIFaction.IsValid())
        {
            AIBoard->Faction = GetCommunityRow()->AIFaction;
        }
        AIBoard->AddTags(GetCommunityRow()->AITags);
        AIBoard->Combat.bIsOpenWorldEncounter = GetCommunityRow()->bIsOpenWorldEncounter;
        AIBoard->Combat.bPlayerCanEasilyEscape = GetCommunityRow()->bPlayerCanEasilyEscape;
    }
    if (const UCommunityNPCDefinitionBase* NPCDefinition = NPCDefinitionOf(*this); NPCDefinition && NPCDefinition->bIsBoss)
    {
        AIBoard->AddTag(TAG_OstraAI_Def_IsBoss);
    }
}

void UOstraAIStub::CreatePerception(const UOstraAIDef& Definition)
{
    AAIController* Controller = GetAIController();
    // Without a profile or an AI controller no component is made and PerceptionRef stays empty,
    // which the perception methods below test for.
    if (!Definition.PerceptionProfile || !Controller)
    {
        return;
    }
    auto* Perception = NewObject<UAIPerceptionComponent>(Controller, UAIPerceptionComponent::StaticClass(), FName("Perception"));
    // Owned by the controller, so that it begins play with it when the controller has not yet.
    Controller->AddOwnedComponent(Perception);
    Perception->RegisterComponent();
    // ConfigureSense replaces a sense already configured with the same class.
    for (UAISenseConfig* Sense : Definition.PerceptionProfile->SensesConfig)
    {
        if (Sense)
        {
            Perception->ConfigureSense(*Sense);
        }
    }
    Controller->SetPerceptionComponent(*Perception);
    // Both callbacks are bound before the listener update is requested, so no result of that
    // update can arrive unheard. The handles are kept because Deinitialize unbinds with them.
    PerceptionUpdatedHandle = Perception->OnTargetPerceptionUpdated.AddUObject(this, &UOstraAIStub::OnTargetPerceptionUpdated);
    PerceptionForgottenHandle = Perception->OnTargetPerceptionForgotten.AddUObject(this, &UOstraAIStub::OnTargetPerceptionForgotten);
    Perception->RequestStimuliListenerUpdate();
    PerceptionRef = Perception;
}

void UOstraAIStub::Initialize()
{
    const UOstraAIDef* Definition = GetAIDefinition();
    // Returning here leaves StubState untouched, so an agent without a definition never counts as
    // initialized and its listeners are not called.
    if (!Definition)
    {
        return;
    }
    // 1. The trees, prepared once per definition; the logic tree is kept until the teardown releases it.
    for (UOstraGenericTree* Tree : {Definition->LogicTreeGeneric, Definition->AssetTreeGeneric})
    {
        if (Tree)
        {
            OstraGenericTree::PrepareTree(*Tree);
        }
    }
    if (Definition->LogicTreeGeneric)
    {
        LogicTreeReference = FSoftObjectPath(Definition->LogicTreeGeneric);
        KeptLogicTree = Definition->LogicTreeGeneric;
    }
    // 2.
    if (UCinematicSubsystem* Cinematics = GetWorld() ? GetWorld()->GetSubsystem<UCinematicSubsystem>() : nullptr; Cinematics && !CutsceneStartHandle.IsValid())
    {
        // The handle test in the condition prevents a second binding if Initialize runs again
        // without a teardown. Deinitialize resets the handle, which allows the next binding.
        CutsceneStartHandle = Cinematics->OnDialogueStarted.AddUObject(this, &UOstraAIStub::OnCutsceneStart);
    }
    // 3.
    if (UOstraAISubsystem::IsEnabled())
    {
        // Broadcast directly on the subsystem before the board exists, so a listener receives the
        // stub but cannot rely on its board, proxy or services yet.
        FOstraAI_WithStub_Payload Payload;
        Payload.Stub = this;
        FOstraAIEvent Event;
        Event.EventTag = TAG_OstraAI_Event_AIStubPreInitialize;
        Event.Payload = FInstancedStruct::Make(Payload);
        if (UOstraAISubsystem* AI = UOstraAISubsystem::Get())
        {
            AI->OnEventReported.Broadcast(Event);
        }
    }
    // 4.
    CreateBoard(*Definition);
    // 5.
    if (const UOstraAIConfig* Config = Definition->GetAIConfig(); Config && AIBoard)
    {
        // Needs the board from step 4 and comes before the traits of step 6, which are therefore
        // applied to a board that already has the config's tags.
        AIBoard->AddTags(Config->Tags);
        AIBoard->Combat.bIgnoreGuardAreas = Config->bIgnoreGuardAreas;
    }
    // 6.
    if (AIBoard)
    {
        AIBoard->ApplyTraits(*Definition);
    }
    // 7.
    if (UClass* ProxyClass = Definition->AIStubEquipmentProxyClass.Get(); ProxyClass && ProxyClass->IsChildOf(UOstraAIStubEquipmentProxy::StaticClass()))
    {
        EquipmentProxy = NewObject<UOstraAIStubEquipmentProxy>(this, ProxyClass);
        EquipmentProxy->InitializeLogic();
    }
    // 8.
    CreatePerception(*Definition);
    // 9.
    APawn* Spawned = GetPawn();
    if (UAbilitySystemComponent* Abilities = UAbilitySystemGlobals::GetAbilitySystemComponentFromActor(Spawned, true))
    {
        // The component is kept by reference together with its handle, so that the teardown
        // unbinds from the component that was bound, even if the pawn is gone by then.
        AbilitySystemRef = Abilities;
        AbilityCommittedHandle = Abilities->AbilityCommittedCallbacks.AddUObject(this, &UOstraAIStub::OnAbilityCommited);
    }
    const auto* Character = Cast<ACharacter>(Spawned);
    MovementRef = Character ? Cast<UOstraCharacterMovement>(Character->GetCharacterMovement()) : nullptr;
    // 10.
    if (Definition->ServiceTree)
    {
        Services = OstraAIService::BuildAIServiceTree(Definition->ServiceTree->Services);
        if (FOstraAIService* Root = Services.GetMutablePtr<FOstraAIService>())
        {
            // Owner before initialization, so that each service already knows its stub when its
            // own setup runs. Starting is left to step 13.
            OstraAIService::SetOwner(*Root, this);
            OstraAIService::InitializeServices(*Root);
        }
    }
    // 11. The overlays' draw handlers (kept only where a category exists: the game's debug service has none).
    if (UOstraDebugServiceSubsystem* Debug = UOstraDebugServiceSubsystem::GetDebugServiceSubsystem(GetWorld()))
    {
        // The weak lambda ties each draw callback to this stub's lifetime, so a callback that
        // fires after the stub is gone does not reach the raw pointer. The handles are still
        // removed in Deinitialize.
        const auto Handler = [this](void (UOstraAIStub::*Draw)(FOstraDebugCanvas&) const) {
            return FOstraDebugServiceDrawHandler::CreateWeakLambda(this, [this, Draw](FOstraDebugCanvas& Canvas, const FOstraDebugServiceCategory&) { (this->*Draw)(Canvas); });
        };
        DebugNamesHandle = Debug->AddDrawCallback("ai.Names", Handler(&UOstraAIStub::DrawDebugName));
        DebugAnimationsHandle = Debug->AddDrawCallback("ai.Animations", Handler(&UOstraAIStub::DrawDebugAnimations));
        DebugActionsHandle = Debug->AddDrawCallback("ai.Actions", Handler(&UOstraAIStub::DrawDebugActions));
        DebugServicesHandle = Debug->AddDrawCallback("ai.Services", Handler(&UOstraAIStub::DrawDebugServices));
    }
    // 12.
    StubState = uint8((StubState | StubStateInitialized) & ~StubStateDeinitialized);
    // The state bit is set just above, so listeners called here already see an initialized stub.
    // The services start only afterwards and find whatever the listeners set up.
    InitializedListeners.Broadcast(this);
    // 13.
    if (FOstraAIService* Root = Services.GetMutablePtr<FOstraAIService>(); Root && Root->bAutoStart)
    {
        // Only a root that asks for it starts by itself; otherwise the tree stays initialized and
        // waits for an explicit start.
        OstraAIService::Start(*Root);
    }
    // 14.
    CheckHostilityExpiry(false);
}

void UOstraAIStub::CheckHostilityExpiry(bool bIgnoreCombat)
{
    UOstraAISubsystem* AI = UOstraAISubsystem::Get();
    UOstraAIFactionsController* Factions = AI ? AI->GetFactionsController() : nullptr;
    if (!Factions)
    {
        return;
    }
    // Linked with the player: nothing expires.
    const auto Attitudes = Factions->GetAttitudeList(GetStubId());
    if (std::any_of(Attitudes.begin(), Attitudes.end(), [](const auto& Entry) { return Entry.first == 1; }))
    {
        return;
    }
    const FOstraAIFactionController_AggressionResetData* Reset = Factions->FindAggressionReset(GetStubId());
    // With StartTime 100 and ForgetAfter 60, aggression holds at 159 and expires from 160 on.
    // Being in combat postpones that unless bIgnoreCombat is set, as the teardown does. The flag
    // lifts only the combat condition; the time must have run out either way.
    if (Reset && WorldTime() >= Reset->StartTime + Reset->ForgetAfter && (bIgnoreCombat || !IsInCombat()))
    {
        Factions->ExpireAggression(this);
    }
}

void UOstraAIStub::TickActions(float DeltaSeconds)
{
    if (!AIBoard)
    {
        return;
    }
    // The size is read again on each pass and the index advances only past actions that stay. When
    // the action at index 1 of three is removed, the former third slides into slot 1 and is looked
    // at next.
    for (size_t Index = 0; Index < AIBoard->ActiveActions.size();)
    {
        UOstraAIActionExecutionContext* Action = AIBoard->ActiveActions[Index];
        if (!Action || Action->IsFinished())
        {
            // Taken out of the list before its end is announced, so code reached from EndAction or
            // OnActionEnded no longer finds it among the active ones. An action already ended by
            // an interruption passes here too, so EndAction has to tolerate a second call.
            AIBoard->ActiveActions.erase(AIBoard->ActiveActions.begin() + std::ptrdiff_t(Index));
            if (Action)
            {
                Action->EndAction();
                AIBoard->ActionEndTimestamps[Action->ActionDesc.ActionTag] = WorldTime();
                OnActionEnded(*Action);
                // Comes last because OnActionEnded still reads the action and moves its tags into
                // the finished event.
                Action->MarkAsGarbage();
            }
            continue;
        }
        if (Action->HasTickableParts())
        {
            Action->TickAction(DeltaSeconds);
        }
        ++Index;
    }
}

void UOstraAIStub::Tick(float DeltaSeconds)
{
    if (!AIBoard)
    {
        return;
    }
    // The hit stop's timeline moves before the montages read it.
    AIBoard->HitStopTimeline.TickTimeline(DeltaSeconds);
    // 1. Finished actions leave; the others tick.
    TickActions(DeltaSeconds);
    // 2.
    if (AIBoard->bIsDead)
    {
        // A dead agent still lets its hit stop timeline and actions run, so a death reaction can
        // play out. Events, services and the board update below no longer happen.
        return;
    }
    // 3.
    if (AIBoard->bSensedChanged)
    {
        // Cleared before the event goes out. If a listener changes the list again, the flag it
        // raises survives and produces another event on the next tick. The hostile and observer
        // flags below follow the same pattern.
        AIBoard->bSensedChanged = false;
        SendEvent(TAG_OstraAI_Event_SensedListUpdated);
    }
    // 4.
    CheckHostilityExpiry(false);
    // 5.
    if (AIBoard && AIBoard->bHostilesChanged)
    {
        AIBoard->bHostilesChanged = false;
        OnHostileListUpdated.Broadcast();
        FOstraAI_WithStub_Payload Payload;
        Payload.Stub = this;
        SendEvent(TAG_OstraAI_Event_HostileListUpdated, FInstancedStruct::Make(Payload));
    }
    // 6.
    if (IsPlayer())
    {
        UpdateRiskOfPunishment();
    }
    // 7.
    if (AIBoard && AIBoard->bObserversChanged)
    {
        AIBoard->bObserversChanged = false;
        SendEvent(TAG_OstraAI_Event_ObserverListUpdated);
    }
    // 8.
    if (FOstraAIService* Root = Services.GetMutablePtr<FOstraAIService>())
    {
        // Runs after the change events have been sent, so the services work with lists whose
        // changes were already announced. The board's own update follows last.
        OstraAIService::Tick(*Root, DeltaSeconds);
    }
    // 9.
    if (AIBoard)
    {
        AIBoard->Update(DeltaSeconds);
    }
}

void UOstraAIStub::UpdateRiskOfPunishment()
{
    // Counts observers that are initialized, conscious, not friendly towards this agent and not
    // flagged to ignore stealing. Of a friendly, an unconscious and a neutral observer without
    // that flag, only the neutral one counts, and one is enough to create the risk.
    int32 Watching = 0;
    for (const TWeakObjectPtr<UOstraAIStub>& Entry : AIBoard->Observers)
    {
        const UOstraAIStub* Observer = Entry.Get();
        if (!Observer || !Observer->IsInitializedAndHasPawn())
        {
            continue;
        }
        const UAbilitySystemComponent* Abilities = Observer->GetAbilitySystemComponent();
        const bool bUnconscious = Abilities && (Abilities->HasMatchingGameplayTag(TAG_OstraAI_Flag_BloodDirnkingUnconscious) ||
                                                Abilities->HasMatchingGameplayTag(TAG_OstraAI_Flag_Unconscious));
        if (!bUnconscious && Observer->GetAttitudeTowards(this) != EOstraAIAttitude::Friendly && !Observer->HasTag(TAG_OstraAI_Flag_IgnoreStealing))
        {
            ++Watching;
        }
    }
    const bool bAtRisk = AIBoard->HasTag(TAG_OstraAI_CharacterStatus_AtRiskOfPunishment, true);
    // Events go out only when the state flips. A rise from one watcher to three changes nothing,
    // while a fall from one to zero sends Finished followed by Changed. The status tag doubles as
    // the memory of the previous state.
    if (Watching == 0 && bAtRisk)
    {
        AIBoard->RemoveTag(TAG_OstraAI_CharacterStatus_AtRiskOfPunishment);
        SendEvent(TAG_OstraAI_Event_RiskOfPunishment_Finished);
        SendEvent(TAG_OstraAI_Event_RiskOfPunishment_Changed);
    }
    else if (Watching > 0 && !bAtRisk)
    {
        AIBoard->AddTag(TAG_OstraAI_CharacterStatus_AtRiskOfPunishment);
        SendEvent(TAG_OstraAI_Event_RiskOfPunishment_Started);
        SendEvent(TAG_OstraAI_Event_RiskOfPunishment_Changed);
    }
}

void UOstraAIStub::LeaveCombat()
{
    // Expects a board, which Deinitialize checks before calling. The order matters: the combat
    // flags drop first, then actions and the combat service stop, then the weapon is stowed, and
    // only at the end does the stopped event go out, so its listeners find the agent already out
    // of combat.
    UOstraAISubsystem* AI = UOstraAISubsystem::Get();
    AIBoard->RemoveTag(TAG_OstraAI_Flag_ForceCombat);
    AIBoard->RemoveTag(TAG_OstraAI_CharacterState_PassiveCombat);
    AIBoard->SetInCombat(false);
    AIBoard->bCanFight = false;
    StopAllActions();
    if (FOstraAIService* Combat = FindService(TAG_OstraAI_Service_Combat))
    {
        OstraAIService::Stop(*Combat);
    }
    // No montage is asked for, so the weapons come off immediately instead of at the end of an
    // animation that combat no longer waits for.
    StowWeapon(false);
    if (AIBoard->HasTag(TAG_OstraAI_Flag_ForceReturnToGuardArea))
    {
        // Called while the flag is still set on the board; the tag goes only after the callback
        // returns.
        OnGuardAreaReturnCleared(AI);
        AIBoard->RemoveTag(TAG_OstraAI_Flag_ForceReturnToGuardArea);
    }
    // Covers an agent that had no weapon to stow. If the stow above already set this state, the
    // call finds old and new state equal and returns without a second event.
    BP_SetCharacterState(TAG_OstraAI_CharacterState_Default);
    AIBoard->SetCombatTarget(nullptr);
    if (UOstraAICombatController* Combat = AI ? AI->GetCombatController() : nullptr)
    {
        Combat->OnStubLeftCombat(this);
    }
    FOstraAI_CombatStopped_Payload Payload;
    Payload.Stub = this;
    SendEvent(TAG_OstraAI_Event_Combat_Stopped, FInstancedStruct::Make(Payload));
    AIBoard->Combat.LastActiveTime = float(WorldTime());
    if (AIBoard->HasTag(TAG_OstraAI_Def_IsPolice))
    {
        AIBoard->CustomIdleBehaviorLogicTask = TAG_OstraAI_LogicTask_Idle_WalkAwayAndDespawn;
    }
}

void UOstraAIStub::Deinitialize()
{
    // 1.
    if (UCinematicSubsystem* Cinematics = GetWorld() ? GetWorld()->GetSubsystem<UCinematicSubsystem>() : nullptr)
    {
        Cinematics->OnDialogueStarted.Remove(CutsceneStartHandle);
    }
    CutsceneStartHandle.Reset();
    // The pending stow callback is removed before anything is torn down, because a montage ending
    // later would otherwise call into an agent without a board or proxy.
    if (UAnimInstance* Anim = AnimInstanceOf(GetPawn()); Anim && StowMontageEndedHandle.IsValid())
    {
        Anim->OnMontageEnded.Remove(StowMontageEndedHandle);
    }
    StowMontageEndedHandle.Reset();
    // 2.
    CheckHostilityExpiry(true);
    // 3.
    if (AIBoard && AIBoard->Combat.bInCombat)
    {
        // Has to come this early: leaving combat needs the board, the combat service and the
        // equipment proxy, and the steps below release each of them.
        LeaveCombat();
    }
    // 4.
    if (UOstraDebugServiceSubsystem* Debug = UOstraDebugServiceSubsystem::GetDebugServiceSubsystem(GetWorld()))
    {
        Debug->RemoveFromCategory("ai.Names", DebugNamesHandle);
        Debug->RemoveFromCategory("ai.Animations", DebugAnimationsHandle);
        Debug->RemoveFromCategory("ai.Actions", DebugActionsHandle);
        Debug->RemoveFromCategory("ai.Services", DebugServicesHandle);
    }
    for (FDelegateHandle* Handle : {&DebugNamesHandle, &DebugAnimationsHandle, &DebugActionsHandle, &DebugServicesHandle})
    {
        Handle->Reset();
    }
    // 5.
    if (AIBoard)
    {
        // The list is emptied by the exchange before any action ends, so whatever EndAction
        // triggers cannot alter the vector being walked.
        for (UOstraAIActionExecutionContext* Action : std::exchange(AIBoard->ActiveActions, {}))
        {
            if (Action)
            {
                Action->EndAction();
                AIBoard->ActionEndTimestamps[Action->ActionDesc.ActionTag] = WorldTime();
            }
        }
    }
    // 6. The controllers heard of it from the AI before this call.
    // 7.
    if (Services.IsValid())
    {
        // Logic trees stop before the service tree is deinitialized as a whole. The pointers found
        // here lead into Services, so they must not be used after the Reset below.
        for (FOstraAIService* Service : OstraAIService::FindServicesOfType(Services, FOstraAIService_LogicTree::StaticStruct()))
        {
            static_cast<FOstraAIService_LogicTree*>(Service)->StopLogicTree();
        }
        if (FOstraAIService* Root = Services.GetMutablePtr<FOstraAIService>())
        {
            OstraAIService::DeinitializeService(*Root);
        }
        Services.Reset();
    }
    // 8.
    if (UAbilitySystemComponent* Abilities = AbilitySystemRef.Get())
    {
        Abilities->AbilityCommittedCallbacks.Remove(AbilityCommittedHandle);
    }
    AbilityCommittedHandle.Reset();
    if (UAIPerceptionComponent* Perception = PerceptionRef.Get())
    {
        Perception->OnTargetPerceptionUpdated.Remove(PerceptionUpdatedHandle);
        Perception->OnTargetPerceptionForgotten.Remove(PerceptionForgottenHandle);
    }
    PerceptionUpdatedHandle.Reset();
    PerceptionForgottenHandle.Reset();
    // 9.
    if (EquipmentProxy)
    {
        // The proxy shuts its logic down before the pointer is dropped. LeaveCombat has used it by
        // now, and later weapon calls see null and do nothing with it.
        EquipmentProxy->DeinitializeLogic();
        EquipmentProxy = nullptr;
    }
    // 10. Every agent observing this one forgets it.
    if (AIBoard)
    {
        // Walks a copy, so the loop stays valid if removing this agent from an observer also edits
        // this board's Observers.
        for (const TWeakObjectPtr<UOstraAIStub>& Entry : std::vector<TWeakObjectPtr<UOstraAIStub>>(AIBoard->Observers))
        {
            if (UOstraAIBoard* ObserverBoard = Entry.IsValid() ? Entry->GetAIBoard() : nullptr)
            {
                ObserverBoard->RemoveSensedObject(this);
                ObserverBoard->RemoveHostile(this);
                // An observer may have this agent as its target. Clearing it here keeps that board
                // from aiming at a stub whose own board disappears a few lines below.
                if (ObserverBoard->Target.Get() == this)
                {
                    ObserverBoard->SetCombatTarget(nullptr);
                }
            }
        }
    }
    // 11.
    ResetPerception(false);
    // 12.
    if (AIBoard)
    {
        // The board goes only after the steps that read it, among them ResetPerception, which
        // needs both the board and PerceptionRef.
        AIBoard->MarkAsGarbage();
        AIBoard = nullptr;
    }
    PerceptionRef.Reset();
    AbilitySystemRef.Reset();
    MovementRef.Reset();
    ReleaseLogicTreeAsset();
    // Swaps the two state bits. Before the first Initialize neither is set, and GetFaction uses
    // that difference to tell a torn-down agent from one that never started.
    StubState = uint8((StubState & ~StubStateInitialized) | StubStateDeinitialized);
}

void UOstraAIStub::ReleaseLogicTreeAsset()
{
    // Runs after the logic trees were stopped, since cleaning up the tree asset under a running
    // tree would pull its data away.
    if (UOstraGenericTree* Tree = Cast<UOstraGenericTree>(KeptLogicTree.Get()))
    {
        Tree->CleanUp();
    }
    // A load still under way would complete for an agent that is gone.
    for (const std::shared_ptr<FStreamableHandle>& Handle : std::exchange(LogicTreeLoadHandles, {}))
    {
        if (Handle)
        {
            Handle->CancelHandle();
        }
    }
    KeptLogicTree.Reset();
    LogicTreeReference.Reset();
}

// --- tags ---

void UOstraAIStub::AddTag(const FGameplayTag& Tag)
{
    if (IsReady() && AIBoard)
    {
        AIBoard->AddTag(Tag);
    }
}

void UOstraAIStub::RemoveTag(const FGameplayTag& Tag)
{
    if (IsReady() && AIBoard)
    {
        AIBoard->RemoveTag(Tag);
    }
}

bool UOstraAIStub::HasTag(const FGameplayTag& Tag) const { return IsReady() && AIBoard && AIBoard->HasTag(Tag); }

// --- character state ---

bool UOstraAIStub::BP_CharacterStateExist(const FGameplayTag& State) const
{
    const UOstraAIDef* Definition = GetAIDefinition();
    return Definition && FindLastState(*Definition, State) != nullptr;
}

void UOstraAIStub::BP_SetCharacterState(const FGameplayTag& State)
{
    const UOstraAIDef* Definition = GetAIDefinition();
    // Without a board, a definition or any listed states the request is ignored: neither the
    // current state nor an event changes.
    if (!AIBoard || !Definition || Definition->CharacterStates.empty())
    {
        return;
    }
    const FOstraAICharacterState* New = FindLastState(*Definition, State);
    const FOstraAICharacterState* Old = FindLastState(*Definition, AIBoard->CurrentCharacterState);
    // Compared by address, which also covers two unknown tags: both lookups give null, so the call
    // ends and the current state stays. Going from a known state to an unknown one does pass,
    // clears what the old state had applied and still records the new tag.
    if (New == Old)
    {
        return;
    }
    if (APawn* Spawned = GetPawn())
    {
        UAbilitySystemComponent* Abilities = GetAbilitySystemComponent();
        if (Abilities)
        {
            for (const FOstraAICharacterState& Entry : Definition->CharacterStates)
            {
                // Clears the animation tags of each listed state, not just the old one, so the new
                // state's tags are added to a component that holds none of them from this list.
                Abilities->RemoveLooseGameplayTags(Entry.AnimTags);
            }
        }
        UOstraCharacterMovement* Movement = GetCharacterMovement();
        // A handle of -1 means that no profile is pushed. Two states sharing one profile path keep
        // the pushed one: with handle 5 and equal paths nothing is popped, and the push below is
        // skipped because the handle is not -1.
        if (AIBoard->MovementProfileHandle != -1 && (!New || !Old || New->MovementProfile.ToSoftObjectPath() != Old->MovementProfile.ToSoftObjectPath()))
        {
            if (Movement)
            {
                Movement->PopMovementProfile(AIBoard->MovementProfileHandle);
            }
            AIBoard->MovementProfileHandle = -1;
        }
        // Needs the pop above to have put the handle back to -1, so at most one profile of this
        // agent is pushed at a time.
        if (New && !New->MovementProfile.IsNull() && AIBoard->MovementProfileHandle == -1 && Movement)
        {
            if (UOstraCharacterMovementProfile* Profile = New->MovementProfile.LoadSynchronous())
            {
                AIBoard->MovementProfileHandle = Movement->PushMovementProfile(Profile);
            }
        }
        UAnimInstance* Anim = AnimInstanceOf(Spawned);
        if (AIBoard->LinkedAnimLayer.Get() && (!New || !Old || New->AnimLayer.ToSoftObjectPath() != Old->AnimLayer.ToSoftObjectPath()))
        {
            if (Anim)
            {
                Anim->UnlinkAnimClassLayers(AIBoard->LinkedAnimLayer);
            }
            AIBoard->LinkedAnimLayer = nullptr;
            AIBoard->AnimLayerHandle = -1;
        }
        if (New && !New->AnimLayer.IsNull() && !AIBoard->LinkedAnimLayer.Get())
        {
            const TSoftClassPtr<UAnimInstance> Layer = New->AnimLayer;
            const TWeakObjectPtr<UOstraAIStub> WeakThis(this);
            // The layer is linked only once its class is loaded. The callback holds a weak
            // reference to the stub and its own copy of the soft pointer, since both the stub and
            // this call may be over by then. LinkedAnimLayer is set there too, so it names a layer
            // that is really linked.
            UAssetManager::GetStreamableManager().RequestAsyncLoad(Layer.ToSoftObjectPath(), [WeakThis, Layer]() {
                UOstraAIStub* Stub = WeakThis.Get();
                UClass* Loaded = Layer.Get();
                // The board may be gone by the time the load completes: then nothing links.
                UOstraAIBoard* Board = Stub ? Stub->GetAIBoard() : nullptr;
                UAnimInstance* Instance = Stub ? AnimInstanceOf(Stub->GetPawn()) : nullptr;
                if (!Board || !Instance || !Loaded || !Loaded->IsChildOf(UAnimInstance::StaticClass()))
                {
                    return;
                }
                Instance->LinkAnimClassLayers(Loaded);
                Board->LinkedAnimLayer = Loaded;
                Board->AnimLayerHandle = 1;
            });
        }
        if (New && Abilities)
        {
            Abilities->AddLooseGameplayTags(New->AnimTags);
        }
    }
    else
    {
        // Without a pawn there is nothing to pop or unlink, so both handles just return to their
        // "nothing applied" value.
        AIBoard->MovementProfileHandle = -1;
        AIBoard->AnimLayerHandle = -1;
    }
    // Set after the switch because the old value was needed to look up Old, and before the event
    // so that a listener reading the board sees the new state.
    AIBoard->CurrentCharacterState = State;
    FOstraAI_CharacterState_Payload Payload;
    Payload.Stub = this;
    Payload.CharacterState = State;
    SendEvent(TAG_OstraAI_Event_CharacterStateChanged, FInstancedStruct::Make(Payload));
}

// --- actions ---

UOstraAIActionExecutionContext* UOstraAIStub::BP_PerformAction(FOstraAIActionDesc Desc)
{
    // Null comes back for an agent that is not ready, for a request without an action tag and for
    // an action that cannot begin, so callers must test the result.
    if (!IsInitializedAndHasPawn() || !AIBoard)
    {
        return nullptr;
    }
    // Ids are taken before the request is checked, so a refused request leaves a gap in the
    // sequence.
    Desc.Id = AIBoard->NextActionId++;
    if (Desc.ActionTag.IsValid())
    {
        Desc.Tags.AddTag(Desc.ActionTag);
    }
    else
    {
        // A request may carry only tags; the first one under TAG_OstraAI_Action then becomes the
        // action's tag. The branch above does the reverse, so from here on ActionTag and Tags
        // agree.
        Desc.ActionTag = FirstTagUnder(Desc.Tags, TAG_OstraAI_Action);
    }
    if (!Desc.ActionTag.IsValid())
    {
        return nullptr;
    }
    // Pose and weapon are filled in from the board only if the request names none, which lets a
    // caller ask for an action with a weapon other than the one held.
    if (!HasTagUnder(Desc.Tags, TAG_OstraAI_CharacterPose) && AIBoard->CharacterPose.IsValid())
    {
        Desc.Tags.AddTag(AIBoard->CharacterPose);
    }
    if (!HasTagUnder(Desc.Tags, TAG_OstraAI_Weapon) && AIBoard->Weapon.IsValid())
    {
        Desc.Tags.AddTag(AIBoard->Weapon);
    }
    const bool bAttack = Desc.ActionTag.MatchesTag(TAG_OstraAI_Action_Attack);
    if (bAttack)
    {
        // A new attack must not inherit the previous one's windows. The unblockable flag is
        // overwritten here for each attack and read again below for the attack event.
        AIBoard->Combat.bInAttackWindow = false;
        AIBoard->Combat.bAfterAttackWindow = false;
        AIBoard->RemoveTag(TAG_OstraAI_Flag_AttackWindow_Present);
        AIBoard->Combat.bIsDuringUnblockableAttack = Desc.Tags.HasTagExact(TAG_OstraAI_Action_Attribute_Unblockable);
    }
    if (Desc.Tags.HasTagExact(TAG_OstraAI_Action_Attribute_Additive))
    {
        // Additive actions are made parallel, which is what spares the running actions from being
        // ended below.
        Desc.Tags.AddTag(TAG_OstraAI_ExecutionMode_Parallel);
    }
    auto* Context = NewObject<UOstraAIActionExecutionContext>(this);
    // Moved, not copied: the completed request is the action's own from here on.
    Context->ActionDesc = std::move(Desc);
    Context->AIStub = this;
    const FOstraAIActionDesc& Action = Context->ActionDesc;
    // Begun before anything running is touched, so a request without assets leaves the current
    // actions playing. bOptional only silences the warning; the result is null either way.
    if (!Context->BeginAction())
    {
        if (!Action.bOptional)
        {
            QS_LOG(LogOstraAI, Warning, "ERROR - No Assets for Action: %s", Action.ActionTag.ToString().c_str());
        }
        Context->EndAction();
        Context->MarkAsGarbage();
        return nullptr;
    }
    if (!Action.Tags.HasTagExact(TAG_OstraAI_ExecutionMode_Parallel))
    {
        // Only the most recently added running action is remembered as interrupted, even though
        // all of them are ended next.
        if (!AIBoard->ActiveActions.empty() && AIBoard->ActiveActions.back())
        {
            Context->InterruptedActionTag = AIBoard->ActiveActions.back()->ActionDesc.ActionTag;
        }
        // The actions are ended here but stay in the list. TickActions removes them once they
        // report finished, and the OnActionEnded call made there takes away their ability tags and
        // reports the end.
        for (UOstraAIActionExecutionContext* Running : AIBoard->ActiveActions)
        {
            if (Running)
            {
                Running->EndAction();
                AIBoard->ActionEndTimestamps[Running->ActionDesc.ActionTag] = WorldTime();
            }
        }
    }
    if (UAbilitySystemComponent* Abilities = GetAbilitySystemComponent())
    {
        Abilities->AddLooseGameplayTags(Action.ASCLooseTags);
    }
    AIBoard->ActionTimestamps[Action.ActionTag] = WorldTime();
    // The fragments run before the action joins ActiveActions, so code reached from them does not
    // yet find it in that list.
    Context->RunFragments();
    AIBoard->ActiveActions.push_back(Context);
    UOstraAISubsystem* AI = UOstraAISubsystem::Get();
    // Reported only for attacks whose current target is the player. The payload takes the first
    // matching tag of each kind, or an empty tag where the action carries none.
    if (bAttack && AI && AIBoard->Target.IsValid() && AIBoard->Target->IsPlayer())
    {
        FOstraAI_Attack_Payload Attack;
        Attack.Attacker = this;
        Attack.AttackType = FirstTagUnder(Action.Tags, TAG_OstraAI_AttackHitPayload_AttackType);
        Attack.AttackDirection = FirstTagUnder(Action.Tags, TAG_OstraAI_Direction);
        Attack.AttackStrength = FirstTagUnder(Action.Tags, TAG_OstraAI_Strength);
        Attack.Weapon = FirstTagUnder(Action.Tags, TAG_OstraAI_Weapon);
        Attack.ActionTags = Action.Tags;
        Attack.bIsUnblockable = AIBoard->Combat.bIsDuringUnblockableAttack;
        Attack.CustomParryWindowMultiplierPerAttack = 1.0f;
        AI->SendEvent(this, TAG_OstraAI_Event_AttackStarted, FInstancedStruct::Make(Attack));
    }
    return Context;
}

UAnimMontage* UOstraAIStub::GetFirstMontageFromAssetTreeWithTags(const FGameplayTagContainer& Tags)
{
    // One context is created on first use and kept for later queries, and it is never put into
    // ActiveActions. Query-only mode and a fresh description on each call keep one query from
    // affecting the next.
    if (!AssetTreeQueryContext)
    {
        AssetTreeQueryContext = NewObject<UOstraAIActionExecutionContext>(this);
        AssetTreeQueryContext->AIStub = this;
    }
    UOstraAIActionExecutionContext& Query = *AssetTreeQueryContext;
    // Ends the previous query before its description is replaced. On the first call the context
    // has never begun, so EndAction has to accept that as well.
    Query.EndAction();
    Query.SetQueryOnly(true);
    Query.ActionDesc = FOstraAIActionDesc();
    Query.ActionDesc.Tags = Tags;
    Query.ActionDesc.ActionTag = FirstTagUnder(Tags, TAG_OstraAI_Action);
    Query.BeginAction();
    for (const FOstraAIActionFragment* Fragment : Query.GetQueryResults(FOstraAIActionFragment_Montage::StaticStruct()))
    {
        const auto& Montages = static_cast<const FOstraAIActionFragment_Montage*>(Fragment)->Montages;
        // Fragments without montages are passed over, and the first one that has any decides. If
        // its front montage fails to load the result is null, with no further search.
        if (!Montages.empty())
        {
            return Montages.front().LoadSynchronous();
        }
    }
    return nullptr;
}

void UOstraAIStub::PerformDynamicAction(const FGameplayTagContainer& ActionTags)
{
    FOstraAIActionDesc Desc;
    Desc.Tags = ActionTags;
    BP_PerformAction(std::move(Desc));
}

UOstraAIActionExecutionContext* UOstraAIStub::PerformDynamicActionWithEvent(FGameplayTagContainer ActionTags, const FOstraAIEvent& RelatedEvent,
                                                                            bool bOptional)
{
    FOstraAIActionDesc Desc;
    Desc.Tags = std::move(ActionTags);
    Desc.RelatedEvent = RelatedEvent;
    Desc.bOptional = bOptional;
    return BP_PerformAction(std::move(Desc));
}

void UOstraAIStub::StopAllActions()
{
    if (AIBoard)
    {
        AIBoard->StopAllActions();
    }
}

void UOstraAIStub::OnActionStarted(UOstraAIActionExecutionContext& Action)
{
    OstraAIService::NotifyActionStarted(Services, &Action);
    if (AIBoard && Action.MatchesActionTag(TAG_OstraAI_Action_Defense))
    {
        AIBoard->LastDefenseAction = FInstancedStruct::Make(Action.ActionDesc);
    }
    if (Action.MatchesActionTag(TAG_OstraAI_Action_Generic_Taunt))
    {
        SendEvent(TAG_OstraAI_Event_Combat_MyTaunt);
    }
    if (Action.MatchesActionTag(TAG_OstraAI_Action_Reaction_Died) || Action.MatchesActionTag(TAG_OstraAI_Action_Reaction_DiedWithoutMontage))
    {
        // Allies are told first, while this agent is still registered: OnDeath later removes it
        // from the controllers.
        TellAlliesOfDeath();
        // The death reaction is the agent's death; played again on a dead agent it only tells of the death again.
        if (AIBoard && !AIBoard->bIsDead)
        {
            // OnDeath makes the died broadcast itself, so the two branches never announce one
            // death reaction twice.
            OnDeath();
        }
        else
        {
            BroadcastDied();
        }
    }
}

void UOstraAIStub::TellAlliesOfDeath()
{
    UOstraAISubsystem* AI = UOstraAISubsystem::Get();
    if (!AI)
    {
        return;
    }
    FOstraAIEvent Event;
    Event.EventTag = HasTag(TAG_OstraAI_Flag_KilledBrutally) ? TAG_OstraAI_Event_Combat_AllyKilled_Brutally : TAG_OstraAI_Event_Combat_AllyKilled;
    FOstraAI_WithStub_Payload Payload;
    Payload.Stub = this;
    Event.Payload = FInstancedStruct::Make(Payload);
    std::vector<UOstraAIStub*> Near;
    // Everyone in range is gathered first and filtered afterwards. The friendliness asked about is
    // the other agent's towards this one, and the two directions need not agree.
    AI->GetStubsInRange(GetStubLocation(), AllyDeathRadius, Near);
    for (UOstraAIStub* Other : Near)
    {
        if (Other != this && Other->IsFriendlyTowards(this))
        {
            AI->ReportEventToStub(Other, Event);
        }
    }
}

void UOstraAIStub::OnActionEnded(UOstraAIActionExecutionContext& Action)
{
    if (AIBoard)
    {
        if (Action.ActionDesc.Tags.HasTagExact(TAG_OstraAI_Action_Attribute_Unblockable))
        {
            AIBoard->Combat.bIsDuringUnblockableAttack = false;
        }
        // An attack counts as missed when it ends without the succeeded tag while the attack
        // window flag is present. An attack cut off before its window opened therefore sends
        // nothing.
        if (Action.MatchesActionTag(TAG_OstraAI_Action_Attack) && !Action.ActionDesc.Tags.HasTagExact(TAG_OstraAI_Status_Succeeded) &&
            AIBoard->HasTag(TAG_OstraAI_Flag_AttackWindow_Present))
        {
            SendEvent(TAG_OstraAI_Event_Combat_MyAttackMissed);
        }
    }
    if (UAbilitySystemComponent* Abilities = GetAbilitySystemComponent())
    {
        // Takes back the tags that BP_PerformAction added when the action started, so the two
        // calls must keep using the same container.
        Abilities->RemoveLooseGameplayTags(Action.ActionDesc.ASCLooseTags);
    }
    // The services hear of the end before the event is queued, so that the event can take the action's tags (the
    // combat service reads them): the queue is dispatched only after both either way, and no service's hook reports
    // an event that could go ahead of this one.
    OstraAIService::NotifyActionFinished(Services, &Action);
    if (UOstraAISubsystem* AI = UOstraAISubsystem::Get())
    {
        FOstraAIEvent Finished;
        Finished.EventTag = TAG_OstraAI_Event_ActionFinished;
        auto& Payload = Finished.Payload.InitializeAs<FOstraAI_Action_Payload>();
        Payload.Stub = this;
        Payload.ActionTag = Action.ActionDesc.ActionTag;
        // The action is garbage from here on: nothing reads its tags again.
        Payload.Tags = std::move(Action.ActionDesc.Tags);
        AI->ReportEventToStub(this, std::move(Finished));
    }
}

// --- weapons ---

bool UOstraAIStub::EquipWeapon(bool bPlayAction)
{
    // A pending stow is abandoned by removing its callback. Otherwise the end of that montage
    // would unequip the weapon drawn here.
    if (UAnimInstance* Anim = AnimInstanceOf(GetPawn()); Anim && StowMontageEndedHandle.IsValid())
    {
        Anim->OnMontageEnded.Remove(StowMontageEndedHandle);
        StowMontageEndedHandle.Reset();
    }
    if (!AIBoard || !EquipmentProxy)
    {
        return false;
    }
    UClass* Primary = EquipmentProxy->BP_GetInventoryWeaponClass(TAG_OstraAI_InventorySlotAlias_Primary);
    UClass* Secondary = EquipmentProxy->BP_GetInventoryWeaponClass(TAG_OstraAI_InventorySlotAlias_Secondary);
    if (!Primary && !Secondary)
    {
        return false;
    }
    if (bPlayAction)
    {
        FGameplayTagContainer Draw;
        // PerformDynamicAction leaves ActionTag empty, so the first fitting tag names the action:
        // the draw tag has to go in before the attribute. The attribute makes the action additive
        // and thus parallel, so drawing does not end what is running.
        Draw.AddTag(TAG_OstraAI_Action_Generic_DrawWeapon);
        Draw.AddTag(TAG_OstraAI_Action_Attribute_Additive);
        PerformDynamicAction(Draw);
    }
    if (Primary)
    {
        EquipmentProxy->BP_EquipWeaponClass(TAG_OstraAI_CharacterSlotAlias_Primary, Primary);
    }
    if (Secondary)
    {
        EquipmentProxy->BP_EquipWeaponClass(TAG_OstraAI_CharacterSlotAlias_Secondary, Secondary);
    }
    BP_SetCharacterState(FGameplayTag::RequestGameplayTag("OstraAI.CharacterState.Combat.Sword", false));
    AIBoard->CombatMode = FGameplayTag::RequestGameplayTag("OstraAI.CombatMode.Sword", false);
    AIBoard->Weapon = TAG_OstraAI_Weapon_Sword;
    return true;
}

bool UOstraAIStub::StowOrDrawWeapon(bool bDraw) { return bDraw ? EquipWeapon(true) : StowWeapon(true); }

bool UOstraAIStub::StowWeapon(bool bPlayMontage)
{
    if (!AIBoard || !AIBoard->Weapon.IsValid())
    {
        return false;
    }
    UAnimInstance* Anim = AnimInstanceOf(GetPawn());
    if (Anim && StowMontageEndedHandle.IsValid())
    {
        Anim->OnMontageEnded.Remove(StowMontageEndedHandle);
        StowMontageEndedHandle.Reset();
    }
    // The board gives up the weapon at once while the proxy keeps it equipped until the montage
    // ends. A second call in between fails the test at the top and leaves the running stow alone.
    AIBoard->Weapon = FGameplayTag();
    if (!EquipmentProxy)
    {
        return false;
    }
    UAnimMontage* Montage = GetStowWeaponMontage();
    // Waiting makes sense only if the montage really plays, hence the test for a positive result.
    // In every other case the stow is completed directly below.
    if (bPlayMontage && Montage && Anim && Anim->Montage_Play(Montage, 1.0f) > 0.0f)
    {
        StowMontageEndedHandle = Anim->OnMontageEnded.AddUObject(this, &UOstraAIStub::OnStowWeaponMontageEnded);
        return true;
    }
    FinishStowWeapon();
    return true;
}

UAnimMontage* UOstraAIStub::GetStowWeaponMontage()
{
    FGameplayTagContainer Stow;
    Stow.AddTag(TAG_OstraAI_Action_Generic_StowWeapon);
    return GetFirstMontageFromAssetTreeWithTags(Stow);
}

void UOstraAIStub::OnStowWeaponMontageEnded(UAnimMontage* Montage, bool)
{
    // The delegate reports the end of any montage on this instance, so others are filtered out by
    // asking for the stow montage again. The second argument is not looked at, so an interrupted
    // stow montage also completes the stow.
    if (Montage != GetStowWeaponMontage())
    {
        return;
    }
    FinishStowWeapon();
}

bool UOstraAIStub::HasPendingWeaponStowOrDrawMontage() const { return StowMontageEndedHandle.IsValid(); }

void UOstraAIStub::CancelPendingWeaponStowOrDrawMontage()
{
    if (!StowMontageEndedHandle.IsValid())
    {
        return;
    }
    UAnimMontage* Montage = GetStowWeaponMontage();
    UAnimInstance* Anim = AnimInstanceOf(GetPawn());
    if (Anim)
    {
        // Unbound before the montage is stopped, because the stop could otherwise call back and
        // finish the stow in addition to the explicit call below.
        Anim->OnMontageEnded.Remove(StowMontageEndedHandle);
    }
    StowMontageEndedHandle.Reset();
    if (Anim && Montage)
    {
        Anim->Montage_Stop(0.0f, Montage);
    }
    FinishStowWeapon();
}

void UOstraAIStub::FinishStowWeapon()
{
    // Every path that completes a stow meets here, some with the callback still bound and some
    // without, so the handle is tested before removal and reset regardless.
    if (UAnimInstance* Anim = AnimInstanceOf(GetPawn()); Anim && StowMontageEndedHandle.IsValid())
    {
        Anim->OnMontageEnded.Remove(StowMontageEndedHandle);
    }
    StowMontageEndedHandle.Reset();
    if (EquipmentProxy)
    {
        BP_SetCharacterState(TAG_OstraAI_CharacterState_Default);
        EquipmentProxy->BP_UnequipAllWeapons();
    }
}

// --- death and combat ---

void UOstraAIStub::BroadcastDied()
{
    UOstraAISubsystem* AI = UOstraAISubsystem::Get();
    UOstraAICombatController* Combat = AI ? AI->GetCombatController() : nullptr;
    if (!Combat || !AIBoard)
    {
        return;
    }
    UOstraAIStub* Killer = AIBoard->Combat.RecentAttacker.Get();
    // A player this agent is friendly towards is not named as the killer; listeners then receive
    // null, just as when no attacker is known.
    if (Killer && Killer->IsPlayer() && IsFriendlyTowards(Killer))
    {
        Killer = nullptr;
    }
    Combat->OnCharacterDiedDelegate.Broadcast(this, Killer);
}

void UOstraAIStub::OnDeath()
{
    if (!AIBoard || AIBoard->bIsDead)
    {
        return;
    }
    // Set before any event or callback, so a second call arriving from one of them stops at the
    // test above.
    AIBoard->bIsDead = true;
    SendEvent(TAG_OstraAI_Event_Death);
    UOstraAISubsystem* AI = UOstraAISubsystem::Get();
    // The AI hears of the death before its listeners: the pre-death step names the board's last attacker as it is.
    if (UOstraAICombatController* Combat = AI ? AI->GetCombatController() : nullptr)
    {
        Combat->OnCharacterPreDeathDelegate.Broadcast(this, AIBoard->Combat.RecentAttacker.Get());
    }
    BroadcastDied();
    UOstraAICombatBlueprintFunctionLibrary::StopCombatBehaviors(this, true, false, true);
    if (AI)
    {
        // Comes after the death broadcasts and the end of combat behaviors, which still run with
        // the agent registered in the controllers.
        AI->UnregisterStubFromControllers(this);
    }
    // The dead sense nothing more.
    if (UAIPerceptionComponent* Perception = PerceptionRef.Get())
    {
        Perception->Deactivate();
    }
}

bool UOstraAIStub::IsInCombat() const { return AIBoard && AIBoard->Combat.bInCombat; }

// --- faction and attitude ---

void UOstraAIStub::SetFaction(const FGameplayTag& Faction)
{
    // Stored on the stub even without a factions controller, and GetFaction prefers this value
    // over the board's from then on.
    StoredFaction = Faction;
    UOstraAISubsystem* AI = UOstraAISubsystem::Get();
    if (UOstraAIFactionsController* Factions = AI ? AI->GetFactionsController() : nullptr)
    {
        Factions->SetFaction(GetStubId(), Faction, this);
    }
}

FGameplayTag UOstraAIStub::GetFaction() const
{
    // A faction set at run time wins, then the board's while the agent is initialized. After a
    // teardown with a pawn still present the definitions answer through GetFactionTag. An agent
    // that has not been initialized yet gets an empty tag.
    if (StoredFaction.IsValid())
    {
        return StoredFaction;
    }
    if (IsInitializedAndHasPawn() && AIBoard)
    {
        return AIBoard->Faction;
    }
    if ((StubState & StubStateDeinitialized) != 0 && HasPawn())
    {
        return GetFactionTag();
    }
    return {};
}

FGameplayTag UOstraAIStub::GetFactionTag() const
{
    const UOstraAIDef* Definition = GetAIDefinition();
    if (!Definition)
    {
        return {};
    }
    // The AI definition's faction wins when valid, then the row's, then the NPC definition's. A
    // player stops at the AI definition, valid or not.
    if (Definition->FactionTag.IsValid() || IsPlayer())
    {
        return Definition->FactionTag;
    }
    if (GetCommunityRow() && GetCommunityRow()->AIFaction.IsValid())
    {
        return GetCommunityRow()->AIFaction;
    }
    if (const UCommunityNPCDefinitionBase* NPCDefinition = NPCDefinitionOf(*this); NPCDefinition && NPCDefinition->AIFaction.IsValid())
    {
        return NPCDefinition->AIFaction;
    }
    return Definition->FactionTag;
}

EOstraAIAttitude UOstraAIStub::GetAttitudeTowards(const UOstraAIStub* Other) const
{
    UOstraAISubsystem* AI = UOstraAISubsystem::Get();
    return AI ? AI->GetAttitude(this, Other) : EOstraAIAttitude::Neutral;
}

EOstraAIAttitude UOstraAIStub::GetAttitudeTowardsPlayer() const
{
    UOstraAISubsystem* AI = UOstraAISubsystem::Get();
    return GetAttitudeTowards(AI ? AI->FindPlayerStub() : nullptr);
}

void UOstraAIStub::SetAttitudeTowards(UOstraAIStub* OtherStub, EOstraAIAttitude Attitude, bool bKeep)
{
    UOstraAISubsystem* AI = UOstraAISubsystem::Get();
    if (UOstraAIFactionsController* Factions = AI ? AI->GetFactionsController() : nullptr)
    {
        Factions->BP_SetAttitude(this, OtherStub, Attitude, bKeep);
    }
}

// --- targeting ---

bool UOstraAIStub::IsAlive() const
{
    // A stub that is not ready counts as not alive. Once ready, either the ability tag or the
    // board's flag is enough to make it dead; lacking both an ability component and a board it is
    // alive.
    if (!IsValid(this) || !IsReady())
    {
        return false;
    }
    const UAbilitySystemComponent* Abilities = GetAbilitySystemComponent();
    if (Abilities && Abilities->HasMatchingGameplayTag(FGameplayTag::RequestGameplayTag(FName("Character.State.Dead"), false)))
    {
        return false;
    }
    return !AIBoard || !AIBoard->bIsDead;
}

bool UOstraAIStub::IsTargetable() const
{
    if (!IsValid(this))
    {
        return false;
    }
    if (IsPlayer())
    {
        const UOstraAISubsystem* AI = UOstraAISubsystem::Get();
        if (AI && AI->IsCombatAgainstPlayerBlocked())
        {
            return false;
        }
    }
    if (!IsAlive() || IsInCinematicMode())
    {
        // A body still counts while nothing can tell it is one, and while it is drunk from.
        const UAbilitySystemComponent* Abilities = GetAbilitySystemComponent();
        // For a dead agent or one in cinematic mode the ability component decides: without an
        // active ability tagged DrinkBlood it is no target. With one active, or with no component
        // at all, the check goes on to the board tags below.
        if (Abilities)
        {
            const FGameplayTag DrinkBlood = FGameplayTag::RequestGameplayTag(FName("Abilities.DrinkBlood"), false);
            const auto& Specs = Abilities->GetActivatableAbilities();
            const bool bDrinking = DrinkBlood.IsValid() && std::any_of(Specs.begin(), Specs.end(), [&DrinkBlood](const FGameplayAbilitySpec& Spec) {
                                       const UGameplayAbility* Ability = Spec.GetPrimaryInstance();
                                       return Spec.IsActive() && Ability && Ability->AbilityTags.HasTag(DrinkBlood);
                                   });
            if (!bDrinking)
            {
                return false;
            }
        }
    }
    return !AIBoard || (!AIBoard->HasTag(TAG_OstraAI_Flag_FakeDeath) && !AIBoard->HasTag(TAG_OstraAI_CharacterState_Untargetable));
}

bool UOstraAIStub::CheckSavedPathToStub(UOstraAIStub* Other) { return AIBoard && AIBoard->Aggression.PathExistToStub(this, Other); }

// --- perception and focus ---

void UOstraAIStub::ResetPerception(bool bRequestUpdate)
{
    if (AIBoard)
    {
        for (const TWeakObjectPtr<UOstraAIStub>& Entry : AIBoard->Sensed)
        {
            if (UOstraAIBoard* SensedBoard = Entry.IsValid() ? Entry->GetAIBoard() : nullptr)
            {
                // Sensing is recorded on two boards, so clearing this agent's Sensed list requires
                // removing it from the observers of each agent in it. The change flag is raised
                // only where an entry was really removed.
                if (std::erase_if(SensedBoard->Observers, [this](const auto& Observer) { return Observer.Get() == this; }) > 0)
                {
                    SensedBoard->bObserversChanged = true;
                }
            }
        }
        // All three flags are raised so that the next Tick announces the emptied lists; the lists
        // themselves send nothing.
        AIBoard->bSensedChanged = AIBoard->bHostilesChanged = AIBoard->bObserversChanged = true;
        AIBoard->Hostiles.clear();
        AIBoard->Sensed.clear();
    }
    if (UAIPerceptionComponent* Perception = PerceptionRef.Get())
    {
        Perception->ForgetAll();
        if (bRequestUpdate)
        {
            Perception->RequestStimuliListenerUpdate();
        }
    }
}

void UOstraAIStub::SetPerceptionEnabled(bool bEnable)
{
    UAIPerceptionComponent* Perception = PerceptionRef.Get();
    // Equality here means that the requested state already holds. With bEnable false and
    // bPerceptionDisabled false the test is false == true, so the call goes on and disables.
    if (!AIBoard || !Perception || AIBoard->bPerceptionDisabled == !bEnable)
    {
        return;
    }
    AIBoard->bPerceptionDisabled = !bEnable;
    // What was sensed is forgotten in both directions of the switch, so no stale entry survives
    // it. A new listener update is requested only when enabling.
    ResetPerception(bEnable);
    Perception->SetSenseEnabled(UAISense_Sight::StaticClass(), bEnable);
}

void UOstraAIStub::OnTargetPerceptionUpdated(AActor* Actor, const FAIStimulus& Stimulus)
{
    UOstraAISubsystem* AI = UOstraAISubsystem::Get();
    // A failed stimulus is ignored rather than treated as a loss. An actor leaves the sensed list
    // through the forgotten callback below, so losing sight for a moment does not drop it.
    if (AI && Stimulus.WasSuccessfullySensed())
    {
        AI->ProcessPerception_SensingObject(GetAIController(), Actor, true);
    }
}

void UOstraAIStub::OnTargetPerceptionForgotten(AActor* Actor)
{
    if (UOstraAISubsystem* AI = UOstraAISubsystem::Get())
    {
        AI->ProcessPerception_SensingObject(GetAIController(), Actor, false);
    }
}

void UOstraAIStub::SetFocus(UOstraAIStub* Target)
{
    AAIController* Controller = GetAIController();
    if (!Controller)
    {
        return;
    }
    // A null target clears the focus at the same priority that the call below sets, leaving focus
    // of other priorities alone.
    if (!Target)
    {
        Controller->ClearFocus(EAIFocusPriority::Gameplay);
        return;
    }
    Controller->SetFocus(Target->GetPawn(), EAIFocusPriority::Gameplay);
}

int32 UOstraAIStub::GetNumObservers() const { return IsInitializedAndHasPawn() && AIBoard ? AIBoard->NumObservers() : 0; }

bool UOstraAIStub::IsAtRiskOfPunishment() const
{
    return IsInitializedAndHasPawn() && AIBoard && AIBoard->HasTag(TAG_OstraAI_CharacterStatus_AtRiskOfPunishment);
}

// --- movement and brain ---

bool UOstraAIStub::IsMoving() const
{
    const AAIController* Controller = IsInitializedAndHasPawn() ? GetAIController() : nullptr;
    const UPathFollowingComponent* Following = Controller ? Controller->GetPathFollowingComponent() : nullptr;
    return Following && Following->GetStatus() == EPathFollowingStatus::Moving;
}

void UOstraAIStub::StartBrain()
{
    const AAIController* Controller = GetAIController();
    if (UBrainComponent* Brain = Controller ? Controller->GetBrainComponent() : nullptr)
    {
        Brain->StartLogic();
    }
}

void UOstraAIStub::StopBrain()
{
    const AAIController* Controller = GetAIController();
    if (UBrainComponent* Brain = Controller ? Controller->GetBrainComponent() : nullptr)
    {
        Brain->StopLogic("OstraAI");
    }
}

// --- hooks ---

bool UOstraAIStub::HasReactionForSituation(const FGameplayTag& Situation) const
{
    UOstraAISubsystem* AI = UOstraAISubsystem::Get();
    const UOstraAIReactionsController* Reactions = AI ? AI->GetReactionsController() : nullptr;
    return Reactions && Reactions->HasReactionForSituation(this, Situation);
}

void UOstraAIStub::PlayVoiceSet(const FGameplayTag& VoiceSetTag, bool bLimitByConfig)
{
    PlayVoiceSetWithCallback(VoiceSetTag, TDelegate<void()>(), bLimitByConfig);
}

void UOstraAIStub::PlayVoiceSetWithCallback(const FGameplayTag& VoiceSetTag, TDelegate<void()> OnFinished, bool bLimitByConfig)
{
    UWorld* World = GetWorld();
    UOstraAISubsystem* AI = World ? World->GetSubsystem<UOstraAISubsystem>() : nullptr;
    // Without a world, subsystem or controller the request is dropped, and this method does not
    // run OnFinished then. A caller must not wait on the callback alone.
    if (UOstraAIReactionsController* Reactions = AI ? AI->GetReactionsController() : nullptr)
    {
        Reactions->RequestVoiceSet(this, VoiceSetTag, bLimitByConfig, std::move(OnFinished));
    }
}

void UOstraAIStub::InterruptReaction()
{
    // Only a reaction that the board reports as interruptible by a cutscene is stopped; others
    // keep running.
    if (IsReady() && AIBoard && AIBoard->IsReactionInteruptableByCutscene())
    {
        AIBoard->StopReaction();
    }
}

void UOstraAIStub::OnAbilityCommited(UGameplayAbility* Ability)
{
    if (Ability)
    {
        for (const FGameplayTag& Tag : Ability->AbilityTags)
        {
            // The first tag with this prefix is reported and the loop ends, so an ability carrying
            // several such tags still sends one event.
            if (QS::StartsWith(Tag.ToString(), "Abilities.", true))
            {
                FOstraAI_AbilityCommited_Payload Payload;
                Payload.Stub = this;
                Payload.AbilityTag = Tag;
                Payload.Ability = Ability;
                SendEvent(TAG_OstraAI_Event_AbilityCommited, FInstancedStruct::Make(Payload));
                break;
            }
        }
    }
    // Called for every commit, also when no tag matched and when Ability is null.
    HandleAbilityCommitted(Ability);
}

FOstraAIService* UOstraAIStub::FindService(const FGameplayTag& Tag) const
{
    // The const_cast lets a const method hand out a mutable service. The pointer leads into
    // Services, so it must not be kept past Deinitialize, which resets that storage.
    return OstraAIService::FindService(const_cast<FInstancedStruct&>(Services), Tag);
}

FOstraAIService* UOstraAIStub::GetCurrentAIService() const { return const_cast<FInstancedStruct&>(Services).GetMutablePtr<FOstraAIService>(); }

void UOstraAIStub::ReceiveEvent(const FOstraAIEvent& Event) { ReceiveEventAsAgent(Event); }

namespace
{
TTypeHookRecord<UClass, bool>& ReceiveEventRecord()
{
    // A function-local static is built on first use, so classes can be recorded during static
    // initialization in any order.
    static TTypeHookRecord<UClass, bool> Record;
    return Record;
}
} // namespace

void UOstraAIStub::RecordReceiveEvent(const UClass* Class, bool bKeepsOwn) { ReceiveEventRecord().Record(Class, bKeepsOwn); }

bool UOstraAIStub::KeepsOwnReceiveEvent(const UClass* Class)
{
    // The search climbs the superclass chain, so a derived class without its own record takes over
    // its nearest recorded ancestor's answer. With nothing recorded on the way up the answer is
    // false.
    return ReceiveEventRecord().FindNearest(Class, false, [](const UClass* C) { return C->GetSuperClass(); });
}

void UOstraAIStub::ReceiveEventWithActions(const FOstraAIEvent& Event)
{
    // The active actions hear of the event before the services do, so a service reacts to a state
    // that the actions have already had their turn to change.
    DispatchEventToActions(Event);
    EventRoutes.Dispatch(Services, Event);
}

void UOstraAIStub::DispatchEventToActions(const FOstraAIEvent& Event)
{
    std::vector<UOstraAIActionExecutionContext*> Nested;
    // An action may cause another event while this one is being handed out. The outermost call
    // sees false and uses the shared EventActions buffer; a nested call sees true and uses its own
    // local vector, so it cannot overwrite the list still being walked.
    const bool bNested = std::exchange(bEventActionsInUse, true);
    std::vector<UOstraAIActionExecutionContext*>& Actions = bNested ? Nested : EventActions;
    // Works on a copy, because handling an event can start or stop actions and so change
    // ActiveActions during the loop. Actions started meanwhile do not receive this event.
    Actions.assign(AIBoard->ActiveActions.begin(), AIBoard->ActiveActions.end());
    for (UOstraAIActionExecutionContext* Action : Actions)
    {
        if (Action)
        {
            Action->DispatchEvent(Event.EventTag);
        }
    }
    Actions.clear();
    // Restores what was found on entry: a nested call puts back true, so the buffer stays
    // reserved, and only the outermost call puts back false.
    bEventActionsInUse = bNested;
}

const UCommunityNPCDefinitionBase* UOstraAIStub::GetNPCDefinition() const { return GetNPCDefinitionFromActor<UCommunityNPCDefinitionBase>(GetPawn()); }
