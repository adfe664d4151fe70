// Texture files by name: extension search, alpha merge, size reports, edge padding.
#include "Brackwen/Engine/Graphics/TextureLoad.h"

#include "Brackwen/Core/ConsoleSink.h"
#include "Brackwen/Core/GameLog.h"
#include "Brackwen/Core/PathHelpers.h"
#include "Brackwen/Core/ScriptErrorContext.h"
#include "Brackwen/Core/ScriptHost.h"
#include "Brackwen/Engine/Graphics/TBitmap.h"
#include "engine/Sprite/orbEngineReference.h"
#include "platform/files/Files.h"
#include "platform/image/DecodeAhead.h"

#include <algorithm>
#include <filesystem>
#include <system_error>

namespace {

const char* const kTextureExtensions[] = {"png", "jpg", "rgb.jpg", "dds", "bmp", "dib", "jpeg", "tga"};
const int kMaxTextureSide = 2048;

std::string Quoted(const std::string& text)
{
    return "\"" + text + "\"";
}

// Lists the folder in which the name was looked for, so that a misspelt name
// can be told from the log. A name without a folder was looked for in the
// working folder.
void LogFolderContents(const std::string& folder)
{
    std::error_code error;
    std::filesystem::directory_iterator it(platform::ResolvePath(folder.empty() ? "." : folder), error);
    if (error)
    {
        GetGameLog()->Error("FindFirstFile failed. ErrorCode : " + std::to_string(error.value()) + "\n");
        return;
    }
    GetGameLog()->Info("Folder contents :\n");
    GetGameLog()->Info(".");
    GetGameLog()->Info("..");
    for (; it != std::filesystem::directory_iterator(); it.increment(error))
    {
        if (error)
            break;
        GetGameLog()->Info(it->path().filename().string());
    }
}

void ReportMissingFile(const std::string& path, const std::string& ext, const std::string& name, const std::string& folder,
                       const std::string& askedAs)
{
    GetGameLog()->Error("TextureLoad: Specified wrong texture file name " + Quoted(path) + " \n" +
                        "fileExists: false\n" +
                        "fileExt:\t " + Quoted(ext) + "\n" +
                        "fileName:\t " + Quoted(name) + "\n" +
                        "filePath:\t " + Quoted(folder) + "\n");
    LogFolderContents(folder);
    // The entries above are the engine's; the author is told in the script's own words, at the
    // script line that asked for the picture.
    std::string extensions;
    for (const char* extension : kTextureExtensions)
        extensions += std::string(extensions.empty() ? "" : ", ") + "." + extension;
    ReportAuthorMistake(SaidAt(ScriptPosition(), "there is no picture " + Quoted(askedAs.empty() ? path : askedAs) +
                                                      (name.empty() || folder.empty() ? "" :
                                                       " (nor one of that name with the extension " + extensions + ")") +
                                                      "."));
}

void Warn(const std::string& path, const std::string& text)
{
    GetGameLog()->Warning(path);
    GetGameLog()->Warning(text);
    ConsolePrint("WARNING: " + path);
    ConsolePrint("WARNING: " + text);
}

} // namespace

bool FindTextureFile(const std::string& name, const std::string& folder, std::string& path, std::string& extension)
{
    bool found = false;
    for (const char* ext : kTextureExtensions)
    {
        std::string candidate = folder + "/" + name + "." + ext;
        if (IsFileExists(candidate))
        {
            path = candidate;
            extension = ext;
            found = true;
        }
    }
    return found;
}

namespace {

// Whether the picture named by path is there: the file itself, or one the extension search finds
// (which then sets file and fileExt).
bool FindPicture(const std::string& path, const std::string& name, const std::string& folder, std::string& file,
                 std::string& fileExt)
{
    return IsFileExists(path) || (!name.empty() && !folder.empty() && FindTextureFile(name, folder, file, fileExt));
}

} // namespace

bool PictureExists(const std::string& path)
{
    std::string file, extension;
    return FindPicture(path, ExtractFileName(path), ExtractFilePath(path), file, extension);
}

