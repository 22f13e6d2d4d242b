#pragma once
// The user's start-up choices, filled by the setup dialog. Five of them reach the project
// graph as values through the project's setting bindings.

namespace zf {

struct DemoSettings {
    int samples = 2;
    int width = 1024;
    int height = 768;
    int quality = 2;
    bool fullScreen = true;
    float aspectRatio = 4.0f / 3.0f;
    bool msLinear = true;
    bool vertexTextures = true;
};

} // namespace zf
