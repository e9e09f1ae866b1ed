/*
 * Runs the escort group of a transport: keeps its members in formation slots and decides when the
 * transport drives, waits or fights. UpdateTransportState is the recurring step; it reassigns
 * slots, compares who is inside the areas with the stored presence, sends events, then pauses or
 * resumes the transport according to FormationState. Combat starts and stops through area checks,
 * deaths and the listeners registered when a pawn spawns, and shares FormationState and the two
 * bInCombatWith flags with that step. SyncPersistentState mirrors positions and member states into
 * a record, from which a loaded group and its respawned pawns are restored.
 */
#include "AI/Transport/QuillstoneFormationGroup.h"
#include "AI/Transport/QuillstoneTransportActor.h"
#include "AI/Transport/QuillstoneTransportDefinition.h"
#include "AI/Transport/QuillstoneTransportGroupPS.h"
#include "AI/Transport/QuillstoneTransportSubsystem.h"
#include "Abilities/AbilitySystemComponent.h"
#include "Characters/QuillstoneCharacterBase.h"
#include "Cinematic/CinematicSubsystem.h"
#include "Components/CombatComponentBase.h"
#include "Court/CourtSubsystem.h"
#include "Framework/GameInstance.h"
#include "Framework/Pawn.h"
#include "Framework/PlayerController.h"
#include "Framework/SceneComponent.h"
#include "Framework/World.h"
#include "Framework/WorldContextSubsystem.h"
#include "Navigation/NavigationSystem.h"
#include "Object/ClassRegistration.h"
#include "Object/InstancedStruct.h"
#include "Characters/HumanoidNPCBase.h"
#include "OstraAIBoard.h"
#include "OstraAICombatBlueprintFunctionLibrary.h"
#include "OstraAIControllers.h"
#include "OstraAIEvent.h"
#include "OstraAIPayloads.h"
#include "OstraAIStub.h"
#include "OstraAISubsystem.h"
#include "OstraAITags.h"
#include "OstraFormationDefinition.h"
#include "OstraFormationGroupDefinition.h"
#include "OstraFormationGroup_PawnData.h"
#include "PersistencyComponent.h"
#include "PersistencySystemInterface.h"

#include <algorithm>
#include <cmath>

// How far a member may be from its slot before UpdateSlotAssignmentOfType lets it trade places: at
// the default, 600 units off is too far and 400 is not.
TAutoConsoleVariable<float> CVarFormationChangePositionDistance("ov.ai.OstraFormation.ChangePositionDistance", 500.0f, FConsoleVariableRange{0.0, 10000000.0}, "");

QS_IMPLEMENT_STRUCT(FQuillstoneTransportMemberPS, "Quillstone")
QS_IMPLEMENT_STRUCT(FQuillstoneTransportGroupPS, "Quillstone")

QS_IMPLEMENT_CLASS(UQuillstoneFormationGroup, "Quillstone", [](auto& C) {
    QS_PROPERTY(C, TransportDefinition);
    QS_PROPERTY(C, bHoldState);
    // The death and cinematic-end handlers take arguments, which registered functions do not: they are bound by
    // their method.
    C.template Function<&UQuillstoneFormationGroup::OnCinematicStarted>("OnCinematicStarted");
})

QS_IMPLEMENT_CLASS(UQuillstoneTransportDefinition, "Quillstone", [](auto& C) {
    QS_PROPERTY(C, TransportAIFaction);
    QS_PROPERTY(C, GroupDefinition);
    QS_PROPERTY(C, TransportDefinition);
    QS_PROPERTY(C, ReactionConfig);
    // Chooses between the single area sizes and the arrays holding one size per alert stage;
    // GetAreaSize reads it.
    QS_PROPERTY(C, bBasedOnAlertLevel);
    QS_PROPERTY(C, TransportGuardAreaSize);
    QS_PROPERTY(C, TransportAggressionAreaSize);
    QS_PROPERTY(C, TransportCombatArea);
    QS_PROPERTY(C, TransportGuardAreaSizePerAlertLevel);
    QS_PROPERTY(C, TransportAggressionAreaSizePerAlertLevel);
    QS_PROPERTY(C, TransportCombatAreaPerAlertLevel);
    QS_PROPERTY(C, bRemovePawnsOnDefeat);
    QS_PROPERTY(C, bResetTransportAfterDefeat);
    QS_PROPERTY(C, ResetAfterTime);
    QS_PROPERTY(C, TransportActiveCombatAreaSize);
})

namespace
{
// Within this distance (each axis) a saved member location must find the navigation mesh to be used.
constexpr double MemberRestoreProjectionExtent = 200.0;
// A restored pawn stands this fraction of its bounds' half height above the projected point.
constexpr double MemberRestoreLift = 0.6;
// While a dialogue plays the despawn waits, retried this often (seconds).
constexpr float DespawnDuringDialogueRetry = 1.0f;
// A cinematic that lasts longer hides the members (seconds).
constexpr float CinematicHideDelay = 2.5f;

// An angle, brought into [0, 360), is not 0.
bool IsTurned(double Degrees)
{
    // fmod keeps the sign of its first argument, hence the correction below: -90 becomes 270,
    // while 720 and -360 both give 0 and count as not turned.
    double Wrapped = std::fmod(Degrees, 360.0);
    if (Wrapped < 0.0)
    {
        Wrapped += 360.0;
    }
    return Wrapped != 0.0;
}

UCombatComponentBase* FindCombat(const APawn* Pawn) { return Pawn ? Pawn->FindComponentByClass<UCombatComponentBase>() : nullptr; }
} // namespace

// --- lookups ---------------------------------------------------------------------------------------------------------

AQuillstoneTransportActor* UQuillstoneFormationGroup::GetTransportActor() const
{
    // The transport is found as the nearest enclosing object of its class. A group created outside
    // a transport gets null, which callers have to expect.
    for (UObject* Outer = GetOuter(); Outer; Outer = Outer->GetOuter())
    {
        if (auto* Transport = Cast<AQuillstoneTransportActor>(Outer))
        {
            return Transport;
        }
    }
    return nullptr;
}

const UQuillstoneTransportDefinition* UQuillstoneFormationGroup::GetTransportDefinition() const
{
    // Null when the group runs on another kind of definition; the area sizes are then 0.
    return Cast<UQuillstoneTransportDefinition>(FormationDefinition);
}

UOstraAISubsystem* UQuillstoneFormationGroup::GetAI() const
{
    const UWorld* World = GetWorld();
    return World ? World->GetSubsystem<UOstraAISubsystem>() : nullptr;
}

APawn* UQuillstoneFormationGroup::GetPlayerPawn() const
{
    const UWorld* World = GetWorld();
    const APlayerController* Controller = World ? World->GetFirstPlayerController() : nullptr;
    return Controller ? Controller->GetPawn() : nullptr;
}

FVector UQuillstoneFormationGroup::GetFormationMemberLocation(const UOstraFormationGroup_PawnData& PawnData)
{
    // Without a pawn or a root component the result is the zero vector, which cannot be told from
    // a member standing at the origin, so check for a pawn before measuring distances.
    const USceneComponent* Root = PawnData.PawnPtr ? PawnData.PawnPtr->GetRootComponent() : nullptr;
    return Root ? Root->GetComponentLocation() : FVector();
}

// Type 0 is a member from GroupDefinition and counts regardless of its flag; type 1, from
// TransportDefinition, counts when bHostile is set. The members that count are sent into fights
// and decide whether the guard is defeated.
bool UQuillstoneFormationGroup::CountsAsHostile(const UOstraFormationGroup_PawnData& PawnData) { return PawnData.Type == 0 || PawnData.bHostile; }

bool UQuillstoneFormationGroup::IsSpawnRequested(const UOstraFormationGroup_PawnData& PawnData)
{
    return PawnData.bSpawnRequested || PawnData.bWantsPawn;
}

int32 UQuillstoneFormationGroup::GetAlertLevel() const
{
    const UCourtSubsystem* Court = GetSubsystem<UCourtSubsystem>(this);
    // -1 stands for no court subsystem and matches no stage in GetAreaSize.
    return Court ? int32(Court->GetAlertStage()) : -1;
}

float UQuillstoneFormationGroup::GetActiveCombatAreaSize() const
{
    const UQuillstoneTransportDefinition* Definition = GetTransportDefinition();
    return Definition ? Definition->TransportActiveCombatAreaSize : -1.0f;
}

bool UQuillstoneFormationGroup::ShouldResetAfterDefeat() const
{
    const UQuillstoneTransportDefinition* Definition = GetTransportDefinition();
    return Definition && Definition->bResetTransportAfterDefeat;
}

// ShouldResetAfterDefeat has to come first: it is true only with a definition, which makes the
// dereference after it valid.
bool UQuillstoneFormationGroup::ShouldResetAfterDelay() const { return ShouldResetAfterDefeat() && GetTransportDefinition()->ResetAfterTime != 0; }

bool UQuillstoneFormationGroup::AreAllMembersDefeated() const
{
    // all_of is true for an empty list, so the first test keeps a group without records from
    // counting as defeated. Null records are passed over.
    return !FormationPawnsData.empty() &&
           std::all_of(FormationPawnsData.begin(), FormationPawnsData.end(), [](const auto* Data) { return !Data || Data->IsDeadOrDisabled(); });
}

