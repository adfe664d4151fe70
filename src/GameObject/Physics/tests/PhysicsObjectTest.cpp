// Game objects on bodies of a level's world: falling, scales, contacts, fixtures, drags, joints,
// the registry and count, the world's lifetime, and script mistakes that only cost a warning.
#include "Brackwen/GUI/GameScreen/tests/GameScreenTestSupport.h"
#include "src/GameObject/GameObject.h"
#include "src/GameObject/Physics/PhysicsObject.h"
#include "src/GameObject/Physics/PhysicsWorld.h"

#include <box2d/box2d.h>
#include <gmock/gmock.h>
#include <lua.hpp>

#include <cmath>
#include <ostream>
#include <string>
#include <vector>

// Found by the test library's printer beside b2Vec2, in the global namespace.
void PrintTo(const b2Vec2& v, std::ostream* os)
{
    *os << "(" << v.x << ", " << v.y << ")";
}

using ::testing::HasSubstr;
using ::testing::SizeIs;

namespace {

// Each test gets its own level world and keeps a share of it in world, so the world stays alive
// for the whole test. Objects come from NewObject and NewBody, and Tick moves time the same way a
// level does.
class PhysicsObjects : public GameScreenFixture
{
protected:
    // CreateLevelWorld makes the new world current and sets the world scale back to 1, so a scale
    // of 2 set by an earlier test does not carry over. The world is remembered among the living
    // worlds, so scripts can hand it back.
    PhysicsObjects() { world = Physics::CreateLevelWorld(); }
    // The next test finds no handle of this one's world in the shared script state.
    ~PhysicsObjects() override
    {
        // The names cleared here are every global the tests below set to a body, fixture, joint,
        // world or vector. Globals holding plain numbers, strings or booleans can stay.
        Run("po, joint, result, hinge, rail, rod, weld, body, edge, levelWorld, v = nil");
    }

    // A game object owned by the manager with a w x h frame, merged at once.
    CGameObject* NewObject(const std::string& name, float x, float y, int w = 20, int h = 20, float scaleX = 1.0f,
                           float scaleY = 1.0f)
    {
        // The object takes a w x h empty animation and the two scales. The tests read its place in
        // pixels through GetX and GetY.
        auto* object = new CGameObject(name, Brackwen::CreateEmptyAnimation(w, h), x, y, 0, 0, scaleX, scaleY);
        // An update with no time adds the new object to the manager without advancing anything
        // already there.
        manager.Update(0.0f);
        // This publishes the object under its name, so a script such as "box:SetAsBox()" reaches
        // it as a global.
        SetEntity(name, object);
        return object;
    }

    // As the test below expects, the new body is static, disabled and has no fixture. A caller
    // still gives it a shape and calls SetActive(true) before it moves.
    CGameObject* NewBody(const std::string& name, float x, float y, int w = 20, int h = 20)
    {
        CGameObject* object = NewObject(name, x, y, w, h);
        object->RegisterPhysicsObject();
        return object;
    }

    // The level's frame: the world steps while physics objects exist, then the objects update.
    void Tick(int frames = 1, float dt = 0.02f)
    {
        // At the default 0.02 s a frame is 2.4 steps of 1/120 s. StepWorld takes 2, 2, 3, 2, 3...
        // steps and carries the rest, so 10 frames make 24 steps. Tick steps *world, so it is only
        // used while the fixture holds the world; tests that drop it call Frame instead.
        for (int i = 0; i < frames; ++i) {
            // This is the same check the level makes: with no physics object the world is not
            // stepped at all.
            if (Physics::GetPhysicsObjectCount() != 0)
                Physics::StepWorld(*world, dt);
            Frame(dt);
        }
    }

    // This reads through GetPhysicsObject without a check, so use it only on objects that are
    // still registered.
    static b2Body* Body(CGameObject* object) { return object->GetPhysicsObject()->GetBody(); }

    // Counts every warning logged so far. Tests take the count before a call and compare it after,
    // so earlier warnings do not matter.
    std::size_t Warnings() const { return log.Messages("Warning").size(); }

