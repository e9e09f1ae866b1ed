/*
 * Implements quest nodes that change how characters stand towards each other and the player, and
 * that switch AI tags, combat arenas, interactions, chatter, actor states and dialogues. Apart
 * from the chicken test, each node triggers its output first and then works within the same call,
 * so an error or a missing subsystem does not hold the output back. Targets are reached as stubs,
 * which exist without a spawned pawn too, as actors, or as both, with stubs handled first.
 * Attitudes and factions between stubs go through the AI subsystem's factions controller.
 */
#include "Abilities/AbilitySystemComponent.h"
#include "Actors/PawnState.h"
#include "Actors/StaticActorState.h"
#include "Abilities/GameplayEffect.h"
#include "Actors/ActorReference.h"
#include "ActorStub.h"
#include "Framework/Pawn.h"
#include "Framework/World.h"
#include "Object/ClassRegistration.h"
#include "OstraAIBoard.h"
#include "OstraAIControllers.h"
#include "ActorStubPS.h"
#include "OstraAIStub.h"
#include "OstraAISubsystem.h"
#include "OstraAITags.h"
#include "Cinematic/CinematicCharacter.h"
#include "Cinematic/CinematicSubsystem.h"
#include "GameSystem/WorldStateSystemInterface.h"
#include "Focusable/InteractableComponent.h"
#include "Quest/QuestNodeChooseChickenTest.h"
#include "Quest/QuestNodeEnableInteraction.h"
#include "Quest/QuestNodeEnableOneLinerInteraction.h"
#include "Quest/QuestNodeEnableRandomizedChatter.h"
#include "Quest/QuestNodePauseAllDialogues.h"
#include "Quest/QuestNodeModifyAITags.h"
#include "Quest/QuestNodeResetAttitudeTowards.h"
#include "Quest/QuestNodeResetFaction.h"
#include "Quest/QuestNodeResetFactionRelationships.h"
#include "CommunitySystemInterface.h"
#include "Core/StringUtils.h"
#include "Framework/GameplayStatics.h"
#include "NPCCombatComponent.h"
#include "PersistencyComponent.h"
#include "Population/PopulationAreaCommunityStubReference.h"
#include "Population/VantrelPopulationArea.h"
#include "PersistencySystemInterface.h"
#include "Quest/QuestNodeSetActorState.h"
#include "Quest/QuestNodeSetAttitudeTowards.h"
#include "Quest/QuestNodeSetAttitudeTowardsPlayer.h"
#include "Quest/QuestNodeSetCombatArena.h"
#include "Quest/QuestNodeSetFaction.h"
#include "Quest/QuestNodeSetFactionRelationship.h"
#include "QuestNodeServices.h"
#include "VantrelQuestSettings.h"

