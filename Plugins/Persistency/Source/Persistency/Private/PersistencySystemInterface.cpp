/*
 * Supplies neutral defaults for the persistency service: registering does nothing, unregistering
 * answers false, and the lookups answer 0, null or a default GUID. UPersistencySystemImpl
 * overrides them with the working versions.
 */
#include "PersistencySystemInterface.h"
#include "Object/ClassRegistration.h"

QS_IMPLEMENT_ABSTRACT_CLASS(UPersistencySystemInterface, "Persistency")

int32 UPersistencySystemInterface::RegisterActor(AActor*) { return 0; }
bool UPersistencySystemInterface::UnregisterActor(AActor*) { return false; }
void UPersistencySystemInterface::RegisterObjectWithId(UObject*, int32) {}
bool UPersistencySystemInterface::UnregisterObjectWithId(UObject*, int32) { return false; }
int32 UPersistencySystemInterface::GetIdForSoftActor(const TSoftObjectPtr<AActor>&) const { return 0; }
int32 UPersistencySystemInterface::GetIdForActor(const AActor*) const { return 0; }
UObject* UPersistencySystemInterface::GetObjectForId(int32) const { return nullptr; }
UObject* UPersistencySystemInterface::GetObjectForGuid(const FGuid&) const { return nullptr; }
void UPersistencySystemInterface::SetGuidForSoftActor(const TSoftObjectPtr<AActor>&, const FGuid&) {}
FGuid UPersistencySystemInterface::GetGuidForSoftActor(const TSoftObjectPtr<AActor>&) const { return FGuid(); }
// Null even when creation is asked for, so a caller that holds only the interface has to test the
// result.
void* UPersistencySystemInterface::GetPersistentData(int32, bool, const UScriptStruct*) { return nullptr; }
void UPersistencySystemInterface::RegisterGuid(const FGuid&) {}