bool UQuillstoneFormationGroup::HasLiveSpawnedMember() const
{
    return std::any_of(FormationPawnsData.begin(), FormationPawnsData.end(),
                       [](const auto* Data) { return Data && Data->PawnPtr && Data->PawnState != EOstraFormationPawnState::Dead; });
}

bool UQuillstoneFormationGroup::IsPawnBusy(const APawn* Pawn) const
{
    const UOstraAIStub* Stub = UOstraAISubsystem::GetAIStubFromActor(Pawn);
    // A pawn without an agent, or with one that is not ready yet, counts as not busy.
    const UOstraAIBoard* Board = Stub && Stub->IsReady() ? Stub->GetAIBoard() : nullptr;
    return Board && Board->HasActiveReaction();
}

bool UQuillstoneFormationGroup::ShouldSpawn() const
{
    const AQuillstoneTransportActor* Transport = GetTransportActor();
    // A defeated transport blocks spawning before the base class is asked; without a transport the
    // base class decides alone.
    return !(Transport && Transport->IsDefeated()) && Super::ShouldSpawn();
}

// --- members and slots -----------------------------------------------------------------------------------------------

void UQuillstoneFormationGroup::SetFormationDefinition(UOstraFormationDataDefinition* Definition)
{
    Super::SetFormationDefinition(Definition);
    const UQuillstoneTransportDefinition* Transport = Cast<UQuillstoneTransportDefinition>(Definition);
    if (!Transport)
    {
        return;
    }
    // Record Index takes member definition Pawn as slot PositionIndex of its Type; a record of an earlier
    // definition is reused.
    const auto Initialise = [this](size_t Index, int32 PositionIndex, const FOstraFormationPawnDefinition& Pawn, int32 Type) {
        if (FormationPawnsData.size() <= Index)
        {
            FormationPawnsData.resize(Index + 1, nullptr);
        }
        UOstraFormationGroup_PawnData*& Data = FormationPawnsData[Index];
        if (!Data)
        {
            Data = NewObject<UOstraFormationGroup_PawnData>(this);
        }
        Data->PositionIndex = PositionIndex;
        Data->Type = Type;
        Data->PawnSpawnData = Pawn;
        Data->bHasSteering = Pawn.Sterring.X != 0.0 || Pawn.Sterring.Y != 0.0;
        // The override matters for type 1 alone, since CountsAsHostile accepts type 0 whatever
        // bHostile says.
        if (Type != 0 && Pawn.OverrideIsEnemy != EHostileOverride::Default)
        {
            Data->bHostilityOverridden = true;
            Data->bHostile = Pawn.OverrideIsEnemy == EHostileOverride::Hostile;
        }
        if (Pawn.MovementProfile)
        {
            Data->MovementProfile = Pawn.MovementProfile;
        }
        // The overall index keeps names apart when two members share a class: the same asset name
        // then follows [0] and [1].
        Data->RowName = FName("[" + std::to_string(Index) + "]" + Pawn.NPCDefinitionClass.ToSoftObjectPath().GetAssetName());
    };
    // Guards fill the first records and transport members follow. With 4 guards and 2 members, the
    // members are records 4 and 5, yet their PositionIndex starts again at 0, because slots are
    // counted per type. Saved members are matched by record index, so this order has to stay as it
    // is.
    size_t Guards = 0;
    if (Transport->GroupDefinition)
    {
        GroupDefinition = Transport->GroupDefinition;
        Guards = GroupDefinition->Pawns.size();
        for (size_t Index = 0; Index < Guards; ++Index)
        {
            Initialise(Index, int32(Index), GroupDefinition->Pawns[Index], 0);
        }
    }
    size_t Members = 0;
    if (Transport->TransportDefinition)
    {
        TransportDefinition = Transport->TransportDefinition;
        Members = TransportDefinition->Pawns.size();
        for (size_t Index = 0; Index < Members; ++Index)
        {
            Initialise(Guards + Index, int32(Index), TransportDefinition->Pawns[Index], 1);
        }
    }
    // Records left from a larger definition are cut off at the end: 8 records before and 4 + 2
    // members now drop the last two.
    if (FormationPawnsData.size() > Guards + Members)
    {
        FormationPawnsData.resize(Guards + Members);
    }
    // One entry per record, because SyncPersistentState uses the same index for both lists.
    LastPawnPosition.assign(FormationPawnsData.size(), FVector());
}

void UQuillstoneFormationGroup::RegisterSlots(const UOstraFormationDefinition& Formation, FColumnSlots& Columns)
{
    Super::RegisterSlots(Formation, Columns);
    // Type 1 here has to match the type SetFormationDefinition gives to members of
    // TransportDefinition.
    RegisterSlotsOfType(Formation.TransportSlots, 1, Columns);
}

void UQuillstoneFormationGroup::UpdateSlotAssignment()
{
    // The types are handled apart because their PositionIndex ranges overlap: slot 0 exists for
    // both, and a guard must not trade with a transport member.
    UpdateSlotAssignmentOfType(0);
    UpdateSlotAssignmentOfType(1);
}

// Lets members that are too far from their slot trade places. Candidates are gathered with their
// slots and locations, those beyond the limit are sorted by distance to the group, and each in
// turn picks a slot and swaps with its occupant. Swapping in pairs keeps one owner for each
// PositionIndex.
void UQuillstoneFormationGroup::UpdateSlotAssignmentOfType(int32 Type)
{
    std::vector<UOstraFormationGroup_PawnData*> Candidates;
    // Both maps are keyed by PositionIndex and walked in ascending order, so of two equally good
    // slots the lower number is taken.
    std::map<int32, UOstraFormationGroup_PawnData*> SlotMembers;
    std::map<int32, FVector> SlotLocations;
    FVector Sum;
    for (UOstraFormationGroup_PawnData* Data : FormationPawnsData)
    {
        if (Data && Data->Type == Type && !Data->IsDeadOrDisabled() && Data->PawnPtr && Data->PawnSpawnData.bAllowChangePositionInFormation)
        {
            Candidates.push_back(Data);
            SlotMembers[Data->PositionIndex] = Data;
            SlotLocations[Data->PositionIndex] = GetSlotPosition(*Data);
            Sum += GetFormationMemberLocation(*Data);
        }
    }
    if (Candidates.empty())
    {
        return;
    }
    const double Limit = double(CVarFormationChangePositionDistance.GetValueOnGameThread());
    std::vector<UOstraFormationGroup_PawnData*> Moving;
    for (UOstraFormationGroup_PawnData* Data : Candidates)
    {
        const double Distance = FVector::Dist(SlotLocations[Data->PositionIndex], GetFormationMemberLocation(*Data));
        // A member already on its way is left alone; otherwise the next update could trade its new
        // slot away before it gets there. A pawn with an active reaction waits too.
        if (Distance > Limit && !Data->IsChangingPosition() && !IsPawnBusy(Data->PawnPtr))
        {
            Moving.push_back(Data);
        }
        else if (Distance <= Limit && Data->IsChangingPosition())
        {
            // Close enough to its slot again, the member stops changing position and can take part
            // in trades once more.
            Data->StartChangingPosition(false);
        }
    }
    // If no candidate is near its slot, the choice is turned round: distances run from the
    // members' common centre and the farthest slot wins, not the nearest. With slots 300 and 900
    // units away, a lone straggler takes the one at 300, while a group that is off as a whole
    // takes the one at 900.
    const bool bAllOff = Moving.size() == Candidates.size();
    // The early return above ensures that there is at least one candidate to divide by.
    const FVector Centroid = Sum / double(Candidates.size());
    // Members closest to the group's position choose first, while more slots are still open.
    std::sort(Moving.begin(), Moving.end(), [this](const auto* A, const auto* B) {
        return FVector::DistSquared(GetFormationMemberLocation(*A), Position) < FVector::DistSquared(GetFormationMemberLocation(*B), Position);
    });
    // The list grows while it is walked: an occupant that gives its slot away looks for one in turn.
    for (size_t Index = 0; Index < Moving.size(); ++Index)
    {
        UOstraFormationGroup_PawnData* Member = Moving[Index];
        const FVector From = bAllOff ? Centroid : GetFormationMemberLocation(*Member);
        int32 Chosen = -1;
        float ChosenDistance = 0.0f;
        for (const auto& [Slot, Occupant] : SlotMembers)
        {
            // Both sides of a swap are marked as changing, so a member that has already swapped in
            // this loop cannot be pushed out again by a later one.
            if (Occupant->IsChangingPosition())
            {
                continue;
            }
            const float Distance = float(FVector::Dist(From, SlotLocations[Slot]));
            // The first slot considered must be more than 0 away; after that the comparison
            // depends on bAllOff.
            const bool bBetter = Chosen < 0 ? Distance > 0.0f : (bAllOff ? Distance > ChosenDistance : Distance < ChosenDistance);
            if (bBetter)
            {
                Chosen = Slot;
                ChosenDistance = Distance;
            }
        }
        const int32 Own = Member->PositionIndex;
        // Often a member's own slot is the best choice; it then keeps its index and simply walks
        // back.
        if (Chosen < 0 || Chosen == Own)
        {
            continue;
        }
        UOstraFormationGroup_PawnData* Occupant = SlotMembers[Chosen];
        // The search keeps a member from being queued twice. Occupants come from the candidates,
        // so the growing list cannot get longer than their number and the loop ends.
        if (std::find(Moving.begin(), Moving.end(), Occupant) == Moving.end())
        {
            Moving.push_back(Occupant);
        }
        // Indices and map change together, so that later turns see the new owners: a member of
        // slot 2 that takes slot 5 leaves slot 2 to the former occupant of 5.
        Member->PositionIndex = Chosen;
        Occupant->PositionIndex = Own;
        Member->StartChangingPosition(true);
        Occupant->StartChangingPosition(true);
        SlotMembers[Chosen] = Member;
        SlotMembers[Own] = Occupant;
    }
}

