#pragma once
// What the map pins share: a pin's identity, its kind and state, and the places pins are shown.
#include "Object/ObjectMacros.h"

// A map pin placed in the world map.
struct FMappinInstanceId
{
    uint64 Value = 0;
    bool operator==(const FMappinInstanceId&) const = default;
};

// The kind of a pin. Content stores kinds by these names; a name that is none of them reads as 255.
QS_ENUM(EMappinType, uint8, None = 0, MainQuest = 1, SideQuest = 2, POIQuest = 3, StoryQuest = 4, StoryQuestAtDay = 5, StoryQuestAtNight = 6,
        StoryQuestTimeSensitive = 7, StoryQuestTimeSensitiveAtDay = 8, StoryQuestTimeSensitiveAtNight = 9, NanoPOIQuest = 10, NanoPOIQuestAtDay = 11,
        NanoPOIQuestAtNight = 12, MainQuestStart = 13, SideQuestStart = 14, POIQuestStart = 15, StoryQuestStart = 16, StoryQuestStartAtDay = 17,
        StoryQuestStartAtNight = 18, NanoPOIQuestStart = 19, NanoPOIQuestStartAtDay = 20, NanoPOIQuestStartAtNight = 21, Player = 22, User = 23,
        FastTravel = 24, Village = 25, House = 26, TimeSkip = 27, Pillory = 28, NanoPoiDestroyedShrine = 29, NanoPoiPixie = 30,
        NanoPoiDunmereRemnants = 31, NanoPoiTower = 32, NanoPoiHauntedPlace = 33, NanoPoiCorvantFlag = 34, NanoPoiCorvantCheckpoint = 35,
        NanoPoiEnvirostorytellingInHouses = 36, NanoPoiHumanEnemyCamp = 37, NanoPoiBanditCamp = 38, NanoPoiCorvantMenCamp = 39,
        NanoPoiHeadhunters = 40, NanoPoiTransport = 41, NanoPoiMonsterNest = 42, NanoPoiManVsMan = 43, NanoPoiManVsNature = 44, NanoPoiGate = 45,
        NPCGeneralStore = 46, NPCBlacksmith = 47, NPCArmorer = 48, NPCMedic = 49, NPCMagicVendor = 50, NPCTavern = 51, NPCSilverTrader = 52,
        NPCFoodTrader = 53, NPCSwordmaster = 54, NPCJeweleryTrader = 55, CustomOpenWorld = 56, Count = 57)

QS_ENUM(EMappinState, uint8, None = 0, Locked = 1, Invisible = 2, Unknown = 3, Regular = 4, Completed = 5)

// Where pins are shown; the map-pin service keeps one set of pins for each.
QS_ENUM(EMappinTarget, uint8, Compass = 0, WorldMap = 1, Count = 2)
