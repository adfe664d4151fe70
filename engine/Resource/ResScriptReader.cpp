// Parsing resource scripts: items, includes, parameter blocks, messages and recovery.
#include "engine/Resource/ResScriptReader.h"

#include "Brackwen/Core/StringHelpers.h"
#include "engine/DataComplaint.h"
#include "engine/ORB.h"
#include "engine/Resource/ResDesc.h"
#include "engine/Resource/orbResourceManager.h"

#include <algorithm>
#include <charconv>
#include <climits>
#include <cmath>
#include <limits>

struct ResScriptReader::SParse
{
    // The tokenizer reads from text, which must outlive this parse.
    SParse(const std::string& scriptName, const char* text) : name(scriptName), tokenizer(text) {}

    std::string name;
    ResScriptTokenizer tokenizer;
    SResToken current;  // the next token not yet taken
};

namespace {

// Tokens that start or end an item or a block; a parameter value never takes them.
bool IsBoundary(EResToken type)
{
    return type == RTT_END || type == RTT_OPENBLOCK || type == RTT_CLOSEBLOCK || type == RTT_INCLUDE ||
           IsKindKeyword(type) || IsParameterKeyword(type);
}

// Numbers read as atoi and atof read them, whatever the locale: one leading
// "+" is taken, and the value is read wide before it is narrowed, so that
// "+4" is 4 and a float too large for its field is infinite rather than 0.
const char* NumberStart(const std::string& text)
{
    // Only one plus is skipped: "+4" reads as 4, while "++4" and "+-4" keep their plus, fail to
    // parse and leave 0.
    if (text.size() > 1 && text[0] == '+' && text[1] != '+' && text[1] != '-')
        return text.data() + 1;
    return text.data();
}

int ToInt(const std::string& text)
{
    long long value = 0;
    std::from_chars(NumberStart(text), text.data() + text.size(), value);
    // Read as long long, then clamped: "3000000000" gives INT_MAX; text that does not parse leaves
    // 0.
    return static_cast<int>(std::clamp<long long>(value, INT_MIN, INT_MAX));
}

float ToFloat(const std::string& text)
{
    double value = 0;
    std::from_chars(NumberStart(text), text.data() + text.size(), value);
    // "1e39" exceeds float's range and gives infinity, "-1e39" minus infinity, instead of 0.
    if (std::fabs(value) > std::numeric_limits<float>::max())
        return value > 0 ? std::numeric_limits<float>::infinity() : -std::numeric_limits<float>::infinity();
    return static_cast<float>(value);
}

bool ToBool(const std::string& text)
{
    // Only the first letter counts: "true" and "T" are true; "yes", "1" and empty text are false.
    return !text.empty() && (text[0] == 't' || text[0] == 'T');
}

} // namespace

ResScriptReader::ResScriptReader(orbResourceManager& manager) : m_manager(manager)
{
}

void ResScriptReader::ParseScript(const std::string& scriptName)
{
    // The top-level call has no parent, so a missing script is complained about by its own name
    // rather than at an include line.
    ParseScript(scriptName, nullptr);
}

void ResScriptReader::ParseScript(const std::string& scriptName, SParse* parent)
{
    // Every script is parsed at most once, which also stops a script that includes itself.
    if (m_parsed.count(scriptName))
    {
        if (parent)
            Report(*parent, "Script ", parent->current, " already has been parsed.");
        return;
    }
    std::uint32_t size = 0;
    void* data = m_engine->Resource_Load(scriptName.c_str(), &size);
    if (!data)
    {
        if (parent)
            Report(*parent, "Script ", parent->current, " not found.");
        else
            ComplainAboutData(*m_engine.operator->(), scriptName + ": the resource script is not found.",
                              "Script '" + scriptName + "' not found.");
        return;
    }
    // The text is copied before the engine buffer is freed; the copy lives until ParseText
    // returns.
    const std::string text(static_cast<const char*>(data), size);
    m_engine->Resource_Free(data);

    // Recorded before parsing, so an include cycle back to this script is reported as already
    // parsed.
    m_parsed.insert(scriptName);
    SParse parse(scriptName, text.c_str());
    // Saved and restored so nested includes leave Position and Advance pointing at the enclosing
    // script when they return.
    SParse* outer = m_current;
    m_current = &parse;
    // Primes the first token before ParseText looks at it.
    Advance();
    ParseText(parse);
    m_current = outer;
}

void ResScriptReader::Advance()
{
    // Always advances the innermost script being parsed, not any SParse passed around.
    m_current->current = m_current->tokenizer.Next();
    // A cut file name would only read as "not found": say why.
    if (m_current->current.cut)
        Report(*m_current, "", m_current->current, " is too long and was cut.");
}

namespace {

// The game names its scripts with backslashes; an author reads the path as the folders show it.
std::string AsFoldersShowIt(std::string path)
{
    std::replace(path.begin(), path.end(), '\\', '/');
    return path;
}

} // namespace

