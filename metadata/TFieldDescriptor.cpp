/*
 * Works out a descriptor's kind from its raw members and derives the request path and the record
 * member names that controls and searches use.
 */
#include "metadata/TFieldDescriptor.h"

namespace {

// Control kinds by lower-cased "tipo", for descriptors that are neither resources, lists nor groups.
struct TTipoKind
{
    QLatin1StringView Tipo;
    TFieldKind Kind;
};

constexpr TTipoKind kTipoKinds[] = {
    {QLatin1StringView("long"), fkInteger},
    {QLatin1StringView("int"), fkInteger},
    {QLatin1StringView("float"), fkDecimal},
    {QLatin1StringView("double"), fkDecimal},
    {QLatin1StringView("string"), fkText},
    {QLatin1StringView("boolean"), fkBoolean},
    {QLatin1StringView("localdate"), fkDate},
    {QLatin1StringView("enum"), fkEnum},
};

} // namespace

TFieldKind TFieldDescriptor::KindOf(const QString &tipo, bool hasResource, const QString &type, bool hasFields)
{
    // Only "tipo" is lower-cased, so "Long" matches "long", while "type" must be exactly "REMOTE".
    const QString lowered = tipo.toLower();
    if (lowered == QLatin1String("list"))
        return fkList;
    // The order decides: "list" always wins; "object" is a group only with fields and no resource;
    // any other resource field is remote or local whatever its "tipo".
    if (lowered == QLatin1String("object") && hasFields && !hasResource)
        return fkGroup;
    if (hasResource)
        return type == QLatin1String("REMOTE") ? fkRemote : fkLocal;
    for (const TTipoKind &entry : kTipoKinds)
        if (lowered == entry.Tipo)
            return entry.Kind;
    return fkNone;
}

bool TFieldDescriptor::IsLookup() const
{
    // An absent Count counts as 0, so it never makes a lookup; with no params or subObject, Count
    // 51 gives a lookup and 50 stays a combo box.
    return Kind == fkRemote && Count.value_or(0) > MaxComboRecords && !HasParams && !SubObject;
}

QString TFieldDescriptor::RequestPath() const
{
    return Resource + Method;
}

QString TFieldDescriptor::ReferencedResource() const
{
    // Cuts at the first '/' or '?', so "clientes/ativos?x=1" gives "clientes".
    for (qsizetype i = 0; i < Resource.size(); ++i)
        if (Resource.at(i) == QLatin1Char('/') || Resource.at(i) == QLatin1Char('?'))
            return Resource.left(i);
    return Resource;
}

QString TFieldDescriptor::ValueMember() const
{
    return Kind == fkRemote && SubObject ? Name + QStringLiteral("Root") : Name;
}

QString TFieldDescriptor::TestedMember() const
{
    return FilterMember.isEmpty() ? Name : FilterMember;
}
