/*
 * Registers the four interface classes through which the population reaches pawns and stubs; their
 * behaviour lies in the classes implementing them.
 */
#include "BudgetedMovementInterface.h"
#include "ActorStubInterface.h"
#include "PopulationPoolInterface.h"
#include "PopulationVisibilityInterface.h"
#include "Object/ClassRegistration.h"

QS_IMPLEMENT_CLASS(UActorStubInterface, "Population")
QS_IMPLEMENT_CLASS(UPopulationVisibilityInterface, "Population")
QS_IMPLEMENT_CLASS(UBudgetedMovementInterface, "Population")
QS_IMPLEMENT_CLASS(UPopulationPoolInterface, "Population")
