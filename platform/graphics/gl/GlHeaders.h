// OpenGL with the functions of 2.1 and framebuffer objects declared
// (internal to the OpenGL device; Mesa's libGL exports them all).
#pragma once

#ifndef GL_GLEXT_PROTOTYPES
#define GL_GLEXT_PROTOTYPES 1
#endif
#include <GL/gl.h>
#include <GL/glext.h>