QS_IMPLEMENT_CLASS(UQuestNodeSetAttitudeTowards, "Quillstone", [](auto& C) {
    QS_PROPERTY(C, SideAReferences, EPropertyFlags::Instanced);
    QS_PROPERTY(C, SideBReferences, EPropertyFlags::Instanced);
    QS_PROPERTY(C, AttitudeToSet);
    QS_PROPERTY(C, bForceCombat);
    QS_PROPERTY(C, bPlayerCanEasilyEscape);
    QS_PROPERTY(C, bSkipWeaponDrawAnimationForSideANPCs);
    QS_PROPERTY(C, bSkipWeaponDrawAnimationForSideBNPCs);
})
QS_IMPLEMENT_CLASS(UQuestNodeSetAttitudeTowardsPlayer, "Quillstone", [](auto& C) {
    QS_PROPERTY(C, ActorRef);
    QS_PROPERTY(C, AttitudeToSet);
    QS_PROPERTY(C, bForceCombatWithPlayer);
    QS_PROPERTY(C, bPlayerCanEasilyEscape);
    QS_PROPERTY(C, bSkipWeaponDrawAnimation);
})
QS_IMPLEMENT_CLASS(UQuestNodeSetCombatArena, "Quillstone", [](auto& C) {
    QS_PROPERTY(C, CombatArenaCommunityTag);
    QS_PROPERTY(C, References, EPropertyFlags::Instanced);
})
QS_IMPLEMENT_CLASS(UQuestNodeResetAttitudeTowards, "Quillstone", [](auto& C) {
    QS_PROPERTY(C, SideAReferences, EPropertyFlags::Instanced);
    QS_PROPERTY(C, SideBReferences, EPropertyFlags::Instanced);
})
QS_IMPLEMENT_CLASS(UQuestNodeSetFaction, "Quillstone", [](auto& C) {
    QS_PROPERTY(C, References, EPropertyFlags::Instanced);
    QS_PROPERTY(C, Faction);
})
QS_IMPLEMENT_CLASS(UQuestNodeResetFaction, "Quillstone", [](auto& C) { QS_PROPERTY(C, References, EPropertyFlags::Instanced); })
QS_IMPLEMENT_CLASS(UQuestNodeSetFactionRelationship, "Quillstone", [](auto& C) {
    QS_PROPERTY(C, FactionA);
    QS_PROPERTY(C, FactionB);
    QS_PROPERTY(C, AttitudeToSet);
})
QS_IMPLEMENT_CLASS(UQuestNodeResetFactionRelationships, "Quillstone", [](auto& C) { QS_PROPERTY(C, Faction); })
QS_IMPLEMENT_CLASS(UQuestNodeModifyAITags, "Quillstone", [](auto& C) {
    QS_PROPERTY(C, Operation);
    QS_PROPERTY(C, Tags);
    QS_PROPERTY(C, References, EPropertyFlags::Instanced);
})
QS_IMPLEMENT_CLASS(UQuestNodeEnableInteraction, "Quillstone", [](auto& C) {
    QS_PROPERTY(C, ActorRef);
    QS_PROPERTY(C, bEnable);
})
QS_IMPLEMENT_CLASS(UQuestNodeEnableOneLinerInteraction, "Quillstone", [](auto& C) {
    QS_PROPERTY(C, ActorReference);
    QS_PROPERTY(C, bEnableOneLinerInteraction);
})
QS_IMPLEMENT_CLASS(UQuestNodeEnableRandomizedChatter, "Quillstone", [](auto& C) {
    QS_PROPERTY(C, ActorRef);
    QS_PROPERTY(C, bEnable);
})
QS_IMPLEMENT_CLASS(UQuestNodeSetActorState, "Quillstone", [](auto& C) {
    QS_PROPERTY(C, ActorRef);
    QS_PROPERTY(C, StateToApply, EPropertyFlags::Instanced);
})
QS_IMPLEMENT_CLASS(UQuestNodePauseAllDialogues, "Quillstone", [](auto& C) { QS_PROPERTY(C, bPause); })
QS_IMPLEMENT_CLASS(UQuestNodeChooseChickenTest, "Quillstone", [](auto& C) {
    QS_PROPERTY(C, Description);
    QS_PROPERTY(C, Options);
})
QS_IMPLEMENT_CLASS(UQuestNodeChooseChickenTest_Controller, "Quillstone", [](auto& C) { QS_PROPERTY(C, OutputToCall); })

