/*
 * Registers the module, the handle struct with its RowName property and the function library for
 * reflection.
 */
#include "OstraTableRowHandle.h"
#include "Core/ModuleManager.h"
#include "Object/ClassRegistration.h"

QS_IMPLEMENT_MODULE(FDefaultModuleImpl, OstraTableRow)
QS_IMPLEMENT_STRUCT(FOstraTableRowHandle, "OstraTableRow", [](auto& S) { QS_PROPERTY(S, RowName); })
QS_IMPLEMENT_CLASS(UOstraTableRowBlueprintFunctionLibrary, "OstraTableRow")