bool ReadPictureSize(const std::string& path, int& width, int& height, std::string& reason)
{
    std::string file = path, extension;
    if (!FindPicture(path, ExtractFileName(path), ExtractFilePath(path), file, extension))
    {
        reason = "there is no picture " + Quoted(path);
        return false;
    }
    orbEngineReference orb;
    std::uint32_t bytes = 0;
    void* data = orb->Resource_Load(file.c_str(), &bytes);
    if (!data)
    {
        reason = "the file " + Quoted(file) + " cannot be read";
        return false;
    }
    // Kept for the texture made of it while a scene is loaded.
    const bool decoded = platform::image::DecodeToKeep(data, bytes, width, height, reason);
    orb->Resource_Free(data);
    return decoded;
}

HTEXTURE TextureLoad(const std::string& path, const std::string& alphaPath, const std::string& askedAs)
{
    const std::string ext = ExtractFileExtention(path);
    const std::string name = ExtractFileName(path);
    const std::string folder = ExtractFilePath(path);
    std::string file = path;
    std::string fileExt = ext;
    if (!FindPicture(path, name, folder, file, fileExt))
    {
        ReportMissingFile(path, ext, name, folder, askedAs);
        return 0;
    }

    orbEngineReference orb;
    HTEXTURE texture = orb->Texture_Load(file.c_str(), 0, false);
    if (!texture)
        return 0;

    // An extension taken from a path never holds a dot, so only the search
    // finds a separate-alpha colour image. The alpha goes in before the edge
    // is padded, so that the padding repeats the merged alpha too.
    if (fileExt == "rgb.jpg")
    {
        std::string alphaFile = alphaPath.empty() ? folder + "/" + name + ".alpha.png" : alphaPath;
        if (IsFileExists(alphaFile))
        {
            HTEXTURE alpha = orb->Texture_Load(alphaFile.c_str(), 0, false);
            if (alpha)
            {
                MergeAlphaTexture(texture, alpha);
                orb->Texture_Free(alpha);
            }
        }
    }

    const int imageWidth = orb->Texture_GetWidth(texture, true);
    const int imageHeight = orb->Texture_GetHeight(texture, true);
    const int surfaceWidth = orb->Texture_GetWidth(texture);
    const int surfaceHeight = orb->Texture_GetHeight(texture);
    // The warnings name the picture as it was asked for, found by the search or not.
    if (imageWidth > kMaxTextureSide || imageHeight > kMaxTextureSide)
        Warn(path, "Animation created by more than the permissible size.");
    if (imageWidth > surfaceWidth || imageHeight > surfaceHeight)
        Warn(path, "The texture was cut off: " + std::to_string(imageWidth) + "x" + std::to_string(imageHeight) +
                       " -> " + std::to_string(surfaceWidth) + "x" + std::to_string(surfaceHeight));
    if (imageWidth < surfaceWidth || imageHeight < surfaceHeight)
        ExtendTextureEdges(texture);
    return texture;
}

void MergeAlphaTexture(HTEXTURE colourTexture, HTEXTURE alphaTexture)
{
    orbEngineReference orb;
    const int width = orb->Texture_GetWidth(colourTexture);
    const int height = orb->Texture_GetHeight(colourTexture);
    const int alphaWidth = orb->Texture_GetWidth(alphaTexture);
    const int alphaHeight = orb->Texture_GetHeight(alphaTexture);
    std::uint32_t* colour = orb->Texture_Lock(colourTexture, false);
    if (!colour)
        return;
    const std::uint32_t* alpha = orb->Texture_Lock(alphaTexture, true);
    if (alpha)
    {
        // The two pictures should be the same size; when they are not, only
        // the area both cover is merged, so that neither buffer is overrun.
        const int rows = std::min(height, alphaHeight);
        const int columns = std::min(width, alphaWidth);
        for (int y = 0; y < rows; ++y)
        {
            std::uint32_t* out = colour + static_cast<size_t>(y) * width;
            const std::uint32_t* in = alpha + static_cast<size_t>(y) * alphaWidth;
            for (int x = 0; x < columns; ++x)
                out[x] = (out[x] & 0x00FFFFFFu) | ((in[x] & 0x00FF0000u) << 8);
        }
        orb->Texture_Unlock(alphaTexture);
    }
    orb->Texture_Unlock(colourTexture);
}

void ExtendTextureEdges(HTEXTURE texture)
{
    Graphics::TBitmap_t bitmap;
    if (!bitmap.Create(texture))
        return;
    ExtendPixelEdges(bitmap.Pixels(), bitmap.Width(), bitmap.Height(), bitmap.PitchWidth(), bitmap.PitchHeight());
    bitmap.UnlockTexture();
}
