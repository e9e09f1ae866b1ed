#include "OstraTableRowHandle.h"
#include "Core/ModuleManager.h"
#include "Object/ClassRegistration.h"

QS_IMPLEMENT_MODULE(FDefaultModuleImpl, OstraTableRow)
QS_IMPLEMENT_STRUCT(FOstraTableRowHandle, "OstraTableRow", [](auto& S) { S.Property("RowName", &FOstraTableRowHandle::RowName); })
QS_IMPLEMENT_CLASS(UOstraTableRowBlueprintFunctionLibrary, "OstraTableRow")
