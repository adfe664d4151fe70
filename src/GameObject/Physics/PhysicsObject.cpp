// CPhysicsObject: the body of a game object, its shapes, materials, forces, joints and drag.
#include "src/GameObject/Physics/PhysicsObject.h"

#include "Brackwen/Core/GameLog.h"
#include "ZemtaFramework/Engine/Engine.h"
#include "engine/ORB.h"
#include "src/GameObject/GameObject.h"

#include <box2d/box2d.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <initializer_list>
#include <limits>
#include <string>

namespace {

std::map<CPhysicsObject*, b2Body*>& Registry()
{
    static std::map<CPhysicsObject*, b2Body*> registry;
    return registry;
}

void Warn(const char* operation, const std::string& message)
{
    GetGameLog()->Warning(std::string("CPhysicsObject::") + operation + ": " + message);
}

// Box2D takes infinities and NaNs without complaint and spreads them through every body that
// touches the one that got them, and it asserts on values too large for its arithmetic.
bool Lengths(const char* operation, std::initializer_list<float> values)
{
    return Physics::WithinRange(std::string("CPhysicsObject::") + operation, values, Physics::kMaxLength);
}

bool Magnitudes(const char* operation, std::initializer_list<float> values)
{
    return Physics::WithinRange(std::string("CPhysicsObject::") + operation, values, Physics::kMaxMagnitude);
}

bool Finite(const char* operation, std::initializer_list<float> values)
{
    return Physics::WithinRange(std::string("CPhysicsObject::") + operation, values,
                                std::numeric_limits<float>::max());
}

float Scale()
{
    return Physics::GetWorldScale();
}

// A mouse joint pulls on its second body alone, so its spring is tuned to that body's mass, as
// b2LinearStiffness tunes it against an anchor without mass.
void TuneMouseSpring(b2MouseJointDef& def, float frequencyHertz, float dampingRatio)
{
    const float mass = def.bodyB->GetMass();
    const float omega = 2.0f * b2_pi * frequencyHertz;
    def.stiffness = mass * omega * omega;
    def.damping = 2.0f * mass * dampingRatio * omega;
}

// The smallest half extent Box2D can give a mass: its own polygon builder merges points closer
// than this.
constexpr float kMinHalfExtent = 0.5f * b2_linearSlop;

} // namespace

CPhysicsObject::CPhysicsObject(CGameObject& owner, std::shared_ptr<b2World> world)
    : m_owner(owner), m_world(std::move(world))
{
    const float s = Scale();
    b2BodyDef def;
    def.type = b2_staticBody;
    def.position.Set(owner.GetScrX() / s, owner.GetScrY() / s);
    def.angle = owner.GetAngle();
    def.allowSleep = true;
    def.awake = true;
    def.enabled = false;
    m_body = m_world->CreateBody(&def);
    Physics::AddPhysicsObjectCount(1);
    Registry()[this] = m_body;
}

// The body stays in the world, but a running drag goes: nothing would move its target any more,
// and it would go on pulling the body towards the place where it was left.
CPhysicsObject::~CPhysicsObject()
{
    Physics::DestroyJoint(m_dragJoint);
    Registry().erase(this);
    Physics::AddPhysicsObjectCount(-1);
}

bool CPhysicsObject::CanStandAt(const CGameObject& owner)
{
    const float s = Scale();
    return Physics::WithinRange("CGameObject::RegisterPhysicsObject", {owner.GetScrX() / s, owner.GetScrY() / s},
                                Physics::kMaxLength) &&
           Physics::WithinRange("CGameObject::RegisterPhysicsObject", {owner.GetAngle()}, Physics::kMaxMagnitude);
}

const std::map<CPhysicsObject*, b2Body*>& CPhysicsObject::GetRegistry()
{
    return Registry();
}