    // The fixture's own share of the level world. Bodies' owners hold further shares, which the
    // lifetime test relies on once it resets this one.
    std::shared_ptr<b2World> world;
};

TEST_F(PhysicsObjects, ARegisteredBoxWaitsUntilActivatedThenFallsWithGravityAndItsEntityFollows)
{
    // A new body only holds still until a shape is given. SetAsBox makes it dynamic but leaves it
    // disabled.
    CGameObject* box = NewBody("box", 100, 50);
    Run("box:SetAsBox()");
    b2Body* body = Body(box);
    EXPECT_EQ(body->GetType(), b2_dynamicBody);
    EXPECT_FALSE(body->IsEnabled());

    // The world is stepped here because a physics object exists, yet a disabled body does not
    // move.
    Tick(10);
    EXPECT_EQ(box->GetY(), 50.0f);
    EXPECT_EQ(body->GetPosition().y, 50.0f);

    Run("box:GetPhysicsObject():SetActive(true)\nactive = box:GetPhysicsObject():IsActive()");
    EXPECT_TRUE(Bool("active"));
    Tick(10);
    // 0.2 s in steps of the world's own length under 300 units/s²: v = 300 * 0.2, and the
    // step-wise sum of v * step.
    const float step = Physics::kWorldStep;
    // 0.2 s at 120 steps a second gives 24 steps.
    const int steps = static_cast<int>(std::lround(0.2f / step));
    EXPECT_NEAR(body->GetLinearVelocity().y, 60.0f, 1e-3f);
    // Each step first adds g * step to the velocity and then moves by it, so after n steps y grows
    // by g * step² * n(n+1)/2. Here that is 300 / 14400 * 300 = 6.25, so y ends near 56.25 and v
    // is 300 * 24 / 120 = 60.
    EXPECT_NEAR(body->GetPosition().y, 50.0f + 300.0f * step * step * steps * (steps + 1) / 2.0f, 1e-3f);
    // At scale 1 the object's pixels equal the body's units.
    EXPECT_FLOAT_EQ(box->GetY(), body->GetPosition().y);
    EXPECT_EQ(box->GetX(), 100.0f);
}

// A box thrown up and to the right in a room of a floor and two walls, as a knocked body is: it
// flies, strikes a wall, bounces on the floor and slides, so that any difference in its steps shows.
b2Body* ThrowBoxInARoom(b2World& room)
{
    // Gravity is set here, replacing the level default of 300, so the throw stays inside the small
    // room.
    room.SetGravity(b2Vec2(0.0f, 18.0f));
    b2BodyDef still;
    b2Body* walls = room.CreateBody(&still);
    // y grows down the screen. The floor is y = 12 and the walls are x = 0 and x = 20.
    const b2Vec2 corners[] = {{0.0f, 0.0f}, {0.0f, 12.0f}, {20.0f, 12.0f}, {20.0f, 0.0f}};
    // Three edges are made from four corners, so the room has no ceiling.
    for (int i = 0; i < 3; ++i) {
        b2EdgeShape edge;
        edge.SetTwoSided(corners[i], corners[i + 1]);
        // A density of 0 is enough for a static body.
        walls->CreateFixture(&edge, 0.0f);
    }
    b2BodyDef thrown;
    thrown.type = b2_dynamicBody;
    // The box starts just above the floor. Its velocity of (30, -12) sends it up, since negative y
    // is up, and toward the right wall.
    thrown.position.Set(5.0f, 11.0f);
    thrown.linearVelocity.Set(30.0f, -12.0f);
    b2Body* box = room.CreateBody(&thrown);
    b2PolygonShape shape;
    shape.SetAsBox(0.5f, 0.3f);
    b2FixtureDef fixture;
    fixture.shape = &shape;
    fixture.density = 1.0f;
    fixture.friction = 0.4f;
    fixture.restitution = 0.2f;
    box->CreateFixture(&fixture);
    return box;
}

// The world moves in steps of its own length, however long the frames are: at 30, 60 or 144
// frames a second, or with frames of uneven length, the thrown box is where the same number of
// whole steps put it, to the last bit, and the steps keep up with the frames' time.
TEST_F(PhysicsObjects, TheWorldTakesTheSamePathAtAnyFrameRate)
{
    const float step = Physics::kWorldStep;
    const struct {
        const char* name;
        // The whole list is run on every pass, so the total time can pass 2 s by less than one
        // pass.
        std::vector<float> frames;  // repeated until two seconds have passed
    } rates[] = {
        {"30 Hz", {1.0f / 30.0f}},
        {"60 Hz", {1.0f / 60.0f}},
        {"144 Hz", {1.0f / 144.0f}},
        {"uneven", {0.0031f, 0.0467f, 0.0166f, 0.0009f, 0.0213f}},
    };
    for (const auto& rate : rates) {
        SCOPED_TRACE(rate.name);
        // Each rate gets a fresh world, which also becomes the current one.
        std::shared_ptr<b2World> room = Physics::CreateLevelWorld();
        b2Body* box = ThrowBoxInARoom(*room);
        int steps = 0;
        double time = 0.0;
        while (time < 2.0)
            for (float dt : rate.frames) {
                // StepWorld returns how many whole steps it took. For 30 Hz that is 4 each frame;
                // the slack in StepWorld lets the fourth step go ahead when the float frame time
                // falls a hair short.
                steps += Physics::StepWorld(*room, dt);
                time += dt;
            }
        // Time short of a step is carried rather than lost, so the count can differ from time /
        // step by less than one step.
        EXPECT_NEAR(steps, time / step, 1.0);

        // A second world with the same throw is stepped by hand with StepWorld's step and its 6
        // velocity and 20 position iterations. Bit-equal results show StepWorld takes only whole
        // steps of that length.
        std::shared_ptr<b2World> byHand = Physics::CreateLevelWorld();
        b2Body* expected = ThrowBoxInARoom(*byHand);
        for (int i = 0; i < steps; ++i)
            byHand->Step(step, 6, 20);
        // This guards that the box really flew, so the comparison below is not of two boxes at
        // rest.
        EXPECT_GT(expected->GetPosition().x, 12.0f) << "the box flies across the room";
        EXPECT_EQ(box->GetPosition(), expected->GetPosition());
        EXPECT_EQ(box->GetAngle(), expected->GetAngle());
    }

    // A frame held up moves the world a bounded way; a frame of no time, or of no number, not at all.
    std::shared_ptr<b2World> room = Physics::CreateLevelWorld();
    ThrowBoxInARoom(*room);
    // StepWorld caps the waiting time at kMostStepsAFrame * kWorldStep, that is 0.25 s. A 5 s
    // frame therefore makes exactly 30 steps.
    EXPECT_EQ(Physics::StepWorld(*room, 5.0f), Physics::kMostStepsAFrame);
    // StepWorld refuses any dt that is not greater than 0. A NaN fails that test as well, and the
    // waiting time is left as it was.
    for (float dt : {0.0f, -1.0f, std::nanf("")})
        EXPECT_EQ(Physics::StepWorld(*room, dt), 0) << dt;
}

TEST_F(PhysicsObjects, TheBodyStartsStaticAndDisabledAtTheOwnersScreenPlaceAndLocalAngle)
{
    CGameObject* parent = NewObject("parent", 100, 10);
    // The child is made by hand so that it can have its own angle. It is attached to the parent
    // before it registers.
    auto* child = new CGameObject("child", Brackwen::CreateEmptyAnimation(8, 8), 30, 40, 0, 0.5f, 1, 1);
    manager.Update(0.0f);
    child->AttachTo(parent);
    // The screen place is the parent's (100, 10) plus the child's (30, 40), which is (130, 50).
    // Divided by the scale of 2 it gives the body's (65, 25); the angle is not scaled.
    Physics::SetWorldScale(2.0f);

    child->RegisterPhysicsObject();

    b2Body* body = Body(child);
    EXPECT_EQ(body->GetWorld(), world.get());
    EXPECT_EQ(body->GetPosition(), b2Vec2(65.0f, 25.0f));
    EXPECT_EQ(body->GetAngle(), 0.5f);
    EXPECT_EQ(body->GetType(), b2_staticBody);
    EXPECT_FALSE(body->IsEnabled());
    EXPECT_EQ(body->GetFixtureList(), nullptr);
    // The registry maps each physics object to its body.
    EXPECT_EQ(CPhysicsObject::GetRegistry().at(child->GetPhysicsObject()), body);
}

// Lengths and positions are pixels divided by the scale; velocities are physics units.
TEST_F(PhysicsObjects, TheWorldScaleConvertsPixelsButNotVelocities)
{
    // At scale 2, a crate 100 x 50 pixels gets a box with half extents of 50 / 2 = 25 and 25 / 2 =
    // 12.5 units.
    Physics::SetWorldScale(2.0f);
    CGameObject* crate = NewBody("crate", 0, 0, 100, 50);
    Run("crate:SetAsBox()\n"
        "po = crate:GetPhysicsObject()\n"
        "po:SetActive(true)\n"
        "scale = GetWorldScale()");
    EXPECT_EQ(Number("scale"), 2.0);

    const auto* box = static_cast<const b2PolygonShape*>(Body(crate)->GetFixtureList()->GetShape());
    EXPECT_EQ(box->m_vertices[2], b2Vec2(25.0f, 12.5f));

    // A body placed at (10, 10) units shows up as (20, 20) pixels after one frame.
    Body(crate)->SetTransform(b2Vec2(10.0f, 10.0f), 0.0f);
    Frame();
    EXPECT_EQ(crate->GetX(), 20.0f);
    EXPECT_EQ(crate->GetY(), 20.0f);

    // SetXY takes pixels, so 100 becomes 50 units.
    Run("po:SetXY(100, 0)");
    EXPECT_EQ(Body(crate)->GetPosition(), b2Vec2(50.0f, 0.0f));

    // One second at 100 units/s covers 100 units at either scale: 100 ticks of 0.01 s make 120
    // steps. The scale only changes pixels, not velocities.
    for (float scale : {1.0f, 2.0f}) {
        SCOPED_TRACE(scale);
        Physics::SetWorldScale(scale);
        Run("SetGravity(0, 0)\npo:SetXY(0, 0)\npo:SetVelocity(100, 0)");
        Tick(100, 0.01f);
        EXPECT_NEAR(Body(crate)->GetPosition().x, 100.0f, 1e-3f);
    }
}

TEST_F(PhysicsObjects, TheContactObjectIsTheOtherRegisteredOwnerOfATouchingContactElseItself)
{
    // With no gravity the ball stays where it was placed until it is told to fall.
    Run("SetGravity(0, 0)");
    NewBody("floor", 100, 200, 200, 20);
    CGameObject* ball = NewBody("ball", 100, 180, 20, 20);
    Run("floor:SetAsGround()\nfloor:GetPhysicsObject():SetActive(true)\n"
        "ball:SetAsBox()\npo = ball:GetPhysicsObject()\n"
        "function contact() return po:GetContactObject():GetName() end\n"
        "name = contact()");
    // An inactive ball has no contact, so it names itself.
    EXPECT_EQ(String("name"), "ball");  // no contact at all

    // Near enough for the broad phase to pair them, not touching.
    Run("po:SetActive(true)\npo:SetXY(100, 179.9)");
    // Two ticks are enough for the broad phase to pair the ball with the floor. The contact exists
    // but is not yet touching, so the answer is still the ball.
    Tick(2);
    ASSERT_NE(Body(ball)->GetContactList(), nullptr);
    Run("touching = po:IsTouching()\nname = contact()");
    EXPECT_FALSE(Bool("touching"));
    EXPECT_EQ(String("name"), "ball");

    // With gravity back, the 0.1 gap closes and the ball rests on the floor.
    Run("SetGravity(0, 300)");
    Tick(20);
    Run("touching = po:IsTouching()\nname = contact()");
    EXPECT_TRUE(Bool("touching"));
    EXPECT_EQ(String("name"), "floor");

    // An edge belongs to no physics object.
    Run("floor:UnRegisterPhysicsObject()\nname = contact()");
    EXPECT_EQ(String("name"), "ball");
    // The ball is moved clear of the floor and above the new edge, then woken so that it falls
    // onto the edge.
    Run("po:SetXY(400, 100)\npo:SetAwake(true)\nCreateEdge(300, 120, 500, 120)");
    Tick(20);
    Run("touching = po:IsTouching()\nname = contact()");
    EXPECT_TRUE(Bool("touching"));
    EXPECT_EQ(String("name"), "ball");
}

TEST_F(PhysicsObjects, EveryShapeAddsAFixtureWithTheDefaultMaterialAndTheNewestIsTheObjectsOwn)
{
    CGameObject* crate = NewBody("crate", 0, 0, 40, 10);
    // Each SetAsBox adds a fixture rather than replacing one. SetFriction only reaches the newest
    // fixture.
    Run("crate:SetAsBox()\ncrate:SetAsBox()\ncrate:GetPhysicsObject():SetFriction(0.9)");

    // Box2D puts each new fixture at the head of the body's list, so the head is the newest.
    b2Fixture* newer = Body(crate)->GetFixtureList();
    ASSERT_NE(newer, nullptr);
    b2Fixture* older = newer->GetNext();
    ASSERT_NE(older, nullptr);
    EXPECT_EQ(older->GetNext(), nullptr);
    EXPECT_EQ(crate->GetPhysicsObject()->GetFixture(), newer);
    EXPECT_FLOAT_EQ(newer->GetFriction(), 0.9f);
    // These are the default material and filter that a shape gets when no setter has been called.
    EXPECT_FLOAT_EQ(older->GetFriction(), 0.2f);
    EXPECT_EQ(older->GetRestitution(), 0.0f);
    EXPECT_EQ(older->GetDensity(), 1.0f);
    EXPECT_FALSE(older->IsSensor());
    EXPECT_EQ(older->GetFilterData().categoryBits, 1);
    EXPECT_EQ(older->GetFilterData().maskBits, 0xFFFF);
    EXPECT_EQ(older->GetFilterData().groupIndex, 0);

    struct SShape
    {
        const char* call;
        b2BodyType type;
        b2Shape::Type shape;
        float size;  // half width of the box, radius of the circle
    };
    // A 40-pixel wide object has a half width of 20; times scaleX 1.5 that is 30, which is also
    // used as the circle's radius. The box's half height is 10 * 2 * 0.5 = 10.
    const SShape shapes[] = {
        {"SetAsBox", b2_dynamicBody, b2Shape::e_polygon, 20.0f * 1.5f},
        {"SetAsCircle", b2_dynamicBody, b2Shape::e_circle, 20.0f * 1.5f},
        {"SetAsGround", b2_staticBody, b2Shape::e_polygon, 20.0f * 1.5f},
    };
    for (const SShape& shape : shapes) {
        SCOPED_TRACE(shape.call);
        CGameObject* object = NewObject("shaped", 0, 0, 40, 10, 1.5f, 2.0f);
        object->RegisterPhysicsObject();
        Run(std::string("shaped:") + shape.call + "()");
        b2Fixture* fixture = Body(object)->GetFixtureList();
        ASSERT_NE(fixture, nullptr);
        EXPECT_EQ(Body(object)->GetType(), shape.type);
        EXPECT_EQ(fixture->GetType(), shape.shape);
        if (shape.shape == b2Shape::e_circle) {
            EXPECT_FLOAT_EQ(fixture->GetShape()->m_radius, shape.size);
        } else {
            const auto* box = static_cast<const b2PolygonShape*>(fixture->GetShape());
            EXPECT_EQ(box->m_vertices[2], b2Vec2(shape.size, 10.0f * 2.0f * 0.5f));
        }
        // The object is freed before the next pass, so the name "shaped" can be used again.
        object->Destroy();
        manager.Update(0.0f);
    }
}

TEST_F(PhysicsObjects, TheHotSpotLaysTheBoxSoThatTheBodysOriginIsThatPixel)
{
    Physics::SetWorldScale(2.0f);
    // scaleY 2 doubles the hot spot's y and the box's height before both are divided by the world
    // scale.
    CGameObject* crate = NewObject("crate", 0, 0, 100, 50, 1.0f, 2.0f);
    crate->RegisterPhysicsObject();
    Run("crate:SetAsBox()\ncrate:GetPhysicsObject():SetHotSpot(10, 5)");

    const auto* box = static_cast<const b2PolygonShape*>(Body(crate)->GetFixtureList()->GetShape());
    // X = 10 / 2, Y = 2 * 5 / 2, W = 100 / 2, H = 2 * 50 / 2.
    EXPECT_EQ(box->m_vertices[0], b2Vec2(-5.0f, -5.0f));
    EXPECT_EQ(box->m_vertices[1], b2Vec2(45.0f, -5.0f));
    EXPECT_EQ(box->m_vertices[2], b2Vec2(45.0f, 45.0f));
    EXPECT_EQ(box->m_vertices[3], b2Vec2(-5.0f, 45.0f));
    // The centroid sits midway between the corners at -5 and 45, so the mass centre no longer lies
    // on the body's origin.
    EXPECT_EQ(box->m_centroid, b2Vec2(20.0f, 20.0f));
    EXPECT_EQ(box->m_normals[1], b2Vec2(1.0f, 0.0f));

    // A circle has no corners to move.
    Run("crate:SetAsCircle()\ncrate:GetPhysicsObject():SetHotSpot(10, 5)");
    // A circle keeps its radius of 100 / 2 / 2 = 25. The radius comes from the half width, not the
    // height.
    EXPECT_EQ(Body(crate)->GetFixtureList()->GetShape()->m_radius, 25.0f);
}

TEST_F(PhysicsObjects, AnIgnoredOrSleepingBodyFollowsItsObjectsLocalPlace)
{
    CGameObject* crate = NewBody("crate", 10, 20);
    // An ignored body gets no physics of its own; the object places it instead.
    Run("crate:SetAsBox()\npo = crate:GetPhysicsObject()\npo:SetActive(true)\npo:SetIgnore(true)");
    crate->SetXY(70, 80);
    crate->SetAngle(0.25f);
    Tick(3);
    // After three ticks under gravity the object is still at y = 80, so the object's place wins
    // over the step.
    EXPECT_EQ(Body(crate)->GetPosition(), b2Vec2(70.0f, 80.0f));
    EXPECT_EQ(crate->GetY(), 80.0f);

    // An asleep body is also placed by its object. This includes the angle of 0.25 set earlier.
    Run("po:SetIgnore(false)\npo:SetAwake(false)");
    crate->SetXY(5, 6);
    Tick(3);
    EXPECT_EQ(Body(crate)->GetPosition(), b2Vec2(5.0f, 6.0f));
    EXPECT_EQ(Body(crate)->GetAngle(), 0.25f);

    Run("po:SetAwake(true)");
    // Once woken, the body falls and carries its object down.
    Tick(3);
    EXPECT_GT(crate->GetY(), 6.0f);
}

// Box2D never keeps a static body awake; the body still counts as awake until the script puts
// it to sleep, so moving a static, active body moves its object.
TEST_F(PhysicsObjects, AStaticActiveBodyMovedByTheScriptCarriesItsObject)
{
    CGameObject* shelf = NewBody("shelf", 10, 20);
    // SetAsGround makes the body static.
    Run("shelf:SetAsGround()\npo = shelf:GetPhysicsObject()\npo:SetActive(true)\npo:SetXY(100, 50)");
    Tick(2);
    EXPECT_EQ(Body(shelf)->GetType(), b2_staticBody);
    EXPECT_EQ(shelf->GetScrX(), 100.0f);
    EXPECT_EQ(shelf->GetScrY(), 50.0f);

    // Once asleep, the body follows the object again, so moving the object moves the body.
    Run("po:SetAwake(false)");
    shelf->SetXY(5, 6);
    Tick(2);
    EXPECT_EQ(Body(shelf)->GetPosition(), b2Vec2(5.0f, 6.0f));

    // These are three ways back to counting as awake. The last switches the type to 2 and back to
    // 0, which in Box2D's body types means dynamic, then static again.
    for (const char* wake : {"po:SetAwake(true)", "po:SetAwake(false) po:SetSleepingAllowed(false)",
                             "po:SetAwake(false) po:SetType(2) po:SetType(0)"}) {
        SCOPED_TRACE(wake);
        Run(std::string(wake) + "\npo:SetTransform(30, 40, 0.5)");
        Tick(2);
        EXPECT_EQ(shelf->GetScrX(), 30.0f);
        EXPECT_EQ(shelf->GetAngle(), 0.5f);
        // Between cases the body goes back to the origin, so the next case's move can be seen.
        Run("po:SetTransform(0, 0, 0)");
        Tick(1);
    }
}

TEST_F(PhysicsObjects, ADraggedBodyFollowsTheMouseUntilDropped)
{
    // At scale 2 the mouse's pixels are halved, and the drag force is divided by 2.
    Physics::SetWorldScale(2.0f);
    Run("SetGravity(0, 0)");
    // A joint hanging on a disabled body takes no part in the simulation.
    NewBody("floor", 0, 600, 400, 20)->GetPhysicsObject()->SetActive(true);
    CGameObject* crate = NewBody("crate", 100, 100);
    Run("crate:SetAsBox()\npo = crate:GetPhysicsObject()\npo:SetActive(true)\npo:DragBody()");
    b2MouseJoint* drag = crate->GetPhysicsObject()->GetDragJoint();
    ASSERT_NE(drag, nullptr);
    EXPECT_EQ(drag->GetBodyB(), Body(crate));
    EXPECT_TRUE(drag->GetCollideConnected());
    // The drag's largest force is 10000 times the body's mass divided by the scale.
    EXPECT_FLOAT_EQ(drag->GetMaxForce(), 10000.0f * Body(crate)->GetMass() / 2.0f);

    MouseAt(300, 160);
    Frame();
    // The mouse at (300, 160) pixels is a target of (150, 80) units.
    EXPECT_EQ(drag->GetTarget(), b2Vec2(150.0f, 80.0f));
    // Box2D caps a body's travel at 2 units a step.
    Tick(100);
    EXPECT_NEAR(crate->GetX(), 300.0f, 2.0f);
    EXPECT_NEAR(crate->GetY(), 160.0f, 2.0f);

    // A second drag replaces the first instead of leaving it pulling.
    Run("po:DragBody()\npo:SetDragForce(-1)\npo:SetDragForce(5)");
    // One joint left means the first drag was destroyed when the second began.
    EXPECT_EQ(world->GetJointCount(), 1);
    EXPECT_EQ(crate->GetPhysicsObject()->GetDragJoint()->GetMaxForce(), 5.0f);

    Run("po:DropBody()");
    EXPECT_EQ(crate->GetPhysicsObject()->GetDragJoint(), nullptr);
    EXPECT_EQ(world->GetJointCount(), 0);
    // The velocity is cleared so that nothing left from the drag moves the crate after it is
    // dropped.
    Run("po:SetVelocity(0, 0)");
    MouseAt(20, 20);
    Tick(20);
    EXPECT_NEAR(crate->GetX(), 300.0f, 1.0f);
    EXPECT_NEAR(crate->GetY(), 160.0f, 1.0f);
}

TEST_F(PhysicsObjects, BindWithCentreHoldsTheBodyWhereItIs)
{
    NewBody("floor", 0, 600, 400, 20)->GetPhysicsObject()->SetActive(true);
    CGameObject* lamp = NewBody("lamp", 100, 100);
    // BindWithCentre adds a joint, but not as the drag joint.
    Run("lamp:SetAsBox()\npo = lamp:GetPhysicsObject()\npo:SetActive(true)\npo:BindWithCentre()");
    EXPECT_EQ(world->GetJointCount(), 1);
    EXPECT_EQ(lamp->GetPhysicsObject()->GetDragJoint(), nullptr);
    Tick(50);
    // Free fall for 1 s under gravity 300 would move the lamp 150 pixels, yet it stays within half
    // a pixel.
    EXPECT_NEAR(lamp->GetY(), 100.0f, 0.5f);
}

TEST_F(PhysicsObjects, JoinsLinkTwoBodiesAndScriptsSteerAndDestroyTheJoints)
{
    CGameObject* door = NewBody("door", 100, 100);
    CGameObject* frame = NewBody("frame", 100, 160);
    Run("door:SetAsBox()\nframe:SetAsBox()\npo = door:GetPhysicsObject()\n"
        "hinge = po:RevoluteJoin(frame)\nhinge:EnableMotor(true)\nhinge:SetMaxMotorTorque(7)\n"
        "rail = po:PrismaticJoin(frame)\nrail:SetLimits(-1, 2)\nrail:EnableLimit(true)\n"
        "rail:EnableMotor(true)\nrail:SetMaxMotorForce(3)\n"
        "rod = po:DistanceJoin(frame)\nweld = po:WeldJoin(frame)");
    // The four joins each add one joint.
    ASSERT_EQ(world->GetJointCount(), 4);

    std::vector<b2Joint*> joints;
    for (b2Joint* joint = world->GetJointList(); joint; joint = joint->GetNext())
        joints.push_back(joint);
    // Newest first.
    auto* weld = static_cast<b2WeldJoint*>(joints[0]);
    auto* rod = static_cast<b2DistanceJoint*>(joints[1]);
    auto* rail = static_cast<b2PrismaticJoint*>(joints[2]);
    auto* hinge = static_cast<b2RevoluteJoint*>(joints[3]);
    EXPECT_EQ(weld->GetType(), e_weldJoint);
    EXPECT_EQ(hinge->GetBodyA(), Body(door));
    EXPECT_EQ(hinge->GetBodyB(), Body(frame));
    // At scale 1 the anchor is the door's place in pixels.
    EXPECT_EQ(hinge->GetAnchorA(), b2Vec2(100.0f, 100.0f));
    EXPECT_FALSE(hinge->GetCollideConnected());
    EXPECT_TRUE(hinge->IsMotorEnabled());
    EXPECT_EQ(hinge->GetMaxMotorTorque(), 7.0f);
    EXPECT_FALSE(hinge->IsLimitEnabled());
    EXPECT_EQ(rail->GetLocalAxisA(), b2Vec2(0.0f, 1.0f));
    EXPECT_EQ(rail->GetLowerLimit(), -1.0f);
    EXPECT_EQ(rail->GetUpperLimit(), 2.0f);
    EXPECT_TRUE(rail->IsLimitEnabled());
    EXPECT_TRUE(rail->IsMotorEnabled());
    EXPECT_EQ(rail->GetMaxMotorForce(), 3.0f);
    // 60 is the distance from the door at y = 100 to the frame at y = 160. Equal minimum and
    // maximum lengths make the rod rigid.
    EXPECT_FLOAT_EQ(rod->GetLength(), 60.0f);
    EXPECT_EQ(rod->GetMinLength(), rod->GetMaxLength());

    const std::size_t before = Warnings();
    // A negative torque, a lower limit above the upper one and a negative force are each refused
    // with one warning, and the old values stay.
    Run("hinge:SetMaxMotorTorque(-1)\nrail:SetLimits(3, 1)\nrail:SetMaxMotorForce(-2)");
    EXPECT_EQ(Warnings(), before + 3);
    EXPECT_EQ(hinge->GetMaxMotorTorque(), 7.0f);
    EXPECT_EQ(rail->GetUpperLimit(), 2.0f);
    EXPECT_EQ(rail->GetMaxMotorForce(), 3.0f);

    Run("DestroyJoint(hinge)\nDestroyJoint(rod)");
    EXPECT_EQ(world->GetJointCount(), 2);
    // With the hinge and the rod gone, the weld, made last, is still at the head of the list.
    EXPECT_EQ(world->GetJointList(), weld);
}

TEST_F(PhysicsObjects, JointsThatWentWithABodyOrTheirWorldAreNeverTouchedAgain)
{
    // The edge's body is the one the drag joint hangs on.
    b2Fixture* edge = Physics::CreateEdge(0, 300, 400, 300);
    ASSERT_NE(edge, nullptr);
    CGameObject* crate = NewBody("crate", 100, 100);
    CGameObject* lid = NewBody("lid", 100, 80);
    Run("crate:SetAsBox()\nlid:SetAsBox()\npo = crate:GetPhysicsObject()\npo:DragBody()\n"
        "joint = po:RevoluteJoin(lid)");
    ASSERT_NE(crate->GetPhysicsObject()->GetDragJoint(), nullptr);

    // Box2D frees the drag joint with the edge's body it hangs on.
    world->DestroyBody(edge->GetBody());
    EXPECT_EQ(crate->GetPhysicsObject()->GetDragJoint(), nullptr);
    const std::size_t before = Warnings();
    // Each call finds no drag running and warns once.
    Run("po:DropBody()\npo:SetDragForce(1)");
    // Stepping after the joint has gone touches nothing that was freed.
    Tick();
    EXPECT_EQ(Warnings(), before + 2);

    // The level and both objects go: the world with them, and the script's joint reads as gone.
    crate->Destroy();
    lid->Destroy();
    manager.Update(0.0f);
    // With the objects gone this was the last share, so the world, its watcher and every joint
    // token go with it. The current world is only held weakly, so it reads null.
    world.reset();
    EXPECT_EQ(Physics::GetCurrentWorld(), nullptr);
    // Both calls find the joint's token gone and warn rather than reaching freed memory.
    Run("DestroyJoint(joint)\njoint:EnableMotor(true)");
    const std::vector<std::string> warnings = log.Messages("Warning");
    ASSERT_THAT(warnings, SizeIs(before + 4));
    EXPECT_THAT(warnings[before + 2], HasSubstr("DestroyJoint: the joint no longer exists"));
    EXPECT_THAT(warnings[before + 3], HasSubstr("EnableMotor: the joint no longer exists"));
}

TEST_F(PhysicsObjects, TheRegistryAndCountFollowPhysicsObjectsWhileTheirBodiesStay)
{
    // The count is kept for the whole process, so it is compared with its value at the start.
    const int start = Physics::GetPhysicsObjectCount();
    CGameObject* a = NewBody("a", 0, 0);
    CGameObject* b = NewBody("b", 50, 0);
    EXPECT_EQ(Physics::GetPhysicsObjectCount(), start + 2);
    EXPECT_EQ(CPhysicsObject::GetRegistry().count(a->GetPhysicsObject()), 1u);

    Run("a:UnRegisterPhysicsObject()\nnone = a:GetPhysicsObject() == nil");
    EXPECT_TRUE(Bool("none"));
    b->Destroy();
    manager.Update(0.0f);
    EXPECT_EQ(Physics::GetPhysicsObjectCount(), start);
    // Bodies stay in the world after their physics objects go, so both are still counted.
    EXPECT_EQ(world->GetBodyCount(), 2);

    // With no physics object left the level stops stepping; a new link makes a new body.
    a->RegisterPhysicsObject();
    // Registering again makes a new body instead of finding the old one.
    EXPECT_EQ(world->GetBodyCount(), 3);
}

TEST_F(PhysicsObjects, TheWorldLivesOnAfterItsLevelUntilTheLastBodysOwnerIsGone)
{
    CGameObject* crate = NewBody("crate", 0, 0);
    // The script keeps the world as a handle to hand back later.
    Run("crate:SetAsBox()\nlevelWorld = CGameObject.GetPhysicsWorld()");
    b2World* levelWorld = world.get();
    std::weak_ptr<b2World> watch = world;
    // Only the crate's share keeps the world alive now.
    world.reset();

    EXPECT_FALSE(watch.expired());
    crate->SetXY(3, 4);
    // Frame is used, not Tick, because Tick would step the world through the share just dropped.
    Frame();
    EXPECT_EQ(Body(crate)->GetPosition(), b2Vec2(3.0f, 4.0f));

    // A script may hand the world back while it exists, and not after.
    Run("CGameObject.SetPhysicsWorld(nil)\nCGameObject.SetPhysicsWorld(levelWorld)\n"
        "same = CGameObject.GetPhysicsWorld() == levelWorld");
    EXPECT_TRUE(Bool("same"));
    EXPECT_EQ(CGameObject::GetPhysicsWorld(), levelWorld);

    // The crate held the last share, so the world is freed, and the current world, held weakly,
    // reads null.
    crate->Destroy();
    manager.Update(0.0f);
    EXPECT_TRUE(watch.expired());
    EXPECT_EQ(CGameObject::GetPhysicsWorld(), nullptr);
    const std::size_t before = Warnings();
    // A freed world is no longer among the living worlds. Neither value is taken, and each call
    // warns.
    Run("CGameObject.SetPhysicsWorld(levelWorld)\nCGameObject.SetPhysicsWorld('elsewhere')");
    EXPECT_EQ(Warnings(), before + 2);
    EXPECT_EQ(CGameObject::GetPhysicsWorld(), nullptr);
}

TEST_F(PhysicsObjects, BodiesAndEdgesReachScriptsAsHandles)
{
    CGameObject* crate = NewBody("crate", 0, 0);
    Run("body = crate:GetPhysicsObject():GetBody()\nedge = CreateEdge(0, 10, 30, 10)\n"
        "v = b2Vec2(1, 2)\nv:Set(3, v.y + 1)\nvx = v.x\nvy = v.y");
    lua_State* L = GetScriptHost()->GetState();
    lua_getglobal(L, "body");
    // A body reaches scripts as a pointer to the Box2D body itself.
    EXPECT_EQ(lua_touserdata(L, -1), Body(crate));
    lua_getglobal(L, "edge");
    auto* edge = static_cast<b2Fixture*>(lua_touserdata(L, -1));
    lua_pop(L, 2);
    ASSERT_NE(edge, nullptr);
    EXPECT_EQ(edge->GetType(), b2Shape::e_edge);
    // At scale 1 the edge's end is its pixel place.
    EXPECT_EQ(static_cast<const b2EdgeShape*>(edge->GetShape())->m_vertex2, b2Vec2(30.0f, 10.0f));
    EXPECT_EQ(edge->GetBody()->GetType(), b2_staticBody);
    EXPECT_TRUE(edge->GetBody()->IsEnabled());
    // These match the body and material that CreateEdge gives.
    EXPECT_EQ(edge->GetDensity(), 0.0f);
    EXPECT_FLOAT_EQ(edge->GetFriction(), 0.2f);
    // v:Set(3, v.y + 1) turns (1, 2) into (3, 3).
    EXPECT_EQ(Number("vx"), 3.0);
    EXPECT_EQ(Number("vy"), 3.0);
}

TEST_F(PhysicsObjects, CallsWhoseRequirementIsMissingWarnAndChangeNothing)
{
    // lone and mate stand on the same place, which is what makes PrismaticJoin refuse them;
    // neither has a shape.
    NewBody("lone", 50, 50);
    CGameObject* mate = NewBody("mate", 50, 50);
    NewObject("plain", 0, 0);
    Run("po = mate:GetPhysicsObject()");

    struct SCase
    {
        const char* script;
        const char* warning;
    };
    const SCase cases[] = {
        {"lone:GetPhysicsObject():DragBody()", "DragBody: no body was created before"},
        {"lone:GetPhysicsObject():BindWithCentre()", "BindWithCentre: no body was created before"},
        {"po:SetSensor(true)", "SetSensor: the body has no fixture"},
        {"result = po:IsSensor()", "IsSensor: the body has no fixture"},
        {"po:SetHotSpot(1, 1)", "SetHotSpot: the body has no fixture"},
        {"po:SetFriction(1)", "SetFriction: the body has no fixture"},
        {"po:SetDensity(3)", "SetDensity: the body has no fixture"},
        {"po:SetFilterGroup(2)", "SetFilterGroup: the body has no fixture"},
        {"po:SetFilterParam(2, 2)", "SetFilterParam: the body has no fixture"},
        {"po:DropBody()", "DropBody: no drag is running"},
        {"po:SetDragForce(5)", "SetDragForce: no drag is running"},
        {"result = po:RevoluteJoin(plain)", "RevoluteJoin: the other object takes no part in physics"},
        {"result = po:WeldJoin(nil)", "WeldJoin: the other object takes no part in physics"},
        {"result = po:DistanceJoin(plain)", "DistanceJoin: the other object takes no part in physics"},
        {"result = po:RevoluteJoin(mate)", "RevoluteJoin: a body cannot be joined to itself"},
        {"result = po:PrismaticJoin(lone)", "PrismaticJoin: the two objects stand at the same place"},
        {"po:SetType(3)", "SetType: the type 3 is none of"},
        {"po:SetType(-1)", "SetType: the type -1 is none of"},
        {"po:SetXY(0/0, 1)", "SetXY: a value ("},
        {"po:SetVelocity(1/0, 0)", "SetVelocity: a value (inf) is not a finite number"},
        {"SetWorldScale(0)", "SetWorldScale: the scale must lie within"},
        {"SetWorldScale(-2)", "SetWorldScale: the scale must lie within"},
        {"CreateEdge(5, 5, 5, 5)", "CreateEdge: an edge needs two distinct"},
    };
    for (const SCase& test : cases) {
        SCOPED_TRACE(test.script);
        // result is cleared first, so a call that sets nothing shows as nil.
        Run("result = nil");
        const std::size_t before = Warnings();
        Run(test.script);
        const std::vector<std::string> warnings = log.Messages("Warning");
        // Every case must log exactly one warning, and any result must be nil or false.
        ASSERT_THAT(warnings, SizeIs(before + 1));
        EXPECT_THAT(warnings.back(), HasSubstr(test.warning));
        EXPECT_TRUE(IsNil("result") || !Bool("result"));
    }

    // After all the refused calls, nothing has changed: no joint, the two bodies of lone and mate,
    // scale 1, and mate static and still.
    EXPECT_EQ(world->GetJointCount(), 0);
    EXPECT_EQ(world->GetBodyCount(), 2);
    EXPECT_EQ(Physics::GetWorldScale(), 1.0f);
    EXPECT_EQ(Body(mate)->GetType(), b2_staticBody);
    EXPECT_EQ(Body(mate)->GetPosition(), b2Vec2(50.0f, 50.0f));
    EXPECT_EQ(Body(mate)->GetLinearVelocity(), b2Vec2(0.0f, 0.0f));
}

TEST_F(PhysicsObjects, FilterValuesAndTypesFromScriptsAreTakenInTheirRange)
{
    CGameObject* crate = NewBody("crate", 0, 0);
    // 0x8000 and 0xFFFF fit in 16 unsigned bits and -32768 fits in 16 signed bits. Type 1 is
    // Box2D's kinematic body.
    Run("crate:SetAsBox()\npo = crate:GetPhysicsObject()\n"
        "po:SetFilterParam(0x8000, 0xFFFF)\npo:SetFilterGroup(-32768)\npo:SetType(1)\n"
        "po:SetSensor(true)\nsensor = po:IsSensor()\npo:SetDensity(2)");
    b2Fixture* fixture = Body(crate)->GetFixtureList();
    EXPECT_EQ(fixture->GetFilterData().categoryBits, 0x8000);
    EXPECT_EQ(fixture->GetFilterData().maskBits, 0xFFFF);
    EXPECT_EQ(fixture->GetFilterData().groupIndex, -32768);
    EXPECT_EQ(Body(crate)->GetType(), b2_kinematicBody);
    EXPECT_TRUE(Bool("sensor"));

    const std::size_t before = Warnings();
    // 0x10000 and 32768 each exceed 16 bits; -1 is a negative mask, density and friction. All five
    // are refused.
    Run("po:SetFilterParam(0x10000, 1)\npo:SetFilterParam(1, -1)\npo:SetFilterGroup(32768)\npo:SetDensity(-1)\n"
        "po:SetFriction(-0.5)");
    EXPECT_EQ(Warnings(), before + 5);
    EXPECT_FLOAT_EQ(fixture->GetFriction(), 0.2f);
    EXPECT_EQ(fixture->GetFilterData().categoryBits, 0x8000);
    EXPECT_EQ(fixture->GetFilterData().groupIndex, -32768);
    EXPECT_EQ(fixture->GetDensity(), 2.0f);
}

// Every physics call that takes numbers, with each hostile number in each place. Box2D asserts
// on values its single-precision arithmetic cannot hold, which would end the test; here each
// call is refused with a warning or taken, and the world steps on with finite bodies.
TEST_F(PhysicsObjects, NoNumberFromAScriptReachesABox2DAssertion)
{
    NewBody("anchor", 10, 10);
    NewBody("crate", 100, 100, 40, 20);
    NewBody("ball", 200, 100, 20, 20);
    NewObject("loose", 300, 100);
    // settle puts back everything a case may change: scale, gravity, the crate's size, place and
    // motion, its density and the loose object. Every case then starts from the same state.
    const std::string settle =
        "SetWorldScale(1) SetGravity(0, 300) crate:SetScale(1) crate:SetXY(100, 100) crate:SetAngle(0)\n"
        "po:SetIgnore(false) po:SetTransform(100, 100, 0) po:SetVelocity(0, 0) po:SetAngularVelocity(0)\n"
        "po:SetDensity(1) loose:UnRegisterPhysicsObject() loose:SetXY(300, 100) loose:SetScale(1)";
    Run("anchor:SetAsGround() crate:SetAsBox() ball:SetAsCircle()\n"
        "po = crate:GetPhysicsObject() po:SetActive(true) ball:GetPhysicsObject():SetActive(true)\n" + settle);

    // Each value is tried: NaN, both infinities, very large and very small magnitudes, zero and a
    // negative.
    const char* const values[] = {"0/0", "1/0", "-1/0", "1e30", "-1e30", "1e-38", "0", "-1"};
    const char* const calls[] = {
        "po:SetHotSpot(%s, 5) po:ResetMassData()",
        "po:SetHotSpot(5, %s) po:ResetMassData()",
        "po:SetFriction(%s)",
        "po:SetRestitution(%s)",
        "po:SetDensity(%s) po:ApplyLinearImpulse(1e9, 1e9, 1e6, 1e6)",
        "po:ApplyLinearImpulse(%s, 0, 100, 100)",
        "po:ApplyLinearImpulse(0, 1, %s, 100)",
        "po:ApplyForce(0, %s, 100, 100)",
        "po:ApplyForce(1, 0, 100, %s)",
        "po:SetVelocity(%s, 0)",
        "po:SetAngularVelocity(%s)",
        "po:SetX(%s)",
        "po:SetY(%s)",
        "po:SetXY(100, %s)",
        "po:SetAngle(%s)",
        "po:SetTransform(%s, 100, 0)",
        "po:SetTransform(100, 100, %s)",
        "po:DragBody() po:SetDragForce(%s) po:DropBody()",
        "po:SetFilterGroup(%s)",
        "po:SetFilterParam(1, %s)",
        "po:SetType(%s)",
        "SetGravity(0, %s)",
        "CreateEdge(%s, 0, 100, 0)",
        "SetWorldScale(%s) loose:RegisterPhysicsObject() loose:SetAsBox() po:DragBody() po:DropBody()",
        "crate:SetScale(%s) crate:SetAsBox() crate:SetAsCircle() po:SetHotSpot(1, 1) po:ResetMassData()",
        "loose:SetXY(%s, 0) loose:RegisterPhysicsObject()",
        "loose:SetScale(%s) loose:RegisterPhysicsObject() loose:SetAsBox() loose:SetAsCircle()",
        "po:SetIgnore(true) crate:SetX(%s)",
        "po:SetIgnore(true) crate:SetAngle(%s)",
        "joint = po:RevoluteJoin(ball) joint:SetMaxMotorTorque(%s) joint:EnableMotor(true) DestroyJoint(joint)",
        "joint = po:PrismaticJoin(ball) joint:SetLimits(%s, 1) joint:SetMaxMotorForce(%s) DestroyJoint(joint)",
    };
    // Every call is tried with every value, one script each.
    for (const char* call : calls) {
        for (const char* value : values) {
            std::string script = call;
            // Every %s is replaced, so the prismatic case gets the value in both places.
            for (auto at = script.find("%s"); at != std::string::npos; at = script.find("%s"))
                script.replace(at, 2, value);
            SCOPED_TRACE(script);
            Run(script);
            // Two ticks step the world with whatever the call took. An assertion inside Box2D
            // would end the test here.
            Tick(2);
            // Every body is checked, including edges and the bodies left by the loose object's
            // earlier registrations, since these stay in the world.
            for (const b2Body* body = world->GetBodyList(); body; body = body->GetNext()) {
                ASSERT_TRUE(body->GetPosition().IsValid() && std::isfinite(body->GetAngle()));
                ASSERT_TRUE(body->GetLinearVelocity().IsValid() && std::isfinite(body->GetAngularVelocity()));
            }
            // The state is set back before the next value, so one case's leftovers cannot cause
            // the next case's failure.
            Run(settle);
        }
    }
}

} // namespace
