// The descriptor base, the descriptor factory and the engine-core kinds:
// raw resources, textures, sounds, music, streams and render targets.
#include "engine/Resource/ResDesc.h"

#include "engine/DataComplaint.h"
#include "engine/Resource/ResScriptReader.h"
#include "engine/Resource/orbResourceManager.h"

#include <algorithm>

namespace {

// Whether the file is there to be read (a picture that cannot be decoded is said where it is
// decoded, not as a file that is missing).
bool IsFileThere(ORB& orb, const std::string& filename)
{
    // Loads the whole file only to test whether it exists and frees it at once; a null load counts
    // as missing.
    void* data = orb.Resource_Load(filename.c_str());
    if (!data)
        return false;
    orb.Resource_Free(data);
    return true;
}

} // namespace

void SNamedAt::Read(const ResScriptReader& reader)
{
    // Called after the keyword was taken, so the line recorded is that of the token after the
    // keyword.
    at = reader.Position();
    block = reader.Block();
    // Reset so a field read again, including one a copy inherited with said set, can be reported
    // again.
    said = false;
}

ResDesc::ResDesc(const std::string& descName) : name(descName)
{
}

// Returns whatever GetTexture made, 0 included; the checks below only decide whether to complain.
HTEXTURE ResDesc::FieldTexture(orbResourceManager& manager, const std::string& texture, SNamedAt& namedAt)
{
    const HTEXTURE made = manager.GetTexture(texture, resgroup);
    // A Texture block of the name says its own missing picture.
    if (made || namedAt.said || namedAt.at.empty() || manager.FindRes(RES_TEXTURE, texture) ||
        IsFileThere(*m_orb.operator->(), texture))
        return made;
    // Set before complaining so repeated Get calls on resources that keep a null texture report
    // once.
    namedAt.said = true;
    ComplainAboutData(*m_orb.operator->(), namedAt.at + ": there is no Texture block \"" + texture +
                                               "\", nor a picture of that name (in the block " + namedAt.block + ")");
    return made;
}

bool ResDesc::ReadParameter(EResToken keyword, ResScriptReader& reader)
{
    // Every kind accepts the group keyword before its own, so no kind can give that keyword
    // another meaning.
    if (keyword == RTT_PAR_RESGROUP)
    {
        reader.ReadInt(resgroup);
        return true;
    }
    return ReadKindParameter(keyword, reader);
}

std::unique_ptr<ResDesc> CreateResDesc(EResKind kind, const std::string& name)
{
    // RES_SCRIPT, RES_KIND_COUNT and any other value outside the table give null.
    switch (kind)
    {
    case RES_RESOURCE: return std::make_unique<RResource>(name);
    case RES_TEXTURE: return std::make_unique<RTexture>(name);
    case RES_EFFECT: return std::make_unique<REffect>(name);
    case RES_MUSIC: return std::make_unique<RMusic>(name);
    case RES_STREAM: return std::make_unique<RStream>(name);
    case RES_TARGET: return std::make_unique<RTarget>(name);
    case RES_SPRITE: return std::make_unique<RSprite>(name);
    case RES_ANIMATION: return std::make_unique<RAnimation>(name);
    case RES_FONT: return std::make_unique<RFont>(name);
    case RES_PARTICLE: return std::make_unique<RParticle>(name);
    case RES_DISTORT: return std::make_unique<RDistort>(name);
    case RES_STRINGTABLE: return std::make_unique<RStringTable>(name);
    default: return nullptr;
    }
}

// --- Resource: raw file bytes ---

RResource::~RResource()
{
    // Each derived destructor calls Free itself, because by the time the base destructor runs the
    // derived Free can no longer be reached.
    Free();
}

std::uintptr_t RResource::Get(orbResourceManager&)
{
    // A null load is not cached, so the next Get tries the file again.
    if (!m_data)
        m_data = m_orb->Resource_Load(filename.c_str());
    // The engine's buffer pointer travels as an integer; the descriptor still owns it.
    return reinterpret_cast<std::uintptr_t>(m_data);
}

