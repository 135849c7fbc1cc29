// A compatibility-profile GL context on an offscreen surface, with a small
// framebuffer object to read pixels from. Needs a display (xvfb-run).
#pragma once

#include <QGuiApplication>
#include <QOffscreenSurface>
#include <QOpenGLContext>
#include <QOpenGLFramebufferObject>

#include <gtest/gtest.h>

#include <memory>

namespace qx7k::test {

// Depths of the four GL stacks; the defaulted == compares all four, so a single ASSERT_EQ checks
// them together.
struct StackDepths {
    GLint modelview = 0, projection = 0, texture = 0, attrib = 0;
    bool operator==(const StackDepths&) const = default;
};

// Reads from whichever context is current, so the result only means something between SetUp and
// TearDown.
inline StackDepths currentStackDepths() {
    StackDepths d;
    glGetIntegerv(GL_MODELVIEW_STACK_DEPTH, &d.modelview);
    glGetIntegerv(GL_PROJECTION_STACK_DEPTH, &d.projection);
    glGetIntegerv(GL_TEXTURE_STACK_DEPTH, &d.texture);
    glGetIntegerv(GL_ATTRIB_STACK_DEPTH, &d.attrib);
    return d;
}

class GlTest : public ::testing::Test {
protected:
    // One QGuiApplication serves every suite in the process; argc and argv are static because Qt
    // keeps referring to them for the application's whole lifetime.
    static void SetUpTestSuite() {
        if (!QGuiApplication::instance()) {
            static int argc = 1;
            static char name[] = "gl_test";
            static char* argv[] = {name, nullptr};
            app = new QGuiApplication(argc, argv);
        }
    }

    void SetUp() override {
        QSurfaceFormat format;
        // A 2.1 compatibility profile keeps the fixed-function calls the tests rely on, such as
        // matrix stacks and display lists.
        format.setVersion(2, 1);
        format.setProfile(QSurfaceFormat::CompatibilityProfile);
        format.setDepthBufferSize(24);
        surface_ = std::make_unique<QOffscreenSurface>();
        surface_->setFormat(format);
        surface_->create();
        context_ = std::make_unique<QOpenGLContext>();
        context_->setFormat(format);
        ASSERT_TRUE(context_->create()) << "no GL context";
        ASSERT_TRUE(context_->makeCurrent(surface_.get()));
        // Tests draw into this 64 x 64 object with depth and stencil, not into the offscreen
        // surface; the viewport is set to match it.
        fbo_ = std::make_unique<QOpenGLFramebufferObject>(64, 64,
                                                          QOpenGLFramebufferObject::CombinedDepthStencil);
        ASSERT_TRUE(fbo_->bind());
        glViewport(0, 0, 64, 64);
        // Drains the error flags left by setup, so a test's glGetError reports only its own
        // errors.
        while (glGetError() != GL_NO_ERROR) {
        }
    }

    void TearDown() override {
        // The framebuffer object is released while its context is still current.
        fbo_.reset();
        if (context_)
            context_->doneCurrent();
        context_.reset();
        surface_.reset();
    }

    // Replaces the framebuffer object by one of another size and binds it.
    void resizeFramebuffer(int width, int height) {
        fbo_.reset();
        fbo_ = std::make_unique<QOpenGLFramebufferObject>(width, height,
                                                          QOpenGLFramebufferObject::CombinedDepthStencil);
        ASSERT_TRUE(fbo_->bind());
        glViewport(0, 0, width, height);
    }
    GLuint framebuffer() const { return fbo_->handle(); }

    // RGBA of a pixel of the framebuffer object (origin bottom left).
    std::array<uint8_t, 4> pixel(int x, int y) {
        std::array<uint8_t, 4> p{};
        glReadPixels(x, y, 1, 1, GL_RGBA, GL_UNSIGNED_BYTE, p.data());
        return p;
    }

    // Shared by every fixture; created the first time it is needed and kept after that.
    static inline QGuiApplication* app = nullptr;
    std::unique_ptr<QOffscreenSurface> surface_;
    std::unique_ptr<QOpenGLContext> context_;
    std::unique_ptr<QOpenGLFramebufferObject> fbo_;
};

} // namespace qx7k::test
