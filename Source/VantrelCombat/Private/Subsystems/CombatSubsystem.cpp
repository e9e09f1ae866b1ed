/*
 * Decides when the player is in combat and tells the rest of the game. AI events and attitude
 * changes maintain two lists of weak pointers, AggressiveNPCs and RegisteredAttackers, and mark
 * the state dirty where it may have changed. Tick refreshes one cached path per frame, looks for
 * reasons to re-evaluate and, if the state is dirty, calls UpdateCombatState, which alone flips
 * bIsInCombat and runs StartCombat or EndCombat. The subsystem also holds the two difficulty
 * levels, tracks the current boss, and blocks saving and combat against the player where needed.
 * Initialize and Deinitialize must stay mirror images, since each registration is undone by its
 * stored handle or by this object.
 */
#include "Subsystems/CombatSubsystem.h"
#include "Abilities/AbilitySystemComponent.h"
#include "Abilities/AbilitySystemInterface.h"
#include "Components/CombatComponentBase.h"
#include "Content/DataTable.h"
#include "Core/Random.h"
#include "Definitions/CommunityNPCDefinitionBase.h"
#include "FactsDB.h"
#include "FocusAbilitiesSubsystem.h"
#include "FocusAbilityBase.h"
#include "Framework/Engine.h"
#include "Framework/GameInstance.h"
#include "Framework/Pawn.h"
#include "Framework/PlayerController.h"
#include "Framework/SceneComponent.h"
#include "Framework/World.h"
#include "NPCCombatComponent.h"
#include "Object/ClassRegistration.h"
#include "OstraAIBoard.h"
#include "OstraAIControllers.h"
#include "OstraAIStub.h"
#include "OstraAISubsystem.h"
#include "OstraAITags.h"
#include "OstraCharacterMovement.h"
#include "OstraGameUserSettings.h"
#include "OstraLoadingSystem.h"
#include "PlayerStatSystem.h"
#include "QuestSystemInterface.h"
#include "SaveSystemInterface.h"
#include "Settings/CombatConfig.h"
#include "Settings/VantrelCombatSettings.h"
#include "VantrelAbilityTags.h"
#include "VantrelCharacterTags.h"
#include "VantrelCombatConsoleVariables.h"
#include "VantrelWorldTags.h"
#include "Weapons/DroppedWeaponBase.h"

#include <limits>

QS_IMPLEMENT_CLASS(UCombatSubsystem, "VantrelCombat", [](auto& C) {
    C.template Interface<ICombatHUDSignals>();
    QS_PROPERTY(C, bDrawGuardAreas);
    QS_PROPERTY(C, bDebugTickets);
    QS_PROPERTY(C, bHasCombatComponentActive);
    QS_PROPERTY(C, GlobalBlendTimes);
    QS_PROPERTY(C, CustomBlendTimes);
    QS_PROPERTY(C, LoadedDroppedWeaponClass);
    QS_PROPERTY(C, bIsInCombat);
    QS_PROPERTY(C, ActionDifficultyLevel);
    QS_PROPERTY(C, RPGDifficultyLevel);
    QS_PROPERTY(C, DifficultyConfig);
})

namespace
{
// Ids of the combat equipment locks, for the process.
int32 NextEquipmentLockId = 0;

UOstraAIBoard* BoardOf(const UOstraAIStub* Stub) { return Stub ? Stub->GetAIBoard() : nullptr; }

// The row for the level, else the Normal row, else none.
template <typename TRow>
const TRow* FindDifficultyRow(const std::map<EOstraGameDifficulty, TRow>& Rows, EOstraGameDifficulty Level)
{
    auto Found = Rows.find(Level);
    if (Found == Rows.end())
    {
        Found = Rows.find(EOstraGameDifficulty::Normal);
    }
    return Found != Rows.end() ? &Found->second : nullptr;
}

// The path cache due at once and without a path, as after a registration.
void ResetPathCache(UOstraAIBoard* Board, double Now)
{
    // A check still due in the future is left alone, so repeated registrations do not restart it.
    // At time 50, a next check at 49 is reset and one at 50.7 is kept. A value of 0 counts as not
    // yet scheduled. The -2 written below lies before any world time, which makes the check due at
    // once and puts the NPC ahead of those checked before.
    if (Board && (Board->Combat.NextPathCheckTime < Now || Board->Combat.NextPathCheckTime == 0.0))
    {
        Board->Combat.bHasCombatPathForBram = false;
        Board->Combat.NextPathCheckTime = -2.0;
        Board->Combat.LastPathCheckTime = -2.0;
    }
}

UCombatComponentBase* CombatComponentOf(const UOstraAIStub* Stub)
{
    const APawn* Pawn = Stub ? Stub->GetPawn() : nullptr;
    return Pawn ? Pawn->FindComponentByClass<UCombatComponentBase>() : nullptr;
}

UNPCCombatComponent* NPCCombatComponentOf(const UOstraAIStub* Stub)
{
    const APawn* Pawn = Stub ? Stub->GetPawn() : nullptr;
    return Pawn ? Pawn->FindComponentByClass<UNPCCombatComponent>() : nullptr;
}

} // namespace

// Death can show up as a gameplay tag on the pawn or as a flag on the AI board, and either one is
// enough. A valid stub with neither an ability system nor a board counts as alive.
bool IsStubAlive(const UOstraAIStub* Stub)
{
    if (!IsValid(Stub))
    {
        return false;
    }
    const UAbilitySystemComponent* AbilitySystem = UAbilitySystemGlobals::GetAbilitySystemComponentFromActor(Stub->GetPawn());
    if (AbilitySystem && AbilitySystem->HasMatchingGameplayTag(TAG_Character_State_Dead))
    {
        return false;
    }
    const UOstraAIBoard* Board = Stub->GetAIBoard();
    return !(Board && Board->bIsDead);
}

