// The render-to-texture target of the flat view: the framebuffer-object entry
// points (EXT_framebuffer_object, fetched by name) and the target itself.
#pragma once

#include "gl_api.h"

#include <GL/glext.h>

#include <cstdint>
#include <functional>

namespace qx7k {

struct FboApi {
    PFNGLGENFRAMEBUFFERSEXTPROC genFramebuffers = nullptr;
    PFNGLDELETEFRAMEBUFFERSEXTPROC deleteFramebuffers = nullptr;
    PFNGLBINDFRAMEBUFFEREXTPROC bindFramebuffer = nullptr;
    PFNGLFRAMEBUFFERTEXTURE2DEXTPROC framebufferTexture2D = nullptr;
    PFNGLCHECKFRAMEBUFFERSTATUSEXTPROC checkFramebufferStatus = nullptr;

    bool loaded() const {
        return genFramebuffers && deleteFramebuffers && bindFramebuffer && framebufferTexture2D &&
               checkFramebufferStatus;
    }
};

// Fetches the entry points through `resolve` (the context's getProcAddress).
// False when the extension or any entry point is missing.
using ProcResolver = std::function<void*(const char* name)>;
bool loadFboApi(FboApi& api, bool extensionPresent, const ProcResolver& resolve);

struct RenderTarget {
    FboApi api;
    GLuint framebuffer = 0;
    GLuint texture = 0;
    int32_t width = 0, height = 0;             // TW, TH
    int32_t screenWidth = 0, screenHeight = 0; // the screen the picture is shrunk to
    bool valid() const { return framebuffer != 0 && texture != 0; }
};

// An RGBA texture of TW x TH without data, LINEAR filters.
GLuint CreateRenderTargetTexture(int32_t width, int32_t height);

// Creates the target texture and the framebuffer object and checks that the
// pair is complete; the widget's framebuffer is bound again afterwards. False
// (and nothing kept) when it cannot be used: the caller turns the FBO option off.
bool createRenderTarget(RenderTarget& target, const FboApi& api, int32_t screenWidth, int32_t screenHeight,
                        GLuint defaultFramebuffer);
void destroyRenderTarget(RenderTarget& target);

} // namespace qx7k
