/*
 * Loads the framebuffer-object entry points and builds or tears down the render-to-texture target.
 * createRenderTarget refuses an incomplete FboApi, so loadFboApi must succeed first. The target
 * keeps its own copy of the API for destroyRenderTarget, and failures leave the api or target
 * zeroed.
 */
#include "render_target.h"

#include "frame_math.h"

namespace qx7k {

bool loadFboApi(FboApi& api, bool extensionPresent, const ProcResolver& resolve) {
    // Cleared first so a failed call never leaves stale pointers.
    api = {};
    if (!extensionPresent || !resolve)
        return false;
    api.genFramebuffers = reinterpret_cast<PFNGLGENFRAMEBUFFERSEXTPROC>(resolve("glGenFramebuffersEXT"));
    api.deleteFramebuffers =
        reinterpret_cast<PFNGLDELETEFRAMEBUFFERSEXTPROC>(resolve("glDeleteFramebuffersEXT"));
    api.bindFramebuffer = reinterpret_cast<PFNGLBINDFRAMEBUFFEREXTPROC>(resolve("glBindFramebufferEXT"));
    api.framebufferTexture2D =
        reinterpret_cast<PFNGLFRAMEBUFFERTEXTURE2DEXTPROC>(resolve("glFramebufferTexture2DEXT"));
    api.checkFramebufferStatus =
        reinterpret_cast<PFNGLCHECKFRAMEBUFFERSTATUSEXTPROC>(resolve("glCheckFramebufferStatusEXT"));
    // Any one name failing to resolve clears all five, so loaded() is all-or-nothing.
    if (!api.loaded()) {
        api = {};
        return false;
    }
    return true;
}

GLuint CreateRenderTargetTexture(int32_t width, int32_t height) {
    GLuint texture = 0;
    glGenTextures(1, &texture);
    glBindTexture(GL_TEXTURE_2D, texture);
    // Internal format 4 is the legacy RGBA component count; nullptr allocates storage without
    // uploading pixels.
    glTexImage2D(GL_TEXTURE_2D, 0, 4, width, height, 0, GL_RGBA, GL_UNSIGNED_BYTE, nullptr);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    return texture;
}

bool createRenderTarget(RenderTarget& target, const FboApi& api, int32_t screenWidth, int32_t screenHeight,
                        GLuint defaultFramebuffer) {
    target = {};
    if (!api.loaded())
        return false;
    GLint maxTexture = 0;
    glGetIntegerv(GL_MAX_TEXTURE_SIZE, &maxTexture);
    // One square side comes from the maximum texture size and the screen; below 1 there is nothing
    // to create.
    const int32_t side = renderTargetSize(maxTexture, screenWidth, screenHeight);
    if (side < 1)
        return false;
    target.api = api;
    target.width = target.height = side;
    target.screenWidth = screenWidth;
    target.screenHeight = screenHeight;
    target.texture = CreateRenderTargetTexture(side, side);
    api.genFramebuffers(1, &target.framebuffer);
    api.bindFramebuffer(GL_FRAMEBUFFER_EXT, target.framebuffer);
    api.framebufferTexture2D(GL_FRAMEBUFFER_EXT, GL_COLOR_ATTACHMENT0_EXT, GL_TEXTURE_2D, target.texture, 0);
    const GLenum status = api.checkFramebufferStatus(GL_FRAMEBUFFER_EXT);
    // Rebound before the status is judged, so the window's framebuffer is current on both paths.
    api.bindFramebuffer(GL_FRAMEBUFFER_EXT, defaultFramebuffer);
    if (status != GL_FRAMEBUFFER_COMPLETE_EXT || glGetError() != GL_NO_ERROR) {
        destroyRenderTarget(target);
        return false;
    }
    return true;
}

void destroyRenderTarget(RenderTarget& target) {
    // Each handle is freed only when non-zero, so a cleared or half-built target can be passed.
    if (target.framebuffer && target.api.deleteFramebuffers)
        target.api.deleteFramebuffers(1, &target.framebuffer);
    if (target.texture)
        glDeleteTextures(1, &target.texture);
    target = {};
}

} // namespace qx7k