// --- spawning --------------------------------------------------------------------------------------------------------

void UQuillstoneFormationGroup::OnPawnSpawned(UOstraFormationGroup_PawnData* PawnData)
{
    Super::OnPawnSpawned(PawnData);
    if (!PawnData)
    {
        return;
    }
    // Set by LoadPersistentState; without it a new pawn stays where the formation spawned it.
    if (bRestoringMembers)
    {
        RestoreMember(*PawnData);
    }
    UOstraAIStub* Stub = UOstraAISubsystem::GetAIStubFromActor(PawnData->PawnPtr);
    if (GetAI() && Stub)
    {
        RegisterMemberListeners(*PawnData, *Stub);
    }
    if (const auto* Character = Cast<AQuillstoneCharacterBase>(PawnData->PawnPtr))
    {
        if (UAbilitySystemComponent* Abilities = Character->GetAbilitySystemComponent())
        {
            Abilities->AddLooseGameplayTag(TAG_OstraAI_Transport);
        }
    }
    // Members outside the alert range do not hold the event back. It tests requests, not finished
    // pawns, so when all are requested at once, listeners of OnTransportSpawned hear it again for
    // each pawn that arrives.
    const bool bAllRequested = std::all_of(FormationPawnsData.begin(), FormationPawnsData.end(),
                                           [](const auto* Data) { return !Data || !Data->IsInAlertRange() || IsSpawnRequested(*Data); });
    AQuillstoneTransportActor* Transport = GetTransportActor();
    if (bAllRequested && Transport)
    {
        Transport->OnTransportSpawned.Broadcast();
    }
    // Restoring ends with the complete formation, so that a member respawned later is not sent
    // back to its saved place.
    if (bRestoringMembers && IsFormationSpawned())
    {
        bRestoringMembers = false;
    }
}

// Gives a freshly spawned pawn its saved place and health. The place is used if a location and a
// rotation were saved and the navigation mesh is found near it; otherwise the pawn stays where it
// spawned. Health is restored in both cases.
void UQuillstoneFormationGroup::RestoreMember(UOstraFormationGroup_PawnData& PawnData)
{
    const FQuillstoneTransportGroupPS* Record = SyncPersistentState(false, false);
    // The record's place in FormationPawnsData is also its index in the saved list. If it is not
    // found, the test below returns before Index is used to read anything.
    const auto Found = std::find(FormationPawnsData.begin(), FormationPawnsData.end(), &PawnData);
    const size_t Index = size_t(Found - FormationPawnsData.begin());
    if (!Record || Found == FormationPawnsData.end() || Index >= Record->Members.size() || Record->Members[Index].Type != PawnData.Type)
    {
        return;
    }
    const FQuillstoneTransportMemberPS& Saved = Record->Members[Index];
    APawn* Pawn = PawnData.PawnPtr;
    UNavigationSystemV1* Navigation = UNavigationSystemV1::GetCurrent(GetWorld());
    // A rotation that is zero on all three axes counts as not saved, like a zero location.
    const bool bTurned = IsTurned(Saved.Rotation.Pitch) || IsTurned(Saved.Rotation.Yaw) || IsTurned(Saved.Rotation.Roll);
    FNavLocation Projected;
    if (Pawn && !Saved.Location.IsZero() && bTurned && Navigation &&
        Navigation->ProjectPointToNavigation(Saved.Location, Projected, FVector(MemberRestoreProjectionExtent)))
    {
        FVector Origin, Extent;
        Pawn->GetActorBounds(false, Origin, Extent);
        // The lift keeps the pawn from being placed with its origin in the ground: a half height
        // of 90 puts it 54 units above the projected point.
        Pawn->SetActorLocationAndRotation(Projected.Location + FVector(0.0, 0.0, MemberRestoreLift * Extent.Z), Saved.Rotation);
    }
    if (UCombatComponentBase* Combat = FindCombat(Pawn))
    {
        Combat->SetHealthPercent(Saved.Health);
    }
}

void UQuillstoneFormationGroup::RegisterMemberListeners(UOstraFormationGroup_PawnData& PawnData, UOstraAIStub& Stub)
{
    // Handles from an earlier pawn go first, or a respawned member would keep its old listeners
    // beside the new ones.
    UnregisterMemberListeners(PawnData);
    // The callbacks can outlive the member record, so they hold it weakly. LinkBoard then returns,
    // and the two combat handlers accept null.
    TWeakObjectPtr<UOstraFormationGroup_PawnData> Member(&PawnData);
    const auto LinkBoard = [this, Member](UOstraAIStub* Initialised) {
        UOstraAIBoard* Board = Initialised ? Initialised->GetAIBoard() : nullptr;
        if (!Board || !Member.IsValid())
        {
            return;
        }
        Board->AddTag(TAG_OstraAI_Transport);
        Board->Formation = this;
        Member->bBoardLinked = true;
    };
    Stub.InitializedListeners.AddWeakLambda(this, LinkBoard);
    // An agent that finished initialising before its pawn reached the group is linked at once.
    if (Stub.IsReady())
    {
        LinkBoard(&Stub);
    }
    // AI is not tested here because OnPawnSpawned does so before the call; another caller has to
    // do the same.
    UOstraAISubsystem* AI = GetAI();
    std::vector<FOstraAITagListenerHandle>& Handles = MemberListenerHandles[&PawnData];
    Handles.push_back(AI->RegisterTagListener(&Stub, FGameplayTagContainer(TAG_OstraAI_Event_Combat_Started), [this, Member](const FOstraAIEvent&) {
        OnMemberCombatStarted(Member.Get());
    }));
    Handles.push_back(AI->RegisterTagListener(&Stub, FGameplayTagContainer(TAG_OstraAI_Event_Combat_Stopped), [this, Member](const FOstraAIEvent&) {
        OnMemberCombatStopped(Member.Get());
    }));
}

void UQuillstoneFormationGroup::UnregisterMemberListeners(UOstraFormationGroup_PawnData& PawnData)
{
    const auto Entry = MemberListenerHandles.find(&PawnData);
    if (Entry == MemberListenerHandles.end())
    {
        return;
    }
    // Without the AI subsystem there is nothing to unregister from, and the handles are just
    // dropped.
    if (UOstraAISubsystem* AI = GetAI())
    {
        for (const FOstraAITagListenerHandle& Handle : Entry->second)
        {
            AI->UnregisterTagListener(Handle);
        }
    }
    // Once unregistered a handle is dropped: a respawn registers two new ones.
    Entry->second.clear();
}

void UQuillstoneFormationGroup::OnPawnDespawned(UOstraFormationGroup_PawnData* PawnData)
{
    if (PawnData)
    {
        UnregisterMemberListeners(*PawnData);
    }
}

void UQuillstoneFormationGroup::SpawnPawns()
{
    if (FQuillstoneTransportGroupPS* Record = SyncPersistentState(false, false))
    {
        // Remembered so that LoadPersistentState spawns the group again after a load; Despawn
        // clears it.
        Record->bSpawned = true;
    }
    Super::SpawnPawns();
}

void UQuillstoneFormationGroup::Despawn()
{
    UWorld* World = GetWorld();
    const UCinematicSubsystem* Cinematics = World ? World->GetSubsystem<UCinematicSubsystem>() : nullptr;
    if (Cinematics && Cinematics->GetActiveDialogue())
    {
        // The timer fires once and calls this method again, so each try that still meets a
        // dialogue sets the next. Nothing has been changed up to here, and the retry starts from
        // the same state.
        World->GetTimerManager().SetTimer(DespawnTimerHandle, this, &UQuillstoneFormationGroup::Despawn, DespawnDuringDialogueRetry, false);
        return;
    }
    // StopCombat reaches the agents through their pawns, so it has to run before the base class
    // despawns them.
    if (IsInCombat())
    {
        StopCombat(true);
    }
    // A paused group is resumed first, so that the pause held by the transport subsystem does not
    // outlast the pawns.
    if (FormationState == EOstraFormationState::Paused || FormationState == EOstraFormationState::ForcePaused)
    {
        ResumeTransport(false);
    }
    if (FQuillstoneTransportGroupPS* Record = SyncPersistentState(false, false))
    {
        Record->bSpawned = false;
    }
    Super::Despawn();
}

void UQuillstoneFormationGroup::RequestDespawnForward()
{
    bInCombatWithHostiles = false;
    bInCombatWithPlayer = false;
    RequestDespawn();
}