namespace
{
const FName AttitudeOutPin("Out");

// The run context's world takes precedence; the node's own world is only the fallback.
UWorld* WorldOf(const UQuestNode& Node, const FQuestRunContext& Context) { return Context.World ? Context.World : QuestNodeWorld(Node); }

// Null without a world or AI subsystem, so callers must check the result before they use it.
UOstraAIFactionsController* FactionsOf(UWorld* World)
{
    UOstraAISubsystem* AI = World ? World->GetSubsystem<UOstraAISubsystem>() : nullptr;
    return AI ? AI->GetFactionsController() : nullptr;
}

// The AI stubs of the valid references, in reference order (also those not spawned).
std::vector<UOstraAIStub*> ResolveAIStubs(UWorld* World, const std::vector<UActorReferenceType*>& References)
{
    // Nothing removes duplicates: a stub named by two references is listed twice and is then
    // processed twice by the nodes that use the list.
    std::vector<UOstraAIStub*> Stubs;
    for (UActorReferenceType* Reference : References)
    {
        if (!Reference || !Reference->IsValid())
        {
            continue;
        }
        FActorReferenceResolveContext(World, FActorReference{Reference}).ResolveStubs([&Stubs](UActorStub* Stub) -> uint8 {
            // Stubs of other kinds are dropped, so the list can be shorter than the references
            // suggest, or empty.
            if (auto* Agent = Cast<UOstraAIStub>(Stub))
            {
                Stubs.push_back(Agent);
            }
            return 0;
        });
    }
    return Stubs;
}

// The stub's spawned non-player pawn skips its next weapon-draw animation.
void SkipNextWeaponDraw(UOstraAIStub& Stub)
{
    const auto* Settings = GetDefault<UVantrelQuestSettings>();
    const UGameplayEffect* Effect = Settings ? Settings->SkipNextWeaponDrawAnimEffectClass.GetDefaultObject() : nullptr;
    const auto* Pawn = Cast<APawn>(Stub.GetActor());
    // Without a spawned pawn nothing is applied and nothing is remembered for a later one. The
    // player is left out even when a reference names it.
    UAbilitySystemComponent* Abilities = Pawn && !Stub.IsPlayer() ? Stub.GetAbilitySystemComponent() : nullptr;
    if (Effect && Abilities)
    {
        Abilities->ApplyGameplayEffectToSelf(Effect, 0.0f, Abilities->MakeEffectContext());
    }
}
} // namespace

void UQuestNodeSetAttitudeTowards::Activate(FQuestRunContext& Context, FGraphInstance*, FQuestNodeActivation& Activation)
{
    Activation.TriggerOutputByName(AttitudeOutPin);
    if (AttitudeToSet == EOstraAIAttitude::NotSet)
    {
        ReportError(FText::FromString("Incorrect attitude set!"));
        return;
    }
    // The whole node stops here, so a Neutral attitude combined with forced combat leaves the
    // attitude unchanged as well.
    if (bForceCombat && AttitudeToSet != EOstraAIAttitude::Hostile)
    {
        ReportError(FText::FromString("Tried to force combat while not setting attitude to Hostile!"));
        return;
    }
    UWorld* World = WorldOf(*this, Context);
    // Both sides are resolved once up front, so the preparation and the pairing below work on the
    // same stubs.
    const std::vector<UOstraAIStub*> SideA = ResolveAIStubs(World, SideAReferences);
    const std::vector<UOstraAIStub*> SideB = ResolveAIStubs(World, SideBReferences);
    // Preparation runs per stub, outside the pairing loop, and before any enemy is added, so the
    // skip effect is in place when the fight starts. Inside the pairing loop, with two stubs in A
    // and three in B, each A stub would get the effect three times.
    for (const auto& [Side, bSkip] : {std::pair{&SideA, bSkipWeaponDrawAnimationForSideANPCs}, std::pair{&SideB, bSkipWeaponDrawAnimationForSideBNPCs}})
    {
        for (UOstraAIStub* Stub : *Side)
        {
            // The weapon-draw skip counts only together with forced combat; without it the two
            // skip flags have no effect.
            if (bForceCombat && bSkip)
            {
                SkipNextWeaponDraw(*Stub);
            }
            UOstraAIBoard* Board = Stub->GetAIBoard();
            // The flag is only ever raised here. A node with the option off leaves a value set
            // earlier as it is.
            if (bPlayerCanEasilyEscape && Board)
            {
                Board->Combat.bPlayerCanEasilyEscape = true;
            }
        }
    }
    UOstraAIFactionsController* Factions = FactionsOf(World);
    // Each stub of A is paired with each stub of B: two against three gives six attitude calls. An
    // empty side means no pairs at all. Without a factions controller the attitude is skipped, but
    // forced combat still goes ahead.
    for (UOstraAIStub* A : SideA)
    {
        for (UOstraAIStub* B : SideB)
        {
            if (Factions)
            {
                Factions->BP_SetAttitude(A, B, AttitudeToSet, true);
            }
            if (!bForceCombat)
            {
                continue;
            }
            // Each takes the other as its enemy and fights it now.
            for (const auto& [Self, Other] : {std::pair{A, B}, std::pair{B, A}})
            {
                if (UOstraAIBoard* Board = Self->GetAIBoard())
                {
                    Board->BP_AddHostile(Other);
                    Board->AddTag(TAG_OstraAI_Flag_ForceCombat);
                }
            }
        }
    }
}

