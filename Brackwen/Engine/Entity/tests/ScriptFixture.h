// Test support: runs scripts on the real script host with an entity manager current, and reads
// back what they left in globals.
#pragma once

#include "Brackwen/Core/ScriptHost.h"
#include "Brackwen/Engine/Entity/RenderClipper.h"
#include "ZemtaFramework/EntityManager/EntityManager.h"

#include <gtest/gtest.h>

#include <string>

class ScriptFixture : public ::testing::Test
{
protected:
    ScriptFixture();
    ~ScriptFixture() override;

    // Runs the text inside pcall, so that a script error fails the test with its message.
    void Run(const std::string& script);
    // Runs the text inside pcall and returns the error message ("" when it ran).
    std::string RunExpectingError(const std::string& script);

    double Number(const std::string& global);
    bool Bool(const std::string& global);
    std::string String(const std::string& global);
    bool IsNil(const std::string& global);
    // Set a global to an object that Lua only borrows.
    void SetEntity(const std::string& global, ZemtaFramework::CEntity* entity);
    void SetClipper(const std::string& global, Brackwen::CRenderClipper* clipper);
    // The entity a global holds; null for nil.
    ZemtaFramework::CEntity* Entity(const std::string& global);

    CEntityManager manager;
};