void UQuillstoneFormationGroup::RequestDespawn()
{
    // A repeated request ends here, which also keeps OnTransportDespawned from being broadcast
    // again for it.
    if (bDespawnRequested)
    {
        return;
    }
    // The request is marked first: the transport's switching off below despawns the group again.
    Super::RequestDespawn();
    if (AQuillstoneTransportActor* Transport = GetTransportActor())
    {
        Transport->OnTransportDespawned.Broadcast();
        if (Transport->IsDefeated() && Transport->IsEnabled())
        {
            Transport->SetEnabled(false);
        }
    }
}

void UQuillstoneFormationGroup::BeginDestroy()
{
    if (UWorld* World = GetWorld())
    {
        World->GetTimerManager().ClearTimer(CinematicHideTimer);
    }
    // The listeners capture this group, so they are removed before it goes away.
    for (auto& [Member, Handles] : MemberListenerHandles)
    {
        UnregisterMemberListeners(*Member);
    }
    Super::BeginDestroy();
}

// --- areas -----------------------------------------------------------------------------------------------------------

float UQuillstoneFormationGroup::GetAreaSize(EOstraFormationAreaType Area) const
{
    const UQuillstoneTransportDefinition* Definition = GetTransportDefinition();
    if (!Definition)
    {
        return 0.0f;
    }
    const int32 Stage = GetAlertLevel();
    // Takes the single size or the one for the current stage. With sizes 1000, 2000 and 3000,
    // stage 1 gives 2000, while stage -1 or 3 lies outside the array and gives 0.
    const auto Pick = [&](float Single, const std::array<float, 3>& PerStage) {
        if (!Definition->bBasedOnAlertLevel)
        {
            return Single;
        }
        return Stage >= 0 && Stage < int32(PerStage.size()) ? PerStage[size_t(Stage)] : 0.0f;
    };
    // The names do not line up: Alert is sized by the guard area, Guard by the aggression area and
    // HardGuard by the combat area. ActivationArea has no size here, because IsPointInArea asks
    // the transport about it.
    switch (Area)
    {
    case EOstraFormationAreaType::Alert: return Pick(Definition->TransportGuardAreaSize, Definition->TransportGuardAreaSizePerAlertLevel);
    case EOstraFormationAreaType::Guard: return Pick(Definition->TransportAggressionAreaSize, Definition->TransportAggressionAreaSizePerAlertLevel);
    case EOstraFormationAreaType::HardGuard: return Pick(Definition->TransportCombatArea, Definition->TransportCombatAreaPerAlertLevel);
    default: return 0.0f;
    }
}

bool UQuillstoneFormationGroup::IsPointInArea(const FVector& Point, EOstraFormationAreaType Area) const
{
    if (Area == EOstraFormationAreaType::ActivationArea)
    {
        AQuillstoneTransportActor* Transport = GetTransportActor();
        return Transport && Transport->IsPointInActivationArea(Point);
    }
    // Measured from the group's position, ignoring height, with the border included. FindInArea
    // differs: it measures from the members and leaves the border out.
    return double(GetAreaSize(Area)) >= FVector::Dist2D(Position, Point);
}

bool UQuillstoneFormationGroup::CheckIsInArea(EOstraFormationAreaType Area, bool bPlayerOnlyCheck) const
{
    // Reads the presence that CheckEnteredArea and CheckLeftArea stored and measures nothing
    // itself, so the answer is as old as the last update. An area not checked yet counts as empty.
    const auto Found = AreaPresence.find(Area);
    return Found != AreaPresence.end() && (Found->second.bPlayerInside || (Found->second.bHostileInside && !bPlayerOnlyCheck));
}

// Looks for the player and for enemies around each living member that has its pawn. The area is
// thus a union of circles that stretches with the column: with size 500, a player 300 units from
// the last guard is inside even if the group's position is 2000 away.
void UQuillstoneFormationGroup::FindInArea(float Size, bool bPlayerOnlyCheck, bool& bPlayer, bool& bHostile) const
{
    bPlayer = bHostile = false;
    UOstraAISubsystem* AI = GetAI();
    const APawn* Player = GetPlayerPawn();
    const USceneComponent* PlayerRoot = Player ? Player->GetRootComponent() : nullptr;
    const FVector PlayerLocation = PlayerRoot ? PlayerRoot->GetComponentLocation() : FVector();
    std::vector<UOstraAIStub*> Enemies;
    for (const UOstraFormationGroup_PawnData* Data : FormationPawnsData)
    {
        // A member still waiting for its pawn stands nowhere yet.
        if (!Data || Data->PawnState == EOstraFormationPawnState::Dead || !IsSpawnRequested(*Data) || !Data->PawnPtr)
        {
            continue;
        }
        // Height is ignored, and the strict comparison means that a size of 0 contains nobody.
        if (Player && FVector::Dist2D(GetFormationMemberLocation(*Data), PlayerLocation) < double(Size))
        {
            bPlayer = true;
        }
        UOstraAIStub* Stub = UOstraAISubsystem::GetAIStubFromActor(Data->PawnPtr);
        // One member with an enemy in range is enough, so the search is skipped for the rest.
        if (!bPlayerOnlyCheck && !bHostile && AI && Stub)
        {
            Enemies.clear();
            AI->GetEnemyStubsInRange(Stub, Size, Enemies);
            bHostile = !Enemies.empty();
        }
    }
}

bool UQuillstoneFormationGroup::CheckEnteredArea(EOstraFormationAreaType Area, bool bPlayerOnlyCheck)
{
    // The first check of an area creates its entry with nobody inside.
    FAreaPresence& Presence = AreaPresence[Area];
    // Whoever is being watched for is already inside, so no new entry is possible and the scan
    // over the members is spared.
    if (bPlayerOnlyCheck ? Presence.bPlayerInside : (Presence.bPlayerInside && Presence.bHostileInside))
    {
        return false;
    }
    if (!GetAI())
    {
        return false;
    }
    bool bPlayer = false, bHostile = false;
    FindInArea(GetAreaSize(Area), bPlayerOnlyCheck, bPlayer, bHostile);
    // Presence is only raised here; clearing it is left to CheckLeftArea. The player and hostiles
    // count separately: if a hostile is inside and the player follows, the result is true a second
    // time and the entered event goes out again.
    bool bChanged = false;
    if (bPlayer && !Presence.bPlayerInside)
    {
        Presence.bPlayerInside = bChanged = true;
    }
    if (!bPlayerOnlyCheck && bHostile && !Presence.bHostileInside)
    {
        Presence.bHostileInside = bChanged = true;
    }
    if (!bChanged)
    {
        return false;
    }
    return Presence.bPlayerInside || (!bPlayerOnlyCheck && Presence.bHostileInside);
}

bool UQuillstoneFormationGroup::CheckLeftArea(EOstraFormationAreaType Area, bool bPlayerOnlyCheck)
{
    FAreaPresence& Presence = AreaPresence[Area];
    if (!Presence.bPlayerInside && !Presence.bHostileInside)
    {
        return false;
    }
    bool bPlayer = false, bHostile = false;
    // Enemies are searched for only if a hostile was inside before; otherwise there is none that
    // could leave.
    FindInArea(GetAreaSize(Area), bPlayerOnlyCheck || !Presence.bHostileInside, bPlayer, bHostile);
    bool bChanged = false;
    if (!bPlayer && Presence.bPlayerInside)
    {
        Presence.bPlayerInside = false;
        bChanged = true;
    }
    if (!bPlayerOnlyCheck && !bHostile && Presence.bHostileInside)
    {
        Presence.bHostileInside = false;
        bChanged = true;
    }
    // True for a single departure even if the area is not empty: when the player leaves and a
    // hostile stays, the left event is still sent. Ask CheckIsInArea for who remains.
    return bChanged;
}

// --- events and the per-update step ----------------------------------------------------------------------------------

void UQuillstoneFormationGroup::SendEventToMembers(const FGameplayTag& EventTag, bool bHostileOnly)
{
    UOstraAISubsystem* AI = GetAI();
    if (!AI)
    {
        return;
    }
    for (const UOstraFormationGroup_PawnData* Data : FormationPawnsData)
    {
        UOstraAIStub* Stub = Data ? UOstraAISubsystem::GetAIStubFromActor(Data->PawnPtr) : nullptr;
        if (!Stub || Data->PawnState == EOstraFormationPawnState::Dead || (bHostileOnly && !CountsAsHostile(*Data)))
        {
            continue;
        }
        // The payload names the receiving member's own agent, so it is built anew for each one.
        FOstraAI_WithStub_Payload Payload;
        Payload.Stub = Stub;
        AI->SendEvent(Stub, EventTag, FInstancedStruct::Make(Payload));
    }
}

// UpdateTransportState calls the base version by its qualified name, so the way through this
// override does not recurse.
void UQuillstoneFormationGroup::RefreshMemberTransforms() { UpdateTransportState(); }

