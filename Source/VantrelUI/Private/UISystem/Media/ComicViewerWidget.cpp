/*
 * Turns the stored comic into the list of pages to show in one language. GetCurrentPages takes the
 * language from the user's text setting and passes it to GetPagesForLanguage, which filters out
 * empty tiles and then the pages left with none.
 */
#include "UISystem/Media/ComicViewerWidget.h"
#include "OstraGameUserSettings.h"
#include "Content/Texture2D.h"
#include "Core/Log.h"
#include "Framework/Engine.h"
#include "Object/ClassRegistration.h"

QS_DECLARE_LOG_CATEGORY(LogComicViewer);
QS_DEFINE_LOG_CATEGORY(LogComicViewer, Log);

QS_IMPLEMENT_STRUCT(FComicPageData, "VantrelUI", [](auto& S) { QS_PROPERTY(S, Tiles); })
QS_IMPLEMENT_STRUCT(FComicData, "VantrelUI", [](auto& S) { QS_PROPERTY(S, PageData); })
QS_IMPLEMENT_CLASS(UComicViewerWidget, "VantrelUI", [](auto& C) { QS_PROPERTY(C, PageData); })

std::vector<FComicPageData> UComicViewerWidget::GetPagesForLanguage(EOstraLanguage Language) const
{
    std::vector<FComicPageData> Pages;
    const auto Found = PageData.find(Language);
    // A language without an entry gives an empty list; no other language is tried.
    if (Found == PageData.end())
    {
        return Pages;
    }
    for (size_t Page = 0; Page < Found->second.PageData.size(); ++Page)
    {
        FComicPageData Shown;
        for (const TSoftObjectPtr<UTexture2D>& Tile : Found->second.PageData[Page].Tiles)
        {
            if (!Tile.IsNull())
            {
                Shown.Tiles.push_back(Tile);
            }
        }
        // Skipped pages close up the result: if stored page 1 of 0 to 2 has only null tiles,
        // stored page 2 is returned at index 1. The log names the stored index.
        if (Shown.Tiles.empty())
        {
            QS_LOG(LogComicViewer, Warning, "%s: page %zu has no image in language %d; it is not shown", GetName().c_str(), Page, int32(Language));
            continue;
        }
        Pages.push_back(std::move(Shown));
    }
    return Pages;
}

std::vector<FComicPageData> UComicViewerWidget::GetCurrentPages() const
{
    const auto* Settings = GEngine ? Cast<UOstraGameUserSettings>(GEngine->GetGameUserSettings()) : nullptr;
    // English is used when there is no engine or its settings are not of this class.
    return GetPagesForLanguage(Settings ? Settings->GetCurrentLanguage(EOstraLanguageType::Text) : EOstraLanguage::English);
}
