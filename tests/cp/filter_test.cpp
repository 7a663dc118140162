/*
 * Checks the rules for which feed entries survive, on documents built in memory and without a
 * server. One table of cases runs twice: through the manager with the game's own parse, and
 * through the bare filter on a document parsed to keep every kind of node. Filtering edits the
 * document in place, so both runs look at the list element itself afterwards as well as at the
 * returned flag. The remaining tests cover which list gets filled, access by index and how the
 * text of a field is read.
 */
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "engine/core/world.hpp"
#include "engine/net/xml.hpp"
#include "engine/platform/device.hpp"
#include "game/ads/CPManager.hpp"

using game::CPManager;

namespace {

// Entries with this identifier are the ones to drop. The manager learns it through the platform
// setting made in SetUp(), the bare filter as an argument.
constexpr const char* kOwnId = "com.harrowfield.brambleton";

std::string Ad(const std::string& id) {
    return "<ad><identifier>" + id + "</identifier><imagelink>https://img.example/" + id +
           ".png</imagelink><storelink>market://details?id=" + id + "</storelink></ad>";
}

// What a list holds after filtering: the identifier of every child, or a
// marker for a child that is no complete ad (which must never survive).
std::vector<std::string> Children(pugi::xml_node list) {
    std::vector<std::string> out;
    // Walks all siblings and not just those named "ad", so that a leftover comment or text node
    // shows up as a marker instead of being passed over.
    for (pugi::xml_node c = list.first_child(); c; c = c.next_sibling())
        out.push_back(c.type() == pugi::node_element && std::string(c.name()) == "ad"
                          ? CPManager::Field(c, "identifier")
                          : std::string("<not an ad>"));
    return out;
}

struct FilterCase {
    const char* name;
    std::string list;  // the content of <bannericonads>
    // Identifiers in document order. Leaving this empty also means that the filter must report
    // false.
    std::vector<std::string> kept;
};

// Some cases guard one rule each. Adjacent invalid entries catch a walk that loses its place when
// it removes a node. The split identifier joins "com.harrowfield.", "bramble" and "ton" into the
// game's own one and must be dropped, so the comparison has to use the joined text. The same
// identifier with a space on each side is kept, because nothing is trimmed.
const std::vector<FilterCase>& Cases() {
    static const std::vector<FilterCase> cases = {
        {"a comment, an element of another name and one complete ad",
         "<!-- autumn promos --><banner><ad/></banner>" + Ad("com.x.one"), {"com.x.one"}},
        {"text between entries", "loose words" + Ad("com.x.one") + "<![CDATA[more]]>", {"com.x.one"}},
        {"no storelink, though identifier and imagelink are there",
         "<ad><identifier>com.x.one</identifier><imagelink>https://img.example/a.png</imagelink></ad>", {}},
        {"no imagelink", "<ad><identifier>com.x.one</identifier><storelink>https://s.example</storelink></ad>", {}},
        {"no identifier", "<ad><imagelink>https://i.example</imagelink><storelink>https://s.example</storelink></ad>",
         {}},
        {"an empty ad and one of text only", "<ad/><ad>just words</ad>", {}},
        {"fields one level too deep",
         "<ad><wrap><identifier>a</identifier><imagelink>b</imagelink><storelink>c</storelink></wrap></ad>", {}},
        {"names are case-sensitive",
         "<Ad><identifier>a</identifier><imagelink>b</imagelink><storelink>c</storelink></Ad>"
         "<ad><Identifier>a</Identifier><imagelink>b</imagelink><storelink>c</storelink></ad>",
         {}},
        {"fields in any order, other children ignored",
         "<ad><note>x</note><storelink>s</storelink><identifier>com.x.two</identifier><imagelink>i</imagelink></ad>",
         {"com.x.two"}},
        {"two adjacent invalid entries, twice", "<x/><ad/>" + Ad("com.x.one") + "<y/><z/>" + Ad("com.x.two") + "<w/>",
         {"com.x.one", "com.x.two"}},
        {"the game's own identifier is the only entry", Ad(kOwnId), {}},
        {"the game's own identifier among others, adjacent", Ad("com.x.one") + Ad(kOwnId) + Ad(kOwnId) + Ad("com.x.two"),
         {"com.x.one", "com.x.two"}},
        {"an empty identifier never matches", Ad(""), {""}},
        {"identifiers compare untrimmed", Ad(std::string(" ") + kOwnId + " "), {std::string(" ") + kOwnId + " "}},
        {"identifier text split over several nodes",
         "<ad><identifier>com.harrowfield.<b>bramble</b><![CDATA[ton]]></identifier><imagelink>i</imagelink>"
         "<storelink>s</storelink></ad>",
         {}},
        {"nothing in the list", "", {}},
        {"only invalid entries", "<a/><b/><c/>", {}},
    };
    return cases;
}

// Only the icon list is ever filled, which lets the tests expect the other two to stay unset.
std::string Feed(const std::string& list) {
    return "<?xml version=\"1.0\"?><cpads><bannericonads>" + list + "</bannericonads></cpads>";
}

struct FilterTest : ::testing::Test {
    engine::World world;  // no NetSystem: the manager's own feed request fails at once
    CPManager* manager = nullptr;

