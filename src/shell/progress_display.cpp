/*
 * Draws one picture of the loading progress, either by running the project's own loading root or,
 * when there is none, as a plain bar. Attributes and the shader program are saved first and put
 * back last.
 */
#include "shell/progress_display.h"

#include "graph/float_operator.h"
#include "graph/demo_context.h"
#include "project/project_loader.h"
#include "render/active_render_target.h"
#include "render/gl.h"
#include "render/render_context.h"
#include "render/render_operator.h"

namespace zf {

// Full up to 0.8, then falling in a straight line: 0.9 gives 0.5 and 1 gives 0.
float progressBarBrightness(float p) { return p < 0.8f ? 1.0f : 5.0f - p / 0.2f; }

namespace {

void drawBar(float p)
{
    glDisable(GL_DEPTH_TEST);
    glEnable(GL_COLOR_MATERIAL);
    const float c = progressBarBrightness(p);
    glColor3f(c, c, c);
    // Maps 0..1 onto -0.8..0.8: half done puts the right edge at 0.
    const float x = p * 1.6f - 0.8f;
    glBegin(GL_QUADS);
    glVertex2f(-0.8f, 0.05f);
    glVertex2f(x, 0.05f);
    glVertex2f(x, -0.05f);
    glVertex2f(-0.8f, -0.05f);
    glEnd();
}

} // namespace

void drawProgressFrame(const ProjectLoader& loader)
{
    bindScreenFramebuffer();
    const DemoContext& context = *loader.project().context;
    glViewport(0, 0, context.width(), context.height());
    glPushAttrib(allAttributeGroups);
    glClearColor(0, 0, 0, 0);
    glDisable(GL_LIGHTING);
    glEnable(GL_DEPTH_TEST);
    glDepthFunc(GL_LESS);
    // glPushAttrib does not save the current program, so it is kept by hand.
    GLint program = 0;
    glGetIntegerv(GL_CURRENT_PROGRAM, &program);
    glUseProgram(0);

    const FrameScope frame;
    const float p = loader.progressFraction();
    const Project& project = loader.project();
    Operator* root = project.loadingRoot;
    if (root) {
        // Set before the root executes, so this frame already shows the new fraction.
        for (FloatOperator* receiver : project.loadingReceivers)
            receiver->setValue(p);
        root->execute();
    }
    glMatrixMode(GL_PROJECTION);
    glLoadIdentity();
    glOrtho(-1, 1, -1, 1, -10, 10);
    glPolygonMode(GL_FRONT, GL_FILL);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    // A root that is no render operator leaves just the cleared screen, without the bar.
    if (RenderOperator* screen = asRenderOperator(root))
        screen->drawToScreen();
    else if (!root)
        drawBar(p);

    glUseProgram(static_cast<GLuint>(program));
    glPopAttrib();
}

} // namespace zf
