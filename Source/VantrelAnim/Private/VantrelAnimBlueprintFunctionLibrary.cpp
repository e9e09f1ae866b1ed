/*
 * Answers whether combat blood may be shown by looking for the current region in the combat
 * settings' list of regions without it; an empty list shows it everywhere.
 */
#include "VantrelAnimBlueprintFunctionLibrary.h"
#include "Object/ClassRegistration.h"
#include "OstraBlueprintFunctionLibrary.h"
#include "Settings/VantrelCombatSettings.h"

#include <algorithm>

QS_IMPLEMENT_CLASS(UVantrelAnimBlueprintFunctionLibrary, "VantrelAnim")

bool UVantrelAnimBlueprintFunctionLibrary::ShouldBloodBeVisibleInCurrentSKURegion()
{
    const std::vector<EOstraSKURegion>& NoBlood = UVantrelCombatSettings::GetVantrelCombatSettings()->SKURegionsWithNoCombatBlood;
    return std::find(NoBlood.begin(), NoBlood.end(), UOstraBlueprintFunctionLibrary::GetSKURegion()) == NoBlood.end();
}
