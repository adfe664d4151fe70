// The settings file through the ini operations; numbers in the C locale.
#include "engine/ORB_Impl.h"

#include "engine/TextBuffer.h"
#include "platform/ini/IniFile.h"

#include <charconv>
#include <climits>

namespace {

// Where the number starts, for from_chars: past white space, which a quoted
// value (" 12") keeps, and past a "+", which from_chars does not take. A
// sign may come only once: "+-5" holds no number.
const char* NumberStart(const std::string& text)
{
    const char* begin = text.c_str();
    while (*begin == ' ' || (*begin >= '\t' && *begin <= '\r'))
        ++begin;
    if (begin[0] == '+' && begin[1] != '-')
        ++begin;
    return begin;
}

// The leading decimal integer ("12abc" is 12, text without digits 0), held
// to the range of int.
int ParseLeadingInt(const std::string& text)
{
    const char* begin = NumberStart(text);
    const char* end = text.c_str() + text.size();
    long long value = 0;
    auto [stop, error] = std::from_chars(begin, end, value);
    if (error == std::errc::result_out_of_range)
        return (*begin == '-') ? INT_MIN : INT_MAX;
    if (error != std::errc())
        return 0;
    if (value > INT_MAX)
        return INT_MAX;
    if (value < INT_MIN)
        return INT_MIN;
    return static_cast<int>(value);
}

// The leading floating-point number, 0 when there is none. Read as a double
// and then narrowed, so that a value beyond the range of float reads as
// infinity rather than as nothing.
float ParseLeadingFloat(const std::string& text)
{
    const char* begin = NumberStart(text);
    const char* end = text.c_str() + text.size();
    double value = 0.0;
    auto [stop, error] = std::from_chars(begin, end, value);
    return error == std::errc() ? static_cast<float>(value) : 0.0f;
}

} // namespace

bool ORB_Impl::_IniRead(const char* section, const char* name, std::string& value)
{
    if (!m_ini || !section || !name)
        return false;
    std::optional<std::string> found = m_ini->Read(section, name);
    _LogIniProblems();
    if (!found)
        return false;
    // The value as a 256-byte read gives it.
    value = found->substr(0, kIniStringSize - 1);
    return true;
}

void ORB_Impl::_IniWrite(const char* section, const char* name, const std::string& value)
{
    if (!m_ini || !section || !name)
        return;
    m_ini->Write(section, name, value);
    _LogIniProblems();
}

void ORB_Impl::_LogIniProblems()
{
    for (const std::string& problem : m_ini->TakeProblems())
        System_Log("%s", problem.c_str());
}

void ORB_Impl::Ini_SetInt(const char* section, const char* name, int value)
{
    _IniWrite(section, name, std::to_string(value));
}

int ORB_Impl::Ini_GetInt(const char* section, const char* name, int def_val)
{
    std::string value;
    if (!_IniRead(section, name, value) || value.empty())
        return def_val;
    return ParseLeadingInt(value);
}

void ORB_Impl::Ini_SetFloat(const char* section, const char* name, float value)
{
    // As "%f" writes it, whatever the process's locale.
    char text[64];
    auto [end, error] = std::to_chars(text, text + sizeof(text), value, std::chars_format::fixed, 6);
    _IniWrite(section, name, std::string(text, error == std::errc() ? end : text));
}

float ORB_Impl::Ini_GetFloat(const char* section, const char* name, float def_val)
{
    std::string value;
    if (!_IniRead(section, name, value) || value.empty())
        return def_val;
    return ParseLeadingFloat(value);
}

void ORB_Impl::Ini_SetString(const char* section, const char* name, const char* value)
{
    _IniWrite(section, name, value ? value : "");
}

char* ORB_Impl::Ini_GetString(const char* section, const char* name, const char* def_val)
{
    std::string value;
    if (!_IniRead(section, name, value))
        value = def_val ? def_val : "";
    CopyCut(m_iniString, kIniStringSize, value);
    return m_iniString;
}