// --- lifecycle ---------------------------------------------------------------------------------------------------

void UCombatSubsystem::Initialize(FSubsystemCollectionBase& Collection)
{
    Super::Initialize(Collection);
    const UVantrelCombatSettings* Settings = GetDefault<UVantrelCombatSettings>();
    // Both configs are loaded synchronously, because the blend tables just below and the
    // difficulty broadcasts further down read from them. GetDifficultyPresetOptions only resolves
    // the difficulty config, so it depends on a load such as this one.
    CombatConfig = Cast<UCombatConfig>(Settings->Config.ToSoftObjectPath().TryLoad());
    DifficultyConfig = Cast<UDifficultyConfig>(Settings->DifficultyConfig.ToSoftObjectPath().TryLoad());
    if (CombatConfig)
    {
        GlobalBlendTimes = CombatConfig->GlobalBlendTimes.LoadSynchronous();
        for (const TSoftObjectPtr<UDataTable>& Table : CombatConfig->CustomBlendTimes)
        {
            CustomBlendTimes.push_back(Table.LoadSynchronous());
        }
        bDrawGuardAreas = CombatConfig->bDrawGuardAreas;
    }

    UGameInstance* GameInstance = GetWorld() ? GetWorld()->GetGameInstance() : nullptr;
    if (USaveSystemInterface* Saves = GEngine ? GEngine->GetEngineSubsystem<USaveSystemInterface>() : nullptr)
    {
        Saves->RegisterSaveBlocker(this);
    }
    if (UQuestSystemInterface* Quests = GameInstance ? GameInstance->GetSubsystem<UQuestSystemInterface>() : nullptr)
    {
        // The callback may run after this subsystem is gone, so it holds a weak pointer and does
        // nothing if that is empty.
        TWeakObjectPtr<UCombatSubsystem> WeakThis(this);
        QuestSystemReadyHandle = Quests->AddReadyCallback(TDelegate<void()>::CreateLambda([WeakThis, Quests] {
            UCombatSubsystem* This = WeakThis.Get();
            UFactsDB* Facts = This ? Quests->GetFactsDB() : nullptr;
            if (Facts)
            {
                Facts->AddFactObserver(TAG_System_ForceCombatMode, This->ForceCombatFactObserver());
            }
            if (This)
            {
                This->QuestSystemReadyHandle.Reset();
            }
        }));
    }
    if (UTimeSystemInterface* Time = GameInstance ? GameInstance->GetSubsystem<UTimeSystemInterface>() : nullptr)
    {
        Time->RegisterTimeSkipBlocker(this);
    }

    // Asking through the collection makes sure the AI subsystem is initialized before its
    // controllers are used here.
    if (UOstraAISubsystem* AI = Collection.InitializeDependency<UOstraAISubsystem>())
    {
        AISubsystem = AI;
        if (UOstraAICombatController* Controller = AI->GetCombatController())
        {
            PreDeathHandle = Controller->OnCharacterPreDeathDelegate.AddUObject(this, &UCombatSubsystem::OnNewAICharacterPreDeath);
            DiedHandle = Controller->OnCharacterDiedDelegate.AddUObject(this, &UCombatSubsystem::OnNewAICharacterDied);
        }
        if (UOstraAIAggressionController* Aggression = AI->GetAggressionController())
        {
            AttackerAddedHandle = Aggression->OnAttackerAdded.AddUObject(this, &UCombatSubsystem::OnAttackerRegistered);
            AttackerRemovedHandle = Aggression->OnAttackerRemoved.AddUObject(this, &UCombatSubsystem::OnAttackerUnregistered);
        }
    }

    bDisableOnLastOpponent = CVarCameraDisableOnLastOpponent.GetValueOnGameThread();

    auto* UserSettings = GEngine ? Cast<UOstraGameUserSettings>(GEngine->GetGameUserSettings()) : nullptr;
    // Pushes the current values through the same handler that later changes use, so both levels
    // are set before the first tick. Without user settings, or if the read leaves Value untouched,
    // the level comes from 0. The delegate is bound only after this loop.
    for (const EOstraSetting Setting : {EOstraSetting::Game_Difficulty_CombatAction, EOstraSetting::Game_Difficulty_Combat})
    {
        float Value = 0.0f;
        if (UserSettings)
        {
            UserSettings->GetSetting(Setting, Value);
        }
        OnSettingChanged(Setting, Value, EOstraSettingChangeMode::Regular);
    }
    if (UserSettings)
    {
        SettingChangedHandle = UserSettings->OnSettingChangedNative.AddUObject(this, &UCombatSubsystem::OnSettingChanged);
    }
    if (UOstraLoadingSystem* Loading = GameInstance ? GameInstance->GetSubsystem<UOstraLoadingSystem>() : nullptr)
    {
        LoadingScreenHandle = Loading->LoadingScreenStateChanged.AddUObject(this, &UCombatSubsystem::OnLoadingScreenStateChanged);
    }
}

