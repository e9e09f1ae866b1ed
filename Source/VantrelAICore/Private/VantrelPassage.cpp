/*
 * Registers the two passage interfaces with the class system as abstract classes.
 */
#include "Object/ClassRegistration.h"
#include "Passage/VantrelPassage.h"
#include "Passage/VantrelPassageUser.h"

QS_IMPLEMENT_ABSTRACT_CLASS(UVantrelPassage, "VantrelAICore")
QS_IMPLEMENT_ABSTRACT_CLASS(UVantrelPassageUser, "VantrelAICore")
