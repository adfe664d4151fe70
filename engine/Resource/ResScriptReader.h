// Parsing resource scripts into the descriptor lists of a manager, with the
// messages and recovery for every syntax problem.
#pragma once

#include "engine/Resource/ResScriptTokenizer.h"
#include "engine/Sprite/orbEngineReference.h"

#include <cstdint>
#include <set>
#include <string>

class orbResourceManager;
class ResDesc;

// Every message is one engine log line "<script>, line <n>: <text>", also
// said to the game's author with the block it is in (ComplainAboutData), and
// parsing goes on at the next sensible token, so a broken script never stops
// the start-up.
class ResScriptReader
{
public:
    explicit ResScriptReader(orbResourceManager& manager);

    // Parses the script and the scripts it includes. A script that was
    // already parsed by this reader is reported and not read again.
    void ParseScript(const std::string& scriptName);

    // Parameter values, for the descriptors; the keyword is already taken.
    // Each reads "=" and its values separated by "," without checking those
    // tokens, except that a value never swallows the end, a brace, a kind
    // or parameter keyword or "Include": such a token is reported and left
    // for the block, and the fields not reached keep their values.
    void ReadString(std::string& value);
    void ReadInt(int& value);
    void ReadFloat(float& value);
    void ReadBool(bool& value);
    void ReadColor(std::uint32_t& value);
    void ReadInts(int& first, int& second);
    void ReadFloats(float& first, float& second);
    void ReadFloats(float& x, float& y, float& w, float& h);
    void ReadBools(bool& first, bool& second);
    // Lists: any number of values, each after "=" or ",", each setting or
    // clearing its bit of the blend mask or the animation mode.
    void ReadBlendList(int& mask);
    void ReadModeList(int& mode);

    // Where the reading is, as its reports name it: "file:line" of the token at hand, and the
    // block being read ("Texture \"name\""), for a descriptor that reports later what it read.
    std::string Position() const;
    const std::string& Block() const { return m_block; }

private:
    struct SParse;  // one script being parsed

    void ParseScript(const std::string& scriptName, SParse* parent);
    void ParseText(SParse& parse);
    void ParseResource(SParse& parse, int kind);
    void ParseBlock(SParse& parse, ResDesc& desc);
    void SkipToNextResource(SParse& parse);
    void Report(const SParse& parse, const char* prefix, const SResToken& token, const char* suffix);
    void Advance();

    // The value token, or null when the parameter ends before it.
    const std::string* TakeValue();
    void TakeSeparator();
    bool IsCut(const SResToken& token);
    template <class Apply>
    void ReadList(Apply apply);

    orbResourceManager& m_manager;
    orbEngineReference m_engine;
    std::set<std::string> m_parsed;
    SParse* m_current = nullptr;
    bool m_parameterCut = false;
    std::string m_value;  // the last value taken
    std::string m_block;  // the block being read, as its reports name it ("Sprite \"rose\""); "" outside
};
