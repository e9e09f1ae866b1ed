#pragma once
// Whether a revealed choice node offers the player a line of a special-choice kind: an unlocked line whose special
// choice is of the class or a class derived from it. A class that is no special choice never matches.
class UClass;
class UCinematicNode_Choice;

bool RevealsPickableSpecialChoice(const UCinematicNode_Choice& Node, const UClass* ChoiceType);