void RResource::Free()
{
    if (m_data)
        m_orb->Resource_Free(m_data);
    // Cleared so a later Get reloads and a second Free does nothing.
    m_data = nullptr;
}

std::unique_ptr<ResDesc> RResource::CopyAs(const std::string& newName) const
{
    // The copy takes the group and file name only, never the loaded buffer, so it loads its own.
    auto copy = std::make_unique<RResource>(newName);
    copy->resgroup = resgroup;
    copy->filename = filename;
    return copy;
}

bool RResource::ReadKindParameter(EResToken keyword, ResScriptReader& reader)
{
    if (keyword != RTT_PAR_FILENAME)
        return false;
    reader.ReadString(filename);
    return true;
}

// --- Texture ---

RTexture::~RTexture()
{
    Free();
}

std::uintptr_t RTexture::Get(orbResourceManager& manager)
{
    // Mipmaps are not made, so resources that differ only in that share their file's texture.
    if (!m_texture)
    {
        // The manager hands back a shared texture per file; holding the shared pointer keeps it
        // alive for this descriptor.
        m_texture = manager.FileTexture(filename);
        // Failure is not cached: the next Get asks the manager again, and SayIfMissing stays
        // silent after its first report.
        if (!m_texture)
            SayIfMissing();
    }
    // 0 when no texture could be made.
    return m_texture ? m_texture->texture : 0;
}

void RTexture::SayIfMissing()
{
    // Only a missing file is this block's mistake.
    if (m_filenameAt.said || m_filenameAt.at.empty() || IsFileThere(*m_orb.operator->(), filename))
        return;
    m_filenameAt.said = true;
    // Backslashes become slashes in the shown name, so a script path like a\b.png is reported as
    // a/b.png.
    std::string shown = filename;
    std::replace(shown.begin(), shown.end(), '\\', '/');
    const std::string message = "there is no picture \"" + shown + "\"";
    // Two forms of the message go to ComplainAboutData: one with the block named, one without.
    ComplainAboutData(*m_orb.operator->(), m_filenameAt.at + ": " + message + " (in the block " + m_filenameAt.block + ")",
                      m_filenameAt.at + ": " + message);
}

void RTexture::Free()
{
    // Drops only this descriptor's share; the texture itself is freed by SFileTexture when the
    // last share goes.
    m_texture.reset();
}

std::unique_ptr<ResDesc> RTexture::CopyAs(const std::string& newName) const
{
    auto copy = std::make_unique<RTexture>(newName);
    copy->resgroup = resgroup;
    copy->filename = filename;
    copy->mipmap = mipmap;
    // The position is copied too, so a copy that does not name its own file reports at the base's
    // line.
    copy->m_filenameAt = m_filenameAt;
    return copy;
}

bool RTexture::ReadKindParameter(EResToken keyword, ResScriptReader& reader)
{
    switch (keyword)
    {
    case RTT_PAR_FILENAME:
        // Position first: it must be taken while the reader still stands at this field.
        m_filenameAt.Read(reader);
        reader.ReadString(filename);
        return true;
    case RTT_PAR_MIPMAP: reader.ReadBool(mipmap); return true;
    default: return false;
    }
}

// --- Sound effect ---

REffect::~REffect()
{
    Free();
}

std::uintptr_t REffect::Get(orbResourceManager&)
{
    // Loaded once; a failed load (0) is retried on the next call.
    if (!m_effect)
        m_effect = m_orb->Effect_Load(filename.c_str());
    return m_effect;
}

void REffect::Free()
{
    if (m_effect)
        m_orb->Effect_Free(m_effect);
    // Reset so Get can load it again after Free.
    m_effect = 0;
}

std::unique_ptr<ResDesc> REffect::CopyAs(const std::string& newName) const
{
    auto copy = std::make_unique<REffect>(newName);
    copy->resgroup = resgroup;
    copy->filename = filename;
    return copy;
}

bool REffect::ReadKindParameter(EResToken keyword, ResScriptReader& reader)
{
    if (keyword != RTT_PAR_FILENAME)
        return false;
    reader.ReadString(filename);
    return true;
}

// --- Music ---

RMusic::~RMusic()
{
    Free();
}

