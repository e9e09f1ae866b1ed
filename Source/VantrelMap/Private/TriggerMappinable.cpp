/*
 * Lets actors placed in the world reveal their own map pin when the player comes near. The pin's
 * state lives in the open-world journal, under the actor's path name or, for a quest start, under
 * its quest GUID. An actor ticks only while its pin is undiscovered: Tick measures the distance to
 * the player and asks for Regular. The journal's change event then runs UpdateMappinTicking, which
 * switches the tick off. Without a journal no state can be read or changed.
 */
#include "TriggerMappinable.h"
#include "Framework/WorldContextSubsystem.h"
#include "QuestStart.h"
#include "OpenWorld/OpenWorldJournalInterface.h"
#include "VantrelMapSettings.h"
#include "Framework/GameInstance.h"
#include "Framework/GameplayStatics.h"
#include "Framework/Pawn.h"
#include "Framework/SceneComponent.h"
#include "Framework/World.h"
#include "Object/ClassRegistration.h"

#include <cmath>

QS_IMPLEMENT_ABSTRACT_CLASS(ATriggerMappinable, "VantrelMap")
QS_IMPLEMENT_CLASS(ATimeSkipPoint, "VantrelMap")
QS_IMPLEMENT_CLASS(ANPCArmorer, "VantrelMap")
QS_IMPLEMENT_CLASS(ANPCBlacksmith, "VantrelMap")
QS_IMPLEMENT_CLASS(ANPCFoodTrader, "VantrelMap")
QS_IMPLEMENT_CLASS(ANPCGeneralStore, "VantrelMap")
QS_IMPLEMENT_CLASS(ANPCMagicVendor, "VantrelMap")
QS_IMPLEMENT_CLASS(ANPCMedic, "VantrelMap")
QS_IMPLEMENT_CLASS(ANPCSilverTrader, "VantrelMap")
QS_IMPLEMENT_CLASS(ANPCTavern, "VantrelMap")
QS_IMPLEMENT_CLASS(ANanoPoiDunmereRemnants, "VantrelMap")
QS_IMPLEMENT_CLASS(ANanoPoiBanditCamp, "VantrelMap")
QS_IMPLEMENT_CLASS(ANanoPoiCorvantFlag, "VantrelMap")
QS_IMPLEMENT_CLASS(ANanoPoiCorvantMenCamp, "VantrelMap")
QS_IMPLEMENT_CLASS(ANanoPoiDestroyedShrine, "VantrelMap")
QS_IMPLEMENT_CLASS(ANanoPoiEnvirostorytellingInHouses, "VantrelMap")
QS_IMPLEMENT_CLASS(ANanoPoiGate, "VantrelMap")
QS_IMPLEMENT_CLASS(ANanoPoiHauntedPlace, "VantrelMap")
QS_IMPLEMENT_CLASS(ANanoPoiHumanEnemyCamp, "VantrelMap")
QS_IMPLEMENT_CLASS(ANanoPoiManVsMan, "VantrelMap")
QS_IMPLEMENT_CLASS(ANanoPoiManVsNature, "VantrelMap")
QS_IMPLEMENT_CLASS(ANanoPoiMonsterNest, "VantrelMap")
QS_IMPLEMENT_CLASS(ANanoPoiPixie, "VantrelMap")
QS_IMPLEMENT_CLASS(ANanoPoiTower, "VantrelMap")
QS_IMPLEMENT_CLASS(AQuestStart, "VantrelMap", [](auto& C) { QS_PROPERTY(C, QuestGuid); })

ATriggerMappinable::ATriggerMappinable()
{
    // SetActorTickEnabled works only on an actor that is allowed to tick at all. The tick starts
    // enabled, and BeginPlay corrects it once the journal's state can be read.
    PrimaryActorTick.bCanEverTick = true;
    PrimaryActorTick.bStartWithTickEnabled = true;
    DefaultRoot = CreateDefaultSubobject<USceneComponent>("DefaultRoot");
    SetRootComponent(DefaultRoot);
}

UOpenWorldJournalInterface* ATriggerMappinable::FindJournal() const
{
    return GetSubsystem<UOpenWorldJournalInterface>(this);
}

void ATriggerMappinable::BeginPlay()
{
    Super::BeginPlay();
    if (UOpenWorldJournalInterface* Journal = FindJournal())
    {
        Journal->OnMappinStateChangedDelegate.AddUObject(this, &ATriggerMappinable::OnJournalStateChanged);
        // The event reports only later changes, so the state the journal already holds is applied
        // once here.
        UpdateMappinTicking();
    }
}

void ATriggerMappinable::EndPlay(EEndPlayReason Reason)
{
    Super::EndPlay(Reason);
    if (UOpenWorldJournalInterface* Journal = FindJournal())
    {
        Journal->OnMappinStateChangedDelegate.RemoveAll(this);
    }
}

FGuid ATriggerMappinable::GetJournalGuid() const
{
    const UOpenWorldJournalInterface* Journal = FindJournal();
    return Journal ? Journal->GetMappinGuidByName(GetPathName()) : FGuid();
}