// Applies the attitude in up to three places: the population area entry, the stubs, and the combat
// components of spawned actors. Stubs and actors are resolved separately, so a target without a
// pawn still gets its stub changed.
void UQuestNodeSetAttitudeTowardsPlayer::Activate(FQuestRunContext& Context, FGraphInstance*, FQuestNodeActivation& Activation)
{
    Activation.TriggerOutputByName(AttitudeOutPin);
    if (AttitudeToSet == ECharacterAttitude::None)
    {
        ReportError(FText::FromString("Incorrect attitude set!"));
        return;
    }
    // Aggressive is a state this node sets itself further down, when combat is forced on an actor.
    if (AttitudeToSet == ECharacterAttitude::Aggressive)
    {
        ReportError(FText::FromString("Aggressive attitude cannot be set directly!"));
        return;
    }
    UWorld* World = WorldOf(*this, Context);
    // A reference to a population area's entry also changes the entry itself, found by its row
    // name, besides the stubs and actors the reference resolves to.
    if (const auto* AreaEntry = Cast<UPopulationAreaCommunityStubReference>(ActorRef.ReferenceType))
    {
        if (auto* Area = Cast<AVantrelPopulationArea>(AreaEntry->ResolveArea()))
        {
            Area->SetEntryAttitude(AttitudeToSet, AreaEntry->RowName);
        }
    }
    // None and Aggressive were turned away above, so whatever is neither Friendly nor Hostile
    // becomes Neutral for the AI.
    const EOstraAIAttitude StubAttitude = AttitudeToSet == ECharacterAttitude::Friendly  ? EOstraAIAttitude::Friendly
                                          : AttitudeToSet == ECharacterAttitude::Hostile ? EOstraAIAttitude::Hostile
                                                                                         : EOstraAIAttitude::Neutral;
    const bool bHostile = AttitudeToSet == ECharacterAttitude::Hostile;
    // The subsystem is fetched directly rather than through FactionsOf because the player's stub
    // is needed from it as well.
    UOstraAISubsystem* AI = World ? World->GetSubsystem<UOstraAISubsystem>() : nullptr;
    UOstraAIFactionsController* Factions = AI ? AI->GetFactionsController() : nullptr;
    UOstraAIStub* PlayerStub = AI ? AI->FindPlayerStub() : nullptr;
    const FActorReferenceResolveContext Resolve(World, ActorRef);
    bool bFound = false;
    Resolve.ResolveStubs([&](UActorStub* Stub) -> uint8 {
        // Counts a stub of any kind, so a stub without AI is skipped below but still prevents the
        // error at the end.
        bFound = bFound || Stub;
        auto* Agent = Cast<UOstraAIStub>(Stub);
        if (!Agent)
        {
            return 0;
        }
        UOstraAIBoard* Board = Agent->GetAIBoard();
        if (bPlayerCanEasilyEscape && Board)
        {
            Board->Combat.bPlayerCanEasilyEscape = true;
        }
        // Unlike in UQuestNodeSetAttitudeTowards, the skip does not depend on combat being forced.
        if (bSkipWeaponDrawAnimation)
        {
            SkipNextWeaponDraw(*Agent);
        }
        if (Factions)
        {
            Factions->SetAttitudeTowardsPlayer(Agent, StubAttitude);
        }
        // Written for every attitude, so a later Friendly or Neutral takes back the flag that an
        // earlier Hostile raised.
        Agent->SetPawnState(EActorStubRecordFlag::HostileToPlayer, bHostile);
        // The player's own board records no enemies.
        if (bHostile && bForceCombatWithPlayer && Board && PlayerStub)
        {
            Board->BP_AddHostile(PlayerStub);
        }
        return 0;
    });
    // The stub pass used the player's stub; the actor pass needs the player's pawn, which can be
    // missing independently of it.
    APawn* Player = UGameplayStatics::GetPlayerPawn(World, 0);
    Resolve.ResolveActors([&](AActor* Actor) -> uint8 {
        if (!Actor)
        {
            return 0;
        }
        bFound = true;
        auto* Combat = Actor->FindComponentByClass<UNPCCombatComponent>();
        // The error concerns this actor alone. Changes already made to the area entry and the
        // stubs stay.
        if (!Combat)
        {
            ReportError(FText::FromString(QS::Printf("Failed to set attitude of %s", Actor->GetName().c_str())));
            return 0;
        }
        // The requested attitude is set first in any case, so a refusal to force combat below
        // still leaves it in place.
        Combat->SetAttitude(AttitudeToSet);
        if (!bForceCombatWithPlayer)
        {
            return 0;
        }
        // Only Friendly is refused. Neutral with forced combat ends up Aggressive on the actor,
        // while the stub pass above adds the player as an enemy for Hostile alone.
        if (AttitudeToSet == ECharacterAttitude::Friendly)
        {
            ReportError(FText::FromString("Tried to force combat while setting attitude to Friendly! Combat won't be forced. "));
        }
        else if (!Player)
        {
            ReportError(FText::FromString("Tried to force combat with player, but no player pawns were found. Combat won't be forced. "));
        }
        else
        {
            // The player's combat takes the NPC as an aggressor.
            Combat->AggresiveTowards = Player;
            // The target is assigned before the attitude changes, so it is already known when the
            // component turns aggressive.
            Combat->SetAttitude(ECharacterAttitude::Aggressive);
        }
        return 0;
    });
    if (!bFound)
    {
        ReportError(FText::FromString("No Actor nor Stub found!"));
    }
}

