// Arbitrary bytes as the cross-promotion feed: parsed the way the game parses
// it and, apart, with every kind of node pugixml knows, then every list run
// through the manager's filter. Beyond what the sanitizers catch, the filter's
// promises are checked: only complete ads of other games stay, the list is
// ready exactly when it holds one, and filtering again changes nothing.
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <string_view>

#include "engine/core/world.hpp"
#include "engine/net/xml.hpp"
#include "engine/platform/device.hpp"
#include "game/ads/CPManager.hpp"

namespace {

using game::CPManager;

constexpr const char* kOwnId = "com.harrowfield.brambleton";

[[noreturn]] void Broken(const char* what) {
    std::fprintf(stderr, "cp feed filter: %s\n", what);
    std::abort();
}

int CheckEntries(pugi::xml_node list) {
    int count = 0;
    for (pugi::xml_node ad = list.first_child(); ad; ad = ad.next_sibling()) {
        ++count;
        if (ad.type() != pugi::node_element || std::strcmp(ad.name(), "ad") != 0) Broken("a child that is no ad stayed");
        if (!ad.first_child()) Broken("an empty ad stayed");
        for (const char* field : {"imagelink", "storelink", "identifier"})
            if (!CPManager::ChildElement(ad, field)) Broken("an ad lacking a field stayed");
        std::string id = CPManager::Field(ad, "identifier");
        if (id == kOwnId) Broken("the game's own ad stayed");
        if (CPManager::Field(ad, "imagelink").size() + CPManager::Field(ad, "storelink").size() > (1u << 24))
            Broken("a field longer than any input");
    }
    if (count != CPManager::EntryCount(list)) Broken("entry count disagrees with the children");
    if (count > 0 && !CPManager::EntryAt(list, count - 1)) Broken("the last entry cannot be reached");
    if (CPManager::EntryAt(list, count)) Broken("an entry past the end");
    return count;
}

void CheckList(pugi::xml_node list, bool ready) {
    int count = CheckEntries(list);
    if (ready != (count > 0)) Broken("ready disagrees with what is left");
    if (CPManager::FilterAdEntries(list, kOwnId) != ready || CheckEntries(list) != count)
        Broken("filtering a filtered list changed it");
}

// The walk the manager's feed routine makes over the lists.
template <class Filter>
void CheckFeed(pugi::xml_node root, Filter filter) {
    if (!root.first_child()) return;
    for (const char* name : CPManager::kListNames)
        if (pugi::xml_node list = CPManager::ChildElement(root, name)) CheckList(list, filter(name, list));
}

CPManager* manager = nullptr;

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    engine::platform::SetApplicationIdentifier(kOwnId);
    static engine::World* world = new engine::World();  // lives for the run, as the game's does
    (void)world;
    manager = CPManager::Instance();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    std::string_view text(reinterpret_cast<const char*>(data), size);

    // As the game reads it, through the manager's own step.
    manager->BannerIconAdsList = manager->BannerRectAdsList = manager->InterstitialAdsList = pugi::xml_node();
    manager->CpAdsXml = engine::XmlDocument::Parse(text);
    if (manager->CpAdsXml)
        CheckFeed(manager->CpAdsXml.root(), [](const char* name, pugi::xml_node list) {
            bool ready = manager->FilterAndSetupAdNode(name, list);
            pugi::xml_node kept = std::strcmp(name, "bannericonads") == 0   ? manager->BannerIconAdsList
                                  : std::strcmp(name, "bannerrectads") == 0 ? manager->BannerRectAdsList
                                                                            : manager->InterstitialAdsList;
            if (ready != (kept == list)) Broken("the stored list disagrees with the answer");
            return ready;
        });

    // Comments, instructions, whitespace and unlimited nesting, which the game's parse never lets through.
    pugi::xml_document full;
    if (full.load_buffer(data, size, pugi::parse_full | pugi::parse_ws_pcdata))
        CheckFeed(full.document_element(),
                  [](const char*, pugi::xml_node list) { return CPManager::FilterAdEntries(list, kOwnId); });
    return 0;
}
