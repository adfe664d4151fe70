// ResDesc: a named resource declared in a resource script, created on its
// first request; one descriptor kind per resource kind.
#pragma once

#include "engine/ORB.h"
#include "engine/Resource/ResScriptTokenizer.h"
#include "engine/Sprite/orbEngineReference.h"

#include <cstdint>
#include <memory>
#include <string>

class orbResourceManager;
class ResScriptReader;
class orbSprite;
class orbAnimation;
class orbFont;
class orbParticleSystem;
class orbDistortionMesh;
class orbStringTable;

// The kinds in the order of their lists; every lookup takes this index.
// List 0 records the scripts being parsed and is empty afterwards.
enum EResKind
{
    RES_SCRIPT,
    RES_RESOURCE,
    RES_TEXTURE,
    RES_EFFECT,
    RES_MUSIC,
    RES_STREAM,
    RES_TARGET,
    RES_SPRITE,
    RES_ANIMATION,
    RES_FONT,
    RES_PARTICLE,
    RES_DISTORT,
    RES_STRINGTABLE,
    RES_KIND_COUNT
};

// Where the resource script names a file or a resource in a field, for the author's report of
// its mistake: said once, at that line, with the block.
struct SNamedAt
{
    std::string at;     // "file:line" of the field in the resource script; "" outside one
    std::string block;  // the block as the script's reports name it
    bool said = false;

    // Takes the reader's place, before the field's value is read.
    void Read(const ResScriptReader& reader);
};

// A descriptor owns what it creates: callers of Get must not free it. Each
// descriptor holds one engine reference for its life.
class ResDesc
{
public:
    explicit ResDesc(const std::string& name);
    virtual ~ResDesc() = default;
    ResDesc(const ResDesc&) = delete;
    ResDesc& operator=(const ResDesc&) = delete;

    // The resource, created at the first call (and tried again while that
    // gives nothing): an engine handle or a pointer, 0 when it failed.
    virtual std::uintptr_t Get(orbResourceManager& manager) = 0;
    // Frees the resource; a later Get creates it again.
    virtual void Free() = 0;

    // Reads one parameter of the kind, the keyword already taken; false,
    // reading nothing, for a keyword the kind does not accept.
    bool ReadParameter(EResToken keyword, ResScriptReader& reader);
    // A descriptor of the same kind with this one's parameters (group
    // included) under another name, nothing created yet.
    virtual std::unique_ptr<ResDesc> CopyAs(const std::string& name) const = 0;
    // The field that the finished block lacks and that nothing can be made without; null when
    // none is missing. The reader says it at the block's line.
    virtual const char* MissingField() const { return nullptr; }

    std::string name;
    int resgroup = 0;

protected:
    virtual bool ReadKindParameter(EResToken keyword, ResScriptReader& reader) = 0;
    // The texture of a `texture` field: a Texture block's name or a picture file, made in this
    // resource's group. A name that is neither is said at the field (once).
    HTEXTURE FieldTexture(orbResourceManager& manager, const std::string& texture, SNamedAt& namedAt);

    orbEngineReference m_orb;
};

// A new descriptor of the kind (1..12) with the defaults of its parameters.
std::unique_ptr<ResDesc> CreateResDesc(EResKind kind, const std::string& name);

// The fields shared by sprites and animations, with their defaults.
struct SSpriteParams
{
    std::string texture;
    SNamedAt textureAt;
    float x = 0, y = 0, w = 0, h = 0;
    float hotX = 0, hotY = 0;
    int blend = BLEND_DEFAULT;
    std::uint32_t color = 0xFFFFFFFF;
    float z = 0.5f;
    bool flipX = false, flipY = false;

    bool Read(EResToken keyword, ResScriptReader& reader);
};

class RResource : public ResDesc
{
public:
    using ResDesc::ResDesc;
    ~RResource() override;
    std::uintptr_t Get(orbResourceManager& manager) override;
    void Free() override;
    std::unique_ptr<ResDesc> CopyAs(const std::string& name) const override;

    std::string filename;

protected:
    bool ReadKindParameter(EResToken keyword, ResScriptReader& reader) override;

private:
    void* m_data = nullptr;
};

// The texture made from one picture file, shared by every Texture resource that names the
// file and freed when the last of them lets it go. It holds no engine reference of its own: the
// resources that hold it keep the engine.
struct SFileTexture
{
    explicit SFileTexture(HTEXTURE made) : texture(made) {}
    ~SFileTexture()
    {
        orbEngineReference orb;
        orb->Texture_Free(texture);
    }
    SFileTexture(const SFileTexture&) = delete;
    SFileTexture& operator=(const SFileTexture&) = delete;

    const HTEXTURE texture;
};

class RTexture : public ResDesc
{
public:
    using ResDesc::ResDesc;
    ~RTexture() override;
    std::uintptr_t Get(orbResourceManager& manager) override;
    void Free() override;
    std::unique_ptr<ResDesc> CopyAs(const std::string& name) const override;
    bool Created() const { return m_texture != nullptr; }

    std::string filename;
    bool mipmap = false;

protected:
    bool ReadKindParameter(EResToken keyword, ResScriptReader& reader) override;

private:
    // A picture file that is not there is said once, at the script line that names it.
    void SayIfMissing();

    std::shared_ptr<const SFileTexture> m_texture;
    SNamedAt m_filenameAt;
};

// Sound effects, music and streams of the engine's own sound interface.
class REffect : public ResDesc
{
public:
    using ResDesc::ResDesc;
    ~REffect() override;
    std::uintptr_t Get(orbResourceManager& manager) override;
    void Free() override;
    std::unique_ptr<ResDesc> CopyAs(const std::string& name) const override;

