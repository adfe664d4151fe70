// The XML tree: copying TinyXML's parse, and the fixed writer.
#include "Brackwen/Core/XMLDocument.h"

#include "Brackwen/Core/GameLog.h"
#include "Brackwen/Core/PathHelpers.h"
#include "Brackwen/Core/StringHelpers.h"

#include "platform/files/Files.h"

#include <tinyxml.h>

#include <algorithm>
#include <cstdlib>
#include <string>

namespace Brackwen {
namespace {

// Deeper files than any the game writes are refused before parsing: the
// parser descends one call per level and a crafted file would exhaust the stack.
const int kMaxDepth = 1000;

// The parser drops the spaces at either end of an element's text and folds
// a run of them into one; a character reference is kept as it is.
bool IsFoldedSpace(char c)
{
    return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\v' || c == '\f';
}

// &, <, >, " and control characters become character references, so that
// whatever a value holds reads back the same. In an element's text only a
// space with another character on either side, the one before it not a
// space, is written as it is; the others are references.
std::string Escape(const std::string& text, bool elementText)
{
    static const char digits[] = "0123456789ABCDEF";
    std::string result;
    result.reserve(text.size());
    for (size_t i = 0; i < text.size(); ++i)
    {
        const char c = text[i];
        const unsigned char byte = static_cast<unsigned char>(c);
        const bool keptSpace = c == ' ' && (!elementText || (i > 0 && i + 1 < text.size() && text[i - 1] != ' '));
        switch (c)
        {
        case '&': result += "&amp;"; break;
        case '<': result += "&lt;"; break;
        case '>': result += "&gt;"; break;
        case '"': result += "&quot;"; break;
        default:
            if (byte < 0x20 || byte == 0x7F || (c == ' ' && !keptSpace))
            {
                result += "&#x";
                if (byte >= 0x10)
                    result += digits[byte >> 4];
                result += digits[byte & 0xF];
                result += ';';
            }
            else
                result += c;
        }
    }
    return result;
}

// An element's text as written. The parser drops a text that is only
// spaces, whether written or referenced; character data keeps it.
std::string WriteText(const std::string& text)
{
    if (std::all_of(text.begin(), text.end(), IsFoldedSpace))
        return "<![CDATA[" + text + "]]>";
    return Escape(text, true);
}

// How deep the elements of a text nest, counted from its tags. Comments and
// character data are skipped whole; declarations and processing
// instructions only to their first '>', where the parser ends them too
// (skipping to "?>" would hide the elements the parser reads after it). A
// closing tag never takes the count below zero, so that no markup can lower
// the count ahead of the elements that nest (an unmatched closing tag only
// errs on the safe side).
bool NestsTooDeep(const std::string& text)
{
    auto skipPast = [&](size_t from, const char* end) {
        const size_t found = text.find(end, from);
        return found == std::string::npos ? text.size() : found + std::char_traits<char>::length(end);
    };
    int depth = 0;
    for (size_t i = 0; i < text.size(); ++i)
    {
        if (text[i] != '<' || i + 1 >= text.size())
            continue;
        if (text.compare(i, 4, "<!--") == 0)
        {
            i = skipPast(i + 4, "-->") - 1;
            continue;
        }
        if (text.compare(i, 9, "<![CDATA[") == 0)
        {
            i = skipPast(i + 9, "]]>") - 1;
            continue;
        }
        const char next = text[i + 1];
        if (next == '/' || next == '!' || next == '?')
        {
            if (next == '/' && depth > 0)
                --depth;
            i = skipPast(i + 2, ">") - 1;
            continue;
        }
        char quote = 0;
        size_t end = i + 1;
        for (; end < text.size(); ++end)
        {
            if (quote)
                quote = text[end] == quote ? 0 : quote;
            else if (text[end] == '"' || text[end] == '\'')
                quote = text[end];
            else if (text[end] == '>')
                break;
        }
        if (end >= text.size() || text[end - 1] != '/')
            ++depth;
        if (depth > kMaxDepth)
            return true;
        i = end;
    }
    return false;
}

// The line ends the parser expects, as its own file reader makes them.
std::string NormalizeLineEnds(const std::string& bytes)
{
    std::string result;
    result.reserve(bytes.size());
    for (size_t i = 0; i < bytes.size(); ++i)
    {
        if (bytes[i] == '\r')
        {
            result += '\n';
            if (i + 1 < bytes.size() && bytes[i + 1] == '\n')
                ++i;
        }
        else
            result += bytes[i];
    }
    return result;
}

// Only the first child node can be the text: text after a child element is dropped.
void Convert(const TiXmlElement& source, XMLDocument::XMLElement& target)
{
    const TiXmlNode* first = source.FirstChild();
    if (first && first->ToText())
        target.SetText(first->Value());
    for (const TiXmlAttribute* attribute = source.FirstAttribute(); attribute; attribute = attribute->Next())
        target.AddAttribute(attribute->Name(), attribute->Value());
    for (const TiXmlElement* child = source.FirstChildElement(); child; child = child->NextSiblingElement())
    {
        auto element = std::make_shared<XMLDocument::XMLElement>(child->Value());
        Convert(*child, *element);
        target.AddElement(element);
    }
}

void ReportUnreadable(const std::string& path, const std::string& why)
{
    GetGameLog()->Error("XML file " + EscapeHtml(path) + " cannot be read: " + EscapeHtml(why));
}

} // namespace

XMLDocument::XMLAttribute::XMLAttribute(std::string name, std::string value)
    : m_name(std::move(name))
    , m_value(std::move(value))
{
}

std::string XMLDocument::XMLAttribute::GetString() const
{
    return m_name + "=\"" + Escape(m_value, false) + "\"";
}

XMLDocument::XMLElement::XMLElement(std::string name)
    : m_name(std::move(name))
{
}

void XMLDocument::XMLElement::AddElement(std::shared_ptr<XMLElement> child)
{
    m_children.push_back(std::move(child));
}

void XMLDocument::XMLElement::AddAttribute(const std::string& name, const std::string& value)
{
    m_attributes.push_back(std::make_shared<XMLAttribute>(name, value));
}

void XMLDocument::XMLElement::AddAttribute(const std::string& name, int value)
{
    AddAttribute(name, std::to_string(value));
}

void XMLDocument::XMLElement::AddAttribute(std::shared_ptr<XMLAttribute> attribute)
{
    m_attributes.push_back(std::move(attribute));
}

std::shared_ptr<XMLDocument::XMLAttribute> XMLDocument::XMLElement::GetAttribute(const std::string& name) const
{
    for (const std::shared_ptr<XMLAttribute>& attribute : m_attributes)
        if (attribute->GetName() == name)
            return attribute;
    return nullptr;
}

bool XMLDocument::XMLElement::HasAttribute(const std::string& name) const
{
    return GetAttribute(name) != nullptr;
}

std::string XMLDocument::XMLElement::GetAttributeValue(const std::string& name) const
{
    std::shared_ptr<XMLAttribute> attribute = GetAttribute(name);
    return attribute ? attribute->GetValue() : std::string();
}

int XMLDocument::XMLElement::GetAttributeInt(const std::string& name) const
{
    return static_cast<int>(std::strtol(GetAttributeValue(name).c_str(), nullptr, 10));
}

std::vector<XMLDocument::XMLAttribute*> XMLDocument::XMLElement::GetAttributes() const
{
    std::vector<XMLAttribute*> attributes;
    for (const std::shared_ptr<XMLAttribute>& attribute : m_attributes)
        attributes.push_back(attribute.get());
    return attributes;
}

std::vector<XMLDocument::XMLElement*> XMLDocument::XMLElement::GetElements() const
{
    std::vector<XMLElement*> elements;
    for (const std::shared_ptr<XMLElement>& child : m_children)
        elements.push_back(child.get());
    return elements;
}

std::string XMLDocument::XMLElement::GetString(const std::string& indent) const
{
    std::string text;
    AppendString(text, indent.size(), indent);
    return text;
}

// Appends to one buffer: building each child's text and copying it into its
// parent's would copy a deep tree's text once per level.
void XMLDocument::XMLElement::AppendString(std::string& text, size_t indentLength, const std::string& indent) const
{
    const auto putIndent = [&] {
        text += indent;
        text.append(indentLength - indent.size(), ' ');
    };
    putIndent();
    text += "<" + m_name;
    for (const std::shared_ptr<XMLAttribute>& attribute : m_attributes)
        text += " " + attribute->GetString();
    if (m_text.empty() && m_children.empty())
    {
        text += "/>";
        return;
    }
    text += ">";
    text += m_text.empty() ? std::string("\n") : WriteText(m_text);
    for (const std::shared_ptr<XMLElement>& child : m_children)
    {
        child->AppendString(text, indentLength + 4, indent);
        text += "\n";
    }
    if (m_text.empty())
        putIndent();
    text += "</" + m_name + ">";
}

XMLDocument::XMLDocument(const std::string& rootName)
    : m_root(std::make_shared<XMLElement>(rootName))
{
}

bool XMLDocument::Load(const std::string& path, platform::PathMatch match)
{
    std::string bytes;
    platform::ReadProblem& problem = m_readProblem;
    problem = platform::ReadProblem::None;
    if (!platform::ReadWholeFile(path, bytes, kSizeLimit, match, &problem))
    {
        // Only a file that is not there, or cannot be opened, counts as missing: one that is
        // there but cannot be taken (a FIFO, a device, an endless file) is unreadable, so that a
        // save of that name is set aside rather than replaced.
        if (problem == platform::ReadProblem::Missing)
        {
            m_errorId = TiXmlBase::TIXML_ERROR_OPENING_FILE;
            return false;
        }
        m_errorId = TiXmlBase::TIXML_ERROR;
        ReportUnreadable(path, platform::DescribeReadProblem(problem, kSizeLimit) + ".");
        return false;
    }
    bytes = NormalizeLineEnds(bytes);
    if (NestsTooDeep(bytes))
    {
        m_errorId = TiXmlBase::TIXML_ERROR_PARSING_ELEMENT;
        ReportUnreadable(path, "its elements nest more than " + std::to_string(kMaxDepth) + " deep.");
        return false;
    }

    // The parser steps over a multi-byte character whole, so a text cut inside one (its last
    // byte the lead of a longer character) would have it step past the terminating zero and
    // read on beyond the text. Zeros as long as the longest character end every such step in
    // the text's own memory, on a zero; the parser stops at the first zero, so what it reads of
    // a sound text is the same.
    constexpr size_t kLongestCharacter = 4;
    bytes.append(kLongestCharacter, '\0');
    TiXmlDocument document;
    document.Parse(bytes.c_str(), nullptr, TIXML_DEFAULT_ENCODING);
    m_errorId = document.ErrorId();
    if (document.Error())
    {
        ReportUnreadable(path, std::string(document.ErrorDesc()) + " (line " + std::to_string(document.ErrorRow()) +
                                   ", column " + std::to_string(document.ErrorCol()) + ")");
        return false;
    }
    const TiXmlElement* root = document.RootElement();
    if (!root)
    {
        m_errorId = TiXmlBase::TIXML_ERROR_DOCUMENT_EMPTY;
        ReportUnreadable(path, "it holds no element.");
        return false;
    }
    auto element = std::make_shared<XMLElement>(root->Value());
    Convert(*root, *element);
    m_root = element;
    return true;
}

bool XMLDocument::Save(const std::string& path, platform::PathMatch match)
{
    std::string target = path;
    if (!platform::IsAbsolutePath(target))
        MakeAppPath(target);
    const std::string text = m_root->GetString("");
    // What is written must be read back: a file that Load would refuse is never written, so the
    // last one it can read stays.
    m_tooLarge = text.size() > kSizeLimit;
    if (m_tooLarge)
    {
        GetGameLog()->Error("XML file " + EscapeHtml(target) + " is not written: its " + std::to_string(text.size()) +
                            " bytes are more than the " + std::to_string(kSizeLimit) +
                            " bytes it can be read back with. The file keeps what it had.");
        return false;
    }
    if (platform::WriteFileAtomically(target, text, match))
        return true;
    GetGameLog()->Error("XML file " + EscapeHtml(target) + " cannot be written.");
    return false;
}

} // namespace Brackwen
