#pragma once

#include "metadata/TFieldKind.h"

#include <QString>

#include <nlohmann/json.hpp>

#include <memory>
#include <optional>
#include <vector>

class TFieldDescriptor;
// Descriptors are shared: a screen holds the tree it was built from, and every control made from
// a descriptor keeps it alive for as long as the control lives.
using TFieldDescriptorPtr = std::shared_ptr<const TFieldDescriptor>;

// One fixed option of an "enum" field ("values"): its key and the text shown for it.
class TFieldOption final
{
public:
    QString Key; // "id" in its text form
    nlohmann::ordered_json KeyJson; // "id" as the descriptor gives it (a number stays a number)
    QString Text; // "descricao"
};

// One query parameter of a remote combo box ("params"): sent under Name; its value comes from
// SourceMember of each element found at the JSON path SourcePath of the record being edited.
class TFieldParam final
{
public:
    QString Name; // "nome"
    QString Tipo; // "tipo", as given
    bool HasSource = false; // "origem" present
    QString SourcePath; // "origem"."source"
    QString SourceMember; // "origem"."field"
};

// The dependent second combo box of a remote field ("subObject"): its options are the array named
// Resource in the option chosen in the main combo box.
class TSubObjectDescriptor final
{
public:
    QString KeyMember; // "id"
    QString DisplayMember; // "displayField"
    QString Resource; // "resource"
};

// One field as the server describes it (an element of "<resource>/campos", "/filtros" or
// "/campos/pesquisa"), read once by TFieldReader into typed members. Nothing else reads the JSON of
// a descriptor: controls, grids, searches and the server's validation all use this value.
class TFieldDescriptor final
{
public:
    // The one rule that says what a descriptor stands for, from its "tipo", whether it has
    // "resource", its "type" and whether it has "fields".
    static TFieldKind KindOf(const QString &tipo, bool hasResource, const QString &type, bool hasFields);

    TFieldKind Kind = fkNone;
    QString JsonPath; // where the descriptor stands in the answer it was read from, e.g. "[2].fields[0]"
    QString Name; // "nome": the member name of the field's value in a record
    QString Caption; // "label"
    QString Tipo; // "tipo" as given (searches and columns use its spelling)
    int MaxLength = 0; // "tamanho"."max"; 0: no limit
    bool Required = false; // "requerido"
    bool IdField = false; // "idField" present: the row is kept out of sight where the screen says so
    QString FilterMember; // "campo" of a search filter: the record member it tests; empty: the one named Name

    // Fields of kind fkRemote or fkLocal (and search filters with "resource").
    QString Resource; // "resource": a resource path (remote) or a JSON path into the record (local)
    QString Method; // "method", appended unchanged to Resource for a remote combo box's request
    QString KeyMember; // "id": the member holding an option's key
    QString DisplayMember; // "displayField": the member holding an option's text
    std::optional<int> Count; // "count": how many records the remote resource holds
    bool HasParams = false; // "params" present (a combo box with parameters is not loaded at once)
    std::vector<TFieldParam> Params;
    std::optional<TSubObjectDescriptor> SubObject;

    std::vector<TFieldOption> Options; // "values" of an "enum"
    std::vector<TFieldDescriptorPtr> Fields; // "fields" of a group or a list

    // A remote field with more records than a combo box shows, without "params" or "subObject":
    // it becomes a lookup edit.
    static constexpr int MaxComboRecords = 50;
    bool IsLookup() const;
    // Resource followed directly by Method: what a remote combo box requests.
    QString RequestPath() const;
    // The resource a remote field refers to: Resource without a query or sub-path.
    QString ReferencedResource() const;
    // The record member holding the field's value: Name, or Name followed by "Root" for a remote
    // field with a sub-object (whose own key is then the member Name).
    QString ValueMember() const;
    // The record member a search filter tests: FilterMember when given, else Name.
    QString TestedMember() const;
};
