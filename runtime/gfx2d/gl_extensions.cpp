/*
 * Fills the process-wide table of GL entry points from the current context, keeps the extension
 * string it searched, and caches the renderer name. Each name goes through the platform's
 * proc-address lookup and is cast to the field's own pointer type. Groups tied to an extension are
 * fetched only when its name appears anywhere in the string; the framebuffer group is fetched
 * unconditionally.
 */
#include "gfx2d/gl_extensions.h"

#include "platform/gl_context.h"

GlEntryPoints glEntryPoints;

namespace {

// The function pointer type comes from the field itself, so every fetch casts to exactly the type
// it is stored as.
template <typename Function>
void Fetch(Function& entry, const char* name) {
    entry = reinterpret_cast<Function>(platform::GetGLProcAddress(name));
}

// The field name serves both as the member to fill and, stringized, as the GL name looked up, so
// the two cannot drift apart.
#define KORVANE_FETCH(name) Fetch(glEntryPoints.name, #name)

std::string extensionString;

}  // namespace

const std::string& GlRendererName() {
    // Fetched on the first call only; a null result from glGetString becomes an empty string that
    // stays cached afterwards.
    static bool fetched = false;
    static std::string name;
    if (!fetched) {
        const GLubyte* text = glGetString(GL_RENDERER);
        name = text ? reinterpret_cast<const char*>(text) : "";
        fetched = true;
    }
    return name;
}

const std::string& GlExtensionString() { return extensionString; }

void LookUpGlEntryPoints(std::string_view extensions) {
    // Kept for GlExtensionString. Fields are never reset here, so a group the new string lacks
    // keeps whatever an earlier lookup stored.
    extensionString = extensions;
    if (extensions.find("GL_ARB_multitexture") != std::string_view::npos) {
        KORVANE_FETCH(glActiveTextureARB);
        KORVANE_FETCH(glMultiTexCoord2fARB);
        KORVANE_FETCH(glClientActiveTextureARB);
        KORVANE_FETCH(glGenBuffersARB);
        KORVANE_FETCH(glBindBufferARB);
        KORVANE_FETCH(glBufferDataARB);
        KORVANE_FETCH(glBufferSubDataARB);
        KORVANE_FETCH(glDeleteBuffersARB);
        KORVANE_FETCH(glMapBufferARB);
        KORVANE_FETCH(glUnmapBufferARB);
        KORVANE_FETCH(glGetBufferParameterivARB);
    }
    if (extensions.find("GL_ARB_fragment_program") != std::string_view::npos) {
        KORVANE_FETCH(glCreateProgramObjectARB);
        KORVANE_FETCH(glDeleteObjectARB);
        KORVANE_FETCH(glCreateShaderObjectARB);
        KORVANE_FETCH(glShaderSourceARB);
        KORVANE_FETCH(glCompileShaderARB);
        KORVANE_FETCH(glGetObjectParameterivARB);
        KORVANE_FETCH(glAttachObjectARB);
        KORVANE_FETCH(glGetInfoLogARB);
        KORVANE_FETCH(glLinkProgramARB);
        KORVANE_FETCH(glUseProgramObjectARB);
        KORVANE_FETCH(glGetUniformLocationARB);
        KORVANE_FETCH(glUniform1fARB);
        KORVANE_FETCH(glUniform1iARB);
        KORVANE_FETCH(glUniform3fARB);
        KORVANE_FETCH(glUniformMatrix3fvARB);
        KORVANE_FETCH(glUniformMatrix4fvARB);
        KORVANE_FETCH(glGetHandleARB);
    }
    if (extensions.find("GL_ARB_vertex_shader") != std::string_view::npos) {
        KORVANE_FETCH(glBindAttribLocationARB);
        KORVANE_FETCH(glVertexAttribPointerARB);
        KORVANE_FETCH(glEnableVertexAttribArrayARB);
        KORVANE_FETCH(glDisableVertexAttribArrayARB);
    }
    KORVANE_FETCH(glBindRenderbufferEXT);
    KORVANE_FETCH(glDeleteRenderbuffersEXT);
    KORVANE_FETCH(glGenRenderbuffersEXT);
    KORVANE_FETCH(glRenderbufferStorageEXT);
    KORVANE_FETCH(glBindFramebufferEXT);
    KORVANE_FETCH(glDeleteFramebuffersEXT);
    KORVANE_FETCH(glGenFramebuffersEXT);
    KORVANE_FETCH(glCheckFramebufferStatusEXT);
    KORVANE_FETCH(glFramebufferTexture2DEXT);
    KORVANE_FETCH(glFramebufferRenderbufferEXT);
    if (extensions.find("GL_EXT_framebuffer_blit") != std::string_view::npos)
        KORVANE_FETCH(glBlitFramebufferEXT);
}