void CPhysicsObject::Update()
{
    const float s = Scale();
    if (m_body->IsEnabled() && IsAwake() && !m_ignore) {
        const b2Vec2& position = m_body->GetPosition();
        m_owner.SetScrXY(position.x * s, position.y * s);
        m_owner.SetAngle(m_body->GetAngle());
    } else {
        // The owner's local values, not its screen values: a child object's body follows its
        // offset from the parent. An owner that a script carried out of the world's range leaves
        // the body where it was, with one warning until it comes back.
        const b2Vec2 place(m_owner.GetX() / s, m_owner.GetY() / s);
        const float angle = m_owner.GetAngle();
        const bool inRange = std::fabs(place.x) <= Physics::kMaxLength && std::fabs(place.y) <= Physics::kMaxLength &&
                             std::fabs(angle) <= Physics::kMaxMagnitude;
        if (inRange)
            m_body->SetTransform(place, angle);
        else if (!m_ownerOutOfRange)
            Warn("Update", "\"" + m_owner.GetName() +
                               "\" stands outside the physics world's range; its body stays where it was.");
        m_ownerOutOfRange = !inRange;
    }

    if (b2MouseJoint* drag = GetDragJoint()) {
        float x = 0.0f;
        float y = 0.0f;
        if (ZemtaFramework::CEngine* engine = GetEngine(); engine && engine->GetORB())
            engine->GetORB()->Input_GetMousePos(&x, &y);
        drag->SetTarget(b2Vec2(x / s, y / s));
    }
}

void CPhysicsObject::AddBoxFixture(const char* operation)
{
    const Brackwen::CAnimation* frame = m_owner.GetAnimation();
    const float s = Scale();
    const float halfWidth = std::fabs(frame->GetWidth() * m_owner.GetScaleX() * 0.5f / s);
    const float halfHeight = std::fabs(frame->GetHeight() * m_owner.GetScaleY() * 0.5f / s);
    if (!(halfWidth >= kMinHalfExtent && halfHeight >= kMinHalfExtent)) {
        Warn(operation, "the object's frame is too small at its scale for a box; no fixture was added.");
        return;
    }
    if (!Lengths(operation, {halfWidth, halfHeight}))
        return;
    b2PolygonShape box;
    box.SetAsBox(halfWidth, halfHeight);
    b2FixtureDef def;
    def.shape = &box;
    def.friction = 0.2f;
    def.restitution = 0.0f;
    def.density = 1.0f;
    m_fixture = m_body->CreateFixture(&def);
}

void CPhysicsObject::SetAsBox()
{
    m_body->SetType(b2_dynamicBody);
    AddBoxFixture("SetAsBox");
}

void CPhysicsObject::SetAsGround()
{
    AddBoxFixture("SetAsGround");
}

void CPhysicsObject::SetAsCircle()
{
    m_body->SetType(b2_dynamicBody);
    const float radius =
        std::fabs(m_owner.GetAnimation()->GetWidth() * m_owner.GetScaleX() * 0.5f / Scale());
    if (!(radius >= kMinHalfExtent)) {
        Warn("SetAsCircle", "the object's frame is too small at its scale for a circle; no fixture was added.");
        return;
    }
    if (!Lengths("SetAsCircle", {radius}))
        return;
    b2CircleShape circle;
    circle.m_radius = radius;
    b2FixtureDef def;
    def.shape = &circle;
    def.friction = 0.2f;
    def.restitution = 0.0f;
    def.density = 1.0f;
    m_fixture = m_body->CreateFixture(&def);
}

void CPhysicsObject::SetActive(bool active)
{
    m_body->SetEnabled(active);
}

bool CPhysicsObject::IsActive() const
{
    return m_body->IsEnabled();
}

bool CPhysicsObject::IsAwake() const
{
    return m_body->GetType() == b2_staticBody ? m_staticAwake : m_body->IsAwake();
}

void CPhysicsObject::SetAwake(bool awake)
{
    m_staticAwake = awake;
    m_body->SetAwake(awake);
}

void CPhysicsObject::SetSleepingAllowed(bool allowed)
{
    if (!allowed)
        m_staticAwake = true;
    m_body->SetSleepingAllowed(allowed);
}

b2Fixture* CPhysicsObject::RequireFixture(const char* operation) const
{
    if (!m_fixture)
        Warn(operation, "the body has no fixture yet; nothing was done.");
    return m_fixture;
}

// The body's fixture list starts with the fixture added last, which is this object's fixture.
void CPhysicsObject::SetSensor(bool sensor)
{
    if (RequireFixture("SetSensor"))
        m_body->GetFixtureList()->SetSensor(sensor);
}

bool CPhysicsObject::IsSensor() const
{
    return RequireFixture("IsSensor") && m_body->GetFixtureList()->IsSensor();
}

bool CPhysicsObject::IsTouching() const
{
    const b2ContactEdge* first = m_body->GetContactList();
    return first && first->contact->IsTouching();
}

