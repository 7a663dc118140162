#pragma once
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include <pugixml.hpp>

#include "engine/core/component.hpp"
#include "engine/core/routine.hpp"
#include "engine/core/singleton.hpp"
#include "engine/net/xml.hpp"
#include "engine/render/texture.hpp"

namespace game {

// The one long-lived object behind the cross-promotion of our other games: it
// fetches the publisher's feed once per run, keeps the valid entries of its
// three lists (banner icons, banner rectangles, interstitials) and prepares
// one interstitial at a time by downloading its picture. Every failure is
// silent and final: the views that wait on it simply never show anything.
//
// A list is the list element itself, kept as a node of CpAdsXml: its children
// are the entries, so an entry removed from the document is gone from the list.
class CPManager : public engine::Component, public engine::Singleton<CPManager> {
public:
    static constexpr const char* kObjectName = "CPManager";
    static constexpr const char* kDefaultServer = "https://cp.harrowfield-games.example";
    static constexpr const char* kTestingFeedPath = "/cp/xmls/cpadstesting.xml";
    static constexpr const char* kFeedPath = "/cp/xmls/googlecpads.xml";

    std::string CpAdsXmlFileLink = Server() + kTestingFeedPath;
    engine::XmlDocument CpAdsXml;
    pugi::xml_node BannerIconAdsList;
    bool IsBannerIconAdsNodeReady = false;
    pugi::xml_node BannerRectAdsList;
    bool IsBannerRectAdsNodeReady = false;
    pugi::xml_node InterstitialAdsList;
    bool IsInterstitialAdsNodeReady = false;
    bool IsInterstitialAdReadyToDisplay = false;
    std::shared_ptr<engine::Texture> InterstitialAdTexture;
    std::string InterstitialAdStoreLink;

    // The current world's cross-promotion server, "https://host[:port]" (the
    // --cp-server flag); each world starts from kDefaultServer. Only https
    // addresses with a host and nothing after it are taken; anything else is
    // logged and the previous server kept. Read when a manager is made.
    static bool SetServer(std::string address);
    static const std::string& Server();
    // The address as SetServer would take it (trailing slashes dropped), or nothing.
    static std::optional<std::string> ServerAddress(std::string address);

    void Awake() override;
    void Start() override;

    bool BannerIconAdNodeStatus() const { return IsBannerIconAdsNodeReady; }
    pugi::xml_node GetBannerIconAdsList() const { return BannerIconAdsList; }
    bool BannerRectAdNodeStatus() const { return IsBannerRectAdsNodeReady; }
    pugi::xml_node GetBannerRectAdsList() const { return BannerRectAdsList; }
    bool IsInterstitialAdReady() const { return IsInterstitialAdReadyToDisplay; }
    std::shared_ptr<engine::Texture> GetInterstitialAdImage() const { return InterstitialAdTexture; }
    const std::string& GetInterstitialAdStoreLink() const { return InterstitialAdStoreLink; }

    // Picks the next interstitial at random and starts downloading its picture.
    void LoadInterstitialAd();

    engine::Routine LoadCpAdsXmlCo();
    engine::Routine DownloadInterstitialAdImageCo(std::string imagelink);
    bool FilterAndSetupAdNode(const std::string& adnodename, pugi::xml_node adnodetemp);

    // --- the feed format, for the views and for tools that check feeds.

    // The list names in the order they are read.
    static constexpr const char* kListNames[] = {"bannericonads", "bannerrectads", "interstitialads"};
    // Drops every child of a list element that is not a complete "ad", then
    // every ad promoting ownIdentifier. True when at least one entry is left.
    static bool FilterAdEntries(pugi::xml_node list, std::string_view ownIdentifier);
    // The first child element of that name (never a comment or instruction).
    static pugi::xml_node ChildElement(pugi::xml_node node, const char* name);
    // The text of every text and CDATA node under node, in order, untrimmed.
    static std::string InnerText(pugi::xml_node node);
    // An entry's field: the inner text of its first child element of that name.
    static std::string Field(pugi::xml_node entry, const char* name) { return InnerText(ChildElement(entry, name)); }
    static int EntryCount(pugi::xml_node list);
    static pugi::xml_node EntryAt(pugi::xml_node list, int index);

private:
    bool live_ = false;
    // The picture download of the interstitial being prepared: a newer pick
    // replaces it, so a late download can never pair one game's picture with
    // another game's store link.
    engine::RoutineHandle download_;
};

}  // namespace game
