#pragma once

#include "AI/EnvironmentQuery/EnvQueryGenerator.h"
#include "AI/EnvironmentQuery/EnvQueryInstance.h"
#include "Object/ClassRegistration.h"

#include <vector>

// A generator of query items at fixed places (Locations), declared under a name of each test binary's own; the
// binary registers it with QS_IMPLEMENT_CLASS.
#define QS_FIXED_POINTS_GENERATOR(Name)                                                                                \
    class Name : public UEnvQueryGenerator                                                                             \
    {                                                                                                                  \
        QS_CLASS(Name, UEnvQueryGenerator)                                                                             \
    public:                                                                                                            \
        void GenerateItems(FEnvQueryInstance& QueryInstance) const override                                            \
        {                                                                                                              \
            for (const FVector& Location : Locations)                                                                  \
            {                                                                                                          \
                QueryInstance.AddItemLocation(Location);                                                               \
            }                                                                                                          \
        }                                                                                                              \
        std::vector<FVector> Locations;                                                                                \
    };
