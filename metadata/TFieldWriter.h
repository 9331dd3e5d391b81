#pragma once

#include "metadata/TFieldDescriptor.h"

#include <nlohmann/json.hpp>

#include <functional>
#include <optional>
#include <vector>

// Writes typed values back into the metadata answer their descriptors were read from, each at its
// descriptor's JsonPath, so only the reader and this writer spell the descriptors' keys.
class TFieldWriter final
{
public:
    TFieldWriter() = delete;

    // The figure to answer as a remote field's "count", or nothing to keep the one given.
    using TCountOf = std::function<std::optional<long long>(const TFieldDescriptor &field)>;

    // Sets "count" of every remote field in fields (groups and lists included) that countOf gives
    // a figure for. answer is the JSON fields was read from (TFieldReader::ReadFields). Returns
    // false when a descriptor's place is not in answer (a tree read from another answer); the
    // others are written all the same.
    static bool WriteCounts(nlohmann::ordered_json &answer, const std::vector<TFieldDescriptorPtr> &fields,
                            const TCountOf &countOf);
};