CGameObject* CPhysicsObject::GetContactObject() const
{
    if (!IsTouching())
        return &m_owner;
    const b2Body* other = m_body->GetContactList()->other;
    for (const auto& [object, body] : Registry())
        if (body == other)
            return &object->GetOwner();
    // An edge, or a body whose physics object is gone.
    return &m_owner;
}

// Box2D mixes two frictions by the square root of their product: a negative one gives NaN.
void CPhysicsObject::SetFriction(float friction)
{
    if (!Magnitudes("SetFriction", {friction}) || !RequireFixture("SetFriction"))
        return;
    if (friction < 0.0f) {
        Warn("SetFriction", "a friction cannot be negative; nothing was changed.");
        return;
    }
    m_fixture->SetFriction(friction);
}

void CPhysicsObject::SetRestitution(float restitution)
{
    if (Magnitudes("SetRestitution", {restitution}) && RequireFixture("SetRestitution"))
        m_fixture->SetRestitution(restitution);
}

void CPhysicsObject::SetDensity(float density)
{
    if (!Magnitudes("SetDensity", {density}) || !RequireFixture("SetDensity"))
        return;
    if (density < 0.0f || (density > 0.0f && density < Physics::kMinDensity)) {
        Warn("SetDensity", "a density must be 0 or at least " + std::to_string(Physics::kMinDensity) +
                               "; nothing was changed.");
        return;
    }
    m_fixture->SetDensity(density);
    m_body->ResetMassData();
}

void CPhysicsObject::ApplyLinearImpulse(float x, float y, float pointX, float pointY)
{
    const b2Vec2 point(pointX / Scale(), pointY / Scale());
    if (Magnitudes("ApplyLinearImpulse", {x, y}) && Lengths("ApplyLinearImpulse", {point.x, point.y}))
        m_body->ApplyLinearImpulse(b2Vec2(x, y), point, true);
}

void CPhysicsObject::ApplyForce(float x, float y, float pointX, float pointY)
{
    const b2Vec2 point(pointX / Scale(), pointY / Scale());
    if (Magnitudes("ApplyForce", {x, y}) && Lengths("ApplyForce", {point.x, point.y}))
        m_body->ApplyForce(b2Vec2(x, y), point, true);
}

// Velocities are physics units per second whatever the world scale.
void CPhysicsObject::SetVelocity(float x, float y)
{
    if (Magnitudes("SetVelocity", {x, y}))
        m_body->SetLinearVelocity(b2Vec2(x, y));
}

void CPhysicsObject::SetAngularVelocity(float omega)
{
    if (Magnitudes("SetAngularVelocity", {omega}))
        m_body->SetAngularVelocity(omega);
}

void CPhysicsObject::SetType(int type)
{
    if (type < b2_staticBody || type > b2_dynamicBody) {
        Warn("SetType", "the type " + std::to_string(type) +
                            " is none of 0 (static), 1 (kinematic) and 2 (dynamic); the type stays.");
        return;
    }
    if (m_body->GetType() == static_cast<b2BodyType>(type))
        return;
    m_body->SetType(static_cast<b2BodyType>(type));
    m_staticAwake = true;  // a change of type wakes the body
}

void CPhysicsObject::SetX(float x)
{
    if (Lengths("SetX", {x / Scale()}))
        m_body->SetTransform(b2Vec2(x / Scale(), m_body->GetPosition().y), m_body->GetAngle());
}

void CPhysicsObject::SetY(float y)
{
    if (Lengths("SetY", {y / Scale()}))
        m_body->SetTransform(b2Vec2(m_body->GetPosition().x, y / Scale()), m_body->GetAngle());
}

void CPhysicsObject::SetXY(float x, float y)
{
    if (Lengths("SetXY", {x / Scale(), y / Scale()}))
        m_body->SetTransform(b2Vec2(x / Scale(), y / Scale()), m_body->GetAngle());
}

void CPhysicsObject::SetAngle(float angle)
{
    if (Magnitudes("SetAngle", {angle}))
        m_body->SetTransform(m_body->GetPosition(), angle);
}

void CPhysicsObject::SetTransform(float x, float y, float angle)
{
    if (Lengths("SetTransform", {x / Scale(), y / Scale()}) && Magnitudes("SetTransform", {angle}))
        m_body->SetTransform(b2Vec2(x / Scale(), y / Scale()), angle);
}

