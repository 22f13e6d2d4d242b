/*
 * Makes the dialog's picture by running a small project written as text in the code. The text is
 * compiled to a blob, the loader builds the operators from it, and the first root's image is the
 * result. The sizes in the Canvas node set the picture's size, for the gradient and, through the
 * link, for the noise.
 */
#include "shell/banner.h"

#include "bitmap/bitmap_operator.h"
#include "graph/demo_settings.h"
#include "project/project_loader.h"
#include "project/text_format/project_compiler.h"

namespace zf {

namespace {

// A dusk gradient mottled by noise, with the name in bold over it.
const char* const bannerSource = R"(graph
  banner: Text
    position = (14, 36)
    color = #fff0d8ff
    fontSize = 150
    fontName = "Liberation Sans"
    fontStyle = 1
    renderingHint = 3
    charRange = (0, 64)
    text = "Z E N T R O F A L K"
    Merge
      blendMode = 1
      clamp = 1
      Gradient
        mode = 2
        startPoint = (0, 0)
        endPoint = (256, 64)
        startColor = #281050ff
        curve = #80808080
        endColor = #c04818ff
        size: Canvas
          width = 394
          height = 25
          color = #000000ff
      noise: PerlinNoise
        persistence = 150
        octaves = 6
        seed = 3
        seamless = 1
        lowColor = #707070ff
        highColor = #ffffffff
  f: FloatOperator
  spectrum: ArrayConstant
links
  size -> noise at 0
settings
  samples = f
  aspect = f
  msLinear = f
  quality = f
  vertexTextures = f
  spectrum = spectrum
)";

} // namespace

PixelImage makeBanner()
{
    const std::vector<std::uint8_t> blob = compileProject(bannerSource, "banner").blob;
    ProjectLoader loader(blob, DemoSettings{});
    // Must come before takeProject, which hands over what was built here.
    loader.buildProject();
    const std::unique_ptr<Project> project = loader.takeProject();
    // The first root is the Text operator that heads the graph.
    return asBitmapOperator(project->roots[0])->getImage();
}

} // namespace zf
