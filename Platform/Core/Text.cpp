#include "Core/Text.h"

#include <atomic>

namespace
{
std::atomic<FText::FStringTableResolver> GResolver{nullptr};
const FString GEmptyString;
} // namespace

FText FText::FromString(FString Source)
{
    auto Data = std::make_shared<FData>();
    Data->Source = std::move(Source);
    return FText(std::move(Data));
}

FText FText::AsCultureInvariant(FString Source)
{
    auto Data = std::make_shared<FData>();
    Data->Source = std::move(Source);
    Data->bCultureInvariant = true;
    return FText(std::move(Data));
}

FText FText::AsLocalizable(FString Namespace, FString Key, FString Source)
{
    auto Data = std::make_shared<FData>();
    Data->Source = std::move(Source);
    Data->Namespace = std::move(Namespace);
    Data->Key = std::move(Key);
    return FText(std::move(Data));
}

FText FText::FromStringTable(FName TableId, FString Key)
{
    auto Data = std::make_shared<FData>();
    Data->TableId = TableId;
    Data->Key = std::move(Key);
    return FText(std::move(Data));
}

const FText& FText::GetEmpty()
{
    static const FText Empty;
    return Empty;
}

FString FText::ToString() const
{
    if (!Data)
    {
        return FString();
    }
    if (!Data->TableId.IsNone())
    {
        FString Resolved;
        if (const auto Resolver = GResolver.load(); Resolver && Resolver(Data->TableId, Data->Key, Resolved))
        {
            return Resolved;
        }
        // The engine shows a missing string-table entry as its key.
        return Data->Key;
    }
    return Data->Source;
}

bool FText::IsCultureInvariant() const { return Data && Data->bCultureInvariant; }
const FString& FText::GetNamespace() const { return Data ? Data->Namespace : GEmptyString; }
const FString& FText::GetKey() const { return Data ? Data->Key : GEmptyString; }
const FString& FText::GetSourceString() const { return Data ? (Data->TableId.IsNone() ? Data->Source : Data->Key) : GEmptyString; }

bool FText::IdenticalTo(const FText& Other) const
{
    if (Data == Other.Data)
    {
        return true;
    }
    return GetSourceString() == Other.GetSourceString() && GetNamespace() == Other.GetNamespace() &&
           GetKey() == Other.GetKey() && GetTableId() == Other.GetTableId();
}

void FText::SetStringTableResolver(FStringTableResolver Resolver) { GResolver.store(Resolver); }
