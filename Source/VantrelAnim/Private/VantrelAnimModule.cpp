/*
 * Registers the animation module and its instance and layer classes with the object system,
 * together with the character layer's properties, which are reachable by name only if they are
 * listed here.
 */
#include "Components/CombatComponentBase.h"
#include "Core/ModuleManager.h"
#include "Object/AlphaBlendProperty.h"
#include "Object/ClassRegistration.h"
#include "VantrelAnimInstance.h"
#include "VantrelCharacterAnimInstance_AnimLayer.h"
#include "VantrelCinematicAnimInstance_AnimLayer.h"

QS_IMPLEMENT_MODULE(FDefaultModuleImpl, VantrelAnim)
QS_IMPLEMENT_CLASS(UVantrelAnimInstance, "VantrelAnim")
QS_IMPLEMENT_ABSTRACT_CLASS(UVantrelCombatAnimLayerInterface, "VantrelAnim")
QS_IMPLEMENT_CLASS(UVantrelCharacterAnimInstance_AnimLayer, "VantrelAnim", [](auto& C) {
    // Declares the interface to the object system as well; the C++ inheritance alone would not
    // tell class queries at run time that the layer implements it.
    C.template Interface<IVantrelCombatAnimLayerInterface>();
    QS_PROPERTY(C, bLeftPoseAllowed);
    QS_PROPERTY(C, bIsBlocking);
    QS_PROPERTY(C, bIsInCombat);
    QS_PROPERTY(C, bLeftPose);
    QS_PROPERTY(C, bPelvisLeftPose);
    QS_PROPERTY(C, bWantsRightPose);
    QS_PROPERTY(C, bSwordSimulationEnabled);
    QS_PROPERTY(C, GuardAimOffset);
    QS_PROPERTY(C, GuardBlendInTime);
    QS_PROPERTY(C, GuardBlendOutTime);
    QS_PROPERTY(C, GuardBlendArgs);
    QS_PROPERTY(C, CombatComponent);
})
QS_IMPLEMENT_CLASS(UVantrelCinematicAnimInstance_AnimLayer, "VantrelAnim")
