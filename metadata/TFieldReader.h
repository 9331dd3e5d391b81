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
        bool Ok() const { return Problems.empty(); }
    };

    // "<resource>/campos": an array of field descriptors, groups and lists with their "fields".
    static TResult ReadFields(const nlohmann::ordered_json &answer);
    // "<resource>/filtros": an array of filters ("nome", "label", "tipo"; with "resource" also
    // "id" and "displayField": a lookup, of kind fkRemote).
    static TResult ReadFilters(const nlohmann::ordered_json &answer);
    // "<resource>/campos/pesquisa": the result columns ("nome", "label", "tipo"; "values",
    // "resource", "type", "displayField" where the column shows names for keys).
    static TResult ReadColumns(const nlohmann::ordered_json &answer);
};
