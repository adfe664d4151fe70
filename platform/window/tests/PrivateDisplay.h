// An X server of a test's own (Xvfb), where no window manager runs.
#pragma once

#include <string>
#include <vector>
#include <sys/types.h>

// Xvfb on a display number it picks itself, ended with the object.
class PrivateDisplay
{
public:
    static constexpr int kWidth = 800;
    static constexpr int kHeight = 600;

    // Returns once the server accepts clients; Name() is empty when it could not be started.
    // `arguments`: more of the server's options ("-extension", "GLX" makes one without GLX).
    explicit PrivateDisplay(const std::vector<std::string>& arguments = {});
    ~PrivateDisplay();
    PrivateDisplay(const PrivateDisplay&) = delete;
    PrivateDisplay& operator=(const PrivateDisplay&) = delete;

    // ":N"
    const std::string& Name() const { return name_; }

private:
    pid_t pid_ = 0;
    std::string name_;
};