    void SetUp() override {
        // Set before any filtering, because FilterAndSetupAdNode() is given no identifier and
        // still has to recognise the game's own ads.
        engine::platform::SetApplicationIdentifier(kOwnId);
        manager = CPManager::Instance();
    }
    void TearDown() override { world.Clear(); }
};

TEST_F(FilterTest, KeepsExactlyTheCompleteAdsOfOtherGamesInTheDocument) {
    for (const auto& c : Cases()) {
        SCOPED_TRACE(c.name);
        // One manager serves all cases, so the handle from the last one is dropped before the
        // document it points into is replaced. Without this, a case that keeps nothing would also
        // find the earlier list still set.
        manager->BannerIconAdsList = {};
        manager->CpAdsXml = engine::XmlDocument::Parse(Feed(c.list));
        ASSERT_TRUE(manager->CpAdsXml.ok()) << manager->CpAdsXml.error();
        pugi::xml_node list = CPManager::ChildElement(manager->CpAdsXml.root(), "bannericonads");
        ASSERT_TRUE(list);

        bool ready = manager->FilterAndSetupAdNode("bannericonads", list);

        EXPECT_EQ(ready, !c.kept.empty());
        EXPECT_EQ(Children(list), c.kept) << "what the document's list element holds";
        if (ready) {
            // Comparing two pugixml nodes compares which node they refer to, not their content, so
            // a copy with equal entries would fail here.
            EXPECT_EQ(manager->GetBannerIconAdsList(), list) << "the list is the document's own element";
            EXPECT_EQ(CPManager::EntryCount(manager->GetBannerIconAdsList()), static_cast<int>(c.kept.size()));
        } else {
            EXPECT_FALSE(manager->GetBannerIconAdsList()) << "a list without entries stays unset";
        }
        // Filling one list must leave the other two alone.
        EXPECT_FALSE(manager->GetBannerRectAdsList());
        EXPECT_FALSE(manager->InterstitialAdsList);
    }
}

// Comments, instructions and whitespace never reach the game's parse; a
// document that keeps every kind of node must come out of the walk the same.
TEST_F(FilterTest, TheWalkDropsEveryKindOfNodeThatIsNoAd) {
    for (const auto& c : Cases()) {
        SCOPED_TRACE(c.name);
        // Surrounds each case with an instruction, a comment and line breaks, so even the case
        // with an empty list has nodes to remove.
        std::string text = Feed("\n  <?note x?>\n  " + c.list + "\n  <!-- end -->\n");
        pugi::xml_document doc;
        // By default pugixml drops comments, instructions and text that is only whitespace. These
        // flags keep them all, which puts the removal entirely on the filter.
        ASSERT_TRUE(doc.load_string(text.c_str(), pugi::parse_full | pugi::parse_ws_pcdata));
        // The XML declaration is kept as a node too and comes first, so the root has to be asked
        // for as the document element and not as the first child.
        pugi::xml_node list = CPManager::ChildElement(doc.document_element(), "bannericonads");
        EXPECT_EQ(CPManager::FilterAdEntries(list, kOwnId), !c.kept.empty());
        EXPECT_EQ(Children(list), c.kept);
    }
}

TEST_F(FilterTest, FillsTheListItIsNamedFor) {
    manager->CpAdsXml = engine::XmlDocument::Parse("<cpads><bannerrectads>" + Ad("com.x.r") +
                                                   "</bannerrectads><interstitialads>" + Ad("com.x.i") + Ad("com.x.j") +
                                                   "</interstitialads></cpads>");
    pugi::xml_node root = manager->CpAdsXml.root();
    // The name decides which member is set and the node supplies the content, so the two arguments
    // have to agree.
    ASSERT_TRUE(manager->FilterAndSetupAdNode("bannerrectads", root.child("bannerrectads")));
    ASSERT_TRUE(manager->FilterAndSetupAdNode("interstitialads", root.child("interstitialads")));
    EXPECT_FALSE(manager->GetBannerIconAdsList());
    EXPECT_EQ(CPManager::EntryCount(manager->GetBannerRectAdsList()), 1);
    EXPECT_EQ(CPManager::EntryCount(manager->InterstitialAdsList), 2);
    EXPECT_EQ(CPManager::Field(CPManager::EntryAt(manager->InterstitialAdsList, 1), "identifier"), "com.x.j");
    // With two entries the valid indexes are 0 and 1. One past the end and a negative index both
    // give an empty node, which tests false.
    EXPECT_FALSE(CPManager::EntryAt(manager->InterstitialAdsList, 2));
    EXPECT_FALSE(CPManager::EntryAt(manager->InterstitialAdsList, -1));

    // Live: an entry taken out of the document is gone from the list.
    manager->InterstitialAdsList.remove_child(CPManager::EntryAt(manager->InterstitialAdsList, 0));
    // The count is taken from the document at the time of the call: two entries less the one
    // removed leave 1, with no new call to the filter.
    EXPECT_EQ(CPManager::EntryCount(manager->InterstitialAdsList), 1);

    EXPECT_FALSE(manager->FilterAndSetupAdNode("bannericonads", pugi::xml_node())) << "no element, no list";
}

TEST(CpFeedText, FieldsReadEveryTextUnderThemUntrimmed) {
    pugi::xml_document doc;
    // The whitespace flag matters here: the single space after the CDATA section is a text node of
    // its own and would be lost in a default parse.
    ASSERT_TRUE(doc.load_string("<ad><storelink> https://a<!--x--><b>.example<i>/p</i></b><![CDATA[?q=1&r]]> "
                                "</storelink><storelink>second</storelink><imagelink/></ad>",
                                pugi::parse_full | pugi::parse_ws_pcdata));
    pugi::xml_node ad = doc.first_child();
    EXPECT_EQ(CPManager::Field(ad, "storelink"), " https://a.example/p?q=1&r ");
    EXPECT_EQ(CPManager::Field(ad, "imagelink"), "");
    EXPECT_EQ(CPManager::Field(ad, "identifier"), "") << "a missing field reads empty";
}

}  // namespace