std::string ResScriptReader::Position() const
{
    // Empty when no script is being parsed; SNamedAt then keeps "" and no complaint is made for
    // that field.
    return m_current ? AsFoldersShowIt(m_current->name) + ":" + std::to_string(m_current->current.line) : std::string();
}

void ResScriptReader::Report(const SParse& parse, const char* prefix, const SResToken& token, const char* suffix)
{
    // The token is quoted; an empty token text shows as <EOF>.
    const std::string message =
        prefix + ("'" + (token.text.empty() ? std::string("<EOF>") : token.text) + "'") + suffix;
    // Two forms go to ComplainAboutData: path with slashes, line and block, and the raw name with
    // its line.
    ComplainAboutData(*m_engine.operator->(),
                      AsFoldersShowIt(parse.name) + ":" + std::to_string(token.line) + ": " + message +
                          (m_block.empty() ? std::string() : " (in the block " + m_block + ")"),
                      parse.name + ", line " + std::to_string(token.line) + ": " + message);
}

void ResScriptReader::ParseText(SParse& parse)
{
    while (parse.current.type != RTT_END)
    {
        const EResToken type = parse.current.type;
        if (type == RTT_INCLUDE)
        {
            // Moves onto the file name; ParseScript reports against this token, and the second
            // Advance steps past it.
            Advance();
            ParseScript(parse.current.text, &parse);
            Advance();
        }
        else if (IsKindKeyword(type))
        {
            // Named in the reports of the block: the kind as written and the resource's name.
            m_block = parse.current.text;
            Advance();
            m_block += " \"" + parse.current.text + "\"";
            // The kind keywords must stay in EResKind order from RES_RESOURCE on: the keyword's
            // offset from RTT_RES_RESOURCE is added to RES_RESOURCE.
            ParseResource(parse, RES_RESOURCE + (type - RTT_RES_RESOURCE));
            // Cleared so reports outside a block carry no block name.
            m_block.clear();
        }
        else
        {
            Report(parse, "Unrecognized resource specificator ", parse.current, ".");
            Advance();
            SkipToNextResource(parse);
        }
    }
}

void ResScriptReader::ParseResource(SParse& parse, int kind)
{
    const SResToken name = parse.current;
    if (m_manager.FindRes(kind, name.text))
    {
        // The first definition of a name wins; the duplicate's whole block is skipped.
        Report(parse, "Resource ", name, " of the same type already has been defined.");
        Advance();
        SkipToNextResource(parse);
        return;
    }
    Advance();

    std::unique_ptr<ResDesc> desc;
    if (parse.current.type == RTT_SEPARATOR)
    {
        Advance();
        // With a separator the new resource starts as a copy of the named base of the same kind,
        // group included; an unknown base is reported and defaults are used.
        if (ResDesc* base = m_manager.FindRes(kind, parse.current.text))
            desc = base->CopyAs(name.text);
        else
            Report(parse, "Base resource ", parse.current, " is not defined.");
        Advance();
    }
    if (!desc)
        desc = CreateResDesc(static_cast<EResKind>(kind), name.text);

    // Without a brace the descriptor is dropped and never added.
    if (parse.current.type != RTT_OPENBLOCK)
    {
        Report(parse, "Illegal resource syntax, ", parse.current, " found; '{' expected.");
        SkipToNextResource(parse);
        return;
    }
    Advance();
    ParseBlock(parse, *desc);
    // A resource missing a needed field is still added, so later lookups find it; it just makes
    // nothing.
    if (const char* field = desc->MissingField())
        Report(parse, "Resource ", name,
               (std::string(" has no ") + field + " field; nothing is made of it.").c_str());
    m_manager.AddRes(kind, std::move(desc));
}

void ResScriptReader::ParseBlock(SParse& parse, ResDesc& desc)
{
    for (;;)
    {
        const SResToken keyword = parse.current;
        if (keyword.type == RTT_CLOSEBLOCK)
        {
            Advance();
            return;
        }
        // An "Include" cannot stand inside a block either, so it ends one
        // whose brace is missing, like the next resource does.
        if (keyword.type == RTT_END || keyword.type == RTT_INCLUDE || IsKindKeyword(keyword.type))
        {
            Report(parse, "'}' missed, ", keyword, " encountered.");
            return;
        }
        Advance();
        // Each parameter starts uncut, so a boundary hit by the previous one does not silence this
        // one.
        m_parameterCut = false;
        if (IsParameterKeyword(keyword.type) && desc.ReadParameter(keyword.type, *this))
            continue;
        Report(parse, "Unsupported resource parameter ", keyword, ".");
        // After an unsupported keyword its value tokens are skipped up to the next keyword or
        // boundary, so they are not reported again as keywords.
        for (EResToken t = parse.current.type;
             t != RTT_END && t != RTT_CLOSEBLOCK && t != RTT_INCLUDE && !IsKindKeyword(t) && !IsParameterKeyword(t);
             t = parse.current.type)
            Advance();
    }
}

