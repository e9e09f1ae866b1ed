/*
 * Registers an abstract class, which serves only as a base for others.
 */
#include "VantrelVisAnimTickTarget.h"

#include "Object/ClassRegistration.h"

QS_IMPLEMENT_ABSTRACT_CLASS(UVantrelVisAnimTickTarget, "VantrelAI")