void UCombatSubsystem::Deinitialize()
{
    // The AI subsystem is held weakly and may already be gone, in which case there is nothing left
    // to unbind from it.
    if (UOstraAISubsystem* AI = AISubsystem.Get())
    {
        if (UOstraAICombatController* Controller = AI->GetCombatController())
        {
            Controller->OnCharacterPreDeathDelegate.Remove(PreDeathHandle);
            Controller->OnCharacterDiedDelegate.Remove(DiedHandle);
        }
        if (UOstraAIAggressionController* Aggression = AI->GetAggressionController())
        {
            Aggression->OnAttackerAdded.Remove(AttackerAddedHandle);
            Aggression->OnAttackerRemoved.Remove(AttackerRemovedHandle);
        }
        // The blocker is registered only while a loading screen shows, so it is taken back only if
        // it is still active.
        if (bLoadingScreenBlockActive)
        {
            AI->RemoveCombatAgainstPlayerBlocker(this);
        }
    }
    if (auto* UserSettings = GEngine ? Cast<UOstraGameUserSettings>(GEngine->GetGameUserSettings()) : nullptr)
    {
        UserSettings->OnSettingChangedNative.Remove(SettingChangedHandle);
    }
    UGameInstance* GameInstance = GetWorld() ? GetWorld()->GetGameInstance() : nullptr;
    if (UTimeSystemInterface* Time = GameInstance ? GameInstance->GetSubsystem<UTimeSystemInterface>() : nullptr)
    {
        Time->UnregisterTimeSkipBlocker(this);
    }
    if (USaveSystemInterface* Saves = GEngine ? GEngine->GetEngineSubsystem<USaveSystemInterface>() : nullptr)
    {
        Saves->UnregisterSaveBlocker(this);
    }
    if (UQuestSystemInterface* Quests = GameInstance ? GameInstance->GetSubsystem<UQuestSystemInterface>() : nullptr)
    {
        // Covers both stages: the ready callback if it has not run yet, and the fact observer it
        // adds once it has.
        Quests->RemoveReadyCallback(QuestSystemReadyHandle);
        if (UFactsDB* Facts = Quests->GetFactsDB())
        {
            Facts->RemoveFactObserver(TAG_System_ForceCombatMode, ForceCombatFactObserver());
        }
    }
    if (UOstraLoadingSystem* Loading = GameInstance ? GameInstance->GetSubsystem<UOstraLoadingSystem>() : nullptr)
    {
        Loading->LoadingScreenStateChanged.Remove(LoadingScreenHandle);
    }
    Super::Deinitialize();
}

// --- queries -----------------------------------------------------------------------------------------------------

std::vector<AActor*> UCombatSubsystem::GetAllAggressiveNPCActors() const
{
    std::vector<AActor*> Actors;
    for (const TWeakObjectPtr<UNPCCombatComponent>& Entry : AggressiveNPCs)
    {
        // Entries whose component has been destroyed are skipped here but not removed; the list
        // itself is cleaned up elsewhere.
        if (const UNPCCombatComponent* NPC = Entry.Get())
        {
            Actors.push_back(NPC->GetOwner());
        }
    }
    return Actors;
}

// Searches only the NPCs that are aggressive now and returns null if none qualifies. Without an
// ability nothing qualifies, since the ability decides which creatures are allowed.
AActor* UCombatSubsystem::FindNearestAliveTargetForAbility(const AActor* ActorOrigin, const UFocusAbilityBase* Ability) const
{
    auto Location = [](const AActor* Actor) {
        // An actor without a root component is treated as standing at the world origin.
        const USceneComponent* Root = Actor ? Actor->GetRootComponent() : nullptr;
        return Root ? Root->GetComponentLocation() : FVector::ZeroVector();
    };
    const FVector Origin = Location(ActorOrigin);
    AActor* Nearest = nullptr;
    double NearestSquared = std::numeric_limits<float>::max();
    for (const TWeakObjectPtr<UNPCCombatComponent>& Entry : AggressiveNPCs)
    {
        const UNPCCombatComponent* NPC = Entry.Get();
        AActor* Owner = NPC ? NPC->GetOwner() : nullptr;
        const UOstraAIStub* Stub = NPC ? NPC->GetAIStub() : nullptr;
        if (!Owner || Owner == ActorOrigin || !Stub || !Stub->IsTargetable() || !Ability || !Ability->IsCreatureAllowedByAbility(Owner) ||
            !Owner->GetActorEnableCollision())
        {
            continue;
        }
        const double Squared = (Location(Owner) - Origin).SizeSquared();
        // Squared distances give the same order without a square root: 3 and 4 units compare as 9
        // and 16. On a tie the earlier entry in the list stays.
        if (Squared < NearestSquared)
        {
            NearestSquared = Squared;
            Nearest = Owner;
        }
    }
    return Nearest;
}

UCombatComponentBase* UCombatSubsystem::GetCurrentBossNPC() const { return CurrentBossNPC.Get(); }

const FVantrelActionDifficulty* UCombatSubsystem::GetCurrentActionDifficulty() const
{
    // Null means there is no config, or neither the chosen level nor Normal has a row. The
    // settings getters below turn that into a default-constructed struct, so their callers need no
    // null check.
    return DifficultyConfig ? FindDifficultyRow(DifficultyConfig->ActionDifficulties, ActionDifficultyLevel) : nullptr;
}

const FCombatDifficultyEntry* UCombatSubsystem::GetCurrentDifficultyEntry() const
{
    return DifficultyConfig ? FindDifficultyRow(DifficultyConfig->RPGDifficulties, RPGDifficultyLevel) : nullptr;
}

FVantrelActionDifficulty UCombatSubsystem::GetActionDifficultySettings() const
{
    const FVantrelActionDifficulty* Row = GetCurrentActionDifficulty();
    return Row ? *Row : FVantrelActionDifficulty();
}

FVantrelRPGDifficulty UCombatSubsystem::GetRPGDifficultySettings() const
{
    const FVantrelRPGDifficulty* Row = GetCurrentDifficultyEntry();
    // The entry is copied as its FVantrelRPGDifficulty part only; use GetCurrentDifficultyEntry
    // for the rest of the row.
    return Row ? *Row : FVantrelRPGDifficulty();
}