// The group's recurring step. Its order matters: slots first, then the areas, whose stored
// presence the combat case below reads, and last the state, which decides whether the transport
// stands or drives.
void UQuillstoneFormationGroup::UpdateTransportState()
{
    Super::RefreshMemberTransforms();
    AQuillstoneTransportActor* Transport = GetTransportActor();
    if (!Transport || !FormationDefinition)
    {
        return;
    }
    if (bSpawned)
    {
        UpdateSlotAssignment();
    }
    // One row per area. The delegates are pointers to members of the transport, applied to the
    // actual transport in the loop; null means that the area has none.
    struct FAreaEvents
    {
        EOstraFormationAreaType Area;
        bool bPlayerOnly;
        const FGameplayTag& Entered;
        const FGameplayTag& Left;
        FOnTransportEvent AQuillstoneTransportActor::*EnteredDelegate;
        FOnTransportEvent AQuillstoneTransportActor::*LeftDelegate;
    };
    // The alert area watches the player alone and is the one with transport delegates; the other
    // two react to hostiles as well.
    const FAreaEvents Areas[] = {
        {EOstraFormationAreaType::Alert, true, TAG_OstraAI_Event_Transport_AlertArea_Entered, TAG_OstraAI_Event_Transport_AlertArea_Left,
         &AQuillstoneTransportActor::OnTransportPlayerEnterGuardArea, &AQuillstoneTransportActor::OnTransportPlayerLeftGuardArea},
        {EOstraFormationAreaType::Guard, false, TAG_OstraAI_Event_Transport_GuardArea_Entered, TAG_OstraAI_Event_Transport_GuardArea_Left, nullptr, nullptr},
        {EOstraFormationAreaType::HardGuard, false, TAG_OstraAI_Event_Transport_HardGuardArea_Entered, TAG_OstraAI_Event_Transport_HardGuardArea_Left, nullptr,
         nullptr},
    };
    for (const FAreaEvents& Events : Areas)
    {
        if (CheckEnteredArea(Events.Area, Events.bPlayerOnly))
        {
            SendEventToMembers(Events.Entered, true);
            OnAreaEvent.Broadcast(Events.Entered);
            if (Events.EnteredDelegate)
            {
                (Transport->*Events.EnteredDelegate).Broadcast();
            }
        }
        if (CheckLeftArea(Events.Area, Events.bPlayerOnly))
        {
            SendEventToMembers(Events.Left, true);
            OnAreaEvent.Broadcast(Events.Left);
            if (Events.LeftDelegate)
            {
                (Transport->*Events.LeftDelegate).Broadcast();
            }
        }
    }
    // These are sent again on each update while the state lasts, and to transport members as well
    // as guards.
    if (FormationState == EOstraFormationState::InCombat)
    {
        SendEventToMembers(TAG_OstraAI_Event_Transport_InCombat, false);
    }
    else if (FormationState == EOstraFormationState::Paused || FormationState == EOstraFormationState::ForcePaused)
    {
        SendEventToMembers(TAG_OstraAI_Event_Transport_Stopped, false);
    }

    // A fight pulls members away from their slots, so a fighting group is not asked to regroup.
    const bool bNeedsRegroup = FormationState != EOstraFormationState::InCombat && NeedsRegroup();
    UQuillstoneTransportSubsystem* Transports = Transport->GetTransportSubsystem();
    switch (FormationState)
    {
    case EOstraFormationState::Active:
        // bHoldState lets the transport drive on although members have fallen behind.
        if (bNeedsRegroup && !bHoldState)
        {
            // Marks the pause as this step's own. The Paused case below ends no other pause, so
            // one set from elsewhere stays until its caller resumes the group.
            bPausedForRegroup = true;
            PauseTransport(false);
            return;
        }
        break;
    case EOstraFormationState::Paused:
        if (!bNeedsRegroup && bPausedForRegroup)
        {
            if (bHoldState)
            {
                // While the state is held, the pause is not ended but loses its mark: from then on
                // this step no longer resumes it.
                bPausedForRegroup = false;
            }
            else
            {
                ResumeTransport(false);
            }
        }
        return;
    case EOstraFormationState::InCombat:
        // A fight against agents grows into one with the player as soon as the player stands in
        // the hard guard area.
        if (!bInCombatWithPlayer && CheckIsInArea(EOstraFormationAreaType::HardGuard, true))
        {
            StartCombatWithPlayer();
        }
        // Checked on each update, so a transport that something else set moving during the fight
        // is stopped again.
        if (Transports && !Transports->IsTransportPaused(Transport))
        {
            Transports->PauseTransport(Transport);
        }
        return;
    case EOstraFormationState::ForcePaused: return;
    case EOstraFormationState::ForceActive: break;
    }
    // Reached in ForceActive, and in Active unless a regroup pause began. StopCombat sets the
    // state to Active without telling the subsystem, so it is here that the transport starts to
    // move again after such a fight.
    if (Transports && Transports->IsTransportPaused(Transport))
    {
        Transports->ResumeTransport(Transport);
    }
}

void UQuillstoneFormationGroup::PauseTransport(bool bForce)
{
    Super::PauseTransport(bForce);
    AQuillstoneTransportActor* Transport = GetTransportActor();
    if (UQuillstoneTransportSubsystem* Subsystem = Transport ? Transport->GetTransportSubsystem() : nullptr)
    {
        // The subsystem keeps its own pause, which UpdateTransportState compares with
        // FormationState, so both sides have to be told.
        Subsystem->PauseTransport(Transport);
    }
}

void UQuillstoneFormationGroup::ResumeTransport(bool bForce)
{
    Super::ResumeTransport(bForce);
    AQuillstoneTransportActor* Transport = GetTransportActor();
    if (UQuillstoneTransportSubsystem* Subsystem = Transport ? Transport->GetTransportSubsystem() : nullptr)
    {
        Subsystem->ResumeTransport(Transport);
    }
    // Cleared whatever led to the resume, or a later pause from elsewhere would be taken for a
    // regroup pause and ended too early.
    bPausedForRegroup = false;
}

// --- saved state and speed -------------------------------------------------------------------------------------------

void UQuillstoneFormationGroup::SetMoveLocation(const FVector& Location, const FVector& Direction, float DeltaTime, float PositionInterpSpeed,
                                                float DirectionInterpSpeed)
{
    Super::SetMoveLocation(Location, Direction, DeltaTime, PositionInterpSpeed, DirectionInterpSpeed);
    // Written with each move, so that a save at any moment finds the current positions.
    SyncPersistentState(false, true);
}

// Finds the transport's record once and keeps the pointer. bLoad copies the record into the group,
// bSave copies the group into the record, and with both false the caller just gets the record. The
// result is null without a persistency subsystem, a transport with its component, or a persistent
// id, so callers have to test it.
FQuillstoneTransportGroupPS* UQuillstoneFormationGroup::SyncPersistentState(bool bLoad, bool bSave)
{
    if (!PersistentRecord)
    {
        AQuillstoneTransportActor* Transport = GetTransportActor();
        UWorld* World = GetWorld();
        UPersistencySystemInterface* Persistency = World ? World->GetSubsystem<UPersistencySystemInterface>() : nullptr;
        const int32 Id = Persistency && Transport && Transport->PersistencyComponent ? Transport->PersistencyComponent->GetPersistentId() : 0;
        if (Id == 0)
        {
            return nullptr;
        }
        // A load takes only a record the save brought; any other use makes it.
        PersistentRecord = Persistency->GetPersistentData<FQuillstoneTransportGroupPS>(Id, !bLoad || bSave);
        if (!PersistentRecord)
        {
            return nullptr;
        }
    }
    FQuillstoneTransportGroupPS& Record = *PersistentRecord;
    if (!Record.Owner.IsValid())
    {
        Record.Owner = this;
    }
    if (bLoad)
    {
        FormationPositionData.LastDirection = Record.LastDirection;
        FormationPositionData.LastPosition = Record.LastPosition;
        FormationPositionData.SpawnPosition = Record.SpawnPosition;
        Position = Record.GroupPosition;
        // Columns are matched by index up to the shorter list: 3 columns now and 5 saved restore
        // 3.
        for (size_t Index = 0; Index < std::min(ColumnsData.size(), Record.Columns.size()); ++Index)
        {
            ColumnsData[Index].Position = Record.Columns[Index].Position;
            ColumnsData[Index].Direction = Record.Columns[Index].Direction;
            ColumnsData[Index].Turns = Record.Columns[Index].Turns;
        }
        // Sized before the loop writes to it by record index.
        LastPawnPosition.resize(FormationPawnsData.size());
        RestoredMembers = 0;
        for (size_t Index = 0; Index < FormationPawnsData.size() && Index < Record.Members.size(); ++Index)
        {
            UOstraFormationGroup_PawnData* Data = FormationPawnsData[Index];
            const FQuillstoneTransportMemberPS& Saved = Record.Members[Index];
            // A different type at the same index means that the group was laid out differently
            // when it was saved, so the entry is not applied to this member.
            if (!Data || Saved.Type != Data->Type)
            {
                continue;
            }
            Data->PositionIndex = Saved.PositionIndex;
            Data->PawnState = Saved.PawnState;
            // The saved location moves no pawn here. RestoreMember reads it from the record once
            // the pawn has spawned, and this copy is what a save writes back for a member without
            // one.
            LastPawnPosition[Index] = Saved.Location;
            Data->FilterMode = Saved.FilterMode;
            Data->Situations = Saved.FilterTags;
            ++RestoredMembers;
        }
    }
    if (bSave)
    {
        Record.LastDirection = FormationPositionData.LastDirection;
        Record.LastPosition = FormationPositionData.LastPosition;
        Record.SpawnPosition = FormationPositionData.SpawnPosition;
        Record.GroupPosition = Position;
        Record.Columns = ColumnsData;
        Record.Members.resize(FormationPawnsData.size());
        for (size_t Index = 0; Index < FormationPawnsData.size(); ++Index)
        {
            const UOstraFormationGroup_PawnData* Data = FormationPawnsData[Index];
            FQuillstoneTransportMemberPS& Saved = Record.Members[Index];
            if (!Data)
            {
                continue;
            }
            Saved.PositionIndex = Data->PositionIndex;
            Saved.Type = Data->Type;
            Saved.PawnState = Data->PawnState;
            if (const APawn* Pawn = Data->PawnPtr)
            {
                const USceneComponent* Root = Pawn->GetRootComponent();
                Saved.Location = Root ? Root->GetComponentLocation() : FVector();
                Saved.Rotation = Root ? Root->GetComponentRotation() : FRotator();
                if (Data->PawnState == EOstraFormationPawnState::Dead)
                {
                    // A dead member is saved with 0 health without asking its combat component.
                    Saved.Health = 0.0f;
                }
                else if (const UCombatComponentBase* Combat = FindCombat(Pawn))
                {
                    Saved.Health = Combat->GetHealthPercentage();
                }
            }
            else if (Index < LastPawnPosition.size())
            {
                // Without a pawn the last known location is written back, while rotation and
                // health keep what the record already holds. A zero here makes RestoreMember leave
                // the pawn at its spawn point.
                Saved.Location = LastPawnPosition[Index];
            }
            Saved.FilterMode = Data->FilterMode;
            Saved.FilterTags = Data->Situations;
        }
    }
    return PersistentRecord;
}