// Skipping stops at "Include" as well as at the next resource, so that an
// error in one resource never drops the scripts included after it.
void ResScriptReader::SkipToNextResource(SParse& parse)
{
    // Closing braces are skipped too; only end, include or a kind keyword stops it.
    for (EResToken t = parse.current.type; t != RTT_END && t != RTT_INCLUDE && !IsKindKeyword(t); t = parse.current.type)
        Advance();
}

bool ResScriptReader::IsCut(const SResToken& token)
{
    // Once cut, every further read of this parameter gives nothing without another report, e.g.
    // "rect = 1, 2 }" reports '}' once and leaves w and h unchanged.
    if (m_parameterCut)
        return true;
    if (!IsBoundary(token.type))
        return false;
    // The boundary token is not consumed, so ParseBlock sees it next.
    Report(*m_current, "Unsupported value ", token, ".");
    m_parameterCut = true;
    return true;
}

const std::string* ResScriptReader::TakeValue()
{
    if (IsCut(m_current->current))
        return nullptr;
    // Copied before Advance replaces the token; the pointer stays valid only until the next
    // TakeValue.
    m_value = m_current->current.text;
    Advance();
    return &m_value;
}

void ResScriptReader::TakeSeparator()
{
    // The token before each value is taken as its separator whatever it is, as long as it is not a
    // boundary.
    TakeValue();
}

void ResScriptReader::ReadString(std::string& value)
{
    TakeSeparator();
    if (const std::string* text = TakeValue())
        value = *text;
}

void ResScriptReader::ReadInt(int& value)
{
    TakeSeparator();
    if (const std::string* text = TakeValue())
        value = ToInt(*text);
}

void ResScriptReader::ReadFloat(float& value)
{
    TakeSeparator();
    if (const std::string* text = TakeValue())
        value = ToFloat(*text);
}

void ResScriptReader::ReadBool(bool& value)
{
    TakeSeparator();
    if (const std::string* text = TakeValue())
        value = ToBool(*text);
}

void ResScriptReader::ReadColor(std::uint32_t& value)
{
    TakeSeparator();
    // The text is read as hexadecimal by ParseHexUInt.
    if (const std::string* text = TakeValue())
        value = ParseHexUInt(*text);
}

void ResScriptReader::ReadInts(int& first, int& second)
{
    ReadInt(first);
    ReadInt(second);
}

void ResScriptReader::ReadFloats(float& first, float& second)
{
    ReadFloat(first);
    ReadFloat(second);
}

void ResScriptReader::ReadFloats(float& x, float& y, float& w, float& h)
{
    ReadFloats(x, y);
    ReadFloats(w, h);
}

void ResScriptReader::ReadBools(bool& first, bool& second)
{
    ReadBool(first);
    ReadBool(second);
}

template <class Apply>
void ResScriptReader::ReadList(Apply apply)
{
    // Unlike scalar reads, each value here must follow an equals sign or comma; the first other
    // token ends the list untaken.
    while (m_current->current.type == RTT_EQUALS || m_current->current.type == RTT_COMMA)
    {
        Advance();
        const SResToken value = m_current->current;
        if (IsCut(value))
            return;
        Advance();
        // An unknown value is reported but the list goes on with the next item.
        if (!apply(value.type))
            Report(*m_current, "Unsupported value ", value, ".");
    }
}

void ResScriptReader::ReadBlendList(int& mask)
{
    ReadList([&mask](EResToken value) {
        // Each word sets or clears one bit of the mask it starts from (the default or the base's);
        // later words override earlier ones.
        switch (value)
        {
        case RTT_VAL_COLORMUL: mask &= ~BLEND_COLORADD; return true;
        case RTT_VAL_COLORADD: mask |= BLEND_COLORADD; return true;
        case RTT_VAL_ALPHABLEND: mask |= BLEND_ALPHABLEND; return true;
        case RTT_VAL_ALPHAADD: mask &= ~BLEND_ALPHABLEND; return true;
        case RTT_VAL_ZWRITE: mask |= BLEND_ZWRITE; return true;
        case RTT_VAL_NOZWRITE: mask &= ~BLEND_ZWRITE; return true;
        default: return false;
        }
    });
}

void ResScriptReader::ReadModeList(int& mode)
{
    // The animation mode bits: 1 reverse, 2 ping-pong, 4 loop.
    ReadList([&mode](EResToken value) {
        // From the default 4, "REVERSE, PINGPONG" gives 4|1|2 = 7, and a following "NOLOOP" leaves
        // 3.
        switch (value)
        {
        case RTT_VAL_FORWARD: mode &= ~1; return true;
        case RTT_VAL_REVERSE: mode |= 1; return true;
        case RTT_VAL_PINGPONG: mode |= 2; return true;
        case RTT_VAL_NOPINGPONG: mode &= ~2; return true;
        case RTT_VAL_LOOP: mode |= 4; return true;
        case RTT_VAL_NOLOOP: mode &= ~4; return true;
        default: return false;
        }
    });
}
