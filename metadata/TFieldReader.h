#pragma once

#include "metadata/TFieldDescriptor.h"
#include "metadata/TMetadataProblem.h"

#include <nlohmann/json.hpp>

#include <vector>

// Reads the server's field metadata into typed descriptors, once, in one place. Nothing throws: an
// answer that cannot be used gives problems, each with its JSON path and a Portuguese sentence.
class TFieldReader final
{
public:
    TFieldReader() = delete;

    class TResult
    {
    public:
        // The descriptors in the answer's order. Reading stops at the first descriptor that
        // cannot be used (a screen has always stopped building there): Fields holds what came
        // before it, at every depth, and that descriptor itself as kind fkNone when its "nome"
        // and "label" could be read, so a screen builds the same rows as it always did.
        std::vector<TFieldDescriptorPtr> Fields;
        // Empty when the whole answer was read.
        std::vector<TMetadataProblem> Problems;
        // Reading stopped at the last problem. Only columns have problems that do not stop it.
        bool Stopped = false;
        bool Ok() const { return Problems.empty(); }
    };

    // "<resource>/campos": an array of field descriptors, groups and lists with their "fields".
    static TResult ReadFields(const nlohmann::ordered_json &answer);
    // "<resource>/filtros": an array of filters ("nome", "label", "tipo", optionally "campo"; with
    // "resource" also "id" and "displayField": a lookup, of kind fkRemote). Without "resource" the kind is fkText
    // for "tipo" exactly "String" and fkInteger for any other (a digits-only input). A filter that
    // cannot be read is not kept: no half-made input.
    static TResult ReadFilters(const nlohmann::ordered_json &answer);
    // "<resource>/campos/pesquisa": the result columns ("nome", "label", "tipo"; "values",
    // "resource", "type", "displayField" where the column shows names for keys). Tipo keeps its
    // spelling. Kind says what the column shows for a value: fkRemote, names of records of
    // Resource ("resource" without "type" exactly "LOCAL"); fkLocal, the value ("LOCAL": the names
    // are in a record, not in a search); fkEnum, names of Options; fkDate, a date; otherwise the
    // value as KindOf has it. A column without "nome", "label" or "tipo" stops the reading and is
    // not kept (Stopped); one whose names cannot be read ("displayField" or "values" missing or
    // wrong) is a problem that does not stop it: the column stays, of kind fkNone, showing its
    // values as they are.
    static TResult ReadColumns(const nlohmann::ordered_json &answer);
};
