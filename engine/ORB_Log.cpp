// The engine log app.log and the error text.
#include "engine/ORB_Impl.h"

#include "engine/TextBuffer.h"
#include "platform/files/Files.h"

#include <cstdarg>
#include <cstdio>

namespace {

// Appends one line to the log, opened and closed for every line so that the log is complete
// whenever the program ends; false when the file cannot take it.
bool AppendLogLine(const char* path, const char* format, va_list args)
{
    // Never through a link: one in the log's place would have the lines written elsewhere.
    FILE* file = platform::OpenFileForWriting(path, platform::WriteOpen::Append, platform::PathMatch::Exact);
    if (!file)
        return false;
    const bool written = std::vfprintf(file, format, args) >= 0 && std::fputc('\n', file) != EOF;
    return std::fclose(file) == 0 && written;
}

bool AppendLogLine(const char* path, const char* format, ...)
{
    va_list args;
    va_start(args, format);
    const bool written = AppendLogLine(path, format, args);
    va_end(args);
    return written;
}

} // namespace

void ORB_Impl::System_Log(const char* format, ...)
{
    std::lock_guard<std::mutex> lock(m_logMutex);
    if (!format || !m_logFile[0])
        return;
    va_list args;
    va_start(args, format);
    AppendLogLine(m_logFile, format, args);
    va_end(args);
}

void ORB_Impl::_PostError(const char* message)
{
    if (!message)
        message = "";
    std::lock_guard<std::mutex> lock(m_logMutex);
    // Never used as a format: a file name with a per-cent sign is logged as it is.
    const bool written = m_logFile[0] ? AppendLogLine(m_logFile, "%s", message) : !m_logUnwritable;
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
