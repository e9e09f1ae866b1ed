#pragma once
// What makes a key mapping mappable by the player: the name the player's key profiles know it by, and what the key
// binding screens show (its name and category) with the designer's extra data (Metadata, any object). An input
// action carries it for all its mappings; a mapping may carry its own instead.
//   "PlayerMappableKeySettings": {"Class": "/Script/EnhancedInput.PlayerMappableKeySettings", "Name": "MoveForward",
//                                 "DisplayName": "Move forward", "DisplayCategory": "Movement"}
#include "Core/Text.h"
#include "Object/Object.h"

class UPlayerMappableKeySettings : public UObject
{
    QS_CLASS(UPlayerMappableKeySettings, UObject)
public:
    // None: the mapping is not player-mappable.
    FName Name;
    FText DisplayName;
    FText DisplayCategory;
    UObject* Metadata = nullptr;
};
