// Texture files by name: the extension search, the colour JPEG with its
// separate alpha image, the size reports and the padding of the texture edge.
#pragma once

#include "engine/ORB.h"
#include "platform/graphics/Texture.h"

#include <string>

// Loads the picture named by path, with or without an extension, through
// the engine (which reads packs and folders). A colour image "<name>.rgb.jpg"
// found by the search takes its alpha from alphaPath, or when that is empty
// from its sibling "<name>.alpha.png". Returns 0 on failure, with the reason
// in the game log; a missing file is also reported to the author
// (ReportAuthorMistake), under `askedAs` (the name as the script wrote it; the
// path when empty) and at the script line running. Callable from any thread
// that may create textures.
HTEXTURE TextureLoad(const std::string& path, const std::string& alphaPath, const std::string& askedAs = {});

// Whether TextureLoad finds a picture for the path (the file, or one of its name with another
// picture extension).
bool PictureExists(const std::string& path);

// Reads and decodes the picture TextureLoad finds for the path, as it would, and gives its size;
// false, with why it cannot be had, for a picture that is not there or cannot be read. While a
// platform::image::KeptPictures lives, the decoded picture is kept for the texture made of it.
bool ReadPictureSize(const std::string& path, int& width, int& height, std::string& reason);

// Tries "<folder>/<name>.<ext>" for every texture extension in list order;
// each one that exists overwrites the results, so the one latest in the
// list wins. False when none exists.
bool FindTextureFile(const std::string& name, const std::string& folder, std::string& path, std::string& extension);

// The alpha texture's red channel becomes the colour texture's alpha, over
// the area both surfaces cover. Nothing when either cannot be locked.
void MergeAlphaTexture(HTEXTURE colourTexture, HTEXTURE alphaTexture);

// Repeats the picture's last column and last row once into the padding of
// its surface, so that filtering at the right and bottom edges does not
// blend with undefined texels. Nothing when the texture cannot be locked.
void ExtendTextureEdges(HTEXTURE texture);

// The same on pixels laid out like a texture surface (rows of surfaceWidth).
using platform::graphics::ExtendPixelEdges;
