/*
 * Registers both test classes with their interfaces and makes ABypassTestCharacter build a
 * UOstraCharacterMovement as its movement component, which the cast in Movement() relies on.
 */
#include "BypassingTestParticipants.h"
#include "Object/ClassRegistration.h"

QS_IMPLEMENT_CLASS(ABypassTestCharacter, "OstraBypassingTests", [](auto& C) { C.template Interface<IOstraRoadsAgentInterface>(); })
const bool bBypassTestMovement =
    ACharacter::SetDefaultSubobjectClass<ABypassTestCharacter, UOstraCharacterMovement>(ACharacter::CharacterMovementComponentName);
QS_IMPLEMENT_CLASS(UBypassTestParticipant, "OstraBypassingTests", [](auto& C) {
    C.template Interface<IOstraBypassInterface>();
    C.template Interface<IOstraSpatialElementProxyInterface>();
})
