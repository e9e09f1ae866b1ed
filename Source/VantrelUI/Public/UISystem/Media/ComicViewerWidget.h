#pragma once
// The comic viewer of the extras menu: the pages of a comic in each language. Page layout and turning are the
// designer's; the native class gives the pages of the player's language.
#include "OstraSettingsTypes.h"
#include "Object/SoftObjectPtr.h"
#include "UISystem/Widgets/QSActivatableWidget.h"

#include <map>
#include <vector>

class UTexture2D;

struct FComicPageData
{
    QS_STRUCT(FComicPageData)
    // The tiles of one page, in reading order.
    std::vector<TSoftObjectPtr<UTexture2D>> Tiles;
};

struct FComicData
{
    QS_STRUCT(FComicData)
    std::vector<FComicPageData> PageData;
};

class UComicViewerWidget : public UQSActivatableWidget
{
    QS_CLASS(UComicViewerWidget, UQSActivatableWidget)
public:
    std::map<EOstraLanguage, FComicData> PageData;

    // The pages in the language, each with the tiles that name an image; a page without one is left out with a
    // warning naming it. None for a language the comic lacks.
    std::vector<FComicPageData> GetPagesForLanguage(EOstraLanguage Language) const;
    // The same in the player's text language (English without user settings).
    std::vector<FComicPageData> GetCurrentPages() const;
};
