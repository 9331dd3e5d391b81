/*
 * Writes counts into a parsed metadata answer. Each remote field that has a count is found again
 * by following its JsonPath through the JSON tree, and the figure the caller supplies is set as
 * that object's "count" member. The walk recurses through nested field lists and reports whether
 * every place it had to write was found.
 */
#include "metadata/TFieldWriter.h"

namespace {

using TJsonValue = nlohmann::ordered_json;

// The descriptor object at a reader's JsonPath ("[2].fields[0]"), or nothing when the path does
// not lead to an object of answer.
TJsonValue *DescriptorAt(TJsonValue &answer, const QString &path)
{
    // Each step starts at a '[' or a '.'; any other character, a missing ']' or an index out of
    // range ends the walk with nothing. For "[2].fields[0]" the steps are answer[2], then its
    // "fields" member, then element 0 of that.
    TJsonValue *node = &answer;
    qsizetype at = 0;
    while (at < path.size()) {
        if (path.at(at) == QLatin1Char('[')) {
            const qsizetype close = path.indexOf(QLatin1Char(']'), at);
            bool ok = false;
            const qsizetype index = close < 0 ? -1 : path.mid(at + 1, close - at - 1).toLongLong(&ok);
            if (!ok || !node->is_array() || index < 0 || std::size_t(index) >= node->size())
                return nullptr;
            node = &(*node)[std::size_t(index)];
            at = close + 1;
        } else if (path.at(at) == QLatin1Char('.')) {
            qsizetype end = at + 1;
            while (end < path.size() && path.at(end) != QLatin1Char('.') && path.at(end) != QLatin1Char('['))
                ++end;
            const std::string key = path.mid(at + 1, end - at - 1).toStdString();
            if (!node->is_object() || !node->contains(key))
                return nullptr;
            node = &(*node)[key];
            at = end;
        } else {
            return nullptr;
        }
    }
    // The empty path yields answer itself, provided it is an object.
    return node->is_object() ? node : nullptr;
}

} // namespace

bool TFieldWriter::WriteCounts(nlohmann::ordered_json &answer, const std::vector<TFieldDescriptorPtr> &fields,
                               const TCountOf &countOf)
{
    bool allFound = true;
    for (const TFieldDescriptorPtr &field : fields) {
        if (field->Kind == fkRemote && field->Count) {
            if (const std::optional<long long> count = countOf(*field)) {
                TJsonValue *descriptor = DescriptorAt(answer, field->JsonPath);
                if (descriptor)
                    (*descriptor)["count"] = *count;
                // A remote field that countOf gives no figure for leaves allFound untouched.
                allFound = allFound && descriptor;
            }
        }
        // The recursive call comes before the && so nested fields are still written once allFound
        // is already false.
        allFound = WriteCounts(answer, field->Fields, countOf) && allFound;
    }
    return allFound;
}
