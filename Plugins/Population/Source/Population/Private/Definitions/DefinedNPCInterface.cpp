/*
 * Registers the interface class through which pawns learn their definition class.
 */
#include "Definitions/DefinedNPCInterface.h"
#include "Object/ClassRegistration.h"

QS_IMPLEMENT_CLASS(UDefinedNPCInterface, "Population")
