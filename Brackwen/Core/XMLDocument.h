// An XML file as a tree of elements with attributes, read with TinyXML and
// written in the system's own fixed text form.
#pragma once

#include "platform/files/Files.h"

#include <memory>
#include <string>
#include <vector>

namespace Brackwen {

// The written text form is stored data: the save files' check values are
// computed over XMLElement::GetString (""). Texts and attribute values are
// written with &, <, >, " and control characters as character references,
// and so are the spaces of a text that reading would drop or fold (at its
// ends, or a second in a row); a text of nothing but spaces is written as
// character data. So whatever they hold reads back the same (but for a
// carriage return in a text of nothing but spaces, which reads as a line
// feed, as in any file), and a tree without such characters is written
// exactly as the form always was.
class XMLDocument
{
public:
    class XMLAttribute
    {
    public:
        XMLAttribute(std::string name, std::string value);
        const std::string& GetName() const { return m_name; }
        const std::string& GetValue() const { return m_value; }
        // name="value"
        std::string GetString() const;

    private:
        std::string m_name;
        std::string m_value;
    };

    // Elements and attributes are shared: whoever holds a pointer keeps them.
    class XMLElement
    {
    public:
        explicit XMLElement(std::string name);

        const std::string& GetName() const { return m_name; }
        void SetName(const std::string& name) { m_name = name; }
        const std::string& GetText() const { return m_text; }
        void SetText(const std::string& text) { m_text = text; }

        void AddElement(std::shared_ptr<XMLElement> child);
        // Appended even when an attribute of that name exists.
        void AddAttribute(const std::string& name, const std::string& value);
        void AddAttribute(const std::string& name, int value);
        void AddAttribute(std::shared_ptr<XMLAttribute> attribute);

        // The first attribute of that name (exact comparison), or none.
        std::shared_ptr<XMLAttribute> GetAttribute(const std::string& name) const;
        bool HasAttribute(const std::string& name) const;
        // Its value; empty when there is no such attribute.
        std::string GetAttributeValue(const std::string& name) const;
        // Its value as a decimal integer; 0 when missing or not a number.
        int GetAttributeInt(const std::string& name) const;

        std::vector<XMLAttribute*> GetAttributes() const;
        std::vector<XMLElement*> GetElements() const;
        std::vector<std::shared_ptr<XMLElement>>& GetElementList() { return m_children; }
        const std::vector<std::shared_ptr<XMLElement>>& GetElementList() const { return m_children; }

        // The element and everything below it; `indent` goes before its own
        // opening tag, four more spaces per level below.
        std::string GetString(const std::string& indent) const;

    private:
        // `indent` followed by spaces up to `indentLength` characters.
        void AppendString(std::string& text, size_t indentLength, const std::string& indent) const;

        std::string m_name;
        std::string m_text;
        std::vector<std::shared_ptr<XMLAttribute>> m_attributes;
        std::vector<std::shared_ptr<XMLElement>> m_children;
    };

    explicit XMLDocument(const std::string& rootName);
    virtual ~XMLDocument() = default;
    XMLDocument(const XMLDocument&) = delete;
    XMLDocument& operator=(const XMLDocument&) = delete;

    std::shared_ptr<XMLElement> GetRootElement() const { return m_root; }
    std::shared_ptr<XMLElement>& GetRootElementRef() { return m_root; }

    // Reads the file and replaces the tree with its root element. On failure
    // the tree stays as it was, GetErrorId tells why (TinyXML's numbers: 2 the
    // file is missing), and a file that is there but cannot be read (one that
    // is not a regular file or is too large for a whole-file read included)
    // or parsed is reported in the game log. `match` says how the path names its file (see platform::PathMatch).
    bool Load(const std::string& path, platform::PathMatch match = platform::PathMatch::AnyCase);

    // Writes the tree; a relative path is taken from the executable's folder.
    // Missing folders are created, and the file is replaced only once the new
    // one is whole. False, with an entry in the game log, on failure. A tree
    // whose text is longer than kSizeLimit is not written at all (Load would
    // refuse the file), and the file keeps what it had (WasTooLarge says so).
    bool Save(const std::string& path, platform::PathMatch match = platform::PathMatch::AnyCase);

    int GetErrorId() const { return m_errorId; }
    // Why the last Load could not take the file whole (None when it read it, whatever the parse).
    platform::ReadProblem GetReadProblem() const { return m_readProblem; }
    // Whether the last Save refused the tree as longer than kSizeLimit.
    bool WasTooLarge() const { return m_tooLarge; }

    // The most bytes a file that Load reads, and so Save writes, may have.
    static constexpr std::size_t kSizeLimit = platform::ReadLimit::Text;

private:
    std::shared_ptr<XMLElement> m_root;
    int m_errorId = 0;
    platform::ReadProblem m_readProblem = platform::ReadProblem::None;
    bool m_tooLarge = false;
};

} // namespace Brackwen
