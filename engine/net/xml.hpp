#pragma once
#include <cstddef>
#include <memory>
#include <string>
#include <string_view>

#include <pugixml.hpp>

namespace engine {

// A parsed XML document that owns its tree. Parsing never throws: a failure
// leaves an empty root and says why. Game code walks the tree with pugixml's
// own node API from root().
class XmlDocument {
public:
    // Deeper than any feed; a server cannot make tree walks recurse without bound.
    static constexpr int kDefaultMaxDepth = 64;

    // Refuses text that is not well-formed XML, and trees with any node (text
    // included) more than maxDepth levels below the top element.
    static XmlDocument Parse(std::string_view text, int maxDepth = kDefaultMaxDepth);

    XmlDocument();
    XmlDocument(XmlDocument&&) noexcept;
    XmlDocument& operator=(XmlDocument&&) noexcept;
    ~XmlDocument();

    bool ok() const { return ok_; }
    explicit operator bool() const { return ok_; }
    // "line 3, column 7: start-end tags mismatch"; empty when ok.
    const std::string& error() const { return error_; }
    // Byte offset into the text where parsing failed; -1 when ok or not known.
    std::ptrdiff_t errorOffset() const { return errorOffset_; }

    // The top element; an empty node (false, no children) when parsing failed.
    pugi::xml_node root() const;
    const pugi::xml_document& document() const { return *doc_; }

private:
    std::unique_ptr<pugi::xml_document> doc_;  // pugixml documents cannot move; the pointer can
    bool ok_ = false;
    std::string error_;
    std::ptrdiff_t errorOffset_ = -1;
};

}  // namespace engine
