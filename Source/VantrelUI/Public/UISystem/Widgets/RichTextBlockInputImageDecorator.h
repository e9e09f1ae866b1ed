#pragma once
// Puts input pictures into rich text. Tags (names compared without case, each with an "id" attribute):
//   <inputImg id="Jump"/>      the key of the current input type bound to InputActionIdMap's action
//   <inputImgDT id="Confirm"/> the key that a row of the loaded InputDataTables gives for the current input type
//   <img id="Coin"/>           ImageSet's row of that name, when its brush has an image
//   <key id="E"/>              the key of that name
// Icons come from the player's input display system. A tag that resolves to nothing (no such row or action) stays
// text. The optional attribute "grow" adds units to the icon's size, and "dir" (direction names of EInputDirection,
// comma-separated: dir="Left, Forward") asks for the icon of the key pushed that way. The input pictures follow the player's input type
// as it changes. Game thread only.
#include "Content/DataTable.h"
#include "Core/Name.h"
#include "Object/SoftObjectPtr.h"
#include "UI/RichTextBlockDecorator.h"

#include <map>
#include <vector>

class UInputAction;

class URichTextBlockInputImageDecorator : public URichTextBlockDecorator
{
    QS_CLASS(URichTextBlockInputImageDecorator, URichTextBlockDecorator)
public:
    std::shared_ptr<FRichTextDecorator> CreateDecorator(URichTextBlock* InOwner) override;

    // Tables of the common UI toolkit's input action rows, for inputImgDT.
    std::vector<TSoftObjectPtr<UDataTable>> InputDataTables;
    // Actions by id, for inputImg.
    std::map<FName, UInputAction*> InputActionIdMap;
    // Rows of FRichImageRow, for img.
    UDataTable* ImageSet = nullptr;
};