bool UCombatSubsystem::GetBlockInputHasHigherPriorityThanAttackSettings() const
{
    return GetActionDifficultySettings().bBlockInputHasHigherPriorityThanAttack;
}

bool UCombatSubsystem::IsInventoryConsumptionBlockedInCombat() const
{
    const auto* UserSettings = GEngine ? Cast<UOstraGameUserSettings>(GEngine->GetGameUserSettings()) : nullptr;
    bool bAllowed = false;
    // Blocked is the fallback: consumption is allowed only if the user settings exist, the setting
    // can be read and its value is true.
    return !(UserSettings && UserSettings->GetSettingAsBool(EOstraSetting::Game_Difficulty_AllowInventoryConsumptionDuringCombat, bAllowed) && bAllowed);
}

TSubclassOf<ADroppedWeaponBase> UCombatSubsystem::GetLoadedDroppedWeaponClass()
{
    const TSoftClassPtr<ADroppedWeaponBase>& Setting = GetDefault<UVantrelCombatSettings>()->DroppedWeapon;
    // The cache is filled by the first call that finds the class in memory. Until then each call
    // tries again and returns an empty class.
    if (!LoadedDroppedWeaponClass.Get() && !Setting.IsNull())
    {
        // Resolved, never loaded: the class must be in memory already.
        LoadedDroppedWeaponClass = TSubclassOf<ADroppedWeaponBase>(Setting.Get());
    }
    return LoadedDroppedWeaponClass;
}

FString UCombatSubsystem::GetDebugDescription() const
{
    FString Text;
    // With all three flags off, CountAggressiveNPCs only counts living NPCs and writes nothing to
    // their boards, which is what makes the const_cast acceptable in this const method.
    const int32 Attackers = const_cast<UCombatSubsystem*>(this)->CountAggressiveNPCs(false, false, false);
    if (Attackers >= 1)
    {
        Text = QS::Printf("Attacker count: %d", Attackers);
    }
    if (bIsInCombat)
    {
        Text += Text.empty() ? "Player in combat" : "\nPlayer in combat";
    }
    return Text;
}

// Wider than bIsInCombat: one registered attacker whose own board says it is fighting is enough,
// even if the player's combat state has not started.
bool UCombatSubsystem::IsCombatOn() const
{
    for (const TWeakObjectPtr<UNPCCombatComponent>& Entry : RegisteredAttackers)
    {
        const UNPCCombatComponent* NPC = Entry.Get();
        if (const UOstraAIBoard* Board = NPC ? BoardOf(NPC->GetAIStub()) : nullptr; Board && Board->Combat.bInCombat)
        {
            return true;
        }
    }
    return GetIsInCombat();
}

// Stricter than the combat state: a living aggressive NPC blocks saving even if it has no path to
// the player, so saving can be blocked before combat starts.
bool UCombatSubsystem::IsBlockingSave() const
{
    for (const TWeakObjectPtr<UNPCCombatComponent>& Entry : AggressiveNPCs)
    {
        const UNPCCombatComponent* NPC = Entry.Get();
        if (NPC && IsStubAlive(NPC->GetAIStub()))
        {
            return true;
        }
    }
    return bIsInCombat;
}

// --- changes -----------------------------------------------------------------------------------------------------

void UCombatSubsystem::SetActionDifficulty(EOstraGameDifficulty NewDifficultyLevel)
{
    // The level is stored before the broadcast, because the settings sent to the listeners are
    // looked up from it.
    ActionDifficultyLevel = NewDifficultyLevel;
    OnActionDifficultyChanged.Broadcast(GetActionDifficultySettings());
}

void UCombatSubsystem::SetRPGDifficulty(EOstraGameDifficulty NewDifficultyLevel)
{
    RPGDifficultyLevel = NewDifficultyLevel;
    OnRPGDifficultyChanged.Broadcast(GetRPGDifficultySettings());
}

void UCombatSubsystem::OnSettingChanged(EOstraSetting Setting, float Value, EOstraSettingChangeMode)
{
    // Runs for each user setting that changes; those other than the two difficulties are ignored.
    if (Setting == EOstraSetting::Game_Difficulty_Combat)
    {
        SetRPGDifficulty(EOstraGameDifficulty(UOstraGameUserSettings::SettingValueToInteger(Setting, Value)));
    }
    else if (Setting == EOstraSetting::Game_Difficulty_CombatAction)
    {
        SetActionDifficulty(EOstraGameDifficulty(UOstraGameUserSettings::SettingValueToInteger(Setting, Value)));
    }
}

void UCombatSubsystem::OnLoadingScreenStateChanged(ELoadingScreenState State)
{
    UOstraAISubsystem* AI = AISubsystem.Get();
    // Only a loading screen that shows blocks: a stray Idle (the first event included) leaves combat alone.
    if (!bLoadingScreenBlockActive && State != ELoadingScreenState::Idle)
    {
        if (AI)
        {
            AI->AddCombatAgainstPlayerBlocker(this);
        }
        bLoadingScreenBlockActive = true;
    }
    else if (bLoadingScreenBlockActive && State == ELoadingScreenState::Idle)
    {
        if (AI)
        {
            AI->RemoveCombatAgainstPlayerBlocker(this);
        }
        bLoadingScreenBlockActive = false;
    }
}

// --- AI relays ---------------------------------------------------------------------------------------------------

void UCombatSubsystem::OnNewAICharacterPreDeath(UOstraAIStub* Victim, UOstraAIStub* Killer)
{
    // Either component may be null, for example when a stub has no pawn, so listeners have to
    // check both.
    OnCharacterPreDeath.Broadcast(CombatComponentOf(Victim), CombatComponentOf(Killer));
}

