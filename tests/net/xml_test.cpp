/*
 * Checks the XML parser that turns downloaded text into a tree: what a good feed yields, how bad
 * input is reported, and which limits protect the caller. Parse returns a document in either case,
 * and ok() tells whether root() leads to a tree or error() and errorOffset() describe a failure.
 * The inputs are strings built in the tests, so no network is involved.
 */
#include <string>

#include <gtest/gtest.h>

#include "engine/net/xml.hpp"

using engine::XmlDocument;

namespace {

TEST(XmlDocument, ParsesAFeedIntoATreeTheGameCanWalk) {
    auto doc = XmlDocument::Parse(
        "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
        "<feed version=\"2\">"
        "<promo id=\"7\" url=\"https://example.invalid/a.png\">Caf\xC3\xA9 &amp; more</promo>"
        "<promo id=\"8\"/></feed>");
    ASSERT_TRUE(doc.ok()) << doc.error();
    EXPECT_TRUE(doc.error().empty());
    // An offset of -1 stands for no error, since 0 would be a real position.
    EXPECT_EQ(doc.errorOffset(), -1);
    pugi::xml_node feed = doc.root();
    EXPECT_STREQ(feed.name(), "feed");
    EXPECT_EQ(feed.attribute("version").as_int(), 2);
    pugi::xml_node first = feed.child("promo");
    EXPECT_EQ(first.attribute("id").as_int(), 7);
    // The bytes C3 A9 are an accented e in UTF-8 and pass through unchanged, while &amp; is
    // decoded.
    EXPECT_STREQ(first.child_value(), "Caf\xC3\xA9 & more");
    EXPECT_EQ(first.next_sibling("promo").attribute("id").as_int(), 8);

    XmlDocument moved = std::move(doc);  // the tree belongs to whoever holds the document
    EXPECT_STREQ(moved.root().name(), "feed");
}

// Nested(2) gives <a><a></a></a>. The text is well formed at any depth, so depth alone can get it
// refused.
std::string Nested(int depth) {
    std::string text;
    for (int i = 0; i < depth; ++i) text += "<a>";
    for (int i = 0; i < depth; ++i) text += "</a>";
    return text;
}

TEST(XmlDocument, ReportsBrokenTextWithoutThrowing) {
    const struct {
        const char* name;
        // A string and not a char pointer, because the binary case contains zero bytes. It is
        // built with an explicit length of 11: eight signature bytes and three zeros.
        std::string text;
    } cases[] = {
        {"empty", ""},
        {"only a declaration", "<?xml version=\"1.0\"?>"},
        {"mismatched tags", "<feed>\n  <promo></feed>"},
        {"unclosed", "<feed><promo id=\"1\">"},
        {"html error page", "<html><body><h1>502 Bad Gateway</h1><hr></body></html>"},
        {"binary", std::string("\x89PNG\r\n\x1a\n\0\0\0", 11)},
        {"nested deeper than any feed", Nested(100000)},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        XmlDocument doc = XmlDocument::Parse(c.text);
        EXPECT_FALSE(doc.ok());
        EXPECT_FALSE(doc.error().empty());
        // A failed parse gives a null node. In pugixml, calls on a null node are allowed and
        // return null again, so a caller can walk on without checking each step.
        EXPECT_FALSE(doc.root());
        EXPECT_FALSE(doc.root().first_child());
    }
    auto mismatch = XmlDocument::Parse("<feed>\n  <promo></feed>");
    EXPECT_NE(mismatch.error().find("line 2"), std::string::npos) << mismatch.error();
    EXPECT_GT(mismatch.errorOffset(), 0);
}

TEST(XmlDocument, DoesNotExpandEntitiesDeclaredByTheDocument) {
    std::string bomb = "<?xml version=\"1.0\"?><!DOCTYPE feed [<!ENTITY a \"aaaaaaaaaa\">";
    // Each entity is ten of the one before: expanded, &j; would be ten billion bytes.
    for (char c = 'b'; c <= 'j'; ++c) {
        // For 'b' this gives "&a;", so each entity refers only to the one declared before it.
        std::string ref = std::string("&") + char(c - 1) + ";";
        std::string tenTimes;
        for (int i = 0; i < 10; ++i) tenTimes += ref;
        bomb += std::string("<!ENTITY ") + c + " \"" + tenTimes + "\">";
    }
    bomb += "]><feed>&j;</feed>";
    auto doc = XmlDocument::Parse(bomb);
    // The document type declaration is accepted, not treated as an error.
    ASSERT_TRUE(doc.ok()) << doc.error();
    // The reference stays in the text as written, so the output cannot grow beyond the input.
    EXPECT_STREQ(doc.root().child_value(), "&j;");
}

TEST(XmlDocument, AcceptsNestingUpToTheLimit) {
    // Ten elements: the top one is depth 0, the innermost depth 9.
    EXPECT_TRUE(XmlDocument::Parse(Nested(10), 9).ok());
    // The same text fails once the largest allowed depth drops from 9 to 8, so the limit is
    // inclusive.
    EXPECT_FALSE(XmlDocument::Parse(Nested(10), 8).ok());
}

}  // namespace
