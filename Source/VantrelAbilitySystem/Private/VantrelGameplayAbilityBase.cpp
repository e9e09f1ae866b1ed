/*
 * Base class for abilities that can take over their own cost check, along with console variables
 * that hold ability name filters for debugging.
 */
#include "VantrelGameplayAbilityBase.h"
#include "Core/ConsoleManager.h"
#include "Object/ClassRegistration.h"

QS_IMPLEMENT_CLASS(UVantrelGameplayAbilityBase, "VantrelAbilitySystem", [](auto& C) { QS_PROPERTY(C, bManualCostHandling); })

// For developers' debuggers; nothing in the game reads them.
TAutoConsoleVariable<FString> CVarDebugBreakOnAbilityCanActivate(
    "ov.debug.DebugBreakOnAbilityCanActivate", "",
    "If set, debug break point will be triggered when ability that contains this string in its name tries to activate.");
TAutoConsoleVariable<FString> CVarDebugBreakOnAbilityStart("ov.debug.DebugBreakOnAbilityStart", "",
                                                           "If set, debug break point will be triggered when ability that contains this string in its name activates.");
TAutoConsoleVariable<FString> CVarDebugBreakOnAbilityEnd("ov.debug.DebugBreakOnAbilityEnd", "",
                                                         "If set, debug break point will be triggered when ability that contains this string in its name ends.");

// Decides whether the ability can pay its cost, and can skip the base class check entirely.
bool UVantrelGameplayAbilityBase::CheckCost(FGameplayAbilitySpecHandle Handle, const FGameplayAbilityActorInfo* ActorInfo,
                                            FGameplayTagContainer* OptionalRelevantTags) const
{
    // With manual handling on and bCheckCost false, the cost counts as payable without being
    // looked at. If manual handling is off, or bCheckCost is true, the base class decides as usual
    // and can fill the optional tags.
    if (bManualCostHandling && !bCheckCost)
    {
        return true;
    }
    return Super::CheckCost(Handle, ActorInfo, OptionalRelevantTags);
}
