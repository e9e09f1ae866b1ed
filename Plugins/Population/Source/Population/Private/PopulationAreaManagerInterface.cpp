/*
 * Finds the area manager for a game instance or an actor, and a streamed-in population area by its
 * path. The manager is a game instance subsystem, and the actor overload goes through the game
 * instance, so a null at either step gives null. The path search walks the manager's streamed-in
 * areas and leaves each path it works out in the area.
 */
#include "PopulationAreaManagerInterface.h"
#include "Actors/PopulationArea.h"
#include "Core/StringUtils.h"
#include "Framework/Actor.h"
#include "Framework/GameInstance.h"
#include "Object/ClassRegistration.h"
#include "Object/SoftObjectPtr.h"

QS_IMPLEMENT_ABSTRACT_CLASS(UPopulationAreaManagerInterface, "Population")

UPopulationAreaManagerInterface* GetPopulationAreaManager(const UGameInstance* GameInstance)
{
    return GameInstance ? GameInstance->GetSubsystem<UPopulationAreaManagerInterface>() : nullptr;
}

UPopulationAreaManagerInterface* GetPopulationAreaManager(const AActor* Actor) { return GetPopulationAreaManager(Actor ? Actor->GetGameInstance() : nullptr); }

APopulationArea* FindStreamedInAreaByPath(const UPopulationAreaManagerInterface& Manager, const FString& Path)
{
    APopulationArea* Found = nullptr;
    Manager.ForEachStreamedInPopulationArea([&Found, &Path](APopulationArea* Area) {
        // Building the path string is the costly step, so it is done once per area and later
        // searches only compare.
        if (Area->CachedAreaPath.empty())
        {
            Area->CachedAreaPath = FSoftObjectPath(Area).ToString();
        }
        if (QS::EqualsIgnoreCase(Area->CachedAreaPath, Path))
        {
            Found = Area;
            // False asks the walk to stop at the match. Found stays null when no streamed-in area
            // has the path.
            return false;
        }
        return true;
    });
    return Found;
}
