#pragma once
// A choice line shown by what the player carries: all the items (held at all), any of them (held in full), or one
// missing. In a New Game+ run the items' New Game+ replacements count.
#include "Cinematic/Nodes/ChoiceCondition.h"
#include "InventoryTypes.h"

#include <map>
#include <vector>

class UItemBaseDataAsset;

QS_ENUM(EItemConditionType, uint8, HasAll = 0, HasAny = 1, DoesntHave = 2)

class UItemChoiceCondition : public UChoiceCondition
{
    QS_CLASS(UItemChoiceCondition, UChoiceCondition)
public:
    EItemConditionType Condition = EItemConditionType::HasAll;
    // Item to the quantity asked for.
    std::map<UItemBaseDataAsset*, int32> Items;
    // The single item of older assets; moved into Items (quantity 1) when loaded.
    UItemBaseDataAsset* Item = nullptr;

    void PostLoad() override;
    // The rule over the inventory's answers for the listed items, in order: HasAll fails at the first item not held
    // at all; HasAny holds at the first held in full; DoesntHave holds at the first not held at all.
    static bool Evaluate(EItemConditionType Condition, const std::vector<EInventoryResult>& Answers);

protected:
    // False without a player pawn or inventory. With nothing listed: HasAll true, the others false.
    bool CheckCondition(UObject* WorldContextObject) const override;
};
