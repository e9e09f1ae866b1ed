#pragma once
// Doubles of services for tests: a double is created only in the tests that install it, and installing
// can also leave out every other implementation of a service (the classes derived from a replaced base),
// so that lookups find the double.
//
//   class UTestQuestSystem : public UQuestSystemInterface { QS_CLASS(...) QS_SERVICE_DOUBLE() ... };
//   FServiceDoubles::Install({UTestQuestSystem::StaticClass()}, {UQuestSystemInterface::StaticClass()});
#include "Framework/Subsystems.h"
#include "Object/Class.h"

#include <algorithm>
#include <vector>

// Everything the doubles that share one log were told, in order ("Community.SetCurrentHour 11 visible").
inline std::vector<FString>& DoubleCalls()
{
    static std::vector<FString> Calls;
    return Calls;
}

class FServiceDoubles
{
public:
    // Affects collections made afterwards (install before the engine or the map starts).
    static void Install(std::vector<const UClass*> InDoubles, std::vector<const UClass*> InReplaced = {})
    {
        Doubles() = std::move(InDoubles);
        Replaced() = std::move(InReplaced);
        FSubsystemCollectionBase::SetCreationFilter([](const UClass* Class) {
            return IsInstalled(Class) ||
                   std::none_of(Replaced().begin(), Replaced().end(), [Class](const UClass* Base) { return Class->IsChildOf(Base); });
        });
    }
    static void Uninstall()
    {
        Doubles().clear();
        Replaced().clear();
        FSubsystemCollectionBase::SetCreationFilter(nullptr);
    }
    static bool IsInstalled(const UClass* Class) { return std::find(Doubles().begin(), Doubles().end(), Class) != Doubles().end(); }

private:
    static std::vector<const UClass*>& Doubles()
    {
        static std::vector<const UClass*> List;
        return List;
    }
    static std::vector<const UClass*>& Replaced()
    {
        static std::vector<const UClass*> List;
        return List;
    }
};

#define QS_SERVICE_DOUBLE()                                                                                            \
    bool ShouldCreateSubsystem(UObject* Outer) const override                                                          \
    {                                                                                                                  \
        return FServiceDoubles::IsInstalled(GetClass()) && Super::ShouldCreateSubsystem(Outer);                         \
    }