void UQuillstoneFormationGroup::LoadPersistentState()
{
    const FQuillstoneTransportGroupPS* Record = SyncPersistentState(true, false);
    const AQuillstoneTransportActor* Transport = GetTransportActor();
    // Has to be set before SpawnPawns below, because OnPawnSpawned reads it for each new pawn. It
    // is set even if the record asks for no spawn now, so pawns that appear later are restored as
    // well.
    if (Transport && Transport->IsActive() && Transport->IsEnabled())
    {
        bRestoringMembers = true;
    }
    if (Record && Record->bSpawned)
    {
        SpawnPawns();
    }
}

void UQuillstoneFormationGroup::SetSpeedScale(float Scale)
{
    AQuillstoneTransportActor* Transport = GetTransportActor();
    if (UQuillstoneTransportSubsystem* Subsystem = Transport ? Transport->GetTransportSubsystem() : nullptr)
    {
        Subsystem->SetTransportSpeed(Transport, Scale);
    }
    // Kept even if there is no subsystem to pass it to.
    SpeedScale = Scale;
}

// --- combat ----------------------------------------------------------------------------------------------------------

namespace
{
// Each agent's board takes the other as a hostile (and an opponent).
void MakeMutuallyHostile(UOstraAIStub& A, UOstraAIStub& B)
{
    // The two sides are tested separately: an agent without a board is still entered on the
    // other's.
    if (UOstraAIBoard* Board = A.GetAIBoard())
    {
        Board->BP_AddHostile(&B);
    }
    if (UOstraAIBoard* Board = B.GetAIBoard())
    {
        Board->BP_AddHostile(&A);
    }
}

void SetInvincible(const APawn* Pawn, bool bInvincible)
{
    if (UCombatComponentBase* Combat = FindCombat(Pawn))
    {
        Combat->SetInvincible(bInvincible);
    }
}

FVector PawnLocation(const APawn* Pawn)
{
    const USceneComponent* Root = Pawn ? Pawn->GetRootComponent() : nullptr;
    return Root ? Root->GetComponentLocation() : FVector();
}

// The agent whose pawn is nearest From; the first of equal distances.
UOstraAIStub* NearestStub(const std::vector<UOstraAIStub*>& Stubs, const FVector& From)
{
    // Stays null for an empty list, so callers check the list before they use the result.
    UOstraAIStub* Nearest = nullptr;
    double NearestDistance = 0.0;
    for (UOstraAIStub* Stub : Stubs)
    {
        const double Distance = FVector::DistSquared(PawnLocation(Stub->GetPawn()), From);
        if (!Nearest || Distance < NearestDistance)
        {
            Nearest = Stub;
            NearestDistance = Distance;
        }
    }
    return Nearest;
}
} // namespace

// Tells whether a member can be sent into a fight: its pawn has a ready agent with a board, and
// neither board nor record calls it dead. A true result implies an agent, which is why callers use
// the stub afterwards without testing it.
bool UQuillstoneFormationGroup::IsUsable(const UOstraFormationGroup_PawnData& PawnData) const
{
    const UOstraAIStub* Stub = UOstraAISubsystem::GetAIStubFromActor(PawnData.PawnPtr);
    const UOstraAIBoard* Board = Stub && Stub->IsReady() ? Stub->GetAIBoard() : nullptr;
    return Board && !Board->bIsDead && !PawnData.IsWaitingForPawn() && PawnData.PawnState != EOstraFormationPawnState::Dead;
}

void UQuillstoneFormationGroup::StartMember(UOstraAIStub& Stub) const
{
    UOstraAISubsystem* AI = GetAI();
    // An agent that is already fighting is not told to start again.
    if (AI && !Stub.IsInCombat())
    {
        FOstraAI_WithStub_Payload Payload;
        Payload.Stub = &Stub;
        AI->SendEvent(&Stub, TAG_OstraAI_Event_Transport_CombatStarted, FInstancedStruct::Make(Payload));
    }
}

// Collects the enemies within the guard area's range of each guard that is alive and spawned, and
// lists each enemy once. Used to pick opponents, with or without the player among them.
std::vector<UOstraAIStub*> UQuillstoneFormationGroup::GetHostileStubs(bool bIncludePlayer) const
{
    std::vector<UOstraAIStub*> Hostiles;
    UOstraAISubsystem* AI = GetAI();
    if (!AI)
    {
        return Hostiles;
    }
    const float Range = GetAreaSize(EOstraFormationAreaType::Guard);
    std::vector<UOstraAIStub*> Enemies;
    for (const UOstraFormationGroup_PawnData* Data : FormationPawnsData)
    {
        UOstraAIStub* Member = Data ? UOstraAISubsystem::GetAIStubFromActor(Data->PawnPtr) : nullptr;
        if (!Member || !CountsAsHostile(*Data) || Data->PawnState == EOstraFormationPawnState::Dead || !IsSpawnRequested(*Data) || !Member->IsAlive())
        {
            continue;
        }
        Enemies.clear();
        AI->GetEnemyStubsInRange(Member, Range, Enemies);
        for (UOstraAIStub* Enemy : Enemies)
        {
            const APawn* Pawn = Enemy->GetPawn();
            const UCombatComponentBase* Combat = FindCombat(Pawn);
            // The attitude is tested per member, so an enemy passed over for one guard can still
            // be added through another that is hostile to it. An enemy without a combat component
            // counts as alive.
            if (!Pawn || (Enemy->StubState & UOstraAIStub::StubStateDeinitialized) != 0 || (Combat && !Combat->IsAlive()) ||
                std::find(Hostiles.begin(), Hostiles.end(), Enemy) != Hostiles.end() || (!bIncludePlayer && UOstraAISubsystem::IsPlayer(Enemy)) ||
                Member->GetAttitudeTowards(Enemy) != EOstraAIAttitude::Hostile)
            {
                continue;
            }
            Hostiles.push_back(Enemy);
        }
    }
    return Hostiles;
}

bool UQuillstoneFormationGroup::CanStartCombatBehaviour()
{
    // A fight against one side can still grow to include the other; once both flags are set in
    // combat there is nothing left to start.
    return !(FormationState == EOstraFormationState::InCombat && bInCombatWithHostiles && bInCombatWithPlayer);
}

void UQuillstoneFormationGroup::StartCombatBehaviour()
{
    if (!CheckIsInArea(EOstraFormationAreaType::HardGuard, false))
    {
        return;
    }
    // The player comes first: hostiles are taken up here if they are alone in the hard guard area.
    if (CheckIsInArea(EOstraFormationAreaType::HardGuard, true))
    {
        StartCombatWithPlayer();
    }
    else
    {
        StartCombatWithHostiles(GetHostileStubs(true));
    }
}

void UQuillstoneFormationGroup::StopCombatBehaviour()
{
    if (!CheckIsInArea(EOstraFormationAreaType::HardGuard, true))
    {
        // Not forced, so StopCombat does nothing unless the group is fighting the player.
        StopCombat(false);
    }
}

