// mesh: a mesh node's result as a file any 3-D viewer opens, or as CSV with every field.

#include <sstream>

#include "mesh/mesh_export.h"
#include "mesh/mesh_operator.h"
#include "verbs.h"

namespace zf::zfproj {

int runMesh(const Arguments& args, Io&)
{
    const std::string out = args.value("-o");
    const bool csv = hasExtension(out, ".csv");
    const bool obj = hasExtension(out, ".obj");
    if (!csv && !obj)
        throw UsageError("mesh writes -o OUT.obj or -o OUT.csv");

    const RunningProject running = runProjectAtTime(args);
    MeshOperator* mesh = asMeshOperator(running.node);
    if (!mesh)
        throw ToolError("'" + args.positional[1] + "' names a node of class " +
                        findType(running.node->getTypeId())->name + ", which is no mesh");
    mesh->execute();

    std::ostringstream text;
    if (csv)
        writeMeshCsv(mesh->mesh(), text);
    else
        writeMeshObj(mesh->mesh(), text);
    writeFile(out, text.str());
    return 0;
}

} // namespace zf::zfproj