std::uintptr_t RMusic::Get(orbResourceManager&)
{
    // Amplification is applied only when the music is loaded; changing amplify afterwards takes
    // effect only after Free and Get.
    if (!m_music)
    {
        m_music = m_orb->Music_Load(filename.c_str());
        if (m_music)
            m_orb->Music_SetAmplification(m_music, amplify);
    }
    return m_music;
}

void RMusic::Free()
{
    if (m_music)
        m_orb->Music_Free(m_music);
    m_music = 0;
}

std::unique_ptr<ResDesc> RMusic::CopyAs(const std::string& newName) const
{
    auto copy = std::make_unique<RMusic>(newName);
    copy->resgroup = resgroup;
    copy->filename = filename;
    copy->amplify = amplify;
    return copy;
}

bool RMusic::ReadKindParameter(EResToken keyword, ResScriptReader& reader)
{
    switch (keyword)
    {
    case RTT_PAR_FILENAME: reader.ReadString(filename); return true;
    case RTT_PAR_AMPLIFY: reader.ReadInt(amplify); return true;
    default: return false;
    }
}

// --- Stream ---

RStream::~RStream()
{
    Free();
}

std::uintptr_t RStream::Get(orbResourceManager&)
{
    // Same pattern as the other loaders: created on demand, 0 retried.
    if (!m_stream)
        m_stream = m_orb->Stream_Load(filename.c_str());
    return m_stream;
}

void RStream::Free()
{
    if (m_stream)
        m_orb->Stream_Free(m_stream);
    m_stream = 0;
}

std::unique_ptr<ResDesc> RStream::CopyAs(const std::string& newName) const
{
    auto copy = std::make_unique<RStream>(newName);
    copy->resgroup = resgroup;
    copy->filename = filename;
    return copy;
}

bool RStream::ReadKindParameter(EResToken keyword, ResScriptReader& reader)
{
    if (keyword != RTT_PAR_FILENAME)
        return false;
    reader.ReadString(filename);
    return true;
}

// --- Render target ---

RTarget::~RTarget()
{
    Free();
}

std::uintptr_t RTarget::Get(orbResourceManager&)
{
    // Nothing is read from a file: the target is created from the size (default 256 by 256) and
    // depth-buffer flag.
    if (!m_target)
        m_target = m_orb->Target_Create(width, height, zbuffer);
    return m_target;
}

void RTarget::Free()
{
    if (m_target)
        m_orb->Target_Free(m_target);
    m_target = 0;
}

std::unique_ptr<ResDesc> RTarget::CopyAs(const std::string& newName) const
{
    auto copy = std::make_unique<RTarget>(newName);
    copy->resgroup = resgroup;
    copy->width = width;
    copy->height = height;
    copy->zbuffer = zbuffer;
    return copy;
}

bool RTarget::ReadKindParameter(EResToken keyword, ResScriptReader& reader)
{
    switch (keyword)
    {
    // Two integers, width then height.
    case RTT_PAR_SIZE: reader.ReadInts(width, height); return true;
    case RTT_PAR_ZBUFFER: reader.ReadBool(zbuffer); return true;
    default: return false;
    }
}

// --- Parameters shared by sprites and animations ---

bool SSpriteParams::Read(EResToken keyword, ResScriptReader& reader)
{
    // False for any keyword outside the shared set, so RAnimation can try its own first and
    // RSprite rejects the rest.
    switch (keyword)
    {
    case RTT_PAR_TEXTURE:
        textureAt.Read(reader);
        reader.ReadString(texture);
        return true;
    case RTT_PAR_RECT: reader.ReadFloats(x, y, w, h); return true;
    case RTT_PAR_HOTSPOT: reader.ReadFloats(hotX, hotY); return true;
    case RTT_PAR_BLENDMODE: reader.ReadBlendList(blend); return true;
    case RTT_PAR_COLOR: reader.ReadColor(color); return true;
    case RTT_PAR_ZORDER: reader.ReadFloat(z); return true;
    case RTT_PAR_FLIP: reader.ReadBools(flipX, flipY); return true;
    default: return false;
    }
}
