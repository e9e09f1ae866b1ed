#pragma once
// One entry of an agent's reaction list: the situations it answers, its priority and conditions, the reaction it
// starts (or, empty, the logic-tree node that carries the entry) and its cooldown. Authored data; the entry is
// addressed by its address while the list or node that holds it lives.
#include "Object/InstancedStruct.h"
#include "Params/OstraAIParams_Reaction.h"
#include "Tags/GameplayTagContainer.h"

#include <optional>
#include <vector>

struct FOstraAILogicNode;

// A weighted alternative of a random reaction.
struct FOstraAIHandledSituations_RandomReaction
{
    QS_STRUCT(FOstraAIHandledSituations_RandomReaction)
    // Weight of the draw.
    float Chance = 1.0f;
    // With bLimited, eligible only while fewer than Limit agents run a reaction of its kind.
    bool bLimited = false;
    int32 Limit = 0;
    FInstancedStruct Reaction;
};

struct FOstraAIHandledSituations
{
    QS_STRUCT(FOstraAIHandledSituations)
    bool bEnabled = true;
    FGameplayTagContainer Situations;
    // Higher wins; a running reaction is replaced only by an entry of higher priority.
    int32 Priority = 0;
    // FOstraAIReactionCondition kinds; all must pass.
    std::vector<FInstancedStruct> Conditions;
    bool bRandomReaction = false;
    // An FOstraAIParams_Reaction kind; empty: the node that carries the entry runs instead.
    FInstancedStruct Reaction;
    std::vector<FOstraAIHandledSituations_RandomReaction> RandomReaction;
    // Set: after its reaction ends the entry rests for a time drawn between Min and Max seconds.
    std::optional<FOstraAISimpleFloatRange> Cooldown;
    // The logic-tree node that carries the entry (not reflected); null for a configuration's entry.
    const FOstraAILogicNode* OwnerNode = nullptr;

    // The situations without "OstraAI.Situation." joined by "  OR  " ("NONE" without any), " ➡ ", and the reaction's
    // name without "Reaction_" ("No Reaction" when empty); a random entry lists "[RANDOM] " and its alternatives
    // joined by " & ", each "[Limit: n]" when limited, "[Chance: c] " and its name.
    FString GetDescription() const;
    // The line of one reaction attempt: "<DISABLED >" ⭐ priority ⚡ the situation without "OstraAI.Situation." ➡ the
    // override ("[Override] "), the random alternative at RandomIndex ("[Random] ") or the reaction ("No Reaction"
    // for none) ❔ the conditions joined by " AND " ("No condition" for an empty slot, "No conditions" for none).
    FString GetAttemptLine(const FGameplayTag& Situation, int32 RandomIndex, const FInstancedStruct& OverrideReaction) const;
    // The conditions piece of the debug lines.
    FString GetConditionsText() const;
};
