/*
 * Fills each empty catalog resource that has an embedded seed file with that file's records. Each
 * record is normalized by the validator and stored under its own id, and the total stored is
 * returned.
 */
#include "server/DatabaseSeeder.h"

#include "server/EmbeddedFiles.h"
#include "server/RecordStore.h"
#include "server/RecordValidator.h"
#include "server/ResourceCatalog.h"

int DatabaseSeeder::seed(const ResourceCatalog &catalog, RecordStore &store, const RecordValidator &validator)
{
    int stored = 0;
    for (const std::string &name : catalog.names()) {
        const auto file = embeddedFiles().find("seed/" + name + ".json");
        if (file == embeddedFiles().end())
            continue;
        const auto records = nlohmann::ordered_json::parse(file->second);
        int added = 0;
        store.transaction([&] {
            added = 0; // a run again after a conflict counts from nothing
            // A table that already has records is left as it is, so seeding again adds no
            // duplicates.
            if (store.count(name) > 0)
                return;
            for (const auto &record : records) {
                store.insert(name, validator.normalize(*catalog.find(name), record), record.at("id").get<long long>());
                ++added;
            }
        });
        stored += added;
    }
    return stored;
}
