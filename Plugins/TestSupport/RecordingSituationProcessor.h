#pragma once

#include "Reactions/OstraAISituationProcessor.h"
#include "Object/ClassRegistration.h"

#include <vector>

// A situation processor of kind Base whose reaction attempts are kept as lines, made by Describe(Registered,
// Params), in place of reactions; each attempt counts as a reaction started. Module names the test binary.
#define QS_RECORDING_SITUATION_PROCESSOR(Name, Base, Describe, Module)                                                 \
    class Name : public Base                                                                                           \
    {                                                                                                                  \
        QS_CLASS(Name, Base)                                                                                           \
    public:                                                                                                            \
        bool TryReact(const FOstraAIRegisteredReaction& Registered, const std::vector<const FOstraAIHandledSituations*>&, \
                      const FExecuteReactionParams& Params) override                                                   \
        {                                                                                                              \
            Tried.push_back(Describe(Registered, Params));                                                             \
            return true;                                                                                               \
        }                                                                                                              \
        std::vector<FString> Tried;                                                                                    \
    };                                                                                                                 \
    QS_IMPLEMENT_CLASS(Name, Module)
