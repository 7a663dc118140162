/*
 * Fetches the cross-promotion feed, filters it in place and prepares one interstitial. Awake fixes
 * the feed link, Start launches the fetch, and LoadCpAdsXmlCo hands each list to
 * FilterAndSetupAdNode, then starts the interstitial's picture download. The ready flags are the
 * signal to readers and are raised only after the data behind them is in place. The list members
 * are nodes inside CpAdsXml, so they are valid only as long as that document is. The static
 * helpers at the end hold no state and do the reading of the feed.
 */
#include "game/ads/CPManager.hpp"

#include <cstring>

#include "engine/core/log.hpp"
#include "engine/core/random.hpp"
#include "engine/core/world.hpp"
#include "engine/net/web_request.hpp"
#include "engine/platform/device.hpp"
#include "engine/webtexture/texture_download.hpp"

namespace game {

namespace {

// A world's cross-promotion server.
struct ServerSetting {
    std::string address = CPManager::kDefaultServer;
};

// Keeps only the children keep() accepts. Takes the next sibling before a
// removal, so the child that moves into a removed one's place is looked at next.
template <class Keep>
void KeepOnly(pugi::xml_node list, Keep keep) {
    pugi::xml_node child = list.first_child();
    while (child) {
        pugi::xml_node next = child.next_sibling();
        if (!keep(child)) list.remove_child(child);
        child = next;
    }
}

// The three fields only have to exist; their text may be empty. Comments and stray text between
// ads fail the element test, so after filtering every remaining child is an ad and can be counted
// and picked by position.
bool IsCompleteAd(pugi::xml_node node) {
    return node.type() == pugi::node_element && std::strcmp(node.name(), "ad") == 0 && node.first_child() &&
           CPManager::ChildElement(node, "imagelink") && CPManager::ChildElement(node, "storelink") &&
           CPManager::ChildElement(node, "identifier");
}

}  // namespace

// ---------------------------------------------------------------- settings

std::optional<std::string> CPManager::ServerAddress(std::string address) {
    while (!address.empty() && address.back() == '/') address.pop_back();
    const std::string scheme = "https://";
    // rfind from position 0 is a plain prefix test. A bare scheme has already lost its slashes in
    // the loop above, so it fails here; the size test guards the same case, an address without a
    // host.
    bool ok = address.rfind(scheme, 0) == 0 && address.size() > scheme.size() && address.size() <= 512;
    // The feed path goes straight after it: a path, query or fragment here would change what is fetched.
    for (std::size_t i = scheme.size(); ok && i < address.size(); ++i) {
        // Plain char may be signed; the cast makes bytes above 0x7F compare as large values in the
        // range test.
        unsigned char c = static_cast<unsigned char>(address[i]);
        // Spaces, control characters and non-ASCII bytes are refused too. An @ would turn the text
        // before it into user info and move the real host behind it. A colon passes, which is what
        // lets a port through.
        if (c <= 0x20 || c >= 0x7F || c == '/' || c == '?' || c == '#' || c == '\\' || c == '@') ok = false;
    }
    if (!ok) return std::nullopt;
    return address;
}

bool CPManager::SetServer(std::string address) {
    // Passes a copy, because the untouched address is still needed for the warning, where it is
    // cut to 200 characters.
    std::optional<std::string> server = ServerAddress(address);
    if (!server) {
        engine::Log::Warning("cross-promotion server must be https://host[:port], not: " + address.substr(0, 200));
        return false;
    }
    engine::CurrentState<ServerSetting>().address = std::move(*server);
    return true;
}

const std::string& CPManager::Server() { return engine::CurrentState<ServerSetting>().address; }

// ---------------------------------------------------------------- lifecycle

void CPManager::Awake() {
    if (!ClaimInstance(this)) return;
    live_ = true;
    // Replaces the testing path from the member initialiser. The link is built once, so a
    // SetServer call after this point does not reach this manager.
    CpAdsXmlFileLink = Server() + kFeedPath;
}

void CPManager::Start() {
    if (!live_) return;
    CpAdsXml = engine::XmlDocument();
    StartCoroutine(LoadCpAdsXmlCo());
}

// ---------------------------------------------------------------- the feed

engine::Routine CPManager::LoadCpAdsXmlCo() {
    // Each early return leaves the ready flags untouched, so readers that poll them go on seeing
    // no ads.
    auto request = engine::WebRequest::Get(CpAdsXmlFileLink);
    request->Send();
    co_await request->UntilDone();
    if (request->result() != engine::WebRequestResult::Success) co_return;

    // The lists point into the document: none may outlive the one it replaces.
    BannerIconAdsList = BannerRectAdsList = InterstitialAdsList = pugi::xml_node();
    CpAdsXml = engine::XmlDocument::Parse(request->text());
    if (!CpAdsXml) co_return;
    pugi::xml_node root = CpAdsXml.root();
    if (!root.first_child()) co_return;

    // Runs parallel to kListNames: index 0 is the icon list, 1 the rectangles, 2 the
    // interstitials. A change to one order must be made in the other. A list absent from the feed
    // keeps its flag as it was.
    bool* flags[] = {&IsBannerIconAdsNodeReady, &IsBannerRectAdsNodeReady, &IsInterstitialAdsNodeReady};
    for (int i = 0; i < 3; ++i)
        if (pugi::xml_node list = ChildElement(root, kListNames[i]))
            *flags[i] = FilterAndSetupAdNode(kListNames[i], list);

    if (IsInterstitialAdsNodeReady) LoadInterstitialAd();
}

// Stores the list only once filtering has left something in it, so a true result always comes with
// a usable node. An unknown name is refused before the document is changed.
bool CPManager::FilterAndSetupAdNode(const std::string& adnodename, pugi::xml_node adnodetemp) {
    pugi::xml_node* target = adnodename == kListNames[0]   ? &BannerIconAdsList
                             : adnodename == kListNames[1] ? &BannerRectAdsList
                             : adnodename == kListNames[2] ? &InterstitialAdsList
                                                           : nullptr;
    if (!target) return false;
    if (!FilterAdEntries(adnodetemp, engine::platform::ApplicationIdentifier())) return false;
    *target = adnodetemp;
    return true;
}

// Incomplete entries go first, so the second pass reads identifiers only from real ads. A list
// holding a comment, the game's own ad and one other ad ends with one entry and gives true; with
// the game's own ad alone it ends empty and gives false.
bool CPManager::FilterAdEntries(pugi::xml_node list, std::string_view ownIdentifier) {
    if (!list.first_child()) return false;
    KeepOnly(list, IsCompleteAd);
    if (!list.first_child()) return false;
    // The game never promotes itself; an empty identifier promotes nobody in particular.
    KeepOnly(list, [ownIdentifier](pugi::xml_node ad) {
        std::string id = Field(ad, "identifier");
        // Without the empty test, an empty ownIdentifier would drop every ad that leaves its
        // identifier blank.
        return id.empty() || id != ownIdentifier;
    });
    return static_cast<bool>(list.first_child());
}

// ---------------------------------------------------------------- the interstitial

void CPManager::LoadInterstitialAd() {
    if (!IsInterstitialAdsNodeReady || !InterstitialAdsList) return;
    // Lowered before the store link changes: until the new picture arrives, InterstitialAdTexture
    // still holds the previous one, and the two must not be shown together.
    IsInterstitialAdReadyToDisplay = false;
    int count = EntryCount(InterstitialAdsList);
    if (count <= 0) return;
    pugi::xml_node ad = EntryAt(InterstitialAdsList, engine::Random::Range(0, count));
    InterstitialAdStoreLink = Field(ad, "storelink");
    if (download_.running()) StopCoroutine(download_);
    download_ = StartCoroutine(DownloadInterstitialAdImageCo(Field(ad, "imagelink")));
}

engine::Routine CPManager::DownloadInterstitialAdImageCo(std::string imagelink) {
    auto request = engine::WebRequestTexture::Get(std::move(imagelink));
    request->Send();
    co_await request->UntilDone();
    if (request->result() == engine::WebRequestResult::Success) {
        InterstitialAdTexture = engine::WebRequestTexture::GetContent(*request);
        // A transfer can succeed and still yield no texture, so the flag depends on the texture
        // itself. After a failure it stays false until another LoadInterstitialAd succeeds.
        if (InterstitialAdTexture) IsInterstitialAdReadyToDisplay = true;
    }
}

// ---------------------------------------------------------------- feed helpers

pugi::xml_node CPManager::ChildElement(pugi::xml_node node, const char* name) {
    // Looks at direct children only. When nothing matches it returns a null node, which InnerText
    // turns into an empty string, so Field needs no check of its own.
    for (pugi::xml_node c = node.first_child(); c; c = c.next_sibling())
        if (c.type() == pugi::node_element && std::strcmp(c.name(), name) == 0) return c;
    return {};
}

// Walks the tree in document order: down into elements with children, otherwise on to the next
// sibling, climbing where there is none. Text "a", an element holding "c", then text "d" gives
// "acd".
std::string CPManager::InnerText(pugi::xml_node node) {
    std::string text;
    if (!node) return text;
    // Without recursion: a document parsed by anything else may nest without bound.
    pugi::xml_node n = node.first_child();
    while (n) {
        if (n.type() == pugi::node_pcdata || n.type() == pugi::node_cdata) text += n.value();
        if (n.type() == pugi::node_element && n.first_child()) {
            n = n.first_child();
            continue;
        }
        while (n != node && !n.next_sibling()) n = n.parent();
        // Climbing back to the starting node means its whole subtree has been read; going on would
        // collect text from its siblings.
        if (n == node) break;
        n = n.next_sibling();
    }
    return text;
}

// Counts children of every kind, so the result equals the number of ads only for a list that has
// been filtered.
int CPManager::EntryCount(pugi::xml_node list) {
    int count = 0;
    for (pugi::xml_node c = list.first_child(); c; c = c.next_sibling()) ++count;
    return count;
}

// Steps through siblings and gives a null node for a negative index or one past the end: with 3
// entries, 0 to 2 are valid.
pugi::xml_node CPManager::EntryAt(pugi::xml_node list, int index) {
    if (index < 0) return {};
    pugi::xml_node c = list.first_child();
    for (; c && index > 0; --index) c = c.next_sibling();
    return c;
}

}  // namespace game
