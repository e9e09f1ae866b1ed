#pragma once
// The AI's project-wide defaults, read from the "Game" configuration file ([/Script/OstraAI.OstraAISettings]); one
// default object.
#include "Content/DataAsset.h"
#include "Controllers/OstraAIFactionMatrixAsset.h"
#include "Object/DeveloperSettings.h"
#include "Object/SoftObjectPtr.h"
#include "Tags/GameplayTagContainer.h"

#include <map>
#include <vector>

class UOstraAINPCSoundConfig;
class UOstraAIReactionsController;
class UOstraAIGameEventProcessor;

class UOstraAISituationProcessor;

// How often one voice set may start: at most SimultaneousLimit starts within MinTimeBetweenStartingSame seconds.
struct FOstraAIVoiceSetOverride
{
    QS_STRUCT(FOstraAIVoiceSetOverride)
    int32 SimultaneousLimit = 1;
    float MinTimeBetweenStartingSame = 2.0f;
};

// A situation the game defines and the processor that watches it (an inline template the reactions controller
// copies for its world).
struct FOstraAIProcessedSituation
{
    QS_STRUCT(FOstraAIProcessedSituation)
    bool bEnabled = true;
    FGameplayTag Situation;
    UOstraAISituationProcessor* Processor = nullptr;
};

// The project's reactions: which situations exist and which processor watches each.
class UOstraAIProjectReactionsConfig : public UDataAsset
{
    QS_CLASS(UOstraAIProjectReactionsConfig, UDataAsset)
public:
    // Off: no processor is made, so every situation signal is ignored.
    bool bSystemEnabled = true;
    // The voice-set window (seconds) and start limit per window when no override applies.
    float DefaultMinTimeBetweenStartingSameVoiceSet = 2.0f;
    int32 DefaultSimultaneousVoiceSetLimits = 1;
    // The limits of the voice sets that differ from the defaults.
    std::map<FGameplayTag, FOstraAIVoiceSetOverride> VoiceSetOverrides;
    std::vector<FOstraAIProcessedSituation> DefinedSituations;
};

struct FOstraAIAggressionSettings
{
    QS_STRUCT(FOstraAIAggressionSettings)
    // The aggression controller runs; with it the longest path (units) to an opponent it considers.
    bool bUseAggressionController = false;
    double MaxPathLengthToOpponent = 3000.0;
    // Each agent's target, forced target, attackers and hostiles are drawn above it while "ai.Aggression" is shown.
    bool bShowAggressionDebug = false;
};

struct FOstraAIPositioningSettings
{
    QS_STRUCT(FOstraAIPositioningSettings)
};

class UOstraAISettings : public UDeveloperSettings
{
    QS_CLASS(UOstraAISettings, UDeveloperSettings)
public:
    UOstraAISettings();

    static const UOstraAISettings* Get();
    static const UOstraAISettings* Get_BP() { return Get(); }

    TSoftObjectPtr<UOstraAIProjectReactionsConfig> ReactionsConfig;
    // Played when an NPC's configuration has no sound configuration, or lacks the tag asked for.
    TSoftObjectPtr<UOstraAINPCSoundConfig> DefaultSoundConfig;
    TSoftObjectPtr<UOstraAIFactionMatrixAsset> FactionMatrix;
    FOstraAIAggressionSettings Aggression;
    FOstraAIPositioningSettings Positioning;
    // The classes the AI world service creates.
    TSoftClassPtr<UOstraAIGameEventProcessor> GameEventProcessorClass;
    TSoftClassPtr<UOstraAIReactionsController> ReactionControllerClass;
    // Branch weights of the tag filters.
    std::map<FGameplayTag, float> TagSelectionWeights;
};
