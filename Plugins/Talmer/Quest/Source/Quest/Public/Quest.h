#pragma once
// A quest asset or a journal's instance of one. Declared for the events that carry quests; its fields come
// with the quest runtime.
#include "Object/Object.h"

class UQuest : public UObject
{
    QS_CLASS(UQuest, UObject)
};
