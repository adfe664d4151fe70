// CCompositionElement: one animated picture of a composition, moved by its own key-frame effector
// and drawn through a cached transform that can follow a parent element.
#pragma once

#include "Brackwen/Engine/Animation/CAnimation.h"
#include "Brackwen/Engine/Effector/AnimationEffectorEx.h"
#include "ZemtaFramework/Entity/Entity.h"
#include "engine/Math2D.h"

#include <cstdint>
#include <memory>
#include <string>

namespace Brackwen {

class CCompositionSequence;

class CCompositionElement : public ZemtaFramework::CEntity, public ICompositionVisibility
{
public:
    // Takes the animation over (it may be null: a sequence has none). The element's effector is
    // attached to the element and never handed to the entity manager.
    explicit CCompositionElement(CAnimation* animation);
    ~CCompositionElement() override;

    // Advances the animation (unless its frame follows the effector), then the effector, whose
    // paused flag plays no part here: only this element updates it.
    void Update(float dt) override;
    void Render() override;
    // Passed to the parent element, not to the entity parent.
    void OnChildDestroyed(ZemtaFramework::CEntity* destroyed) override;
    // Keeps the element out of the entity manager's render list unless it is a sequence that
    // stands on its own: a sequence draws its elements, and the render list would draw them again.
    void UpdateRenderList() override;

    virtual void SetTransformDirty(bool dirty) { transformDirty = dirty; }
    // The element's own visibility inside its composition; the entity's visible flag stays.
    void SetVisible(bool visible) override { shown = visible; }
    // The effector jumps to time and plays on; its tracks pass at most one key on the way.
    virtual void Rewind(float time);
    // The effector and the animation jump to their start or end and play on.
    virtual void Rewind(bool toEnd);
    virtual void SetBlendColor(std::uint32_t color);
    bool UsesBlendColor() const { return useBlendColor; }
    std::uint32_t GetBlendColor() const { return blendColor; }

    // Takes effect at the next recomputation of the transform.
    void SetHotSpot(float x, float y);
    float GetHotX() const { return hotX; }
    float GetHotY() const { return hotY; }

    // Recomputes the world transform and the quad at most once per rendered frame.
    void UpdateTransform();

    CAnimation* GetAnimation() const { return animation.get(); }
    CAnimationEffectorEx* GetEffector() const { return effector.get(); }
    // The element whose transform this one follows; null once that element is deleted.
    CCompositionElement* GetParentElement() const { return parentElement.Get(); }
    // Refuses (false, with an error in the game log) a parent that is the element itself or
    // follows it already: the transform walks up the chain and would never end. Null clears it.
    bool SetParentElement(CCompositionElement* parent);
    void SetFrameSynchronizationActive(bool on) { frameSynchronization = on; }
    bool IsShown() const { return shown; }
    void SetOpacityFactor(float factor) { opacityFactor = factor; }
    float GetOpacityFactor() const { return opacityFactor; }
    int GetTransformStamp() const { return transformStamp; }
    const orbQuad& GetQuad() const { return quad; }

protected:
    // The element's own part of Update, which a sequence runs on itself.
    void UpdateElement(float dt);

private:
    friend class CCompositionSequence;

    void SetDrawnByManager(bool drawn) { drawnByManager = drawn; }
    void SynchronizeFrame();
    bool IsFrameDrivenByTime() const;

    bool useBlendColor = false;
    bool transformDirty = true;
    std::shared_ptr<CAnimation> animation;
    std::unique_ptr<CAnimationEffectorEx> effector;
    ZemtaFramework::CEntityRef<CCompositionElement> parentElement;
    float cachedX = 0.0f;
    float cachedY = 0.0f;
    float cachedScaleX = 0.0f;
    float cachedScaleY = 0.0f;
    float cachedAngle = 0.0f;
    float hotX = 0.0f;
    float hotY = 0.0f;
    int transformStamp = -1;
    SMatrix2D worldTransform;
    SMatrix2D localTransform;
    float opacityFactor = 1.0f;
    orbQuad quad{};
    bool shown = true;
    std::uint32_t blendColor = 0;
    bool frameSynchronization = false;
    // Only a sequence outside any other sequence is drawn from the render list.
    bool drawnByManager = false;
};

// A one-frame element over the whole texture; nobody owns it until a sequence adds it.
CCompositionElement* CreateCompositionElement(const std::string& textureName);

} // namespace Brackwen