void UQuestNodeSetCombatArena::Activate(FQuestRunContext& Context, FGraphInstance*, FQuestNodeActivation& Activation)
{
    Activation.TriggerOutputByName(AttitudeOutPin);
    UWorld* World = WorldOf(*this, Context);
    const auto* Communities = World ? World->GetSubsystem<UCommunitySystemInterface>() : nullptr;
    UObject* Arena = Communities ? Communities->FindCommunityByTag(CombatArenaCommunityTag) : nullptr;
    // Without a community for the tag the boards keep the arena they had.
    if (!Arena)
    {
        return;
    }
    for (UOstraAIStub* Stub : ResolveAIStubs(World, References))
    {
        // A stub that is not ready is passed over and is not visited again later by this node.
        UOstraAIBoard* Board = Stub->IsReady() ? Stub->GetAIBoard() : nullptr;
        if (Board)
        {
            Board->Combat.CombatArena = Arena;
        }
    }
}

// Undoes attitudes pair by pair, over the same pairing as UQuestNodeSetAttitudeTowards. Only the
// factions controller is addressed; enemies and tags held on the AI boards are not touched here.
void UQuestNodeResetAttitudeTowards::Activate(FQuestRunContext& Context, FGraphInstance*, FQuestNodeActivation& Activation)
{
    Activation.TriggerOutputByName(AttitudeOutPin);
    UWorld* World = WorldOf(*this, Context);
    UOstraAIFactionsController* Factions = FactionsOf(World);
    if (!Factions)
    {
        return;
    }
    // Resolved once outside the loop, since each stub of A goes through the whole of side B.
    const std::vector<UOstraAIStub*> SideB = ResolveAIStubs(World, SideBReferences);
    for (UOstraAIStub* A : ResolveAIStubs(World, SideAReferences))
    {
        for (UOstraAIStub* B : SideB)
        {
            Factions->ResetAttitude(A->GetStubId(), B->GetStubId(), A, B);
        }
    }
}

