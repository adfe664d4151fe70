// Shared pieces of the engine-core tests: an engine reference held for one
// test, scratch folders and log reading.
#pragma once

#include "engine/ORB_Impl.h"

#include <string>
#include <vector>

// One reference to the engine for the length of a test; every test leaves the
// engine destroyed, so the next one starts from the defaults.
class EngineRef
{
public:
    EngineRef() : m_orb(orbCreate()) {}
    ~EngineRef() { m_orb->Release(); }
    EngineRef(const EngineRef&) = delete;
    EngineRef& operator=(const EngineRef&) = delete;

    ORB* operator->() const { return m_orb; }
    ORB& operator*() const { return *m_orb; }
    ORB_Impl& Impl() const { return *static_cast<ORB_Impl*>(m_orb); }

private:
    ORB* m_orb;
};

// A folder of its own inside the test's scratch folder, emptied first.
std::string Scratch(const std::string& name);

std::string ReadText(const std::string& path);
void WriteText(const std::string& path, const std::string& text);

// The engine log set to a fresh file in a scratch folder.
class LogCapture
{
public:
    LogCapture(ORB& orb, const std::string& folderName);
    const std::string& Path() const { return m_path; }
    std::vector<std::string> Lines() const;
    // True when a line contains the text.
    bool Contains(const std::string& text) const;

private:
    std::string m_path;
};
