#pragma once
// How an NPC defends: the side it guards, when it switches between a directional guard (one side, predicted from
// the player's swing history) and a neutral guard (a draw against each blow), whether a guarded blow is parried or
// only blocked, and whether and where it dodges. It learns from the player: which swing followed which, how often a
// direction is mashed, and the running share of blows that met its guard. One per NPC combat component, created with
// it, initialised by its legacy BeginPlay and updated by its per-frame update. Game thread.
//
// Guard modes:
//   None ──(never guards)
//   Directional ──timer ran out and success ratio <= MinSuccessRationNeeded──▶ Neutral (for NeutralGuardDuration)
//   Neutral ──timer ran out and the directional guard allowed──▶ Directional (for NeutralGuardCooldown)
//   any ──petrified──▶ Neutral
//
// Random draws are the shared generator's FRand (0 to 1, both included).
#include "Core/Math.h"
#include "Object/Object.h"
#include "VantrelCombatTypes.h"

#include <map>
#include <optional>

class AWeaponBase;
class UCombatConfig;
class UEnemyConfig;
class UNPCCombatComponent;

class UNPCDefenseController : public UObject
{
    QS_CLASS(UNPCDefenseController, UObject)
public:
    // Takes the owner and its configuration and sets the starting guard: directional (a random side) when the
    // directional guard or the always-dodge-when-predictable rule is on, else neutral when allowed, else none.
    void Init(UEnemyConfig* InEnemyConfig, UNPCCombatComponent* InOwner);
    bool IsInitialized() const { return OwnerCombatComponent != nullptr && EnemyConfig != nullptr; }

    // One frame of DeltaTime seconds: a wanted dodge (or, without room, a NoEscape counter attack), the guard's side
    // and mode, the timers, the ratios drifting back to their bases and the parry credit returning to 0.
    void Update(float DeltaTime);
    // The answer to an attack that reaches the NPC, with the attacker's weapon (may be null). A parry costs one
    // parry credit; a guarded blow without credit is a special defence that adds to it.
    EDefenseType GetDefenseTypeForAttack(const FAttackData& Attack, const AWeaponBase* AttackerWeapon);
    // Learns from an attack that reached the NPC (after its reaction): the guard success rate, the swing history,
    // the guard mode and side.
    void OnAttackReceived(const FAttackData& Attack);
    // An announced attack, before the dodge decision: counts a mashed direction and draws the neutral guard.
    void RecordAttack(const FAttackData& Attack);
    bool ShouldDodge(const FAttackData& Attack);
    // The guard side: a forcing tag on the owner, else the side that answers the predicted next swing (and a new
    // change cooldown).
    void ChooseGuardDirection();
    void UpdateGuardMode();
    // The announced attack was called off: a neutral guard drops, no dodge is wanted.
    void OnIncomingAttackCancelled();

    // The side that meets a swing: Left by Right, Right by Left, Top by Top, Bottom by Bottom; None by Left or Right
    // at random.
    static EBlockingDirection GuardFor(EWeaponSwingDirection Direction);

    // --- the owner's answers about its own attack, asked by the defending player ---
    // True when T is later than P − D × ParryWindowTime × M × R: P the parry point of the NPC's attack, D the
    // current action difficulty's parry-window factor, M the player's multiplier, R 1. Always open with an infinite
    // parry window; closed before Init, unless the stub AI runs the owner (which never initialises this).
    bool IsParryWindowOpenAt(float Time, float WindowMultiplier) const;
    // The same for now; closed for a stub-AI attack whose montage has no hit window.
    bool IsParryWindowOpen(float WindowMultiplier) const;
    // The enemy configuration's attack-parry switch and cover share; the base's answers before Init.
    bool CanAttackParry() const;
    std::optional<float> GetAttackParryHitWindowCoverPercent() const;
    // A dodge direction (owner-local) with room for the enemy's dodge distance, drawn among the dodges that evade the
    // target's current swing (main directions first); zero when none fits or without a target.
    FVector FindDodgeDirection() const;

    // --- reflected ---
    // The combat service's combat configuration.
    UCombatConfig* Config = nullptr;

    // --- state ---
    UNPCCombatComponent* OwnerCombatComponent = nullptr;
    // Refreshed from the owner every update.
    UEnemyConfig* EnemyConfig = nullptr;
    // The last attack that reached the NPC.
    FAttackData IncomingAttack;
    EBlockingDirection GuardDirection = EBlockingDirection::None;
    EGuardType GuardMode = EGuardType::None;
    // For each swing direction, the direction of the swing that followed it last.
    std::map<EWeaponSwingDirection, EWeaponSwingDirection> DirectionHistory;
    EWeaponSwingDirection LastAttackDirection = EWeaponSwingDirection::Left;
    // The last announced swing and how many came in a row from that side (mashing).
    EWeaponSwingDirection LastReceivedDirection = EWeaponSwingDirection::None;
    int32 SameDirectionCount = 0;
    // Current success ratios (0 to 1) of the neutral guard and of the dodge.
    float NeutralGuardSuccessRatio = 0.0f;
    float DodgeSuccessRatio = 0.0f;
    // Seconds until the directional guard may change side.
    float GuardChangeCooldown = 0.0f;
    // Seconds the current guard mode still lasts (counts below 0).
    float GuardModeTimer = 0.0f;
    // Running share of blows that met the guard, over GuardSuccessSamples (at most 8) blows.
    float DirectionalGuardSuccessRatio = 1.0f;
    int32 GuardSuccessSamples = 1;
    // A scale on the defence decisions that no decision reads yet; stays 1.
    float DefenseScale = 1.0f;
    bool bWantsDodge = false;
    bool bAttackRecorded = false;
    // At 0 or above a guarded blow is parried; returns to 0 over time.
    float ParryCredit = 0.0f;
    // World seconds.
    float LastIncomingAttackTime = 0.0f;
    float LastRecordedAttackTime = 0.0f;

private:
    static constexpr int32 MaxGuardSuccessSamples = 8;
    float Now() const;
    bool OwnerHasTag(const FGameplayTag& Tag) const;
    bool IsOwnerInAction() const;
    // The mashing rule: enough swings in a row from that side.
    bool IsAttackDirectionPredictable(EWeaponSwingDirection Direction) const;
    EWeaponSwingDirection PredictNextDirection();
    void SwitchToNeutralGuard();
    void SwitchToDirectionalGuard();
    // The component whose attack the parry window times: the owner once initialised, else the outer component when
    // the stub AI runs it (and it has an enemy configuration); none otherwise.
    UNPCCombatComponent* GetWindowOwner() const;
    // The parry point P of the owner's attack (world seconds); false for a stub-AI attack without a hit window. A
    // stub-AI attack's start becomes the owner's AttackPerformedTime.
    bool GetParryPoint(UNPCCombatComponent& Owner, float& OutParryPoint) const;
};
