#pragma once
// How a defender reacts to an attack that reached it, as a plain record with its rules: for each defence (None
// for a hit it could not or did not defend) the reaction set each side plays, the reaction time it sets and what
// else it marks; whether an additive hit stays additive; whether the chosen montage plays. The combat component asks
// these rules while it resolves a hit and performs what they choose; they never call back into it. Game thread.
#include "VantrelCombatTypes.h"

// The sets of the combat animations a reaction montage comes from.
enum class EReactionSet : uint8
{
    None,
    Hits,
    Blocks,
    // The parry montage: a creature-specific set that fits the attacker, else Parries.
    Parries,
    AttackParryReacts,
    BlockReacts,
    ParryReacts,
};

// The reaction time a reaction sets.
enum class EReactionClock : uint8
{
    None,
    Hit,
    Block,
};

// What becomes of the chosen reaction montage.
enum class EReactionMontagePlay : uint8
{
    Play,
    // A reflect charge holds an undefended hit outside the block: no montage, the hit goes on.
    HeldByReflectCharge,
    // Reactions are off during the defender's own swing: the hit's handling stops there.
    SuppressedDuringAttack,
};

// The facts the montage rule reads.
struct FReactionMontageFacts
{
    bool bReactionsDisabledDuringAttacks = false;
    bool bAdditiveHitMontage = false;
    // The response carries the configuration's none action.
    bool bNoResponseAction = false;
    // The defender is in Startup or Active, or its dash attack runs.
    bool bOwnSwingOrDashAttack = false;
    bool bUndefended = false;
    bool bReflectCharge = false;
    bool bBlocking = false;
};

struct FHitReaction
{
    EReactionSet OwnSet = EReactionSet::None;
    // The defender's montage is looked up with the swing direction mirrored.
    bool bOwnMirrored = true;
    // The attacker's own reaction to the defence, played unless its AI reacts for it; None for none.
    EReactionSet AttackerSet = EReactionSet::None;
    bool bAttackerParryReaction = false;
    EReactionClock Clock = EReactionClock::None;
    // Without a montage the defender's attack ends and the hit's handling stops.
    bool bEndsWithoutMontage = false;
    // Both sides' tags take "Combat.Omniblock" before their montages are chosen.
    bool bOmniblockTags = false;
    // A parry grants the defender a counter attack.
    bool bGrantsCounter = false;
    bool bMarksAttackParry = false;
    // The defender announces that it blocked.
    bool bAnnouncesBlock = false;

    // The reaction of a defence; an omni-block makes the attacker react as to a parry when it asks to.
    static FHitReaction ForDefense(EDefenseType Defense, bool bAttackerParryReactionOnOmniblock);
    // An additive hit stays additive while the defender swings, combos, recovers from a defence or is stunned.
    static bool KeepsAdditiveHit(ECombatState State, bool bDuringCombo);
    static EReactionMontagePlay MontagePlay(const FReactionMontageFacts& Facts);
};
