#pragma once
// Shared types of items. The numbers are stored in assets and saves: never renumber.
#include "Object/ObjectMacros.h"

QS_ENUM(EItemWeaponSubtype, uint8, None = 0, Short = 1, Long = 2, Great = 3, Swordlike = 4)

QS_ENUM(EItemType, uint8, None = 0, Quest = 1, Misc = 2, Junk = 3, Readable = 4, Consumable = 5, Clothing = 6, Weapon = 7, Silver = 8, Service = 9,
        Catalyst = 10, Currency = 11, CharDev = 12, Ingredient = 13, Recipe = 14, Valuable = 15, Key = 16, Utility = 17, Tooth = 18, MAX = 19)

QS_ENUM(EItemRarityType, uint8, None = 0, Junk = 1, Common = 2, Superior = 3, Master = 4, Epic = 5, Unique = 6, Mythic = 7, Quest = 8, MAX = 9)

// Selects the handling sounds of an item.
QS_ENUM(EItemMaterialType, uint8, None = 0, GenericItem = 1, MetalSmall = 2, MetalLarge = 3, Chain = 4, Cloth = 5, Wood = 6, Glass = 7, Jewellery = 8,
        Paper = 9, FoleyItem = 10, Sword = 11, Mace = 12, Axe = 13, Food = 14, Book = 15, Knife = 16, Drink = 17, Herb = 18, Potion = 19, Flesh = 20,
        Coins = 21, Key = 22, Salve = 23)

// Bits of an item's ItemProperties: what may be done with it.
QS_ENUM(EItemProperty, uint8, None = 0, IsUsable = 1, IsDroppable = 2, IsEquippable = 4, IsSellable = 8, IsStackable = 16, IsFake = 32)

// Bits that say which fields an asset editor may change.
QS_ENUM(EItemEditorProperty, uint8, None = 0, IsRarityEditable = 1, IsIngredientStatusEditable = 2)

// Whether an item may be used now, and why not.
QS_ENUM(EItemUsableResult, uint8, None = 0, Usable = 1, NotUsableDefault = 2, IngredientsNotConsumable = 3, ConsumableAsHumanOnly = 4,
        ConsumableAsVampireOnly = 5, LevelRequirementNotMet = 6)

// The answer of item queries that cannot be worked out (no inventory service, a handle of another item, an
// overflowing cost).
constexpr int32 ItemValueUnavailable = 2147483647;