float CPhysicsObject::GetAngle() const
{
    return m_body->GetAngle();
}

// Lays the box so that the body's origin is the given pixel of the owner's image. The mass is
// left as it was; scripts call ResetMassData when they want it to follow.
//
// The origin may lie outside the image by at most the image's size: farther out, the box's
// inertia about its own centre drowns in the single-precision inertia about the origin, and
// Box2D aborts on the negative remainder at the next ResetMassData. The corners are laid
// counter-clockwise whatever the signs of the scales, as Box2D's mass computation needs; for
// positive scales that is the order (-X, -Y), (W-X, -Y), (W-X, H-Y), (-X, H-Y).
void CPhysicsObject::SetHotSpot(float x, float y)
{
    if (!Finite("SetHotSpot", {x, y}) || !RequireFixture("SetHotSpot"))
        return;
    if (m_fixture->GetType() != b2Shape::e_polygon)
        return;
    const Brackwen::CAnimation* frame = m_owner.GetAnimation();
    const float w = frame->GetWidth();
    const float h = frame->GetHeight();
    if (!(x >= -w && x <= 2.0f * w && y >= -h && y <= 2.0f * h)) {
        Warn("SetHotSpot", "the point lies farther from the image than the image's size; the box stays.");
        return;
    }
    const float s = Scale();
    const float sx = m_owner.GetScaleX();
    const float sy = m_owner.GetScaleY();
    const float X = sx * x / s;
    const float Y = sy * y / s;
    const float W = sx * w / s;
    const float H = sy * h / s;
    if (!Lengths("SetHotSpot", {X, Y, W, H}))
        return;
    if (!(std::fabs(W) >= 2.0f * kMinHalfExtent && std::fabs(H) >= 2.0f * kMinHalfExtent)) {
        Warn("SetHotSpot", "the object's frame is too small at its scale for a box; the box stays.");
        return;
    }
    const float left = std::min(-X, W - X);
    const float right = std::max(-X, W - X);
    const float top = std::min(-Y, H - Y);
    const float bottom = std::max(-Y, H - Y);
    auto* box = static_cast<b2PolygonShape*>(m_fixture->GetShape());
    box->m_vertices[0].Set(left, top);
    box->m_vertices[1].Set(right, top);
    box->m_vertices[2].Set(right, bottom);
    box->m_vertices[3].Set(left, bottom);
    box->m_centroid.Set(W / 2 - X, H / 2 - Y);
}

void CPhysicsObject::ResetMassData()
{
    m_body->ResetMassData();
}

b2MouseJoint* CPhysicsObject::GetDragJoint() const
{
    return static_cast<b2MouseJoint*>(m_dragJoint.Get());
}

// Box2D lists bodies newest first, so the next one was created before this body.
b2Body* CPhysicsObject::DragAnchor(const char* operation) const
{
    b2Body* anchor = m_body->GetNext();
    if (!anchor)
        Warn(operation, "no body was created before this one in its world to hold the joint; nothing was done.");
    return anchor;
}

Physics::CJointRef CPhysicsObject::CreateMouseJoint(b2Body& anchor)
{
    b2MouseJointDef def;
    def.bodyA = &anchor;
    def.bodyB = m_body;
    def.collideConnected = true;
    def.target = m_body->GetPosition();
    def.maxForce = 10000.0f * m_body->GetMass() / Scale();
    TuneMouseSpring(def, 100.0f, 0.0f);
    return Physics::CreateJoint(*m_world, def);
}

void CPhysicsObject::BindWithCentre()
{
    if (b2Body* anchor = DragAnchor("BindWithCentre"))
        CreateMouseJoint(*anchor);
}

void CPhysicsObject::DragBody()
{
    b2Body* anchor = DragAnchor("DragBody");
    if (!anchor)
        return;
    // A drag still running would otherwise stay in the world, pulling the body towards the
    // place where it was left, with nothing left to drop it.
    Physics::DestroyJoint(m_dragJoint);
    m_dragJoint = CreateMouseJoint(*anchor);
}

void CPhysicsObject::DropBody()
{
    if (!Physics::DestroyJoint(m_dragJoint))
        Warn("DropBody", "no drag is running; nothing was done.");
    m_dragJoint = {};
}

