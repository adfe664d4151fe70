// CRenderClipper: the clip rectangle, its use on the engine core, and the Lua class "CRenderClipper".
#include "Brackwen/Engine/Entity/RenderClipper.h"

#include "Brackwen/Core/BindingOrder.h"
#include "Brackwen/Core/DeferredCallQueue.h"
#include "Brackwen/Core/ScriptArgs.h"
#include "Brackwen/Core/ScriptDocs/ScriptDocs.h"
#include "Brackwen/Core/ScriptHost.h"
#include "Brackwen/Core/ScriptRefConverter.h"
#include "engine/Sprite/orbEngineReference.h"

#include <luabind/luabind.hpp>

namespace Brackwen {

void CRenderClipper::SetClippingRect(float x, float y, float width, float height)
{
    clipRect = orbRect(x, y, x + width, y + height);
    clippingEnabled = true;
}

void CRenderClipper::SetVisibleRect(float width, float height)
{
    visibleWidth = width;
    visibleHeight = height;
}

void CRenderClipper::ResetClippingRect()
{
    clippingEnabled = false;
}

void CRenderClipper::AssignClippingRect(const CRenderClipper& other)
{
    clippingEnabled = other.clippingEnabled;
    clipRect = other.clipRect;
}

void CRenderClipper::BeginClipping() const
{
    if (!clippingEnabled)
        return;
    // Width and height are differences taken in float and truncated afterwards, so a rectangle
    // at 10.9 with width 99.5 clips 99 pixels wide, not 100. The rectangle of an entity drawn
    // far off, endlessly scaled or at no number at all still becomes pixels defined.
    const orbClipPixels clip =
        ToClipPixels(clipRect.x1, clipRect.y1, clipRect.x2 - clipRect.x1, clipRect.y2 - clipRect.y1);
    orbEngineReference orb;
    orb->Gfx_SetClipping(clip.x, clip.y, clip.width, clip.height);
}

void CRenderClipper::EndClipping() const
{
    if (!clippingEnabled)
        return;
    orbEngineReference orb;
    orb->Gfx_SetClipping(0, 0, 0, 0);
}

bool CheckScriptClipNumbers(std::initializer_list<float> values, const char* call)
{
    constexpr long long kLimit = 1LL << 29;  // a corner plus a width still fits an int
    for (float value : values)
        if (!CheckScriptInteger(value, -kLimit, kLimit, call))
            return false;
    return true;
}

namespace {

// A copy: a reference into the clipper would dangle once the entity is gone.
orbRect GetClippingRectForScript(const CRenderClipper& self)
{
    return self.GetClippingRect();
}

// The rectangle becomes whole pixels when clipping begins: a number of a rectangle no screen has
// (not a number, endless, far out of range) is refused, and the clipper stays as it is. Fractions
// are kept, as the clip is truncated only after the width is taken.
void SetClippingRectForScript(CRenderClipper& self, float x, float y, float width, float height)
{
    if (CheckScriptClipNumbers({x, y, width, height}, "CRenderClipper:SetClippingRect"))
        self.SetClippingRect(x, y, width, height);
}

// The clip rectangle of a game object or a composition is this size round the entity.
void SetVisibleRectForScript(CRenderClipper& self, float width, float height)
{
    if (CheckScriptClipNumbers({width, height}, "CRenderClipper:SetVisibleRect"))
        self.SetVisibleRect(width, height);
}

// Scripts may pass nil; the clipper then stays as it is.
void AssignClippingRectFromScript(CRenderClipper& self, const CRenderClipper* other)
{
    if (other)
        self.AssignClippingRect(*other);
}

bool BindRenderClipper()
{
    luabind::module(GetScriptHost()->GetState())[
        luabind::class_<CRenderClipper>("CRenderClipper")
            .def("SetClippingRect", &SetClippingRectForScript)
            .def("GetClippingRect", &GetClippingRectForScript)
            .def("ResetClippingRect", &CRenderClipper::ResetClippingRect)
            .def("AssignClippingRect", &AssignClippingRectFromScript)
            .def("SetVisibleRect", &SetVisibleRectForScript)
    ];
    return true;
}

static bool ScriptBindingRegistration = AddDeferredCall(EBindingOrder::RenderClipper, &BindRenderClipper);

} // namespace

} // namespace Brackwen

static bool Described = AddScriptDocs("Entities", {
    {"CRenderClipper", "Clips what an entity draws to a rectangle of the screen."},
    {"CRenderClipper:AssignClippingRect", "Takes the clipping rectangle of the other."},
    {"CRenderClipper:GetClippingRect", "The clipping rectangle."},
    {"CRenderClipper:ResetClippingRect", "Draws without clipping."},
    {"CRenderClipper:SetClippingRect", "Clips to the rectangle left, top, right, bottom."},
    {"CRenderClipper:SetVisibleRect", "Clips to a rectangle of this width and height round the entity."},
});
