// Font and string-table resources.
#include "engine/Resource/ResDesc.h"

#include "engine/Font/orbFont.h"
#include "engine/Resource/ResScriptReader.h"
#include "engine/StringTable/orbStringTable.h"

// --- Font ---

RFont::RFont(const std::string& descName) : ResDesc(descName)
{
}

RFont::~RFont()
{
    Free();
}

std::uintptr_t RFont::Get(orbResourceManager&)
{
    if (!m_font)
    {
        // File name and mipmap go into the constructor; every other field is applied once, right
        // after, and later changes need Free and Get.
        m_font = std::make_unique<orbFont>(filename.c_str(), mipmap);
        m_font->SetColor(color);
        m_font->SetZ(z);
        m_font->SetBlendMode(blend);
        m_font->SetScale(scale);
        m_font->SetProportion(proportion);
        m_font->SetTracking(tracking);
        m_font->SetSpacing(spacing);
        m_font->SetRotation(rotation);
    }
    // Returns a borrowed pointer; the descriptor owns the font until Free.
    return reinterpret_cast<std::uintptr_t>(m_font.get());
}

void RFont::Free()
{
    // Any pointer handed out by Get dangles after this.
    m_font.reset();
}

std::unique_ptr<ResDesc> RFont::CopyAs(const std::string& newName) const
{
    // Every script field is copied, none of the created font, so the copy builds its own on first
    // Get.
    auto copy = std::make_unique<RFont>(newName);
    copy->resgroup = resgroup;
    copy->filename = filename;
    copy->mipmap = mipmap;
    copy->blend = blend;
    copy->color = color;
    copy->z = z;
    copy->scale = scale;
    copy->proportion = proportion;
    copy->tracking = tracking;
    copy->spacing = spacing;
    copy->rotation = rotation;
    return copy;
}

bool RFont::ReadKindParameter(EResToken keyword, ResScriptReader& reader)
{
    switch (keyword)
    {
    // Each keyword reads one value into its field; unlisted keywords return false so the reader
    // reports them.
    case RTT_PAR_FILENAME: reader.ReadString(filename); return true;
    case RTT_PAR_MIPMAP: reader.ReadBool(mipmap); return true;
    case RTT_PAR_BLENDMODE: reader.ReadBlendList(blend); return true;
    case RTT_PAR_COLOR: reader.ReadColor(color); return true;
    case RTT_PAR_ZORDER: reader.ReadFloat(z); return true;
    case RTT_PAR_SCALE: reader.ReadFloat(scale); return true;
    case RTT_PAR_PROPORTION: reader.ReadFloat(proportion); return true;
    case RTT_PAR_TRACKING: reader.ReadFloat(tracking); return true;
    case RTT_PAR_SPACING: reader.ReadFloat(spacing); return true;
    case RTT_PAR_ROTATION: reader.ReadFloat(rotation); return true;
    default: return false;
    }
}

// --- String table ---

RStringTable::RStringTable(const std::string& descName) : ResDesc(descName)
{
}

RStringTable::~RStringTable()
{
    Free();
}

std::uintptr_t RStringTable::Get(orbResourceManager&)
{
    // Built on first request from the file name alone; later changes to filename apply only after
    // Free and Get.
    if (!m_table)
        m_table = std::make_unique<orbStringTable>(filename.c_str());
    return reinterpret_cast<std::uintptr_t>(m_table.get());
}

void RStringTable::Free()
{
    // Destroys the table; pointers from Get dangle after this.
    m_table.reset();
}

std::unique_ptr<ResDesc> RStringTable::CopyAs(const std::string& newName) const
{
    // Only group and file name carry over; the copy loads its own table.
    auto copy = std::make_unique<RStringTable>(newName);
    copy->resgroup = resgroup;
    copy->filename = filename;
    return copy;
}

bool RStringTable::ReadKindParameter(EResToken keyword, ResScriptReader& reader)
{
    if (keyword != RTT_PAR_FILENAME)
        return false;
    reader.ReadString(filename);
    return true;
}
