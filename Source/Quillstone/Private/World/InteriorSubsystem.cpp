/*
 * Registers UInteriorSubsystem with the class system, exposing no properties.
 */
#include "World/InteriorSubsystem.h"
#include "Object/ClassRegistration.h"

QS_IMPLEMENT_CLASS(UInteriorSubsystem, "Quillstone")