// Looks for a guard that still stands and finds the guard defeated if there is none. The dead, the
// unconscious and those outside the alert range do not count as standing: one of each gives true,
// and so does a group without guards.
bool UQuillstoneFormationGroup::IsGuardDefeated() const
{
    for (const UOstraFormationGroup_PawnData* Data : FormationPawnsData)
    {
        if (!Data || !CountsAsHostile(*Data) || Data->PawnState == EOstraFormationPawnState::Dead || !Data->IsInAlertRange())
        {
            continue;
        }
        const auto* NPC = Cast<AHumanoidNPCBase>(Data->PawnPtr);
        const UAbilitySystemComponent* Abilities = NPC ? NPC->GetAbilitySystemComponent() : nullptr;
        // A guard that is not a humanoid NPC, or has no ability system, cannot be shown to be
        // unconscious and so counts as standing.
        if (!Abilities || !(Abilities->HasMatchingGameplayTag(TAG_OstraAI_Flag_BloodDirnkingUnconscious) ||
                            Abilities->HasMatchingGameplayTag(TAG_OstraAI_Flag_Unconscious)))
        {
            return false;
        }
    }
    return true;
}

void UQuillstoneFormationGroup::EngageIdleFighters()
{
    for (UOstraFormationGroup_PawnData* Data : FormationPawnsData)
    {
        if (Data && Data->PawnState != EOstraFormationPawnState::Dead && CountsAsHostile(*Data) && !IsFighter(*Data))
        {
            EngageNearestHostile(Data);
        }
    }
}

void UQuillstoneFormationGroup::StartCombatWithPlayer()
{
    // A repeated call brings idle guards into the fight but does not broadcast or pause again.
    if (FormationState == EOstraFormationState::InCombat && bInCombatWithPlayer)
    {
        EngageIdleFighters();
        return;
    }
    // Set before any agent is started, because OnMemberCombatStarted would otherwise call this
    // method again for a member whose fight has just begun.
    bInCombatWithPlayer = true;
    UOstraAISubsystem* AI = GetAI();
    const APawn* PlayerPawn = GetPlayerPawn();
    UOstraAIStub* Player = UOstraAISubsystem::GetAIStubFromActor(PlayerPawn);
    if (AI && Player)
    {
        // While agents are fought too, one guard only, the nearest, turns on the player.
        const UOstraFormationGroup_PawnData* Nearest = nullptr;
        double NearestDistance = 0.0;
        for (UOstraFormationGroup_PawnData* Data : FormationPawnsData)
        {
            if (!Data || !IsUsable(*Data) || !CountsAsHostile(*Data))
            {
                continue;
            }
            UOstraAIStub* Member = UOstraAISubsystem::GetAIStubFromActor(Data->PawnPtr);
            MakeMutuallyHostile(*Member, *Player);
            const double Distance = FVector::DistSquared(GetFormationMemberLocation(*Data), PawnLocation(PlayerPawn));
            if (bInCombatWithHostiles && (!Nearest || Distance < NearestDistance))
            {
                Nearest = Data;
                NearestDistance = Distance;
            }
            StartMember(*Member);
        }
        // Covers transport members as well as guards, and takes back the invincibility that
        // StartCombatWithHostiles gives.
        for (const UOstraFormationGroup_PawnData* Data : FormationPawnsData)
        {
            if (Data && IsUsable(*Data))
            {
                SetInvincible(Data->PawnPtr, false);
            }
        }
        // Chosen after the loop, when the nearest guard is known. Nearest stays null if no agents
        // are being fought, and the guards then find their own target.
        const UOstraAIStub* NearestStubOfMember = Nearest ? UOstraAISubsystem::GetAIStubFromActor(Nearest->PawnPtr) : nullptr;
        if (UOstraAIBoard* Board = NearestStubOfMember ? NearestStubOfMember->GetAIBoard() : nullptr)
        {
            Board->SetCombatTarget(Player);
        }
    }
    if (AQuillstoneTransportActor* Transport = GetTransportActor())
    {
        Transport->OnTransportCombatStarted.Broadcast();
    }
    if (FormationState != EOstraFormationState::InCombat)
    {
        PauseTransport(false);
    }
    // Written after PauseTransport, so that the group ends up in combat whatever state the pause
    // has left.
    FormationState = EOstraFormationState::InCombat;
}

void UQuillstoneFormationGroup::StartCombatWithHostiles(const std::vector<UOstraAIStub*>& Hostiles)
{
    const bool bWasInCombat = FormationState == EOstraFormationState::InCombat;
    if (bWasInCombat)
    {
        if (bInCombatWithHostiles)
        {
            EngageIdleFighters();
        }
        if (!IsNotInCombat())
        {
            return;
        }
    }
    // Set ahead of StartMember, so that a member reporting its combat does not start this a second
    // time.
    bInCombatWithHostiles = true;
    for (const UOstraFormationGroup_PawnData* Data : FormationPawnsData)
    {
        // When a fight is already running, members in it are left as they are and the idle ones
        // join.
        if (!Data || !IsUsable(*Data) || !CountsAsHostile(*Data) || (bWasInCombat && IsFighter(*Data)))
        {
            continue;
        }
        UOstraAIStub* Member = UOstraAISubsystem::GetAIStubFromActor(Data->PawnPtr);
        for (UOstraAIStub* Hostile : Hostiles)
        {
            if (Hostile)
            {
                MakeMutuallyHostile(*Member, *Hostile);
            }
        }
        StartMember(*Member);
        // Guards cannot be hurt while they fight agents alone; StartCombatWithPlayer lifts this
        // once the player is involved.
        SetInvincible(Data->PawnPtr, true);
    }
    // The transport is not paused here: UpdateTransportState does that on its next pass in this
    // state.
    FormationState = EOstraFormationState::InCombat;
}

void UQuillstoneFormationGroup::EngageNearestHostile(UOstraFormationGroup_PawnData* PawnData)
{
    if (!PawnData || !CountsAsHostile(*PawnData))
    {
        return;
    }
    const std::vector<UOstraAIStub*> Hostiles = GetHostileStubs(true);
    // Both tests guard what follows: a usable member has an agent, and a list with entries gives
    // NearestStub something to return.
    if (!IsUsable(*PawnData) || Hostiles.empty())
    {
        return;
    }
    UOstraAIStub* Member = UOstraAISubsystem::GetAIStubFromActor(PawnData->PawnPtr);
    MakeMutuallyHostile(*Member, *NearestStub(Hostiles, GetFormationMemberLocation(*PawnData)));
    StartMember(*Member);
}

// Without force this ends the player's part of a fight and leaves one against agents running; with
// force the members stop altogether. If both are being fought and bForce is false, members forget
// the player, look for another target, and the state stays InCombat.
void UQuillstoneFormationGroup::StopCombat(bool bForce)
{
    if (FormationState != EOstraFormationState::InCombat || (!bInCombatWithPlayer && !bForce))
    {
        return;
    }
    UOstraAIStub* Player = GetAI() ? UOstraAISubsystem::GetAIStubFromActor(GetPlayerPawn()) : nullptr;
    if (Player)
    {
        UOstraAIBoard* PlayerBoard = Player->GetAIBoard();
        // Fetched when first needed, and again whenever it has run empty.
        std::vector<UOstraAIStub*> Hostiles;
        for (UOstraFormationGroup_PawnData* Data : FormationPawnsData)
        {
            UOstraAIStub* Member = Data ? UOstraAISubsystem::GetAIStubFromActor(Data->PawnPtr) : nullptr;
            if (!Member || Data->PawnState == EOstraFormationPawnState::Dead || !IsFighter(*Data))
            {
                continue;
            }
            if (!bInCombatWithHostiles || bForce)
            {
                UOstraAICombatBlueprintFunctionLibrary::StopCombatBehaviors(Member, true, false, false);
                // From here on the fight with agents is over too, so no new target is sought below
                // and the state can return to Active at the end.
                if (bForce)
                {
                    bInCombatWithHostiles = false;
                }
            }
            else
            {
                // The fight goes on against agents alone, so the protection from
                // StartCombatWithHostiles is given back.
                SetInvincible(Data->PawnPtr, true);
            }
            if (UOstraAIBoard* Board = Member->GetAIBoard())
            {
                Board->RemoveHostile(Player);
                // A member that was after somebody else keeps its target.
                if (bInCombatWithHostiles && Board->Target.Get() == Player)
                {
                    // The player has been taken off the board and the target cleared before a new
                    // one is selected, so the selection cannot fall back on the player. If the
                    // board offers nobody, the nearest hostile is added; if there is none either,
                    // the target stays empty.
                    Board->SetCombatTarget(nullptr);
                    UOstraAIStub* Best = Board->SelectBestCombatTarget();
                    if (!Best)
                    {
                        if (Hostiles.empty())
                        {
                            Hostiles = GetHostileStubs(false);
                        }
                        if (!Hostiles.empty())
                        {
                            Best = NearestStub(Hostiles, GetFormationMemberLocation(*Data));
                            Board->BP_AddHostile(Best);
                        }
                    }
                    Board->SetCombatTarget(Best);
                }
            }
            if (PlayerBoard)
            {
                // The player's own board is cleared of the member as well, or it would go on
                // listing an opponent that has stopped fighting.
                PlayerBoard->RemoveHostile(Member);
                PlayerBoard->RemoveSensedObject(Member);
                if (PlayerBoard->Target.Get() == Member)
                {
                    PlayerBoard->SetCombatTarget(nullptr);
                }
            }
        }
        // With no hostiles left the player's target is dropped; if others remain and the target is
        // gone, the best of them takes its place.
        if (PlayerBoard && PlayerBoard->NumHostiles() == 0)
        {
            PlayerBoard->SetCombatTarget(nullptr);
        }
        else if (PlayerBoard && !PlayerBoard->Target.IsValid())
        {
            PlayerBoard->SetCombatTarget(PlayerBoard->SelectBestCombatTarget());
        }
    }
    AQuillstoneTransportActor* Transport = GetTransportActor();
    if (Transport && !bInCombatWithHostiles)
    {
        Transport->OnTransportCombatStopped.Broadcast();
        FormationState = EOstraFormationState::Active;
    }
    bInCombatWithPlayer = false;
}