void UCombatSubsystem::OnNewAICharacterDied(UOstraAIStub* Victim, UOstraAIStub* Killer)
{
    OnCharacterDied.Broadcast(CombatComponentOf(Victim), CombatComponentOf(Killer));
}

void UCombatSubsystem::AddAggressive(UNPCCombatComponent* NPC, UOstraAIStub* Stub)
{
    // An NPC can arrive here through registration and again through its attitude; the search keeps
    // it in the list once.
    if (std::find(AggressiveNPCs.begin(), AggressiveNPCs.end(), TWeakObjectPtr<UNPCCombatComponent>(NPC)) == AggressiveNPCs.end())
    {
        AggressiveNPCs.emplace_back(NPC);
    }
    RecountAggressiveNPCs();
}

bool UCombatSubsystem::TakeBoss(UNPCCombatComponent* NPC, UOstraAIStub* Stub)
{
    const UCommunityNPCDefinitionBase* Definition = Stub ? Stub->GetNPCDefinition() : nullptr;
    if (!Definition || !Definition->bIsBoss)
    {
        return false;
    }
    // The stub is remembered next to the component so that OnAttackerUnregistered can recognise
    // the boss even when its pawn or component can no longer be found. Both are set before the
    // broadcast, so listeners can already query the boss.
    CurrentBossNPC = NPC;
    CurrentBossStub = Stub;
    OnBossfightStarted.Broadcast(NPC);
    return true;
}

void UCombatSubsystem::OnAttackerRegistered(UOstraAIStub* Attacker, UOstraAIStub* Defender)
{
    if (!IsValid(Defender))
    {
        return;
    }
    UNPCCombatComponent* NPC = NPCCombatComponentOf(Attacker);
    if (!NPC)
    {
        return;
    }
    UOstraAIBoard* Board = BoardOf(Attacker);
    // Makes the path check due at once, so the new attacker does not wait out an old interval with
    // an outdated answer.
    ResetPathCache(Board, GetWorld()->GetTimeSeconds());
    AddAggressive(NPC, Attacker);
    if (std::find(RegisteredAttackers.begin(), RegisteredAttackers.end(), TWeakObjectPtr<UNPCCombatComponent>(NPC)) == RegisteredAttackers.end())
    {
        RegisteredAttackers.emplace_back(NPC);
    }
    RememberLastOpponent();
    if (TakeBoss(NPC, Attacker))
    {
        bCombatStateDirty = true;
    }
    // A boss, or an attacker forced onto this defender, asks for a re-evaluation straight away.
    // Other attackers leave it to Tick, which applies the start distance first.
    if (Board && Board->ForcedTarget.Get() == Defender)
    {
        bCombatStateDirty = true;
    }
    OnNewAiAttackerRegistered.Broadcast(Attacker, Defender);
}

void UCombatSubsystem::OnAttackerUnregistered(UOstraAIStub* Attacker, UOstraAIStub* Defender)
{
    if (!IsValid(Defender))
    {
        return;
    }
    if (UNPCCombatComponent* NPC = IsValid(Attacker) ? NPCCombatComponentOf(Attacker) : nullptr)
    {
        // Comes off both lists before the two helpers run, so neither can pick the leaving NPC
        // again.
        std::erase(AggressiveNPCs, TWeakObjectPtr<UNPCCombatComponent>(NPC));
        std::erase(RegisteredAttackers, TWeakObjectPtr<UNPCCombatComponent>(NPC));
        RememberLastOpponent();
        RecountAggressiveNPCs();
    }
    PurgeInvalidAggressiveNPCs();
    // The null test matters: without it, a null attacker would match an empty boss pointer and end
    // a fight that never began.
    if (Attacker && CurrentBossStub.Get() == Attacker)
    {
        // Broadcast before the reset, so listeners can still ask for the boss that just left.
        OnBossfightEnded.Broadcast();
        CurrentBossNPC.Reset();
        CurrentBossStub.Reset();
        bCombatStateDirty = true;
    }
    // Outside combat, losing an attacker cannot start a fight, so only a running one is
    // re-evaluated.
    if (bIsInCombat)
    {
        bCombatStateDirty = true;
    }
    OnNewAiAttackerUnregistered.Broadcast(Attacker, Defender);
}

void UCombatSubsystem::OnNPCAttitudeChanged(UNPCCombatComponent* NPC)
{
    if (!NPC)
    {
        return;
    }
    // Reads the attitude from the component, so it must already hold the new value. Only
    // AggressiveNPCs follows the attitude; RegisteredAttackers changes through the AI's attacker
    // events.
    if (NPC->CurrentAttitude != ECharacterAttitude::Aggressive)
    {
        const auto Found = std::find(AggressiveNPCs.begin(), AggressiveNPCs.end(), TWeakObjectPtr<UNPCCombatComponent>(NPC));
        if (Found != AggressiveNPCs.end())
        {
            AggressiveNPCs.erase(Found);
            RecountAggressiveNPCs();
        }
    }
    else if (UOstraAIStub* Stub = NPC->GetAIStub(); IsValid(Stub))
    {
        ResetPathCache(BoardOf(Stub), GetWorld()->GetTimeSeconds());
        AddAggressive(NPC, Stub);
        TakeBoss(NPC, Stub);
    }
    PurgeInvalidAggressiveNPCs();
    if (bHasCombatComponentActive)
    {
        bCombatStateDirty = true;
    }
}

// --- the combat state --------------------------------------------------------------------------------------------

UOstraAIStub* UCombatSubsystem::GetPlayerStub() const
{
    const UOstraAISubsystem* AI = AISubsystem.Get();
    return AI ? AI->FindPlayerStub() : nullptr;
}

