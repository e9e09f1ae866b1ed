#include "Object/PropertyPath.h"
#include "Object/InstancedStruct.h"
#include "Core/StringUtils.h"

const char* LexToString(EPropertyPathResult Result)
{
    switch (Result)
    {
    case EPropertyPathResult::Success: return "Success";
    case EPropertyPathResult::Malformed: return "Malformed";
    case EPropertyPathResult::PropertyNotFound: return "PropertyNotFound";
    case EPropertyPathResult::IndexOutOfRange: return "IndexOutOfRange";
    case EPropertyPathResult::StaticIndexOutOfRange: return "StaticIndexOutOfRange";
    case EPropertyPathResult::InvalidInstancedStruct: return "InvalidInstancedStruct";
    case EPropertyPathResult::InvalidInstancedObject: return "InvalidInstancedObject";
    case EPropertyPathResult::UnsupportedIndirection: return "UnsupportedIndirection";
    }
    return "Unknown";
}

FPropertyPath::FPropertyPath(std::string_view Text)
{
    if (Text.empty())
    {
        return;
    }
    size_t Start = 0;
    while (Start <= Text.size())
    {
        size_t End = Text.find('.', Start);
        if (End == std::string_view::npos)
        {
            End = Text.size();
        }
        std::string_view Part = Text.substr(Start, End - Start);
        FPropertyPathSegment Segment;
        if (const size_t Open = Part.find('['); Open != std::string_view::npos)
        {
            if (Part.back() != ']')
            {
                Segments.clear();
                return;
            }
            const std::string_view Digits = Part.substr(Open + 1, Part.size() - Open - 2);
            const auto Index = QS::ParseInt(Digits);
            if (Digits.empty() || !Index || *Index < 0 || *Index > INT32_MAX || Digits.find_first_not_of("0123456789") != std::string_view::npos)
            {
                Segments.clear();
                return;
            }
            Segment.Index = int32(*Index);
            Part = Part.substr(0, Open);
        }
        if (Part.empty() || Part.find_first_of("[] ") != std::string_view::npos || FName::IsTooLong(Part))
        {
            Segments.clear();
            return;
        }
        Segment.Name = FName(Part);
        Segments.push_back(Segment);
        Start = End + 1;
    }
    bValid = true;
}

FString FPropertyPath::ToString() const
{
    FString Out;
    for (const FPropertyPathSegment& Segment : Segments)
    {
        if (!Out.empty())
        {
            Out += '.';
        }
        Out += Segment.Name.ToString();
        if (Segment.Index != INDEX_NONE)
        {
            Out += "[" + std::to_string(Segment.Index) + "]";
        }
    }
    return Out;
}

namespace
{
FPropertyPathResolution PathFailure(EPropertyPathResult Result, int32 Segment, const UStruct* Owner)
{
    FPropertyPathResolution Failure;
    Failure.Result = Result;
    Failure.SegmentIndex = Segment;
    Failure.OwnerTypeName = Owner ? Owner->GetName() : FString();
    return Failure;
}

// Where a path continues into a value of Type: its structure and memory, or a failure.
bool EnterPathValue(const FPropertyType& Type, void* Value, EPropertyKind Kind, const UStruct*& OutStruct, void*& OutMemory,
                    EPropertyPathResult& OutFailure)
{
    switch (Kind)
    {
    case EPropertyKind::Struct:
        OutStruct = Type.GetStruct();
        OutMemory = Value;
        return true;
    case EPropertyKind::InstancedStruct:
    {
        FInstancedStruct& Instanced = *static_cast<FInstancedStruct*>(Value);
        if (!Instanced.IsValid())
        {
            OutFailure = EPropertyPathResult::InvalidInstancedStruct;
            return false;
        }
        OutStruct = Instanced.GetScriptStruct();
        OutMemory = Instanced.GetMutableMemory();
        return true;
    }
    case EPropertyKind::InstancedObject:
    {
        UObject* Object = *static_cast<UObject**>(Value);
        if (!Object)
        {
            OutFailure = EPropertyPathResult::InvalidInstancedObject;
            return false;
        }
        OutStruct = Object->GetClass();
        OutMemory = Object;
        return true;
    }
    default:
        OutFailure = EPropertyPathResult::UnsupportedIndirection;
        return false;
    }
}
} // namespace