    std::string filename;

protected:
    bool ReadKindParameter(EResToken keyword, ResScriptReader& reader) override;

private:
    HEFFECT m_effect = 0;
};

class RMusic : public ResDesc
{
public:
    using ResDesc::ResDesc;
    ~RMusic() override;
    std::uintptr_t Get(orbResourceManager& manager) override;
    void Free() override;
    std::unique_ptr<ResDesc> CopyAs(const std::string& name) const override;

    std::string filename;
    int amplify = 50;

protected:
    bool ReadKindParameter(EResToken keyword, ResScriptReader& reader) override;

private:
    HMUSIC m_music = 0;
};

class RStream : public ResDesc
{
public:
    using ResDesc::ResDesc;
    ~RStream() override;
    std::uintptr_t Get(orbResourceManager& manager) override;
    void Free() override;
    std::unique_ptr<ResDesc> CopyAs(const std::string& name) const override;

    std::string filename;

protected:
    bool ReadKindParameter(EResToken keyword, ResScriptReader& reader) override;

private:
    HSTREAM m_stream = 0;
};

class RTarget : public ResDesc
{
public:
    using ResDesc::ResDesc;
    ~RTarget() override;
    std::uintptr_t Get(orbResourceManager& manager) override;
    void Free() override;
    std::unique_ptr<ResDesc> CopyAs(const std::string& name) const override;

    int width = 256;
    int height = 256;
    bool zbuffer = false;

protected:
    bool ReadKindParameter(EResToken keyword, ResScriptReader& reader) override;

private:
    HTARGET m_target = 0;
};

class RSprite : public ResDesc
{
public:
    explicit RSprite(const std::string& name);  // out of line: the resource's type is incomplete here
    ~RSprite() override;
    std::uintptr_t Get(orbResourceManager& manager) override;
    void Free() override;
    std::unique_ptr<ResDesc> CopyAs(const std::string& name) const override;

    orbSprite* GetSprite(orbResourceManager& manager) { return reinterpret_cast<orbSprite*>(Get(manager)); }

    SSpriteParams params;

protected:
    bool ReadKindParameter(EResToken keyword, ResScriptReader& reader) override;

private:
    std::unique_ptr<orbSprite> m_sprite;
};

class RAnimation : public ResDesc
{
public:
    explicit RAnimation(const std::string& name);  // out of line: the resource's type is incomplete here
    ~RAnimation() override;
    std::uintptr_t Get(orbResourceManager& manager) override;
    void Free() override;
    std::unique_ptr<ResDesc> CopyAs(const std::string& name) const override;
    // Its frames are cut from its texture: without one named there is nothing to make.
    const char* MissingField() const override { return params.texture.empty() ? "texture" : nullptr; }

    orbAnimation* GetAnimation(orbResourceManager& manager) { return reinterpret_cast<orbAnimation*>(Get(manager)); }

    SSpriteParams params;
    int frames = 1;
    float fps = 12.0f;
    int mode = 4;  // loop, forward

protected:
    bool ReadKindParameter(EResToken keyword, ResScriptReader& reader) override;

private:
    std::unique_ptr<orbAnimation> m_animation;
};

class RFont : public ResDesc
{
public:
    explicit RFont(const std::string& name);  // out of line: the resource's type is incomplete here
    ~RFont() override;
    std::uintptr_t Get(orbResourceManager& manager) override;
    void Free() override;
    std::unique_ptr<ResDesc> CopyAs(const std::string& name) const override;

    std::string filename;
    bool mipmap = false;
    int blend = BLEND_DEFAULT;
    std::uint32_t color = 0xFFFFFFFF;
    float z = 0.5f;
    float scale = 1.0f;
    float proportion = 1.0f;
    float tracking = 0.0f;
    float spacing = 1.0f;
    float rotation = 0.0f;

protected:
    bool ReadKindParameter(EResToken keyword, ResScriptReader& reader) override;

private:
    std::unique_ptr<orbFont> m_font;
};

class RParticle : public ResDesc
{
public:
    explicit RParticle(const std::string& name);  // out of line: the resource's type is incomplete here
    ~RParticle() override;
    std::uintptr_t Get(orbResourceManager& manager) override;
    void Free() override;
    std::unique_ptr<ResDesc> CopyAs(const std::string& name) const override;

    std::string filename;
    std::string sprite;  // the name of a Sprite resource

protected:
    bool ReadKindParameter(EResToken keyword, ResScriptReader& reader) override;

private:
    std::unique_ptr<orbParticleSystem> m_system;
};

class RDistort : public ResDesc
{
public:
    explicit RDistort(const std::string& name);  // out of line: the resource's type is incomplete here
    ~RDistort() override;
    std::uintptr_t Get(orbResourceManager& manager) override;
    void Free() override;
    std::unique_ptr<ResDesc> CopyAs(const std::string& name) const override;

    std::string texture;
    SNamedAt textureAt;
    float x = 0, y = 0, w = 0, h = 0;
    int columns = 2;
    int rows = 2;
    int blend = BLEND_DEFAULT;
    std::uint32_t color = 0xFFFFFFFF;
    float z = 0.5f;

protected:
    bool ReadKindParameter(EResToken keyword, ResScriptReader& reader) override;

private:
    std::unique_ptr<orbDistortionMesh> m_mesh;
};

class RStringTable : public ResDesc
{
public:
    explicit RStringTable(const std::string& name);  // out of line: the resource's type is incomplete here
    ~RStringTable() override;
    std::uintptr_t Get(orbResourceManager& manager) override;
    void Free() override;
    std::unique_ptr<ResDesc> CopyAs(const std::string& name) const override;

    std::string filename;

protected:
    bool ReadKindParameter(EResToken keyword, ResScriptReader& reader) override;

private:
    std::unique_ptr<orbStringTable> m_table;
};
