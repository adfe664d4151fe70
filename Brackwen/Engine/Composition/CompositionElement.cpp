// CCompositionElement: update with frame synchronisation, the cached transform and the drawing.
#include "Brackwen/Engine/Composition/CompositionElement.h"

#include "Brackwen/Core/GameLog.h"
#include "Brackwen/Engine/Animation/CreateAnimation.h"
#include "engine/RenderContext.h"
#include "ZemtaFramework/EntityManager/EntityManager.h"
#include "engine/Sprite/orbEngineReference.h"

namespace Brackwen {

// The animation may be null, as it is for a sequence. The effector is attached to this element
// from the start.
CCompositionElement::CCompositionElement(CAnimation* ownedAnimation)
    : animation(ownedAnimation), effector(std::make_unique<CAnimationEffectorEx>())
{
    effector->AttachTo(this);
}

// The effector goes first: it is a child of this element and detaches itself while the
// element is still whole.
CCompositionElement::~CCompositionElement()
{
    effector.reset();
    animation.reset();
}

bool CCompositionElement::IsFrameDrivenByTime() const
{
    // When frame synchronisation is on, this reads the animation, so callers check the animation
    // first.
    return !frameSynchronization || (animation->GetMode() & ORBANIM_LOOP);
}

void CCompositionElement::Update(float dt)
{
    UpdateElement(dt);
}

// The animation advances first, then the effector, with CompositionUpdateFlag raised only while
// the effector updates. The frame is synchronised last, so it matches the effector time reached in
// this same update.
void CCompositionElement::UpdateElement(float dt)
{
    if (shown && animation && IsFrameDrivenByTime())
        animation->Update(dt);
    CompositionUpdateFlag = true;
    effector->Update(dt);
    CompositionUpdateFlag = false;
    if (shown && animation && !IsFrameDrivenByTime())
        SynchronizeFrame();
}

// The frame runs from the first to the last across the effector's life window, shifted by
// what is left of its start delay.
void CCompositionElement::SynchronizeFrame()
{
    // Example: 10 frames, a = 1, b = 3. At t = 2.5, f = 0.75 gives frame 7; reversed, f = 0.25
    // gives frame 2. Inside the window t < b, so f < 1 and the index stays at most frames - 1.
    // When a equals b, the first two branches cover every t, so there is never a division by zero.
    const float t = effector->GetCurrentTime();
    const float a = effector->GetLifeStart() + effector->GetDelay();
    const float b = effector->GetLifeEnd() + effector->GetDelay();
    const int frames = animation->GetFrames();
    const bool reverse = animation->GetMode() & ORBANIM_REV;
    const int first = reverse ? frames - 1 : 0;
    const int last = reverse ? 0 : frames - 1;
    if (t <= a) {
        animation->SetFrame(first);
    } else if (t >= b) {
        animation->SetFrame(last);
    } else {
        float f = (t - a) / (b - a);
        if (reverse)
            f = 1.0f - f;
        animation->SetFrame(static_cast<int>(static_cast<float>(frames) * f));
    }
}

bool CCompositionElement::SetParentElement(CCompositionElement* parent)
{
    // Walks up from the proposed parent. For example, if A already follows this element, then
    // this.SetParentElement(A) meets this element on the way up and is refused. A null parent
    // skips the loop and clears the link.
    for (const CCompositionElement* above = parent; above; above = above->GetParentElement()) {
        if (above == this) {
            GetGameLog()->Error("The composition element \"" + GetName() + "\" cannot follow \"" + parent->GetName() +
                                "\": that would make a cycle of parent elements.");
            return false;
        }
    }
    parentElement.Reset(parent);
    return true;
}

void CCompositionElement::OnChildDestroyed(ZemtaFramework::CEntity* destroyed)
{
    // Goes up the chain of parent elements; an element with no parent element does nothing.
    if (CCompositionElement* parent = GetParentElement())
        parent->OnChildDestroyed(destroyed);
}

void CCompositionElement::UpdateRenderList()
{
    // The base also carries the change down to the children that scripts attached.
    CEntity::UpdateRenderList();
    if (!drawnByManager)
        if (CEntityManager* manager = GetManager())
            manager->RemoveFromRenderList(this);
}

void CCompositionElement::Rewind(float time)
{
    // Update(0) applies the effector's state at the new time to the element before the effector
    // plays on.
    effector->SetCurrentTime(time);
    Update(0.0f);
    effector->Go();
}

void CCompositionElement::Rewind(bool toEnd)
{
    // Saved and restored, so a rewind made from inside UpdateElement leaves the caller's flag as
    // it was.
    const bool remembered = CompositionUpdateFlag;
    CompositionUpdateFlag = true;
    const bool reverse = animation && (animation->GetMode() & ORBANIM_REV);
    if (toEnd) {
        // The qualified call runs CAnimationEffector's version, not any override in
        // CAnimationEffectorEx.
        effector->ZemtaFramework::CAnimationEffector::SetToFinish();
        effector->CheckLifeTime();
        if (animation)
            animation->SetFrame(reverse ? 0 : animation->GetFrames() - 1);
    } else {
        effector->ZemtaFramework::CAnimationEffector::SetToStart();
        effector->CheckLifeTime();
        if (animation)
            animation->SetFrame(reverse ? animation->GetFrames() - 1 : 0);
    }
    CompositionUpdateFlag = remembered;
    effector->Go();
}

void CCompositionElement::SetBlendColor(std::uint32_t color)
{
    blendColor = color;
    useBlendColor = true;
}

void CCompositionElement::SetHotSpot(float x, float y)
{
    hotX = x;
    hotY = y;
    if (animation)
        animation->SetHotSpot(x, y);
}

void CCompositionElement::UpdateTransform()
{
    // With no current render context nothing is computed. The stamp lets the work run once per
    // rendered frame.
    const CRenderContext* context = CRenderContext::GetCurrent();
    if (!context)
        return;
    const int frame = context->GetFrame();
    if (transformStamp == frame)
        return;

    CCompositionElement* parent = GetParentElement();
    bool parentMoved = false;
    if (parent) {
        // The parent is brought up to date first. Its stamp equals the frame only if it moved this
        // frame; a still parent carries frame - 1.
        parent->UpdateTransform();
        parentMoved = parent->transformStamp == frame;
    }

    const CEntity* entityParent = GetParent();
    const float x = GetScrXNoRotation();
    const float y = GetScrYNoRotation();
    // Scale and angle are combined with the entity parent's screen values.
    const float sx = GetScaleX() * (entityParent ? entityParent->GetScrScaleX() : 1.0f);
    const float sy = GetScaleY() * (entityParent ? entityParent->GetScrScaleY() : 1.0f);
    const float rotation = GetAngle() + (entityParent ? entityParent->GetScrAngle() : 0.0f);

    // A dirty flag forces a recomputation even when no value changed.
    if (transformDirty || x != cachedX || y != cachedY || sx != cachedScaleX || sy != cachedScaleY ||
        rotation != cachedAngle) {
        cachedX = x;
        cachedY = y;
        cachedScaleX = sx;
        cachedScaleY = sy;
        cachedAngle = rotation;
        transformDirty = false;
        // The hot spot is moved to the origin, then scaled, rotated and moved to the position.
        // Example: hot spot (16, 16) at position (100, 50) with no scale or rotation puts the hot
        // spot at (100, 50).
        localTransform.Identity();
        localTransform.Translate(-hotX, -hotY);
        if (sx != 1.0f || sy != 1.0f)
            localTransform.Scale(sx, sy);
        if (rotation != 0.0f)
            localTransform.Rotate(rotation);
        localTransform.Translate(x, y);
    } else {
        // One below the frame, so that children can tell a still parent from a moved one.
        transformStamp = frame - 1;
        // When neither this element nor its parent moved, the last world transform and quad are
        // kept.
        if (!parentMoved)
            return;
    }

    worldTransform = localTransform;
    // The local transform is applied first, then the parent's world transform.
    if (parent)
        worldTransform.Multiply(parent->worldTransform);
    transformStamp = frame;

    if (animation) {
        // The frame's quad is stretched to the animation's width and height, then moved into world
        // space.
        quad = animation->GetQuad();
        quad.v[1].x = quad.v[2].x = animation->GetWidth();
        quad.v[2].y = quad.v[3].y = animation->GetHeight();
        worldTransform.TransformQuad(quad);
    }
}

void CCompositionElement::Render()
{
    UpdateTransform();
    if (!animation)
        return;
    const float alpha = opacityFactor * GetOpacity();
    if (alpha < 0.01f)
        return;
    std::uint32_t color = useBlendColor ? blendColor : animation->GetColor(0);
    // Example: 0x80FF0000 at alpha 0.5 gives 128 * 0.5 = 64, so the colour becomes 0x40FF0000.
    const auto alphaByte = static_cast<std::uint32_t>(static_cast<float>(color >> 24) * alpha);
    color = (color & 0x00FFFFFFu) | (alphaByte << 24);

    // Only the texture coordinates follow the current frame here; the corner positions come from
    // UpdateTransform.
    if (animation->IsPlaying()) {
        const orbQuad& frameQuad = animation->GetQuad();
        for (int i = 0; i < 4; ++i) {
            quad.v[i].tx = frameQuad.v[i].tx;
            quad.v[i].ty = frameQuad.v[i].ty;
        }
    }
    for (orbVertex& vertex : quad.v)
        vertex.col = color;
    orbEngineReference orb;
    orb->Gfx_RenderQuad(&quad);
}

CCompositionElement* CreateCompositionElement(const std::string& textureName)
{
    // The caller receives the element and owns it until a sequence adds it.
    return new CCompositionElement(CreateAnimationByTextureName(textureName));
}

} // namespace Brackwen
