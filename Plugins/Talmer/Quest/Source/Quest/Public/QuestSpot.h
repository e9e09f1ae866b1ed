#pragma once
// A placed marker that quests address by the identity tags of its quest component (escape points, spots to
// walk to). Its root is a plain scene component. It offers level sequences no transform origin until the
// cinematics declare that interface.
#include "Framework/Actor.h"

class UQuestComponent;

class AQuestSpot : public AActor
{
    QS_CLASS(AQuestSpot, AActor)
public:
    AQuestSpot();

    UQuestComponent* QuestComponent = nullptr;
    USceneComponent* DummyRoot = nullptr;
};
