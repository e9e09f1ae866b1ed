/*
 * Registers the mappin source, area type and reference classes with the object system under
 * "Quest"; abstract ones use a separate macro, and classes with fields to expose pass a lambda
 * that lists them as properties.
 */
#include "MappinSource.h"
#include "Framework/Actor.h"
#include "Object/ClassRegistration.h"

QS_IMPLEMENT_ABSTRACT_CLASS(UMappinSource, "Quest")
QS_IMPLEMENT_CLASS(UStaticActorMappinSource, "Quest", [](auto& C) { QS_PROPERTY(C, Actor); })
QS_IMPLEMENT_CLASS(UCommunityStubMappinSource, "Quest", [](auto& C) { QS_PROPERTY(C, CommunityStubDefinition); })
QS_IMPLEMENT_ABSTRACT_CLASS(UTransportMappinSource, "Quest", [](auto& C) {
    QS_PROPERTY(C, Transport);
    QS_PROPERTY(C, TransportSavedLocation);
})
QS_IMPLEMENT_ABSTRACT_CLASS(UMappinAreaType, "Quest")
QS_IMPLEMENT_CLASS(UCircleMappinAreaType, "Quest", [](auto& C) { QS_PROPERTY(C, Radius); })
QS_IMPLEMENT_ABSTRACT_CLASS(UQuestMappinReference, "Quest")