void ATriggerMappinable::OnJournalStateChanged(const FGuid& Guid, EMappinState)
{
    // The validity check comes first because GetJournalGuid gives an invalid GUID when there is no
    // journal, and two invalid GUIDs would compare equal.
    if (Guid.IsValid() && GetJournalGuid() == Guid)
    {
        UpdateMappinTicking();
    }
}

void ATriggerMappinable::UpdateMappinTicking()
{
    const EMappinState State = GetMappinState();
    // Regular, Completed and None need no more distance checks. An Invisible pin keeps ticking
    // even while MappinsInvisibleByDefault is off and IsDiscoverableState refuses it.
    SetActorTickEnabled(State == EMappinState::Invisible || State == EMappinState::Unknown);
}

// Unknown can always be discovered. Invisible counts only when pins are invisible by default;
// otherwise it is treated as hidden on purpose and stays so.
bool ATriggerMappinable::IsDiscoverableState(EMappinState State)
{
    return State == EMappinState::Unknown || (State == EMappinState::Invisible && UVantrelMapSettings::GetVantrelMapSettings()->MappinsInvisibleByDefault);
}

EMappinState ATriggerMappinable::GetMappinState() const
{
    const UOpenWorldJournalInterface* Journal = FindJournal();
    return Journal ? Journal->GetMappinStateByName(GetPathName()) : EMappinState::None;
}

void ATriggerMappinable::TryToSetMappinState(EMappinState State)
{
    UOpenWorldJournalInterface* Journal = FindJournal();
    if (!Journal)
    {
        return;
    }
    const EMappinState Current = GetMappinState();
    // States only move forward. Regular needs a discoverable pin, while Completed can follow
    // Regular or skip it. A Completed pin asked for Regular is refused, as is a request for any
    // other state.
    const bool bAllowed = State == EMappinState::Regular     ? IsDiscoverableState(Current)
                          : State == EMappinState::Completed ? Current == EMappinState::Regular || IsDiscoverableState(Current)
                                                             : false;
    if (bAllowed)
    {
        Journal->SetMappinInstanceState(GetPathName(), State, NAME_None);
    }
}

bool ATriggerMappinable::IsPlayerInDetectionRange() const
{
    const UWorld* World = GetWorld();
    const APawn* Pawn = World ? UGameplayStatics::GetPlayerPawn(World, 0) : nullptr;
    if (!Pawn)
    {
        return false;
    }
    // An actor's own radius wins whenever it is set, even when it is 0.
    const float Radius = CustomDetectionRadius.value_or(UVantrelMapSettings::GetVantrelMapSettings()->UnknownStateDetectionDistance);
    // The comparison below squares the radius, which would turn -500 into a valid reach of 500, so
    // negative values are turned away here along with NaN and infinity.
    if (!std::isfinite(Radius) || Radius < 0.0f)
    {
        return false;
    }
    const USceneComponent* OwnRoot = GetRootComponent();
    const USceneComponent* PawnRoot = Pawn->GetRootComponent();
    const FVector Own = OwnRoot ? OwnRoot->GetComponentLocation() : FVector::ZeroVector();
    const FVector Player = PawnRoot ? PawnRoot->GetComponentLocation() : FVector::ZeroVector();
    const float DX = float(Own.X) - float(Player.X);
    const float DY = float(Own.Y) - float(Player.Y);
    const float DZ = float(Own.Z) - float(Player.Z);
    // Comparing squares avoids a square root. Offsets of 300, 400 and 0 give 250000, which is
    // inside a radius of 600 (360000) but not inside one of 500, because the limit itself is
    // outside. A radius of 0 therefore never detects the player.
    return DX * DX + DY * DY + DZ * DZ < Radius * Radius;
}

void ATriggerMappinable::Tick(float DeltaSeconds)
{
    Super::Tick(DeltaSeconds);
    if (IsPlayerInDetectionRange())
    {
        // Asked again on every tick in range, so a refused request is simply retried until the
        // state allows it or ticking stops.
        TryToSetMappinState(EMappinState::Regular);
    }
}

// --- quest starts ---

EMappinState AQuestStart::GetMappinState() const
{
    // A quest start is found by its quest's GUID, not by the actor's path name, so moving or
    // renaming the actor does not lose its state.
    const UOpenWorldJournalInterface* Journal = FindJournal();
    return Journal ? Journal->GetMappinInstanceState(QuestGuid) : EMappinState::None;
}

void AQuestStart::TryToSetMappinState(EMappinState State)
{
    UOpenWorldJournalInterface* Journal = FindJournal();
    const EMappinState Current = GetMappinState();
    // Unlike the base class, this reveals an Invisible quest start whatever
    // MappinsInvisibleByDefault says. Requests for Completed are ignored, so walking up to a quest
    // start can only reveal it.
    if (Journal && State == EMappinState::Regular && (Current == EMappinState::Invisible || Current == EMappinState::Unknown))
    {
        Journal->SetMappinInstanceState(QuestGuid, EMappinState::Regular, NAME_None);
    }
}
