// The engine log app.log and the error text.
#include "engine/ORB_Impl.h"

#include "engine/TextBuffer.h"

#include <cstdarg>
#include <cstdio>

void ORB_Impl::System_Log(const char* format, ...)
{
    std::lock_guard<std::mutex> lock(m_logMutex);
    if (!format || !m_logFile[0])
        return;
    // Opened and closed for every line, so that the log is complete whenever the program ends.
    FILE* file = std::fopen(m_logFile, "a");
    if (!file)
        return;
    va_list args;
    va_start(args, format);
    std::vfprintf(file, format, args);
    va_end(args);
    std::fputc('\n', file);
    std::fclose(file);
}

void ORB_Impl::_PostError(const char* message)
{
    if (!message)
        message = "";
    std::lock_guard<std::mutex> lock(m_logMutex);
    bool written = !m_logFile[0] && !m_logUnwritable;
    if (m_logFile[0])
    {
        // Never used as a format: a file name with a per-cent sign is logged as it is.
        FILE* file = std::fopen(m_logFile, "a");
        written = file && std::fprintf(file, "%s\n", message) >= 0;
        if (file)
            written = std::fclose(file) == 0 && written;
    }
    // A log that cannot be written (a read-only save folder) must not swallow the error.
    if (!written)
    {
        std::fprintf(stderr, "Error: %s\n", message);
        std::fflush(stderr);
    }
    CopyCut(m_error, kErrorSize, message);
}

const char* ORB_Impl::System_GetErrorMessage()
{
    return m_error;
}
