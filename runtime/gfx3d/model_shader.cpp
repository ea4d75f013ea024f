/*
 * Builds the GLSL program for drawing models with shaders. The vertex shader blends two key
 * frames' positions and normals by `blend` and turns the normal into world space. The fragment
 * shader lights each pixel with the same formula as the CPU path. BuildModelShader checks the
 * needed entry points, compiles both stages, binds the attribute locations before linking and
 * looks up the uniforms; any failure returns a ModelShader without a program. DeleteModelShader
 * frees the program and resets the record.
 */
#include "gfx3d/model_shader.h"

#include "gfx2d/gl_extensions.h"

namespace {

// GLSL 1.10, the version every shader-capable GL 2 context takes.
constexpr const char* kVertexSource = R"(
uniform mat4 transform;
uniform mat3 normalTurn;
uniform float blend;
attribute vec3 position0;
attribute vec3 normal0;
attribute vec3 position1;
attribute vec3 normal1;
attribute vec2 texCoord;
attribute vec3 colour;
varying vec3 worldNormal;
varying vec3 vertexColour;
varying vec2 pictureCoord;
void main() {
    worldNormal = normalTurn * mix(normal0, normal1, blend);
    vertexColour = colour;
    pictureCoord = texCoord;
    gl_Position = transform * vec4(mix(position0, position1, blend), 1.0);
}
)";

// Texels the sprites' alpha test would drop are holes in a model too.
constexpr const char* kFragmentSource = R"(
uniform sampler2D picture;
uniform vec3 towardsLight;
uniform vec3 lightColour;
uniform vec3 ambient;
varying vec3 worldNormal;
varying vec3 vertexColour;
varying vec2 pictureCoord;
void main() {
    vec4 texel = texture2D(picture, pictureCoord);
    if (texel.a <= 0.15) discard;
    float length = length(worldNormal);
    float facing = length > 0.0 ? max(0.0, dot(worldNormal / length, towardsLight)) : 0.0;
    vec3 light = min(vec3(1.0), ambient + facing * lightColour);
    gl_FragColor = vec4(vertexColour * texel.rgb * light, 1.0);
}
)";

// Returns 0 when compilation fails, deleting the shader object first.
GLhandleARB Compile(GLenum kind, const char* source) {
    const GlEntryPoints& gl = glEntryPoints;
    GLhandleARB shader = gl.glCreateShaderObjectARB(kind);
    gl.glShaderSourceARB(shader, 1, &source, nullptr);
    gl.glCompileShaderARB(shader);
    GLint compiled = 0;
    gl.glGetObjectParameterivARB(shader, GL_OBJECT_COMPILE_STATUS_ARB, &compiled);
    if (!compiled) {
        gl.glDeleteObjectARB(shader);
        return 0;
    }
    return shader;
}

// Whether the context offers every entry point the program needs.
bool ShadersAvailable() {
    const GlEntryPoints& gl = glEntryPoints;
    return gl.glCreateProgramObjectARB && gl.glDeleteObjectARB && gl.glCreateShaderObjectARB &&
           gl.glShaderSourceARB && gl.glCompileShaderARB && gl.glGetObjectParameterivARB &&
           gl.glAttachObjectARB && gl.glLinkProgramARB && gl.glUseProgramObjectARB &&
           gl.glGetUniformLocationARB && gl.glUniform1fARB && gl.glUniform1iARB && gl.glUniform3fARB &&
           gl.glUniformMatrix3fvARB && gl.glUniformMatrix4fvARB && gl.glGetHandleARB &&
           gl.glBindAttribLocationARB && gl.glVertexAttribPointerARB && gl.glEnableVertexAttribArrayARB &&
           gl.glDisableVertexAttribArrayARB && gl.glGenBuffersARB && gl.glBindBufferARB &&
           gl.glBufferDataARB && gl.glBufferSubDataARB && gl.glDeleteBuffersARB && gl.glActiveTextureARB;
}

}  // namespace

ModelShader BuildModelShader() {
    ModelShader shader;
    if (!ShadersAvailable()) return shader;
    const GlEntryPoints& gl = glEntryPoints;
    const GLhandleARB vertex = Compile(GL_VERTEX_SHADER_ARB, kVertexSource);
    const GLhandleARB fragment = Compile(GL_FRAGMENT_SHADER_ARB, kFragmentSource);
    GLhandleARB program = 0;
    // If only one stage compiled, no program is made, and the stage that did compile is deleted
    // below.
    if (vertex && fragment) {
        program = gl.glCreateProgramObjectARB();
        gl.glAttachObjectARB(program, vertex);
        gl.glAttachObjectARB(program, fragment);
        // Name a gets attribute location a, so a drawer must use location 0 for position0, 1 for
        // normal0, and so on up to 5 for colour.
        const char* names[kModelAttributeCount] = {"position0", "normal0",  "position1",
                                                   "normal1",   "texCoord", "colour"};
        // Attribute bindings take effect only at link time, so they must come before
        // glLinkProgramARB.
        for (uint32_t a = 0; a < kModelAttributeCount; ++a) gl.glBindAttribLocationARB(program, a, names[a]);
        gl.glLinkProgramARB(program);
        GLint linked = 0;
        gl.glGetObjectParameterivARB(program, GL_OBJECT_LINK_STATUS_ARB, &linked);
        if (!linked) {
            gl.glDeleteObjectARB(program);
            program = 0;
        }
    }
    // Attached shaders live on with the program; deleting them now frees them with it.
    if (vertex) gl.glDeleteObjectARB(vertex);
    if (fragment) gl.glDeleteObjectARB(fragment);
    if (!program) return shader;

    shader.program = program;
    // A uniform the compiler removed gets location -1, and GL's uniform calls ignore that
    // location.
    shader.transform = gl.glGetUniformLocationARB(program, "transform");
    shader.normalTurn = gl.glGetUniformLocationARB(program, "normalTurn");
    shader.blend = gl.glGetUniformLocationARB(program, "blend");
    shader.towardsLight = gl.glGetUniformLocationARB(program, "towardsLight");
    shader.lightColour = gl.glGetUniformLocationARB(program, "lightColour");
    shader.ambient = gl.glGetUniformLocationARB(program, "ambient");
    shader.picture = gl.glGetUniformLocationARB(program, "picture");
    return shader;
}

void DeleteModelShader(ModelShader& shader) {
    // The program is deleted only when it is set and the entry point exists. The record is reset
    // either way, so a second call does nothing.
    if (shader.program && glEntryPoints.glDeleteObjectARB) glEntryPoints.glDeleteObjectARB(shader.program);
    shader = ModelShader{};
}