void UQuillstoneFormationGroup::OnMemberCombatStarted(UOstraFormationGroup_PawnData* PawnData)
{
    // One member's fight draws in the whole group if somebody is in the hard guard area, with the
    // player taking precedence. Outside that area the group does not join, but the transport is
    // still stopped below.
    if (!bInCombatWithPlayer && CheckIsInArea(EOstraFormationAreaType::HardGuard, true))
    {
        StartCombatWithPlayer();
    }
    else if (!bInCombatWithPlayer && !bInCombatWithHostiles && CheckIsInArea(EOstraFormationAreaType::HardGuard, false))
    {
        const std::vector<UOstraAIStub*> Hostiles = GetHostileStubs(false);
        if (!Hostiles.empty())
        {
            StartCombatWithHostiles(Hostiles);
        }
    }
    if (PawnData)
    {
        PawnData->SetFighting();
    }
    AQuillstoneTransportActor* Transport = GetTransportActor();
    if (UQuillstoneTransportSubsystem* Transports = Transport ? Transport->GetTransportSubsystem() : nullptr)
    {
        Transports->PauseTransport(Transport);
    }
}

void UQuillstoneFormationGroup::OnMemberCombatStopped(UOstraFormationGroup_PawnData* PawnData)
{
    if (!PawnData)
    {
        return;
    }
    PawnData->SetActive();
    const bool bDefeated = IsGuardDefeated();
    // The group is still fighting, so a member that has lost its opponent is sent at the nearest
    // hostile again.
    if (IsUsable(*PawnData) && IsInCombat() && !bDefeated)
    {
        EngageNearestHostile(PawnData);
        return;
    }
    // With the guard defeated the transport is not resumed from here. If others are still
    // fighting, the last of them to stop gets past this point.
    if (IsInCombat() || bDefeated)
    {
        return;
    }
    AQuillstoneTransportActor* Transport = GetTransportActor();
    if (UQuillstoneTransportSubsystem* Transports = Transport ? Transport->GetTransportSubsystem() : nullptr)
    {
        Transports->ResumeTransport(Transport);
    }
    bInCombatWithHostiles = bInCombatWithPlayer = false;
    FormationState = EOstraFormationState::Active;
}

// --- deaths, bindings and cinematics ---------------------------------------------------------------------------------

void UQuillstoneFormationGroup::OnCharacterDied(UOstraAIStub* Victim, UOstraAIStub* Killer)
{
    // The delegate also reports victims that do not belong to the group; FindPawnData sorts them
    // out.
    if (UOstraFormationGroup_PawnData* Data = Victim ? FindPawnData(Victim->GetPawn()) : nullptr)
    {
        OnMemberDied(Data);
    }
}

void UQuillstoneFormationGroup::OnMemberDied(UOstraFormationGroup_PawnData* PawnData)
{
    // A second report of the same death ends here, so OnTransportPawnKilled goes out once for it.
    if (!PawnData || PawnData->PawnState == EOstraFormationPawnState::Dead)
    {
        return;
    }
    // Broadcast before the record is changed, so that handlers still find the member with its pawn
    // and its last state.
    if (AQuillstoneTransportActor* Transport = GetTransportActor())
    {
        Transport->OnTransportPawnKilled.Broadcast(PawnData->PawnPtr);
    }
    // The member's listeners go first, so that the end of its combat no longer reaches
    // OnMemberCombatStopped.
    OnPawnDespawned(PawnData);
    PawnData->SetDead();
    // Asked after SetDead, so that the fallen member no longer counts as a standing guard.
    const bool bDefeated = IsGuardDefeated();
    if (IsInCombat() || bDefeated)
    {
        // A fight that nobody fights any more is over once the guards are down.
        if ((bInCombatWithHostiles || bInCombatWithPlayer || FormationState != EOstraFormationState::Active) && !IsInCombat() && bDefeated)
        {
            bInCombatWithHostiles = bInCombatWithPlayer = false;
            FormationState = EOstraFormationState::Active;
        }
        return;
    }
    // Nobody is fighting yet, but a member was killed: whoever is in the hard guard area is now
    // attacked, the player first.
    if (CheckIsInArea(EOstraFormationAreaType::HardGuard, true))
    {
        StartCombatWithPlayer();
    }
    else if (CheckIsInArea(EOstraFormationAreaType::HardGuard, false))
    {
        const std::vector<UOstraAIStub*> Hostiles = GetHostileStubs(false);
        if (!Hostiles.empty())
        {
            StartCombatWithHostiles(Hostiles);
        }
    }
}

void UQuillstoneFormationGroup::ActivateGroup()
{
    bGroupActive = true;
    BindEvents();
}

void UQuillstoneFormationGroup::DeactivateGroup()
{
    bGroupActive = false;
    UnbindEvents();
}

void UQuillstoneFormationGroup::BindEvents()
{
    UOstraAISubsystem* AI = GetAI();
    UOstraAICombatController* Combat = AI ? AI->GetCombatController() : nullptr;
    // Each handle is tested before binding, so calling this again adds no second callback and
    // still binds to a subsystem that was not there the first time.
    if (Combat && !CharacterDiedHandle.IsValid())
    {
        CharacterDiedHandle = Combat->OnCharacterPreDeathDelegate.AddWeakLambda(this, [this](UOstraAIStub* Victim, UOstraAIStub* Killer) {
            OnCharacterDied(Victim, Killer);
        });
    }
    UWorld* World = GetWorld();
    UCinematicSubsystem* Cinematics = World ? World->GetSubsystem<UCinematicSubsystem>() : nullptr;
    if (Cinematics && !DialogueStartedHandle.IsValid())
    {
        DialogueStartedHandle = Cinematics->OnDialogueStarted.AddWeakLambda(this, [this] { OnCinematicStarted(); });
    }
    if (Cinematics && !DialogueFinishedHandle.IsValid())
    {
        DialogueFinishedHandle = Cinematics->OnDialogueFinished.AddWeakLambda(
            this, [this](UCinematicDialogue* Dialogue, bool bKeepDialogueState) { OnCinematicFinished(Dialogue, bKeepDialogueState); });
    }
}

void UQuillstoneFormationGroup::UnbindEvents()
{
    UOstraAISubsystem* AI = GetAI();
    if (UOstraAICombatController* Combat = AI ? AI->GetCombatController() : nullptr)
    {
        Combat->OnCharacterPreDeathDelegate.Remove(CharacterDiedHandle);
    }
    UWorld* World = GetWorld();
    if (UCinematicSubsystem* Cinematics = World ? World->GetSubsystem<UCinematicSubsystem>() : nullptr)
    {
        Cinematics->OnDialogueStarted.Remove(DialogueStartedHandle);
        Cinematics->OnDialogueFinished.Remove(DialogueFinishedHandle);
    }
    // Reset even if a subsystem is gone, because BindEvents skips whatever still has a valid
    // handle.
    CharacterDiedHandle.Reset();
    DialogueStartedHandle.Reset();
    DialogueFinishedHandle.Reset();
}

void UQuillstoneFormationGroup::OnCinematicStarted()
{
    if (UWorld* World = GetWorld())
    {
        // A dialogue of 2 seconds ends before the 2.5 second delay is up, and OnCinematicFinished
        // clears the timer, so the members do not flicker out and back.
        World->GetTimerManager().SetTimer(CinematicHideTimer, this, &UQuillstoneFormationGroup::HideMembers, CinematicHideDelay, false);
    }
}

void UQuillstoneFormationGroup::HideMembers()
{
    for (const UOstraFormationGroup_PawnData* Data : FormationPawnsData)
    {
        if (Data && IsSpawnRequested(*Data) && Data->PawnState != EOstraFormationPawnState::Dead && Data->PawnPtr)
        {
            Data->PawnPtr->SetActorHiddenInGame(true);
        }
    }
}

void UQuillstoneFormationGroup::OnCinematicFinished(UCinematicDialogue* Dialogue, bool bKeepDialogueState)
{
    // A hide that is still pending has to go first, or it would run after the members are shown
    // again.
    if (CinematicHideTimer.IsValid())
    {
        if (UWorld* World = GetWorld())
        {
            World->GetTimerManager().ClearTimer(CinematicHideTimer);
        }
        CinematicHideTimer.Invalidate();
    }
    for (const UOstraFormationGroup_PawnData* Data : FormationPawnsData)
    {
        // Wider than the test in HideMembers: dead members are shown too, since one may have died
        // while it was hidden.
        if (Data && Data->PawnPtr)
        {
            Data->PawnPtr->SetActorHiddenInGame(false);
        }
    }
}