void UCombatSubsystem::Tick(float DeltaTime)
{
    // Runs before the tests below, so they can already use the path refreshed in this frame.
    CheckPathToBramForAggressiveNPCs_OnePerFrame();
    if (bIsInCombat)
    {
        UpdateNearestAggressiveNPCDistance();
        // While in combat only the loss of the last reachable NPC matters. If a fact or a focus
        // ability keeps combat going without one, the state is re-evaluated every frame, so the
        // end of either is noticed on the next tick.
        if (CountAggressiveNPCs(true, false, false) == 0)
        {
            bCombatStateDirty = true;
        }
    }
    else if (bHasCombatComponentActive)
    {
        const UOstraAIStub* Player = GetPlayerStub();
        const UOstraAIBoard* Board = IsValid(Player) ? Player->GetAIBoard() : nullptr;
        // With a combat component active the start distance does not apply: a live hostile on the
        // player's board or one reachable NPC is enough to re-evaluate.
        if ((Board && Board->GetNumLiveHostileStubs() > 0) || CountAggressiveNPCs(true, false, false) > 0)
        {
            bCombatStateDirty = true;
        }
    }
    else
    {
        // The range only decides whether to re-evaluate. UpdateCombatState counts reachable NPCs
        // at any distance, so NPCs beyond the range count once something else has marked the state
        // dirty.
        const float Range = CombatConfig ? CombatConfig->CombatStartDistance : 300.0f;
        const APawn* PlayerPawn = GetWorld()->GetFirstPlayerController() ? GetWorld()->GetFirstPlayerController()->GetPawn() : nullptr;
        const UAbilitySystemComponent* PlayerAbilities = UAbilitySystemGlobals::GetAbilitySystemComponentFromActor(PlayerPawn);
        const bool bSprinting = PlayerAbilities && (PlayerAbilities->HasMatchingGameplayTag(TAG_Traversal_VampireSprint) ||
                                                    PlayerAbilities->HasMatchingGameplayTag(TAG_Abilities_Sprint));
        // Open-world encounters draw the player in only while the player does not sprint.
        if (HasCombatPathWithinRange(Range, true) || (!bSprinting && HasCombatPathWithinRange(Range, false)))
        {
            bCombatStateDirty = true;
        }
    }
    // Many events in one frame lead to a single evaluation, and the AI callbacks never switch the
    // combat state themselves.
    if (bCombatStateDirty)
    {
        UpdateCombatState();
        bCombatStateDirty = false;
    }
}

void UCombatSubsystem::CheckPathToBramForAggressiveNPCs_OnePerFrame()
{
    const double Now = double(float(GetWorld()->GetTimeSeconds()));
    UOstraAIStub* Chosen = nullptr;
    for (const TWeakObjectPtr<UNPCCombatComponent>& Entry : AggressiveNPCs)
    {
        const UNPCCombatComponent* NPC = Entry.Get();
        UOstraAIStub* Stub = NPC ? NPC->GetAIStub() : nullptr;
        const UOstraAIBoard* Board = IsStubAlive(Stub) ? Stub->GetAIBoard() : nullptr;
        // Skips the dead and those whose next check is not due yet. It also ensures that a chosen
        // stub has a board, which the comparison below and the code after the loop rely on.
        if (!Board || !(Board->Combat.NextPathCheckTime < Now))
        {
            continue;
        }
        // The NPC checked longest ago goes first, so with more due NPCs than frames each still
        // gets its turn.
        if (!Chosen || Board->Combat.LastPathCheckTime < Chosen->GetAIBoard()->Combat.LastPathCheckTime)
        {
            Chosen = Stub;
        }
    }
    UOstraAIStub* Player = GetPlayerStub();
    // Without a player nothing is stamped, so the chosen NPC remains due and is considered again
    // next frame.
    if (!Chosen || !Player)
    {
        return;
    }
    FOstraAIBoardFragment_Combat& Cache = Chosen->GetAIBoard()->Combat;
    Cache.LastPathCheckTime = Now;
    // The next check falls 1 to 2 seconds ahead: the random part runs from 0 to 32767, and 32767
    // times the factor is about 1. The spread keeps NPCs that registered together from falling due
    // together.
    Cache.NextPathCheckTime = Now + 1.0 + double(FMath::Rand() & 0x7FFF) * 3.0518509e-5;
    // Such NPCs count as having a path without a test, but are stamped like the others so that
    // they do not hold up the queue.
    if (Chosen->HasTag(TAG_OstraAI_Flag_AllowCombatWithoutPath))
    {
        Cache.bHasCombatPathForBram = true;
        return;
    }
    UOstraAISubsystem* AI = AISubsystem.Get();
    Cache.bHasCombatPathForBram =
        AI && AI->TestCombatPathBetweenActors(Player, Chosen, 0.0f, false, "UCombatSubsystem::CheckPathToBramForAggressiveNPCs_OnePerFrame");
}

