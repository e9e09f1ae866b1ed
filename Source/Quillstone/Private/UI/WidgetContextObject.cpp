/*
 * Carries a small parameter record inside a generic context object. Storing copies the caller's
 * values into a fresh shared record; reading checks first the record's type name and then its real
 * C++ type before copying the values out, so a record of another structure is refused rather than
 * misread.
 */
#include "UI/WidgetContextObject.h"
#include "Core/StringUtils.h"
#include "Object/ClassRegistration.h"

QS_IMPLEMENT_STRUCT(FWidgetContextParams, "Quillstone")
QS_IMPLEMENT_STRUCT(FDemoWidgetContextParams, "Quillstone", [](auto& S) {
    QS_PROPERTY(S, AdditionalTag);
    QS_PROPERTY(S, AdditionalName);
})
QS_IMPLEMENT_CLASS(UWidgetContextObject, "Quillstone")

FString FWidgetContextParams::ToString() const { return QS::Printf("Type: %s", GetTypeName().ToString().c_str()); }

FName FDemoWidgetContextParams::GetTypeName() const { return FName("FReadableEntryContextParams"); }

FString FDemoWidgetContextParams::ToString() const
{
    return QS::Printf("%s :AdditionalTag: %s, AdditionalName: %s", FWidgetContextParams::ToString().c_str(), AdditionalTag.ToString().c_str(),
                      AdditionalName.ToString().c_str());
}

void UWidgetContextObject::SetContext(const FDemoWidgetContextParams& Params)
{
    // The properties are copied one by one here and again in GetContext; one added to the
    // structure must be added in both places or it is lost on the way.
    auto Record = std::make_shared<FDemoWidgetContextParams>();
    Record->AdditionalTag = Params.AdditionalTag;
    Record->AdditionalName = Params.AdditionalName;
    Context = std::move(Record);
}

bool UWidgetContextObject::GetContext(FDemoWidgetContextParams& OutParams) const
{
    if (!Context || Context->GetTypeName() != OutParams.GetTypeName())
    {
        return false;
    }
    // Another structure may answer the same kind: only a record of this structure is read as one.
    const auto* Record = dynamic_cast<const FDemoWidgetContextParams*>(Context.get());
    if (!Record)
    {
        return false;
    }
    OutParams.AdditionalTag = Record->AdditionalTag;
    OutParams.AdditionalName = Record->AdditionalName;
    return true;
}

UWidgetContextObject* UWidgetContextObject::MakeDemoWidgetContext(const FDemoWidgetContextParams& InParams)
{
    auto* Object = NewObject<UWidgetContextObject>(GetTransientPackage());
    Object->SetContext(InParams);
    return Object;
}

bool UWidgetContextObject::GetDemoWidgetParams(FDemoWidgetContextParams& OutParams) const
{
    FDemoWidgetContextParams Fresh;
    const bool bFound = GetContext(Fresh);
    // OutParams is overwritten even on failure, then with a default record, whereas GetContext
    // leaves its argument untouched when it returns false.
    OutParams = Fresh;
    return bFound;
}