FPropertyPathResolution FPropertyPath::Resolve(const UStruct* Type, void* Memory) const
{
    if (!bValid || !Type || !Memory)
    {
        return PathFailure(EPropertyPathResult::Malformed, 0, Type);
    }
    const UStruct* Owner = Type;
    void* Container = Memory;
    for (size_t I = 0; I < Segments.size(); ++I)
    {
        const FPropertyPathSegment& Segment = Segments[I];
        const int32 SegmentIndex = int32(I);
        const FProperty* Property = Owner->FindPropertyByName(Segment.Name);
        if (!Property)
        {
            return PathFailure(EPropertyPathResult::PropertyNotFound, SegmentIndex, Owner);
        }
        const FPropertyType* ValueType = &Property->GetType();
        void* Value = Property->ContainerPtrToValuePtr(Container);
        EPropertyKind Kind = Property->GetKind();
        if (Segment.Index != INDEX_NONE)
        {
            const QSPrivate::FArrayOps* Ops = ValueType->GetArrayOps();
            if (!Ops)
            {
                FPropertyPathResolution Failure = PathFailure(EPropertyPathResult::UnsupportedIndirection, SegmentIndex, Owner);
                Failure.TypeName = ValueType->GetTypeName();
                return Failure;
            }
            const size_t Count = Ops->Num(Value);
            if (size_t(Segment.Index) >= Count)
            {
                FPropertyPathResolution Failure =
                    PathFailure(Kind == EPropertyKind::FixedArray ? EPropertyPathResult::StaticIndexOutOfRange : EPropertyPathResult::IndexOutOfRange,
                                SegmentIndex, Owner);
                Failure.Index = Segment.Index;
                Failure.Count = int32(Count);
                return Failure;
            }
            Value = Ops->At(Value, size_t(Segment.Index));
            ValueType = ValueType->GetInner();
            // Elements of an array of instanced sub-objects are instanced too.
            Kind = ValueType->GetKind() == EPropertyKind::Object && Property->HasAnyFlags(EPropertyFlags::Instanced) ? EPropertyKind::InstancedObject
                                                                                                                     : ValueType->GetKind();
        }
        if (I + 1 == Segments.size())
        {
            FPropertyPathResolution Success;
            Success.Result = EPropertyPathResult::Success;
            Success.Property = Property;
            Success.Type = ValueType;
            Success.Value = Value;
            Success.SegmentIndex = SegmentIndex;
            Success.OwnerTypeName = Owner->GetName();
            return Success;
        }
        EPropertyPathResult Failed = EPropertyPathResult::Success;
        if (!EnterPathValue(*ValueType, Value, Kind, Owner, Container, Failed))
        {
            FPropertyPathResolution Failure = PathFailure(Failed, SegmentIndex, Owner);
            Failure.TypeName = ValueType->GetTypeName();
            return Failure;
        }
    }
    return PathFailure(EPropertyPathResult::Malformed, 0, Type);
}

FPropertyPathResolution FPropertyPath::Resolve(UObject* Object) const
{
    return Object ? Resolve(Object->GetClass(), Object) : PathFailure(EPropertyPathResult::Malformed, 0, nullptr);
}

FString FPropertyPathResolution::Describe(std::string_view Path) const
{
    FString Out = FString(Path) + ": " + LexToString(Result);
    if (IsValid())
    {
        return Out;
    }
    Out += QS::Printf(" at segment %d", SegmentIndex);
    if (!OwnerTypeName.empty())
    {
        Out += " of " + OwnerTypeName;
    }
    if (Index != INDEX_NONE)
    {
        Out += QS::Printf(" (index %d of %d)", Index, Count);
    }
    if (!TypeName.empty())
    {
        Out += " (" + TypeName + ")";
    }
    return Out;
}

FString FPropertyPathResolution::GetValueAsText() const
{
    FString Out;
    if (IsValid())
    {
        Type->ExportText(Out, Value);
    }
    return Out;
}

bool FPropertyPathResolution::SetValueFromText(std::string_view Text, FPropertyImportContext& Context) const
{
    if (!IsValid())
    {
        Context.Error = "the path does not resolve";
        return false;
    }
    return Type->ImportText(Text, Value, Context);
}

bool FPropertyPathResolution::CopyFrom(const FPropertyType& SourceType, const void* Source) const
{
    if (!IsValid() || !Source || !IsSamePropertyType(*Type, SourceType))
    {
        return false;
    }
    Type->Copy(Value, Source);
    return true;
}
