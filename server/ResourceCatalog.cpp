/*
 * Builds the catalogue from the menu text and one JSON text per resource. Each resource document
 * is parsed and its name checked. Its member arrays are kept as they stand, and three of them are
 * also read into typed descriptors. The menu is then checked against the resources read, and the
 * order for names() is the menu's, followed by any resource the menu leaves out, in the std::map's
 * alphabetical order. Any unusable document throws during construction, so a constructed catalogue
 * is complete and nothing changes it afterwards.
 */
#include "server/ResourceCatalog.h"

#include "metadata/TFieldReader.h"
#include "server/EmbeddedFiles.h"

#include <algorithm>
#include <regex>
#include <stdexcept>

namespace {

// Resource names become SQLite table names and path segments: keep them to plain identifiers.
bool isPlainName(const std::string &name)
{
    // Static, so the pattern is compiled once; regex_match needs the whole name to match, so
    // "1abc", "a-b" and the empty string are refused.
    static const std::regex plain("[A-Za-z][A-Za-z0-9_]*");
    return std::regex_match(name, plain);
}

// The descriptors of one of a resource's documents, read once; a document that cannot be read all
// through stops the catalogue, naming the resource, the document and the first problem's place.
std::vector<TFieldDescriptorPtr> typed(
    const std::string &resource, const char *document, TFieldReader::TResult read)
{
    if (!read.Ok()) {
        const TMetadataProblem &problem = read.Problems.front();
        throw std::invalid_argument("resource " + resource + ", " + document + problem.Path.toStdString() + ": "
            + problem.Message.toStdString());
    }
    return std::move(read.Fields);
}

} // namespace

ResourceCatalog::ResourceCatalog(const std::string &menuText, const std::vector<std::string> &resourceTexts)
    : m_menu(nlohmann::ordered_json::parse(menuText))
{
    if (!m_menu.is_array())
        throw std::invalid_argument("menu: not a JSON array");
    for (const std::string &text : resourceTexts) {
        const auto doc = nlohmann::ordered_json::parse(text);
        ResourceDefinition def;
        // at() throws when "resource", "campos", "pesquisa" or "filtros" is absent; only
        // "consultas" may be left out, and then it is an empty object.
        def.name = doc.at("resource").get<std::string>();
        if (!isPlainName(def.name))
            throw std::invalid_argument("resource name not allowed: " + def.name);
        def.campos = doc.at("campos");
        def.pesquisa = doc.at("pesquisa");
        def.filtros = doc.at("filtros");
        def.consultas = doc.value("consultas", nlohmann::ordered_json::object());
        def.fields = typed(def.name, "campos", TFieldReader::ReadFields(def.campos));
        def.columns = typed(def.name, "pesquisa", TFieldReader::ReadColumns(def.pesquisa));
        def.filters = typed(def.name, "filtros", TFieldReader::ReadFilters(def.filtros));
        // emplace keeps the first definition when two documents give the same name; the later one
        // is dropped.
        m_resources.emplace(def.name, std::move(def));
    }
    for (const auto &entry : m_menu) {
        const std::string name = entry.at("resource").get<std::string>();
        if (!m_resources.count(name))
            throw std::invalid_argument("menu entry without definition: " + name);
        m_order.push_back(name);
    }
    // Example: a menu naming b, with resources a, b and c read, gives the order b, a, c.
    for (const auto &[name, def] : m_resources)
        if (std::find(m_order.begin(), m_order.end(), name) == m_order.end())
            m_order.push_back(name);
}

ResourceCatalog ResourceCatalog::fromEmbeddedFiles()
{
    std::string menu;
    std::vector<std::string> resources;
    for (const auto &[path, content] : embeddedFiles()) {
        // Every other file under resources/ is taken as a resource definition; when menu.json is
        // not among the files the menu text stays empty and fails to parse in the constructor.
        if (path == "resources/menu.json")
            menu = std::string(content);
        else if (path.rfind("resources/", 0) == 0)
            resources.emplace_back(content);
    }
    return ResourceCatalog(menu, resources);
}

const ResourceDefinition *ResourceCatalog::find(const std::string &name) const
{
    const auto it = m_resources.find(name);
    return it == m_resources.end() ? nullptr : &it->second;
}

std::string ResourceCatalog::caption(const std::string &name) const
{
    for (const auto &entry : m_menu)
        if (entry.value("resource", "") == name)
            return entry.value("descricao", name);
    return name;
}