void CPhysicsObject::SetDragForce(float force)
{
    if (!Finite("SetDragForce", {force}))
        return;
    b2MouseJoint* drag = GetDragJoint();
    if (!drag)
        Warn("SetDragForce", "no drag is running; nothing was done.");
    else if (force < 0.0f)
        Warn("SetDragForce", "a maximum force cannot be negative; nothing was changed.");
    else
        drag->SetMaxForce(force);
}

b2Body* CPhysicsObject::JoinPartner(const char* operation, CGameObject* other) const
{
    CPhysicsObject* partner = other ? other->GetPhysicsObject() : nullptr;
    if (!partner) {
        Warn(operation, "the other object takes no part in physics; no joint was made.");
        return nullptr;
    }
    if (partner == this) {
        Warn(operation, "a body cannot be joined to itself; no joint was made.");
        return nullptr;
    }
    if (partner->m_world != m_world) {
        Warn(operation, "the other object's body lives in another level's world; no joint was made.");
        return nullptr;
    }
    return partner->m_body;
}

Physics::CJoint<b2RevoluteJoint> CPhysicsObject::RevoluteJoin(CGameObject* other)
{
    b2Body* partner = JoinPartner("RevoluteJoin", other);
    if (!partner)
        return {};
    b2RevoluteJointDef def;
    def.Initialize(m_body, partner, m_body->GetWorldCenter());
    return Physics::CJoint<b2RevoluteJoint>(Physics::CreateJoint(*m_world, def));
}

Physics::CJoint<b2WeldJoint> CPhysicsObject::WeldJoin(CGameObject* other)
{
    b2Body* partner = JoinPartner("WeldJoin", other);
    if (!partner)
        return {};
    b2WeldJointDef def;
    def.Initialize(m_body, partner, m_body->GetWorldCenter());
    return Physics::CJoint<b2WeldJoint>(Physics::CreateJoint(*m_world, def));
}

Physics::CJoint<b2DistanceJoint> CPhysicsObject::DistanceJoin(CGameObject* other)
{
    b2Body* partner = JoinPartner("DistanceJoin", other);
    if (!partner)
        return {};
    b2DistanceJointDef def;
    def.Initialize(m_body, partner, m_body->GetWorldCenter(), partner->GetWorldCenter());
    return Physics::CJoint<b2DistanceJoint>(Physics::CreateJoint(*m_world, def));
}

// The axis runs from this object's local position to the other's.
Physics::CJoint<b2PrismaticJoint> CPhysicsObject::PrismaticJoin(CGameObject* other)
{
    b2Body* partner = JoinPartner("PrismaticJoin", other);
    if (!partner)
        return {};
    b2Vec2 axis(other->GetX() - m_owner.GetX(), other->GetY() - m_owner.GetY());
    if (axis.Normalize() < b2_epsilon) {
        Warn("PrismaticJoin", "the two objects stand at the same place, so there is no axis; no joint was made.");
        return {};
    }
    b2PrismaticJointDef def;
    def.Initialize(m_body, partner, m_body->GetWorldCenter(), axis);
    return Physics::CJoint<b2PrismaticJoint>(Physics::CreateJoint(*m_world, def));
}

// The filter is written in place, not through SetFilterData: contacts that exist go on until
// their bodies part, and only new ones are filtered, as scripts have always seen it.
void CPhysicsObject::SetFilterGroup(int group)
{
    if (!RequireFixture("SetFilterGroup"))
        return;
    if (group < INT16_MIN || group > INT16_MAX) {
        Warn("SetFilterGroup", "the group " + std::to_string(group) + " is out of -32768..32767; nothing was changed.");
        return;
    }
    const_cast<b2Filter&>(m_fixture->GetFilterData()).groupIndex = static_cast<int16>(group);
}

void CPhysicsObject::SetFilterParam(int categoryBits, int maskBits)
{
    if (!RequireFixture("SetFilterParam"))
        return;
    if (categoryBits < 0 || categoryBits > 0xFFFF || maskBits < 0 || maskBits > 0xFFFF) {
        Warn("SetFilterParam", "category and mask bits must lie in 0..65535; nothing was changed.");
        return;
    }
    auto& filter = const_cast<b2Filter&>(m_fixture->GetFilterData());
    filter.categoryBits = static_cast<uint16>(categoryBits);
    filter.maskBits = static_cast<uint16>(maskBits);
}
