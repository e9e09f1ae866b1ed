/*
 * Registers the abstract settings base and the function library base for reflection.
 */
#include "Object/DeveloperSettings.h"
#include "Object/ClassRegistration.h"

QS_IMPLEMENT_ABSTRACT_CLASS(UDeveloperSettings, "DeveloperSettings")

#include "Object/BlueprintFunctionLibrary.h"

QS_IMPLEMENT_CLASS(UBlueprintFunctionLibrary, "Engine")
