#pragma once
// A rune that is a ward: quests wait for wards to be dispelled.
#include "Ward/RuneActor.h"

class AWardActor : public ARuneActor
{
    QS_CLASS(AWardActor, ARuneActor)
};