void UQuestNodeSetFaction::Activate(FQuestRunContext& Context, FGraphInstance*, FQuestNodeActivation& Activation)
{
    Activation.TriggerOutputByName(AttitudeOutPin);
    // An empty faction cannot be used to clear an earlier one; UQuestNodeResetFaction does that.
    if (!Faction.IsValid())
    {
        ReportError(FText::FromString("Incorrect faction to set!"));
        return;
    }
    UWorld* World = WorldOf(*this, Context);
    if (UOstraAIFactionsController* Factions = FactionsOf(World))
    {
        for (UOstraAIStub* Stub : ResolveAIStubs(World, References))
        {
            Factions->SetFaction(Stub->GetStubId(), Faction, Stub);
        }
    }
}

void UQuestNodeResetFaction::Activate(FQuestRunContext& Context, FGraphInstance*, FQuestNodeActivation& Activation)
{
    Activation.TriggerOutputByName(AttitudeOutPin);
    UWorld* World = WorldOf(*this, Context);
    // The reset uses the same SetFaction call as UQuestNodeSetFaction, with each stub's own tag in
    // place of one tag for all of them.
    if (UOstraAIFactionsController* Factions = FactionsOf(World))
    {
        for (UOstraAIStub* Stub : ResolveAIStubs(World, References))
        {
            // The faction its definitions give it.
            Factions->SetFaction(Stub->GetStubId(), Stub->GetFactionTag(), Stub);
        }
    }
}

void UQuestNodeSetFactionRelationship::Activate(FQuestRunContext& Context, FGraphInstance*, FQuestNodeActivation& Activation)
{
    Activation.TriggerOutputByName(AttitudeOutPin);
    if (AttitudeToSet == EOstraAIAttitude::NotSet)
    {
        ReportError(FText::FromString("Incorrect attitude set!"));
        return;
    }
    // Works on the two factions as a whole, so no reference is resolved and no stub is touched
    // directly.
    if (UOstraAIFactionsController* Factions = FactionsOf(WorldOf(*this, Context)))
    {
        Factions->SetAttitudeBetweenFactions(FactionA, FactionB, AttitudeToSet);
    }
}

void UQuestNodeResetFactionRelationships::Activate(FQuestRunContext& Context, FGraphInstance*, FQuestNodeActivation& Activation)
{
    Activation.TriggerOutputByName(AttitudeOutPin);
    // Takes a single faction, so it is not limited to one pair the way
    // UQuestNodeSetFactionRelationship is.
    if (UOstraAIFactionsController* Factions = FactionsOf(WorldOf(*this, Context)))
    {
        Factions->ClearFactionAttitudeOverrides(Faction);
    }
}

void UQuestNodeModifyAITags::Activate(FQuestRunContext& Context, FGraphInstance*, FQuestNodeActivation& Activation)
{
    Activation.TriggerOutputByName(AttitudeOutPin);
    for (UOstraAIStub* Stub : ResolveAIStubs(WorldOf(*this, Context), References))
    {
        UOstraAIBoard* Board = Stub->GetAIBoard();
        if (!Board)
        {
            continue;
        }
        // Every operation other than Add removes the tags, so a new enum value would need its own
        // branch here.
        if (Operation == EModifyAITagsOperation::Add)
        {
            Board->AddTags(Tags);
        }
        else
        {
            Board->RemoveTags(Tags);
        }
    }
    // The player's agent reads the tags of the others afresh at its next update, until the AI keeps a refresh mark.
}

