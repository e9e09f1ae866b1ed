/*
 * Registers the physical material class, which declares no properties here.
 */
#include "Framework/PhysicalMaterial.h"
#include "Object/ClassRegistration.h"

QS_IMPLEMENT_CLASS(UPhysicalMaterial, "PhysicsCore")
