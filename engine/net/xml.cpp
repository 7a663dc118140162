/*
 * Parses text into a pugixml tree and refuses input that is malformed or nested too deeply. Parse
 * sets ok_ only after loading and the Depth check have both passed; the failure paths record a
 * message and reset the tree. Because root() checks ok_, callers get an empty node after a
 * failure.
 */
#include "engine/net/xml.hpp"

#include <exception>

namespace engine {
namespace {

// Walks without recursion, so the check itself is safe on any depth.
int Depth(pugi::xml_node top, int limit) {
    int depth = 0, deepest = 0;
    pugi::xml_node n = top;
    while (n) {
        if (depth > deepest) deepest = depth;
        // Gives up at the first node past the limit, so a limit of 64 yields 65 however deep the
        // tree really goes.
        if (deepest > limit) return deepest;
        if (n.first_child()) {
            n = n.first_child();
            ++depth;
            continue;
        }
        // Climbs to the nearest ancestor that has a next sibling. It stops at top, so nodes beside
        // top are never visited.
        while (n && n != top && !n.next_sibling()) {
            n = n.parent();
            --depth;
        }
        if (!n || n == top) break;
        n = n.next_sibling();
    }
    return deepest;
}

// Line and column of a byte offset, for messages people can act on.
std::string Where(std::string_view text, std::ptrdiff_t offset) {
    std::size_t line = 1, column = 1;
    for (std::ptrdiff_t i = 0; i < offset && static_cast<std::size_t>(i) < text.size(); ++i) {
        if (text[static_cast<std::size_t>(i)] == '\n') {
            ++line;
            column = 1;
        } else {
            ++column;
        }
    }
    return "line " + std::to_string(line) + ", column " + std::to_string(column);
}

}  // namespace

XmlDocument::XmlDocument() : doc_(std::make_unique<pugi::xml_document>()) {}
XmlDocument::XmlDocument(XmlDocument&&) noexcept = default;
XmlDocument& XmlDocument::operator=(XmlDocument&&) noexcept = default;
XmlDocument::~XmlDocument() = default;

// A moved-from document keeps ok_ but loses doc_, hence both tests.
pugi::xml_node XmlDocument::root() const { return ok_ && doc_ ? doc_->document_element() : pugi::xml_node(); }

XmlDocument XmlDocument::Parse(std::string_view text, int maxDepth) {
    XmlDocument d;
    try {
        // Default options: no DOCTYPE processing, so no entity expansion from the text.
        pugi::xml_parse_result r =
            d.doc_->load_buffer(text.data(), text.size(), pugi::parse_default, pugi::encoding_auto);
        if (!r) {
            d.errorOffset_ = r.offset;
            d.error_ = Where(text, r.offset) + ": " + r.description();
            d.doc_->reset();
            return d;
        }
        if (Depth(d.doc_->document_element(), maxDepth) > maxDepth) {
            // errorOffset_ stays -1 here, as no single byte is to blame.
            d.error_ = "elements nested deeper than " + std::to_string(maxDepth);
            d.doc_->reset();
            return d;
        }
        d.ok_ = true;
    } catch (const std::exception& e) {
        d.error_ = std::string("XML could not be parsed: ") + e.what();
        if (d.doc_) d.doc_->reset();
    }
    return d;
}

}  // namespace engine