// Works on actors only, so a target that exists just as a stub leads to the error at the end.
void UQuestNodeEnableInteraction::Activate(FQuestRunContext& Context, FGraphInstance*, FQuestNodeActivation& Activation)
{
    Activation.TriggerOutputByName(AttitudeOutPin);
    bool bFound = false;
    FActorReferenceResolveContext(WorldOf(*this, Context), ActorRef).ResolveActors([this, &bFound](AActor* Actor) -> uint8 {
        // An actor without an interactable component counts as found. The error therefore means
        // that the reference gave no actor, not that nothing was switched.
        bFound = bFound || Actor;
        if (auto* Interactable = Actor ? Actor->FindComponentByClass<UInteractableComponent>() : nullptr)
        {
            Interactable->SetState(bEnable ? EInteractableState::Interactable : EInteractableState::Disabled, false);
        }
        return 0;
    });
    if (!bFound)
    {
        ReportError(FText::FromString("No Actor found!"));
    }
}

void UQuestNodeEnableOneLinerInteraction::Activate(FQuestRunContext& Context, FGraphInstance*, FQuestNodeActivation& Activation)
{
    Activation.TriggerOutputByName(AttitudeOutPin);
    // The service is looked up through the node, while the stubs below are resolved in the world
    // chosen by WorldOf.
    UWorldStateSystemInterface* WorldState = QuestNodeGameService<UWorldStateSystemInterface>(*this);
    if (!WorldState)
    {
        return;
    }
    FActorReferenceResolveContext(WorldOf(*this, Context), ActorReference).ResolveStubs([this, WorldState](UActorStub* Stub) -> uint8 {
        if (Stub)
        {
            // The setting is keyed by stub id, so no spawned pawn is needed. Switching off passes
            // false on as the override rather than removing it.
            WorldState->SetOneLinerOverride(Stub->GetStubId(), bEnableOneLinerInteraction);
        }
        return 0;
    });
}

void UQuestNodeEnableRandomizedChatter::Activate(FQuestRunContext& Context, FGraphInstance*, FQuestNodeActivation& Activation)
{
    Activation.TriggerOutputByName(AttitudeOutPin);
    const FActorReferenceResolveContext Resolve(WorldOf(*this, Context), ActorRef);
    // A stub keeps the switch in its record, so that every pawn it gets later chatters or keeps quiet too.
    bool bFound = false;
    Resolve.ResolveStubs([this, &bFound](UActorStub* Stub) -> uint8 {
        bFound = bFound || Stub;
        if (Stub)
        {
            // The flag is written before the notification, so whoever reacts to the change reads
            // the new value.
            Stub->SetPersistentRecordFlag(EActorStubRecordFlag::RandomizedChatter, bEnable);
            Stub->NotifyRecordFlagChanged(EActorStubRecordFlag::RandomizedChatter);
        }
        return 0;
    });
    // The second pass reaches characters that are present now, including those without a stub.
    Resolve.ResolveActors([this, &bFound](AActor* Actor) -> uint8 {
        bFound = bFound || Actor;
        // Other actors have no such switch here; they count as found but stay unchanged.
        if (auto* Character = Cast<ACinematicCharacter>(Actor))
        {
            Character->SetRandomizedChatterEnabled(bEnable);
        }
        return 0;
    });
    if (!bFound)
    {
        ReportError(FText::FromString("No Actor nor Stub found!"));
    }
}