// Counts living aggressive NPCs. With bCheckPath an NPC must also have a combat path to the player
// or stand close by; the other flags force the path check to be redone and leave out NPCs the
// player can easily escape. It is not const because forcing a recheck writes to the boards.
int32 UCombatSubsystem::CountAggressiveNPCs(bool bCheckPath, bool bForcePathRecheck, bool bSkipEasyEscapes)
{
    UOstraAIStub* Player = GetPlayerStub();
    int32 Count = 0;
    for (const TWeakObjectPtr<UNPCCombatComponent>& Entry : AggressiveNPCs)
    {
        const UNPCCombatComponent* NPC = Entry.Get();
        UOstraAIStub* Stub = NPC ? NPC->GetAIStub() : nullptr;
        if (!IsStubAlive(Stub))
        {
            continue;
        }
        UOstraAIBoard* Board = Stub->GetAIBoard();
        if (bSkipEasyEscapes && Board && Board->Combat.bPlayerCanEasilyEscape)
        {
            continue;
        }
        if (!bCheckPath)
        {
            ++Count;
            continue;
        }
        if (bForcePathRecheck && Board)
        {
            // Marks the cached path as overdue just before it is queried below. This has an effect
            // only together with bCheckPath, since the plain count has moved on by now.
            Board->Combat.NextPathCheckTime = -2.0;
        }
        if (Board && Board->CheckCombatPathToStub(Player))
        {
            ++Count;
            continue;
        }
        // Close enough to hit the player without a path, unless the NPC may not leave the navigation mesh.
        const APawn* Pawn = Stub->GetPawn();
        const UOstraCharacterMovement* Movement = Pawn ? Pawn->FindComponentByClass<UOstraCharacterMovement>() : nullptr;
        // 90000 is 300 squared. An NPC 299 units away counts without a path and one at exactly 300
        // does not.
        if (Player && Movement && !Movement->IsLockedToNavMesh() &&
            FVector::DistSquared(Player->GetStubLocation(), Stub->GetStubLocation()) < 90000.0)
        {
            ++Count;
        }
    }
    return Count;
}

bool UCombatSubsystem::IsFocusAbilityRunning() const
{
    const UWorld* World = GetWorld();
    const UFocusAbilitiesSubsystem* Focus = World ? World->GetSubsystem<UFocusAbilitiesSubsystem>() : nullptr;
    return Focus && Focus->IsFocusAbilityRunning();
}

bool UCombatSubsystem::HasCombatPathWithinRange(float Range, bool bSkipOpenWorldEncounters)
{
    UOstraAIStub* Player = GetPlayerStub();
    if (!Player)
    {
        return false;
    }
    for (const TWeakObjectPtr<UNPCCombatComponent>& Entry : AggressiveNPCs)
    {
        const UNPCCombatComponent* NPC = Entry.Get();
        UOstraAIStub* Stub = NPC ? NPC->GetAIStub() : nullptr;
        UOstraAIBoard* Board = IsStubAlive(Stub) ? Stub->GetAIBoard() : nullptr;
        if (!Board || (bSkipOpenWorldEncounters && Board->Combat.bIsOpenWorldEncounter))
        {
            continue;
        }
        // An NPC beyond the range still qualifies while it runs an attack action, such as one
        // striking from afar, but in both cases it needs a path to the player.
        const bool bNear = FVector::Dist(Player->GetStubLocation(), Stub->GetStubLocation()) < Range;
        if ((bNear || Board->HasActiveActionWithTag(TAG_OstraAI_Action_Attack)) && Board->CheckCombatPathToStub(Player))
        {
            return true;
        }
    }
    return false;
}

void UCombatSubsystem::UpdateNearestAggressiveNPCDistance()
{
    // The largest float stands for no NPC or no player, so readers must not take it for a real
    // distance. Height is ignored in the distances below. Tick refreshes the value only during
    // combat, so afterwards it keeps the last result.
    NearestAggressiveNPCDistance = std::numeric_limits<float>::max();
    const UOstraAIStub* Player = GetPlayerStub();
    if (!Player)
    {
        return;
    }
    for (const TWeakObjectPtr<UNPCCombatComponent>& Entry : AggressiveNPCs)
    {
        const UNPCCombatComponent* NPC = Entry.Get();
        if (const AActor* Owner = NPC ? NPC->GetOwner() : nullptr)
        {
            NearestAggressiveNPCDistance = std::min(NearestAggressiveNPCDistance, float(FVector::Dist2D(Player->GetStubLocation(), Owner->GetActorLocation())));
        }
    }
}

void UCombatSubsystem::PurgeInvalidAggressiveNPCs()
{
    std::erase_if(AggressiveNPCs, [](const TWeakObjectPtr<UNPCCombatComponent>& Entry) {
        const UNPCCombatComponent* NPC = Entry.Get();
        const UOstraAIStub* Stub = NPC ? NPC->GetAIStub() : nullptr;
        // A dead NPC stays in the list as long as it has a pawn; the counting methods filter the
        // dead themselves.
        return !IsValid(Stub) || !Stub->GetPawn();
    });
}

void UCombatSubsystem::RecountAggressiveNPCs()
{
    // Counts nothing: it stores the owner of the first live entry. When no entry is left, the
    // previous owner stays, so the value still names the last aggressive NPC after the list has
    // emptied.
    for (const TWeakObjectPtr<UNPCCombatComponent>& Entry : AggressiveNPCs)
    {
        if (const UNPCCombatComponent* NPC = Entry.Get())
        {
            LastAggressiveNPCOwner = NPC->GetOwner();
            return;
        }
    }
}