// Applies each configured state according to its kind: pawn states go to stubs and pawns, static
// states to the persistent record and the actor. A spawned pawn with a stub gets its pawn state in
// both passes, once for the stub and once for the pawn.
void UQuestNodeSetActorState::Activate(FQuestRunContext& Context, FGraphInstance*, FQuestNodeActivation& Activation)
{
    Activation.TriggerOutputByName(AttitudeOutPin);
    UWorld* World = WorldOf(*this, Context);
    const FActorReferenceResolveContext Resolve(World, ActorRef);
    bool bFound = false;
    Resolve.ResolveStubs([this, &bFound](UActorStub* Stub) -> uint8 {
        bFound = bFound || Stub;
        for (UActorState* State : StateToApply)
        {
            // Static states are left for the actor pass, because they need the persistency system
            // and not a stub.
            if (auto* PawnState = Cast<UPawnState>(State); PawnState && Stub)
            {
                PawnState->ApplyToStub(Stub);
            }
        }
        return 0;
    });
    UPersistencySystemInterface* Persistency = World ? World->GetSubsystem<UPersistencySystemInterface>() : nullptr;
    Resolve.ResolveActors([this, &bFound, Persistency](AActor* Actor) -> uint8 {
        if (!Actor)
        {
            return 0;
        }
        bFound = true;
        for (UActorState* State : StateToApply)
        {
            if (auto* PawnState = Cast<UPawnState>(State))
            {
                // The pawn check is nested on purpose of order: a pawn state on an actor that is
                // no pawn ends here and does not go on to the static branch.
                if (auto* Pawn = Cast<APawn>(Actor))
                {
                    PawnState->ApplyToPawn(Pawn);
                }
            }
            else if (auto* StaticState = Cast<UStaticActorState>(State); StaticState && Persistency)
            {
                auto* Component = Actor->FindComponentByClass<UPersistencyComponent>();
                // An id of 0 stands for no persistent id, as does a missing component. The state
                // then changes only the live actor and no record is written.
                if (const int32 Id = Component ? Component->GetPersistentId() : 0; Id != 0)
                {
                    StaticState->ApplyToRecord(Persistency, uint32(Id));
                }
                // Runs with or without a record, so the actor shows the new state immediately.
                StaticState->ApplyToActor(Persistency, Actor);
            }
        }
        return 0;
    });
    if (!bFound)
    {
        ReportError(FText::FromString("Neither Actor nor Stub found!"));
    }
}

void UQuestNodePauseAllDialogues::Activate(FQuestRunContext& Context, FGraphInstance*, FQuestNodeActivation& Activation)
{
    Activation.TriggerOutputByName(AttitudeOutPin);
    UWorld* World = WorldOf(*this, Context);
    auto* Cinematics = World ? World->GetSubsystem<UCinematicSubsystem>() : nullptr;
    // Without a cinematic subsystem there is nothing to pause or resume, and the node ends
    // quietly.
    if (!Cinematics)
    {
        return;
    }
    if (bPause)
    {
        Cinematics->PauseDialogues();
    }
    else
    {
        Cinematics->ResumeDialogues();
    }
}

// Only the input pin is added here; the output is later picked by index, from the controller's
// choice.
UQuestNodeChooseChickenTest::UQuestNodeChooseChickenTest() { AddInputPin(FName("In")); }

UClass* UQuestNodeChooseChickenTest::GetControllerClass() const { return UQuestNodeChooseChickenTest_Controller::StaticClass(); }

// Activation ends without an output. The way out is chosen in OnWakeUp, once the controller holds
// a choice.
void UQuestNodeChooseChickenTest::Activate(FQuestRunContext&, FGraphInstance*, FQuestNodeActivation& Activation) { Activation.SetResult(FinishWithoutOutput); }

void UQuestNodeChooseChickenTest::OnWakeUp(FQuestRunContext&, FGraphInstance*, FQuestNodeActivation& Activation)
{
    const auto* Controller = Cast<UQuestNodeChooseChickenTest_Controller>(FindWaitController(this));
    // A negative OutputToCall means that nothing has been chosen, and the wake-up then leaves the
    // activation alone. 0 is a valid choice: with OutputToCall at 0 the result is output 0, hence
    // the comparison with >= rather than >.
    if (Controller && Controller->OutputToCall >= 0)
    {
        Activation.SetResult(Controller->OutputToCall);
    }
}