void UCombatSubsystem::UpdateCombatState()
{
    UGameInstance* GameInstance = GetWorld() ? GetWorld()->GetGameInstance() : nullptr;
    const UQuestSystemInterface* Quests = GameInstance ? GameInstance->GetSubsystem<UQuestSystemInterface>() : nullptr;
    const UFactsDB* Facts = Quests ? Quests->GetFactsDB() : nullptr;
    // Any value other than 0 forces combat on, and a missing quest system or fact database counts
    // as 0.
    const int32 Forced = Facts ? Facts->FactGetInt(TAG_System_ForceCombatMode) : 0;
    int32 Reachable = CountAggressiveNPCs(true, false, false);
    // This figure leaves out NPCs the player can easily escape, so it can be lower than Reachable.
    // It does not take part in the decision below and is not updated by the recount.
    ReachableAggressiveNPCCount = CountAggressiveNPCs(true, false, true);
    bool bFocus = false;
    // A last check before combat may end: the AI is asked to update aggression against the player,
    // and the NPCs are counted again. If a focus ability is running, bFocus keeps combat on with 0
    // reachable. Once it has ended, the paths are rechecked: 1 reachable NPC continues the fight,
    // 0 ends it unless the fact forces it.
    if (bIsInCombat && Reachable == 0)
    {
        bFocus = IsFocusAbilityRunning();
        if (UOstraAISubsystem* AI = AISubsystem.Get())
        {
            AI->RequestPlayerAggressionUpdate();
        }
        // A focus ability that just ended forces a fresh path check of every NPC.
        Reachable = CountAggressiveNPCs(true, bFocusAbilityWasRunning && !bFocus, false);
    }
    bFocusAbilityWasRunning = bFocus;
    const bool bInCombat = Forced != 0 || Reachable > 0 || bFocus;
    // Without a change nothing is broadcast, so start and end events strictly alternate.
    if (bInCombat == bIsInCombat)
    {
        return;
    }
    // Set before the calls below, so that listeners who query the subsystem already see the new
    // state.
    bIsInCombat = bInCombat;
    if (bInCombat)
    {
        StartCombat();
    }
    else
    {
        EndCombat();
    }
}

void UCombatSubsystem::StartCombat()
{
    UGameInstance* GameInstance = GetWorld() ? GetWorld()->GetGameInstance() : nullptr;
    if (UInventorySubsystem* Inventory = GameInstance ? GameInstance->GetSubsystem<UInventorySubsystem>() : nullptr)
    {
        // The id is raised before use, so the first lock gets 1. The lock is in place before the
        // start events go out.
        CombatEquipmentLock = {EEquipmentLockType::Combat, ++NextEquipmentLockId};
        Inventory->AddEquipmentLock(CombatEquipmentLock.Type);
    }
    CombatStartedEvent.Broadcast();
    OnCombatStarted.Broadcast();
    // Finding the definitions walks the whole list, which is wasted work if nobody listens.
    if (!OnCombatStartedWithDefinition.IsBound())
    {
        return;
    }
    const UCommunityNPCDefinitionBase* NPCDefinition = nullptr;
    const UCommunityNPCDefinitionBase* BossDefinition = nullptr;
    FGameplayTag EnemyFaction, BossFaction;
    for (AActor* Actor : GetAllAggressiveNPCActors())
    {
        const APawn* Pawn = Cast<APawn>(Actor);
        const UNPCCombatComponent* NPC = Pawn ? Pawn->FindComponentByClass<UNPCCombatComponent>() : nullptr;
        const UOstraAIStub* Stub = NPC ? NPC->GetAIStub() : nullptr;
        const UCommunityNPCDefinitionBase* Definition = Stub ? Stub->GetNPCDefinition() : nullptr;
        if (!Definition)
        {
            continue;
        }
        // The first boss and the first ordinary NPC with a definition are reported, each with its
        // faction. Either may be missing; its definition is then null and its faction tag empty.
        if (Definition->bIsBoss && !BossDefinition)
        {
            BossDefinition = Definition;
            BossFaction = Stub->GetFaction();
        }
        else if (!Definition->bIsBoss && !NPCDefinition)
        {
            NPCDefinition = Definition;
            EnemyFaction = Stub->GetFaction();
        }
        if (NPCDefinition && BossDefinition)
        {
            break;
        }
    }
    OnCombatStartedWithDefinition.Broadcast(NPCDefinition, EnemyFaction, BossDefinition, BossFaction);
}

void UCombatSubsystem::EndCombat()
{
    UGameInstance* GameInstance = GetWorld() ? GetWorld()->GetGameInstance() : nullptr;
    // Removes the lock only if StartCombat took one, which it does not do when the inventory
    // subsystem is absent. It is cleared either way, so it cannot be released twice.
    if (UInventorySubsystem* Inventory = GameInstance ? GameInstance->GetSubsystem<UInventorySubsystem>() : nullptr;
        Inventory && CombatEquipmentLock.IsValid())
    {
        Inventory->RemoveEquipmentLock(CombatEquipmentLock.Type);
    }
    CombatEquipmentLock = {};
    if (UPlayerStatSystem* Stats = GetWorld()->GetSubsystem<UPlayerStatSystem>())
    {
        // The damage totals cover one fight and are zeroed before the end events, so listeners to
        // those events already read 0.
        Stats->PlayerDealtDamage = 0.0f;
        Stats->FollowersDealtDamage = 0.0f;
    }
    CombatEndedEvent.Broadcast();
    OnCombatEnded.Broadcast();
}

void UCombatSubsystem::RememberLastOpponent()
{
    // Destroyed attackers have to go first, or a dead entry would count towards the size and
    // front() could be null below.
    std::erase_if(RegisteredAttackers, [](const auto& Attacker) { return !Attacker.IsValid(); });
    // Updated only while exactly one attacker is left. A registers and is remembered; B joins and
    // A stays; A leaves and B takes over; B leaves and is still remembered.
    if (RegisteredAttackers.size() == 1)
    {
        LastOpponent = RegisteredAttackers.front()->GetOwner();
    }
}

int32 UCombatSubsystem::GetAttackersCount() const
{
    // The list may hold destroyed entries between two clean-ups, so its size alone could be too
    // high.
    return int32(std::count_if(RegisteredAttackers.begin(), RegisteredAttackers.end(), [](const auto& Attacker) { return Attacker.IsValid(); }));
}

UCombatComponentBase* UCombatSubsystem::GetFirstAttacker() const
{
    // First means the earliest registered attacker that still exists, not the nearest one.
    for (const auto& Attacker : RegisteredAttackers)
    {
        if (Attacker.IsValid())
        {
            return Attacker.Get();
        }
    }
    return nullptr;
}
